/*
 * These tests drive the document class through its public interface: load a small KML text, reach
 * nodes by path, change them and read the result back. One template serves several tests because
 * it combines a comment, a default namespace, a prefixed element and repeated siblings. Edits are
 * verified both through lookups and in the serialised text, so content that was not touched is
 * checked too. Further tests fix the buffer-size rules, the failure results and the lifetime of
 * handles after nodes are removed or documents closed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "XMLDocument.h"

namespace {

const char* kKml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
    "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n"
    "<!-- kept -->\n"
    "<Document><Folder><name>a</name><v>12.7</v><e/></Folder><Folder><name>b</name></Folder>"
    "<GroundOverlay><gx:LatLonQuad><coordinates>1,2</coordinates></gx:LatLonQuad></GroundOverlay>"
    "</Document></kml>";

// Drawn once per process, so repeated calls to TempPath with one name give the same path, while
// parallel test runs are unlikely to meet in the shared temporary directory.
unsigned Tag() {
    static const unsigned tag = std::random_device{}();
    return tag;
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(Tag()) + "-" + name)).string();
}

TEST(XMLDocument, LoadsAndSavesKeepingUntouchedContent) {
    CXMLDocument d;
    ASSERT_TRUE(d.LoadXML(kKml));
    // Both Folder elements have a name; the path form changes the first match. The value is taken
    // literally, so & and < come out escaped in the file and read back unchanged.
    ASSERT_TRUE(d.SetNodeValue("kml/Document/Folder/name", "x & <y>"));
    const std::string path = TempPath("doc.xml");
    ASSERT_TRUE(d.Save(path.c_str()));
    CXMLDocument e;
    ASSERT_TRUE(e.Load(path.c_str()));
    char buf[64];
    ASSERT_TRUE(e.GetNodeValue("kml/Document/Folder/name", buf, sizeof buf));
    EXPECT_STREQ(buf, "x & <y>");
    const std::string xml = e.strGetXML();
    EXPECT_NE(xml.find("<!-- kept -->"), std::string::npos);
    EXPECT_NE(xml.find("xmlns=\"http://www.opengis.net/kml/2.2\""), std::string::npos);
    EXPECT_NE(xml.find("x &amp; &lt;y&gt;"), std::string::npos);
    std::filesystem::remove(path);
}

TEST(XMLDocument, BadInputIsRefused) {
    CXMLDocument d;
    EXPECT_FALSE(d.Load(TempPath("missing.xml").c_str()));
    EXPECT_FALSE(d.LoadXML("<a><b></a>"));
    EXPECT_FALSE(d.LoadXML(nullptr));
    const std::string path = TempPath("bad.xml");
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(path) << "<a>";
    EXPECT_FALSE(d.Load(path.c_str()));
    std::filesystem::remove(path);
    char out[8] = "keep";
    EXPECT_FALSE(d.SaveXML(out, sizeof out));  // nothing loaded
    // The failed loads above left the object usable.
    EXPECT_TRUE(d.LoadXML("<a/>"));
    char xml[128];
    ASSERT_TRUE(d.SaveXML(xml, sizeof xml));
    EXPECT_NE(std::strstr(xml, "<a/>"), nullptr);
}

TEST(XMLDocument, PrefixedNamesAndDefaultNamespaceAreReachedAsWritten) {
    CXMLDocument d;
    ASSERT_TRUE(d.LoadXML(kKml));
    EXPECT_EQ(d.GetNodes("kml/Document/Folder").length(), 2);
    char buf[32];
    ASSERT_TRUE(
        d.GetNodeValue("kml/Document/GroundOverlay/gx:LatLonQuad/coordinates", buf, sizeof buf));
    EXPECT_STREQ(buf, "1,2");
    // The local name alone does not match; the prefix belongs to the name.
    EXPECT_FALSE(d.GetNode("kml/Document/GroundOverlay/LatLonQuad"));
    CXMLNode second = d.GetNodes("kml/Document/Folder").item(1);
    // The path is relative to the second Folder, so it finds "b" and not the first name in the
    // document.
    ASSERT_TRUE(d.GetNodeValue(second, "name", buf, sizeof buf));
    EXPECT_STREQ(buf, "b");
    EXPECT_FALSE(d.GetNodes("kml/Document/Folder").item(2));
}

TEST(XMLDocument, ValuesIntoBuffersNeverOverflow) {
    CXMLDocument d;
    ASSERT_TRUE(d.LoadXML(kKml));
    char buf[8];
    std::strcpy(buf, "same");
    // A path without a match leaves the buffer alone, whereas an existing empty element succeeds
    // and writes an empty string.
    EXPECT_FALSE(d.GetNodeValue("kml/Nothing", buf, sizeof buf));
    EXPECT_STREQ(buf, "same");
    ASSERT_TRUE(d.GetNodeValue("kml/Document/Folder/e", buf, sizeof buf));
    EXPECT_STREQ(buf, "");
    char small[5] = {'z', 'z', 'z', 'z', 'z'};
    // The call is told 3 although the array has 5, so "12.7" is cut to "12" plus the terminator
    // and the byte at index 3 must stay 'z'.
    EXPECT_FALSE(d.GetNodeValue("kml/Document/Folder/v", small, 3));
    EXPECT_EQ(std::string(small, 3), std::string("12\0", 3));
    EXPECT_EQ(small[3], 'z');
    char xml[16];
    EXPECT_FALSE(d.SaveXML(xml, sizeof xml));
    EXPECT_EQ(std::strlen(xml), sizeof xml - 1);
    // With size 0 there is no room even for a terminator, so the call fails.
    EXPECT_FALSE(d.GetNodeValue("kml/Document/Folder/v", buf, 0));
}

TEST(XMLDocument, AttributesThroughElements) {
    CXMLDocument d;
    ASSERT_TRUE(d.LoadXML("<a><b k=\"v\"/></a>"));
    char buf[16];
    ASSERT_TRUE(d.GetNodeAttribute("a/b", "k", buf, sizeof buf));
    EXPECT_STREQ(buf, "v");
    EXPECT_FALSE(d.GetNodeAttribute("a/b", "missing", buf, sizeof buf));
    ASSERT_TRUE(d.SetNodeAttribute("a/b", "n", "\"1\""));
    ASSERT_TRUE(d.GetNodeAttribute("a/b", "n", buf, sizeof buf));
    EXPECT_STREQ(buf, "\"1\"");
    // Setting an attribute does not create the missing element.
    EXPECT_FALSE(d.SetNodeAttribute("a/c", "n", "1"));
}

TEST(XMLDocument, AddAndRemoveNodes) {
    CXMLDocument d;
    ASSERT_TRUE(d.LoadXML("<x><y>t</y></x>"));
    const std::string before = d.strGetXML();
    EXPECT_FALSE(d.AddNode("q/y", "z"));
    // A failed add must leave the document text identical.
    EXPECT_EQ(d.strGetXML(), before);
    CXMLNode z = d.AddNode("x/y", "z");
    ASSERT_TRUE(z);
    EXPECT_EQ(z.Name(), "z");
    EXPECT_EQ(d.AddText(z, L"ü"), 0);
    EXPECT_EQ(d.AddText(z, L""), 1);
    EXPECT_EQ(d.AddText("x/nothing", L"a"), 1);
    EXPECT_EQ(d.wstrGetValue("x/y/z"), L"ü");
    EXPECT_EQ(d.AddText("x/y", L"u"), 0);
    // A value joins the text of all descendants in document order: "t" from y, "ü" from its child
    // z, then the appended "u".
    EXPECT_EQ(d.wstrGetValue("x/y"), L"tüu");
    // The second argument must be a direct child of the node at the path; x is the parent of y.
    EXPECT_FALSE(d.RemoveNode("x/y", d.GetNode("x")));
    ASSERT_TRUE(d.RemoveNode("x/y", z));
    EXPECT_TRUE(z);  // the handle stays usable after removal
    EXPECT_EQ(z.Name(), "z");
    ASSERT_TRUE(d.RemoveNode("x/y"));
    EXPECT_FALSE(d.RemoveNode("x/y"));
    EXPECT_EQ(d.wstrGetValue("x/y"), L"");
}

TEST(XMLDocument, NumbersAndSharedCopies) {
    CXMLDocument d;
    ASSERT_TRUE(d.LoadXML(kKml));
    EXPECT_EQ(d.iGetValue("kml/Document/Folder/v"), 12);
    EXPECT_DOUBLE_EQ(d.dGetValue("kml/Document/Folder/v"), 12.7);
    EXPECT_EQ(d.dGetValue("kml/none"), 0.0);
    EXPECT_EQ(d.iGetValue("kml/Document/Folder/name"), 0);
    CXMLDocument copy(d);
    // The copy refers to the same document, so the change is seen through d.
    ASSERT_TRUE(copy.SetNodeValue("kml/Document/Folder/v", "3"));
    EXPECT_EQ(d.iGetValue("kml/Document/Folder/v"), 3);
    CXMLNode held = d.GetNode("kml/Document");
    d.Close();
    copy.Close();
    // Both document objects have let go, but the handle still holds the shared state and keeps the
    // tree alive.
    EXPECT_EQ(held.Name(), "Document");
    EXPECT_FALSE(d.GetNode("kml"));
}

}  // namespace
