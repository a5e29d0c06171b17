/*
 * These tests feed short documents to the parser and check its numeric result, the tree it leaves
 * and the text the writers make from a tree. They record the rules of a small, non-conforming
 * parser: entities are left undecoded, comments are not recognised and a second top-level element
 * is ignored without an error. The narrow writer is checked by parsing its output again, the wide
 * one by exact layout and by the bytes of a saved file. Several cases reuse one root, which works
 * because parsing empties it first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "TempDir.h"

namespace {

std::string Text(const BFStringA& s) {
    return std::string(static_cast<const char*>(s));
}

// The length is passed along with the data, so a zero byte inside the document reaches the parser
// instead of ending the text.
int Parse(const std::string& xml, BXMLElement& root) {
    BFStringA text;
    text.iSetString(int(xml.size()), xml.data());
    return iParseXML(text, root);
}

// Nested(2) gives <e><e></e></e>, so the argument is the number of open elements at the deepest
// point.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<e>";
    for (int i = 0; i < depth; ++i) s += "</e>";
    return s;
}

}  // namespace

TEST(XmlParser, DeclarationAttributesAndText) {
    BXMLElement root;
    root.m_bfsaName = "root";
    ASSERT_EQ(Parse("<?xml version='1.0'?>\r\n<a x='1' y = '2'> t <b/> u </a>", root), 0);
    // Emptying the root for a new parse leaves its own name alone; the declaration adds no child.
    EXPECT_EQ(Text(root.m_bfsaName), "root");
    ASSERT_EQ(root.iGetCountEl(), 1);
    const BXMLElement* a = root.pGetEl(0);
    EXPECT_EQ(Text(a->m_bfsaName), "a");
    // The pieces " t " and " u " around the child are trimmed and joined with one blank.
    EXPECT_EQ(Text(a->m_bfsaText), "t u");
    ASSERT_EQ(a->iGetCountAttr(), 2);
    EXPECT_EQ(Text(a->pGetAttr(0)->m_bfsaName), "x");
    EXPECT_EQ(Text(a->pGetAttr(0)->m_bfsaValue), "1");
    // The blank before '=' stays part of the attribute name, so looking this one up needs "y ".
    EXPECT_EQ(Text(a->pGetAttr(1)->m_bfsaName), "y ");
    EXPECT_EQ(Text(a->pGetAttr(1)->m_bfsaValue), "2");
    ASSERT_EQ(a->iGetCountEl(), 1);
    EXPECT_EQ(Text(a->pGetEl(0)->m_bfsaName), "b");
}

TEST(XmlParser, ResultCodes) {
    // Each code tells where parsing stopped: 25 for an end tag that does not match, 51 for input
    // that ends inside an element's text, 90 for an unquoted attribute value. Blank or empty input
    // counts as success with no elements.
    struct Case {
        const char* xml;
        int code;
    } cases[] = {
        {"\xEF\xBB\xBF<a/>", 10},
        {"abc", 10},
        {"<a><b></a>", 25},
        {"<a>text", 51},
        {"<a x=1>", 90},
        {"<a x>", 60},
        {"<a", 40},
        {"<?xml", 20},
        {"<a></ a>", 25},
        {"<a x=", 70},
        {"<a x='1>", 80},
        {"<a ", 50},
        {"<", 30},
        {"<a></a", 24},
        {"<a><?p?>x</a>", 10},
        {"<a>1</a><b/>", 0},
        {"", 0},
        {" \r\n\t", 0},
        {"<a><?p?><b/></a>", 0},
        {"<a\t>x</a >", 0},
        {"<a></a x", 27},
    };
    for (const Case& c : cases) {
        BXMLElement root;
        EXPECT_EQ(Parse(c.xml, root), c.code) << c.xml;
    }
}

TEST(XmlParser, WhatStaysAfterTheRules) {
    BXMLElement root;
    ASSERT_EQ(Parse("<a>1</a><b/>", root), 0);
    // The parse ends with success after the first top-level element, so b is not in the tree.
    EXPECT_EQ(root.iGetCountEl(), 1);
    ASSERT_EQ(Parse("<a>&amp;</a>", root), 0);
    EXPECT_EQ(Text(root.bfsaGetElByPath("a")), "&amp;");
    // The comment is read as an element named "!--" whose next word is an attribute without '=',
    // hence the same 60 as for "<a x>". The partly built element stays in the root.
    EXPECT_EQ(Parse("<!-- c --><a/>", root), 60);
    ASSERT_EQ(root.iGetCountEl(), 1);
    EXPECT_EQ(Text(root.pGetEl(0)->m_bfsaName), "!--");
    ASSERT_EQ(Parse("<a><?p?><b/></a>", root), 0);
    EXPECT_NE(root.pGetElByPath("a.b"), nullptr);
    ASSERT_EQ(Parse("   ", root), 0);
    EXPECT_EQ(root.iGetCountEl(), 0);  // the root is emptied first
    ASSERT_EQ(Parse("<a>1 <b/> 2</a>", root), 0);
    EXPECT_EQ(Text(root.bfsaGetElByPath("a")), "1 2");
    // The explicit length of 10 is needed; without it the std::string would end at the zero byte
    // after x.
    EXPECT_EQ(Parse(std::string("<a>x\0y</a>", 10), root), 0);  // a zero byte in content
}

TEST(XmlParser, RefusesExcessiveNesting) {
    BXMLElement root;
    // The limit itself is still accepted, and one level more is refused. 100000 levels give the
    // same code, so going far beyond the limit makes no difference.
    EXPECT_EQ(Parse(Nested(kXmlMaxDepth), root), 0);
    EXPECT_EQ(Parse(Nested(kXmlMaxDepth + 1), root), kXmlTooDeep);
    EXPECT_EQ(Parse(Nested(100000), root), kXmlTooDeep);
}

TEST(XmlParser, RoundTripThroughTheNarrowWriter) {
    BXMLElement root;
    ASSERT_EQ(Parse("<a k=\"v\"><b>t</b></a>", root), 0);
    BFStringA out;
    ASSERT_EQ(root.iToString(out, 0), 0);
    // An empty target gets a leading newline. A target that already holds text is appended to
    // without one, as the prefixed case shows. The root's own tags are not written, unlike in the
    // wide writer.
    EXPECT_EQ(Text(out), "\n<a k=\"v\">\n  <b>t</b>\n</a>\n");
    BXMLElement again;
    ASSERT_EQ(iParseXML(out, again), 0);
    EXPECT_EQ(Text(again.bfsaGetElByPath("a.b")), "t");

    BFStringA prefixed("<!-- -->");
    ASSERT_EQ(root.iToString(prefixed, 0), 0);
    EXPECT_EQ(Text(prefixed), "<!-- --><a k=\"v\">\n  <b>t</b>\n</a>\n");
    BXMLElement empty;
    BFStringA none;
    ASSERT_EQ(empty.iToString(none, 0), 0);
    EXPECT_EQ(Text(none), "\n");
}

TEST(XmlWriter, WideLayout) {
    BXMLElementW r;
    r.m_wstrName = L"R";
    BXMLElementW* a = r.iAddEl();
    a->m_wstrName = L"A";
    a->m_wstrText = L"1";
    BXMLElementW* b = r.iAddEl();
    b->m_wstrName = L"B";
    b->iAddAttr(BXMLAttrW(L"k", L"v"));
    BXMLElementW* c = b->iAddEl();
    c->m_wstrName = L"C";
    c->m_wstrText = L"x";
    ArrayWChar out;
    ASSERT_EQ(r.iToArray(out, 0), 0);
    // The string is built from pointer and size, so the check does not rely on a terminator in the
    // array.
    EXPECT_EQ(std::wstring(out.GetData(), size_t(out.GetSize())),
              L"<R>\n  <A>1</A>\n  <B k=\"v\">\n    <C>x</C>\n  </B>\n</R>\n");
    // Text and children: the text on the line after the start tag.
    b->m_wstrText = L"t";
    ArrayWChar mixed;
    b->iToArray(mixed, 0);
    EXPECT_EQ(std::wstring(mixed.GetData(), size_t(mixed.GetSize())),
              L"<B k=\"v\">\n  t  <C>x</C>\n</B>\n");
}

TEST(XmlWriter, Utf8File) {
    const TempDir tmp;
    const std::filesystem::path& dir = tmp.Path();
    const std::string path = (dir / "out.xml").string();
    BXMLElementW e;
    e.m_wstrName = L"\u00c4";
    ASSERT_EQ(e.iSaveToFileUTF8(path.c_str()), 0);
    // Binary mode keeps the stream from translating line ends, so the bytes are compared as
    // stored. U+00C4 takes the two bytes C3 84 in UTF-8.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<\xC3\x84></\xC3\x84>\n");
    EXPECT_EQ(e.iSaveToFileUTF8((dir / "missing" / "out.xml").string().c_str()), 1);
}

TEST(XmlWriter, EscapingAndWiden) {
    // An ampersand produced by escaping '<' is not escaped again: "<&" becomes "&lt;&amp;".
    EXPECT_EQ(EscapingCharacters(std::string("a<&'\"")), "a&lt;&amp;&apos;&quot;");
    EXPECT_EQ(EscapingCharacters(std::string("x>y")), "x&gt;y");
    EXPECT_EQ(EscapingCharacters(std::string()), "");
    EXPECT_EQ(EscapingCharacters(std::wstring(L"\u00c4<")), L"\u00c4&lt;");
    EXPECT_EQ(widen("ab", std::locale::classic()), L"ab");
    EXPECT_EQ(widen(std::string("x"), std::locale::classic()), L"x");
}
