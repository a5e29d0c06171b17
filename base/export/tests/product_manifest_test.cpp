/*
 * Builds small product folders, runs iCreateSummaryXML on them and reads the manifest back through
 * the XML parser. The tests cover which files are listed, how paths split into folder and name,
 * escaping, result codes and checksums with and without the external tool. Directory order is not
 * fixed, so entries are sorted out by name or collected in sets before they are compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "ProductManifest.h"
#include "ResourceStrings.h"
#include "XMLDocument.h"
#include "Needs.h"

namespace {

namespace fs = std::filesystem;

// The product lies one level below dir, so a test can add helper folders beside it without their
// being listed. The application type is global state: SetUp keeps the value that g_iSetTypeApp
// returns and TearDown hands it back.
class Manifest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("darur-manifest-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "product");
        appType = g_iSetTypeApp(1);
    }
    void TearDown() override {
        g_iSetTypeApp(appType);
        fs::remove_all(dir);
    }
    void Put(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / "product" / rel).parent_path());
        std::ofstream(dir / "product" / rel, std::ios::binary) << text;
    }
    int Run(int md5, CString name = "manifest.xml") {
        // The trailing slash is required, as relative names are appended straight to the folder.
        // Both strings are passed by non-const reference, so they must be named variables.
        CString folder((dir / "product").string() + "/");
        return iCreateSummaryXML(folder, name, '/', md5);
    }
    std::string ManifestPath() const { return (dir / "product" / "manifest.xml").string(); }
    fs::path dir;
    int appType = 0;
};

struct Entry {
    std::string id, name, folder, md5;
};

std::vector<Entry> Entries(CXMLDocument& doc) {
    std::vector<Entry> out;
    CXMLNodeList files = doc.GetNodes("PRODUCT_CONTENT/Files/File");
    for (long i = 0; i < files.length(); ++i) {
        Entry e;
        char buf[256];
        for (auto [path, field] : {std::pair{"ID", &e.id},
                                   {"cName", &e.name},
                                   {"cFolder", &e.folder},
                                   {"MD5", &e.md5}}) {
            // Cleared for each field, so that a missing element cannot show the value of the one
            // before.
            buf[0] = 0;
            doc.GetNodeValue(files.item(i), path, buf, sizeof buf);
            *field = buf;
        }
        out.push_back(e);
    }
    return out;
}

TEST_F(Manifest, FilesAndSubFoldersWithoutChecksums) {
    Put("a.txt", "abc");
    Put("sub/x.bin", "xyz");
    // A folder with a leading dot is passed over with its content, hence the count of 2 below.
    Put(".svn/hidden", "no");
    ASSERT_EQ(Run(0), 0);
    CXMLDocument doc;
    ASSERT_TRUE(doc.Load(ManifestPath().c_str()));
    EXPECT_EQ(doc.wstrGetValue("PRODUCT_CONTENT/Version"), L"0.1");
    EXPECT_EQ(doc.iGetValue("PRODUCT_CONTENT/Files/nCount"), 2);
    auto e = Entries(doc);
    ASSERT_EQ(e.size(), 2u);
    // The file system may return either entry first.
    if (e[0].name != "a.txt") std::swap(e[0], e[1]);
    EXPECT_EQ(e[0].name, "a.txt");
    EXPECT_EQ(e[0].folder, "");
    EXPECT_EQ(e[1].name, "x.bin");
    EXPECT_EQ(e[1].folder, "sub");
    for (const Entry& x : e) {
        EXPECT_EQ(x.md5, std::string(32, '0'));
        EXPECT_EQ(x.id.size(), 36u);
    }
    EXPECT_NE(e[0].id, e[1].id);
}

TEST_F(Manifest, NamesThatLookLikeMarkupStayNames) {
    Put("a&b <c>.txt", "1");
    // The slash inside the tag is a real path separator: this creates the folder "x<", in it
    // "cFolder>y", and in that z.txt. Joined again, the folder part reads like a closing tag and
    // would break the manifest if written unescaped.
    Put("x</cFolder>y/z.txt", "2");
    ASSERT_EQ(Run(0), 0);
    CXMLDocument doc;
    ASSERT_TRUE(doc.Load(ManifestPath().c_str()));
    std::set<std::string> names, folders;
    for (const Entry& e : Entries(doc)) names.insert(e.name), folders.insert(e.folder);
    EXPECT_EQ(names, (std::set<std::string>{"a&b <c>.txt", "z.txt"}));
    EXPECT_EQ(folders, (std::set<std::string>{"", "x</cFolder>y"}));
}

TEST_F(Manifest, EmptyFolderAndMissingFolder) {
    ASSERT_EQ(Run(0), 0);
    CXMLDocument doc;
    ASSERT_TRUE(doc.Load(ManifestPath().c_str()));
    EXPECT_EQ(doc.iGetValue("PRODUCT_CONTENT/Files/nCount"), 0);
    EXPECT_FALSE(doc.GetNode("PRODUCT_CONTENT/Files/File"));
    CString folder((dir / "none").string() + "/"), name("m.xml");
    // Called directly because Run always uses the product folder. The 3 is the code for a path
    // that is not found.
    EXPECT_EQ(iCreateSummaryXML(folder, name, '/', 0), 3);
    EXPECT_FALSE(fs::exists(dir / "none"));
}

TEST_F(Manifest, UnwritableManifestIsReported) {
    Put("a.txt", "abc");
    // The walk succeeds here; only the save fails, as the name leads into folders that do not
    // exist.
    EXPECT_EQ(Run(0, "no/such/folder/manifest.xml"), kSummaryXmlNotWritten);
}

TEST_F(Manifest, ChecksumsFromMd5deep) {
    Put("a.txt", "abc");
    Put("deep/er/b.txt", "");
    ASSERT_EQ(Run(1), 0);
    CXMLDocument doc;
    ASSERT_TRUE(doc.Load(ManifestPath().c_str()));
    auto e = Entries(doc);
    ASSERT_EQ(e.size(), 2u);
    if (e[0].name != "a.txt") std::swap(e[0], e[1]);
    // An empty digest is taken as a sign that the tool is absent, before any digest is compared.
    DARUR_NEEDS_INSTALLED(!e[0].md5.empty(), "md5deep (Debian package hashdeep) is not installed");
    // The digest of the three bytes "abc"; the one expected for b.txt is that of empty input.
    EXPECT_EQ(e[0].md5, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(e[1].folder, "deep/er");
    EXPECT_EQ(e[1].md5, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(Manifest, MissingToolWarnsOnce) {
    Put("a.txt", "abc");
    Put("b.txt", "def");
    Put("c.txt", "ghi");
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    fs::create_directories(dir / "emptybin");
    // With an empty folder as the whole PATH, the bare tool name cannot be found.
    setenv("PATH", (dir / "emptybin").string().c_str(), 1);
    testing::internal::CaptureStderr();  // a warning box
    const int rc = Run(1);
    const std::string printed = testing::internal::GetCapturedStderr();
    // Restored before the first ASSERT, which would leave the test and keep the changed PATH for
    // later ones.
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(rc, 0);
    const std::string warning = GetResourceString(616).GetString();
    size_t count = 0;
    // Counts how often the text occurs. Three files ask for a digest, but only the first may bring
    // up the warning.
    for (size_t at = printed.find(warning); at != std::string::npos;
         at = printed.find(warning, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << printed;
    CXMLDocument doc;
    ASSERT_TRUE(doc.Load(ManifestPath().c_str()));
    for (const Entry& x : Entries(doc)) EXPECT_EQ(x.md5, "");
}

}  // namespace
