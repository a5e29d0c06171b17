/*
 * These tests cover the element tree in its narrow and wide forms: adding and finding children,
 * dotted paths, typed reads, deep copies and size estimates. Most narrow trees come from parsing a
 * short literal, after which lookups start at an unnamed root that holds the document element as a
 * child. Typed reads return a status code and hand the value back through a reference, so the
 * tests check both, including what the reference holds after a failure. Index, emptying and
 * copying rules are checked by comparing node addresses or by changing one tree and reading the
 * other.
 */
#include <gtest/gtest.h>

#include <string>

#include "BXMLElement.h"
#include "BXMLText.h"

namespace {

// Gives gtest a std::string to compare by content and to print on failure; it ends at the first
// zero byte.
std::string Text(const BFStringA& s) {
    return std::string(static_cast<const char*>(s));
}

BXMLElement Named(const char* name, const char* text = nullptr) {
    BXMLElement e;
    e.m_bfsaName = name;
    e.m_bfsaText = text;
    return e;
}

// EXPECT is used because ASSERT returns without a value and so does not compile in a function that
// returns an element. After a failed parse the caller gets whatever root then holds.
BXMLElement Parsed(const char* xml) {
    BXMLElement root;
    EXPECT_EQ(iParseXML(BFStringA(xml), root), 0) << xml;
    return root;
}

}  // namespace

TEST(BXMLElement, ArraysAppearOnFirstAddAndGoWithRemoveAll) {
    BXMLElement e = Named("e", "t");
    EXPECT_EQ(e.iGetCountAttr(), 0);
    EXPECT_EQ(e.iGetCountEl(), 0);
    // The arrays stay null until something is added, so code that reads these members directly
    // must test them first.
    EXPECT_EQ(e.m_pAttrs, nullptr);
    EXPECT_EQ(e.m_pElems, nullptr);
    EXPECT_EQ(e.iAddEl(Named("c")), 0);
    EXPECT_EQ(e.iAddAttr(BXMLAttr("k", "v")), 0);
    // The total is 9 after a single add, so it must not be taken for the number of children.
    EXPECT_EQ(e.m_pElems->iGetTotal(), 9);
    e.RemoveAll();
    EXPECT_EQ(e.iGetCountEl(), 0);
    EXPECT_EQ(e.m_pElems, nullptr);
    EXPECT_EQ(Text(e.m_bfsaName), "e");
    EXPECT_EQ(Text(e.m_bfsaText), "t");
}

TEST(BXMLElement, ChildrenByName) {
    BXMLElement e;
    e.iAddEl(Named("a", "1"));
    e.iAddEl(Named("b"));
    e.iAddEl(Named("a", "3"));
    // The index counts among the children of that name: "a" number 1 is the child at position 2. A
    // negative index acts as 0.
    EXPECT_EQ(e.pGetEl("a", 1), e.pGetEl(2));
    EXPECT_EQ(e.pGetEl("a", 2), nullptr);
    EXPECT_EQ(e.pGetEl("a", -5), e.pGetEl(0));
    EXPECT_EQ(e.pGetEl(nullptr, 0), nullptr);
    EXPECT_EQ(e.pGetEl(3), nullptr);
    ArrayVoidPtr found;
    // The stale entry shows that the call empties the array first. Had it stayed, position 1 would
    // hold the first "a" and not the second.
    found.Add(nullptr);
    EXPECT_EQ(e.iGetAllEl("a", found), 2);
    EXPECT_EQ(found.GetAt(1), e.pGetEl(2));
    EXPECT_EQ(e.iGetAllEl("zz", found), 0);
    EXPECT_EQ(found.GetSize(), 0);  // emptied even when nothing is found
    EXPECT_EQ(found.GetData(), nullptr);
}

TEST(BXMLElement, DottedPaths) {
    const BXMLElement root =
        Parsed("<product><burst/><burst a='v'><t0>5</t0></burst><x>1</x><x>2</x></product>");
    const BXMLElement* p = root.pGetEl(0);
    ASSERT_NE(p, nullptr);
    // A path begins with the children of the element it is called on, and a step without brackets
    // means index 0. The first burst is empty, so [1] is needed to reach t0.
    EXPECT_EQ(Text(root.bfsaGetElByPath("product.burst[1].t0")), "5");
    EXPECT_EQ(root.pGetElByPath("product.burst[2]"), nullptr);
    EXPECT_EQ(Text(p->bfsaGetElByPath("x[ 1 ]")), "2");
    EXPECT_EQ(Text(p->bfsaGetElByPath("x.")), "1");
    // These have, in turn, text after the bracket, an open bracket, no index, a non-numeric index,
    // one far too large, an unknown name and an empty step. Each gives null, whereas a single
    // trailing dot, as in "x." above, is accepted.
    for (const char* bad :
         {"x[1]y", "x[", "x[]", "x[abc]", "x[99999999999]", "nothing", "product..x"})
        EXPECT_EQ(p->pGetElByPath(bad), nullptr) << bad;
    EXPECT_EQ(p->pGetElByPath(nullptr), nullptr);
    EXPECT_EQ(Text(root.bfsaGetAttrByPath("product.burst[1]", "a")), "v");
    EXPECT_NE(root.pGetAttrByPath("product.burst[1]", "a"), nullptr);
    EXPECT_EQ(root.pGetAttrByPath("product.burst[1]", "b"), nullptr);
    EXPECT_TRUE(root.bfsaGetAttrByPath("product.none", "a").IsEmpty());
}

TEST(BXMLElement, TypedValues) {
    const BXMLElement root =
        Parsed("<r><i> 42abc</i><s>abc</s><d>-1.5e3x</d><big>99999999999</big></r>");
    int i = 7;
    // Leading blanks are skipped and reading stops at the first character that does not fit, so "
    // 42abc" gives 42. The codes are 0 for a value, 1 for a missing path and 2 for text without a
    // number; with code 2 the variable keeps its old value.
    EXPECT_EQ(root.iGetInt("r.i", i), 0);
    EXPECT_EQ(i, 42);
    i = 7;
    EXPECT_EQ(root.iGetInt("r.s", i), 2);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(root.iGetInt("r.none", i), 1);
    EXPECT_EQ(root.iGetInt("r.big", i), 0);
    EXPECT_EQ(i, INT_MAX);  // saturates instead of wrapping
    double d = 0;
    EXPECT_EQ(root.iGetDouble("r.d", d), 0);
    EXPECT_DOUBLE_EQ(d, -1500);
    EXPECT_EQ(root.iGetDouble("r.s", d), 2);
}

TEST(BXMLElement, Dates) {
    // Day 0 is 1900-01-01 and seconds count from midnight, so 01:00:30.5 on January 2 is day 1,
    // second 3630.5. Flag 1 demands a closing Z and refuses even an explicit offset with 3. Code 2
    // means a wrong layout, 4 a non-digit among the digits.
    struct Case {
        const char* text;
        int flags;
        int result;
        double day, seconds;
    } cases[] = {
        {"1900-01-02T01:00:30.5Z", 0, 0, 1, 3630.5},
        {"1900-01-02T01:00:30.5", 0, 0, 1, 3630.5},
        {"1900-01-02T01:00:30.5", 1, 3, 0, 0},
        {"1900-01-02 01:00:30", 0, 2, 0, 0},
        {"2020-01-01T10:20", 0, 2, 0, 0},
        {"19x0-01-02T01:00:30", 0, 4, 0, 0},
        // A zone offset brings the time to UTC, across midnight when needed.
        {"1900-01-02T05:00:00+03:00", 0, 0, 1, 7200},
        {"1900-01-02T01:00:00+03:00", 0, 0, 0, 79200},
        {"1900-01-02T22:30:00-05:30", 0, 0, 2, 14400},
        {"1900-01-02T01:00:00+03:00", 1, 3, 0, 0},
    };
    for (const Case& c : cases) {
        BXMLElement root;
        root.iAddEl(Named("t", c.text));
        // Starting from -1 makes an expected day of 0 prove that the call wrote it. For example,
        // 01:00 at +03:00 is 22:00 UTC on the day before: day 0, second 79200.
        double day = -1, seconds = -1;
        EXPECT_EQ(root.iGetDate("t", day, seconds, c.flags), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_DOUBLE_EQ(day, c.day) << c.text;
            EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.text;
        }
    }
    double day, seconds;
    EXPECT_EQ(BXMLElement().iGetDate("t", day, seconds, 0), 1);
}

TEST(BXMLElement, DayNumbers) {
    EXPECT_EQ(iGetDay(1, 1, 1), 0);
    // Days count from 0001-01-01 as 0. For 1900-01-01 that is 1899 * 365 = 693135 plus 460 leap
    // days, 693595. Months and days out of range are pulled to the nearest valid one.
    EXPECT_EQ(iGetDay(1900, 1, 1), 693595);
    EXPECT_EQ(iGetDay(2000, 3, 1), 730179);
    EXPECT_EQ(iGetDay(2001, 2, 30), iGetDay(2001, 2, 28));
    EXPECT_EQ(iGetDay(2000, 2, 30), iGetDay(2000, 2, 29));
    EXPECT_EQ(iGetDay(2000, 0, 0), iGetDay(2000, 1, 1));
    EXPECT_EQ(iGetDay(2000, 13, 40), iGetDay(2000, 12, 31));
}

TEST(BXMLElement, DeepCopyIsIndependent) {
    BXMLElement root = Parsed("<a k='v'><b><c><d>x</d></c></b></a>");
    BXMLElement copy(root);
    copy.pGetElByPath("a.b.c.d")->m_bfsaText = "changed";
    copy.pGetElByPath("a.b")->RemoveAll();
    EXPECT_EQ(Text(root.bfsaGetElByPath("a.b.c.d")), "x");
    EXPECT_EQ(copy.pGetElByPath("a.b.c"), nullptr);
    BXMLElement assigned;
    assigned.iAddEl(Named("old"));
    assigned = root;
    EXPECT_EQ(Text(assigned.bfsaGetElByPath("a.b.c.d")), "x");
    // Assignment replaces the former children; it does not merge them.
    EXPECT_EQ(assigned.pGetElByPath("old"), nullptr);
    // Assigning a subtree of itself to an element.
    assigned = *assigned.pGetElByPath("a.b");
    // The source lies inside the target, so its content has to be secured before the target's own
    // children are released. The element has now become b, which is why the path starts at c.
    EXPECT_EQ(Text(assigned.bfsaGetElByPath("c.d")), "x");
    EXPECT_TRUE(Named("n", "t") == Named("n", "t"));
    BXMLElement withChild = Named("n", "t");
    withChild.iAddEl(Named("c"));
    // Equality looks at name and text; children do not count.
    EXPECT_TRUE(withChild == Named("n", "t"));
    EXPECT_FALSE(Named("n", "t") == Named("n", "u"));
}

TEST(BXMLElement, SizeEstimates) {
    BXMLElement root;
    BXMLElement a = Named("ab", "xyz");
    a.iAddAttr(BXMLAttr("k", "vv"));
    // The nameless root adds nothing itself, so the estimate is the child's 9 + 7 + 6 = 22.
    root.iAddEl(a);
    // depth 1: 4 + 2 + 3, attribute 1 + 2 + 4, text 2 + 3 + 1
    EXPECT_EQ(root.iGetSizeFile(0), 9 + 7 + 6);
    EXPECT_EQ(root.iGetSizeFile(-1), -2);
    BXMLElementW w;
    w.m_wstrName = L"R";
    w.m_wstrText = L"t";
    // 0 + 2 + 7, text 1 + 0 + 3
    EXPECT_EQ(w.iGetSizeFile(0), 13);
}

TEST(BXMLElementW, AddSlotsAndLookups) {
    BXMLElementW w;
    BXMLElementW* slot = w.iAddEl();
    ASSERT_NE(slot, nullptr);
    slot->m_wstrName = L"a";
    slot->iAddAttr(BXMLAttrW(L"k", L"v"));
    w.iAddEl()->m_wstrName = L"b";
    w.iAddEl()->m_wstrName = L"a";
    EXPECT_EQ(w.iGetCountEl(), 3);
    EXPECT_EQ(w.pGetEl(L"a", 1), w.pGetEl(2));
    EXPECT_EQ(w.pGetEl(0)->bfsaGetAttr(L"k"), L"v");
    EXPECT_EQ(w.pGetEl(0)->bfsaGetAttr(L"z"), L"");
    ArrayVoidPtr out;
    EXPECT_EQ(w.iGetAllEl(L"a", out), 2);
    // Shrinking to one leaves slots that were in use before. The next add must hand one out blank,
    // without the old name or attributes.
    w.m_pElems->SetSize(1, -1);
    BXMLElementW* reused = w.iAddEl();  // a slot that held an element before
    EXPECT_TRUE(reused->m_wstrName.empty());
    EXPECT_EQ(reused->iGetCountAttr(), 0);
    BXMLElementW copy(w);
    copy.pGetEl(0)->m_wstrName = L"changed";
    EXPECT_EQ(w.pGetEl(0)->m_wstrName, L"a");
}
