/*
 * Checks the dialog that lists the tags of a raster file in one tree and the fields of the chosen
 * tag in another. Each test writes a small raster, sometimes adds or damages tags, and runs the
 * real modal dialog on it with a list of steps that execute during initialisation. Tag names and
 * field layouts come from description records, which some tests replace with malformed ones. The
 * interface language and the temporary folder are taken from environment variables, so tests that
 * change them must set them back.
 */
#include "TagInfoDlg.h"

#include "DialogIcons.h"
#include "plat/module.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "dialog_support.h"
#include "plat/files.h"
#include "raster_files.h"

using dialogs_test::GuiTest;
using dialogs_test::MakeRaster;
using dialogs_test::TempFolder;

namespace {

// Runs the steps inside the modal dialog, then closes it.
class Driven : public CTagInfoDlg {
public:
    using CTagInfoDlg::CTagInfoDlg;
    // The base class must fill the trees before the steps look at them. EndDialog then ends the
    // modal loop at once; without it DoModal would wait for a user.
    BOOL OnInitDialog() override {
        CTagInfoDlg::OnInitDialog();
        if (steps) steps(*this);
        EndDialog(IDOK);
        return TRUE;
    }
    // The lines of the fields tree in display order, indented by depth.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        CTreeCtrl& t = FieldsTree();
        // Siblings are walked in the loop and children by recursion, so the call depth grows with
        // the nesting and not with the number of lines. The function object captures itself by
        // reference, which works because it is used only inside this method.
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM i, int d) {
            for (; i; i = t.GetNextSiblingItem(i)) {
                out.push_back(std::string(static_cast<size_t>(d), '\t') +
                              t.GetItemText(i).GetString());
                walk(t.GetChildItem(i), d + 1);
            }
        };
        walk(t.GetRootItem(), 0);
        return out;
    }
    // Selects a tag by its number and fills the fields tree for it. FileTags and FileTagItems run
    // in parallel, so one index serves both. The result is 0 if the file has no such tag, and then
    // nothing is changed.
    int Show(int tag) {
        for (size_t i = 0; i < FileTags().size(); ++i)
            if (FileTags()[i] == tag) {
                TagsTree().SelectItem(FileTagItems()[i]);
                ProcessTag(tag);
                return 1;
            }
        return 0;
    }
    std::function<void(Driven&)> steps;
};

class TagInfo : public GuiTest {
protected:
    // Three equal rows of 1, 2, 3 and 250 give a minimum of 1 and a maximum of 250, which the
    // statistics test expects to read. The flags ask for statistics and a histogram on closing, so
    // the layer has to be closed before the file is examined.
    std::string Raster() {
        CFileLayer layer;
        const std::string path = dir.File("img.rdp");
        EXPECT_EQ(layer.Create(path.c_str(), 4, 3, RDP_UINT8, 0, FL_CLOSE_STATS | FL_CLOSE_HIST),
                  1);
        unsigned char row[4] = {1, 2, 3, 250};
        for (int y = 0; y < 3; ++y) layer.WriteRow(row, 0, y, 4, 1);
        layer.Close();
        return path;
    }
    // A failed ASSERT inside the steps leaves only the steps: the dialog still reaches EndDialog,
    // so DoModal returns IDOK and the test goes on.
    void Run(const std::string& path, std::function<void(Driven&)> steps) {
        Driven dlg(nullptr);
        dlg.SetPath(path.c_str());
        dlg.steps = std::move(steps);
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    TempFolder dir;
};

TEST_F(TagInfo, ListsTheLayerAndTheNamedTags) {
    const std::string path = Raster();
    Run(path, [](Driven& d) {
        EXPECT_GT(d.RecordCount(), 0);
        EXPECT_GT(d.DictionaryTagCount(), 10);
        CTreeCtrl& t = d.TagsTree();
        HTREEITEM layer = t.GetRootItem();
        ASSERT_NE(layer, nullptr);
        EXPECT_STREQ(t.GetItemText(layer), "Layer 1");
        ASSERT_FALSE(d.FileTags().empty());
        EXPECT_EQ(d.FileTags().front(), 0);
        EXPECT_STREQ(t.GetItemText(d.FileTagItems().front()), "ImageTag");
        EXPECT_TRUE(std::is_sorted(d.FileTags().begin(), d.FileTags().end()));
    });
}

TEST_F(TagInfo, TheLayerAndTagItemsCarryTheirPictures) {
    const std::string path = Raster();
    Run(path, [](Driven& d) {
        CTreeCtrl& t = d.TagsTree();
        CImageList* list = t.GetImageList(TVSIL_NORMAL);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetImageCount(), 4);
        // The first two pictures are the same icon, so a layer looks alike whether selected or
        // not, while a tag changes its picture.
        const unsigned ids[4] = {kIconLayer, kIconLayer, kIconTag, kIconTagSelected};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NE(list->GetIcon(i), nullptr);
            EXPECT_EQ(list->GetIcon(i), LoadIcon(nullptr, ids[i])) << i;
        }
        int image = -1, selected = -1;
        ASSERT_TRUE(t.GetItemImage(t.GetRootItem(), image, selected));
        // Items refer to positions in the image list: 0 and 1 for a layer, 2 and 3 for a tag,
        // normal and selected.
        EXPECT_EQ(image, 0);
        EXPECT_EQ(selected, 1);
        ASSERT_FALSE(d.FileTagItems().empty());
        for (HTREEITEM item : d.FileTagItems()) {
            ASSERT_TRUE(t.GetItemImage(item, image, selected));
            EXPECT_EQ(image, 2);
            EXPECT_EQ(selected, 3);
        }
    });
}

TEST_F(TagInfo, TheStatisticsTagShowsItsFieldsInDictionaryOrder) {
    const std::string path = Raster();
    Run(path, [](Driven& d) {
        ASSERT_TRUE(d.Show(2));
        EXPECT_STREQ(d.GetDlgItem(IDC_TAGINFO_TAG_NAME)->GetWindowText(), "Statistics tag");
        const auto lines = d.Lines();
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[0], "Tag length    1064 ");
        // A search by rfind that may start only at position 0 tests for a prefix. The rest of the
        // line is the time of calculation, which differs from run to run.
        EXPECT_EQ(lines[1].rfind("Statistics was calculated   ", 0), 0u) << lines[1];
        const auto at = [&](const char* prefix) {
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
            return -1;
        };
        EXPECT_EQ(lines[static_cast<size_t>(at("Minimum"))], "Minimum    1.000000 ");
        EXPECT_EQ(lines[static_cast<size_t>(at("Maximum"))], "Maximum    250.000000 ");
        EXPECT_LT(at("Mean"), at("Deviation"));
    });
}

TEST_F(TagInfo, ARussianDialogDescribesTagsFromTheRussianDictionary) {
    const std::string path = Raster();
    // The language has to be set before Run, which constructs the dialog. 1049 is the Windows
    // language number for Russian and 1033 the one for US English.
    setenv("DARUR_LANG", "1049", 1);
    Run(path, [](Driven& d) {
        ASSERT_TRUE(d.Show(2));
        EXPECT_STREQ(d.GetDlgItem(IDC_TAGINFO_TAG_NAME)->GetWindowText(), "Тег статистики");
        const auto lines = d.Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].rfind("Статистика вычислена", 0), 0u) << lines[1];
    });
    setenv("DARUR_LANG", "1033", 1);
}

TEST_F(TagInfo, AnUnreadableFileShowsOnlyTheLayer) {
    const std::string bad = dir.File("junk.rdp");
    // The stream is a temporary, so the four bytes are flushed and the file is closed at the end
    // of this statement, before the dialog opens it.
    std::ofstream(bad) << "RDPR";
    for (const std::string& p : {bad, dir.File("missing.rdp")})
        Run(p, [](Driven& d) {
            EXPECT_EQ(d.TagsTree().GetCount(), 1u);
            EXPECT_TRUE(d.FileTags().empty());
        });
}

TEST_F(TagInfo, WithoutValidDescriptionsNoTagIsNamed) {
    const std::string path = Raster();
    Driven dlg(nullptr);
    dlg.SetPath(path.c_str());
    // The fourth letter of the signature differs from the KZTD used in the next test, so the whole
    // block is rejected. Tags are still listed, but by number: the first one reads 0 instead of
    // ImageTag.
    dlg.SetFieldDescriptions({'K', 'Z', 'T', 'X', 0, 0, 0, 0});
    dlg.steps = [](Driven& d) {
        EXPECT_EQ(d.DictionaryTagCount(), 0);
        ASSERT_FALSE(d.FileTags().empty());
        EXPECT_STREQ(d.TagsTree().GetItemText(d.FileTagItems().front()), "0");
    };
    dlg.DoModal();
}

TEST_F(TagInfo, HostileDescriptionRecordsAreBoundedByTheResource) {
    // Counts and lengths that point past the resource, negative or too short.
    std::vector<uint8_t> r = {'K', 'Z', 'T', 'D'};
    // Appends one 32-bit number to the block.
    const auto le = [&](int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        r.insert(r.end(), b, b + 4);
    };
    le(1000000);             // count
    // The length counts its own four bytes: 12 covers the length, the tag 301 and a zero. The next
    // record starts at byte 20 of a 24 byte block, so its claimed length cannot fit and the walk
    // stops after one record despite the count of a million.
    le(12), le(301), le(0);  // a valid record of 12 bytes
    le(0x7FFFFFF0);          // a record far longer than the resource
    Driven dlg(nullptr);
    dlg.SetPath("");
    dlg.SetFieldDescriptions(r);
    dlg.steps = [](Driven& d) {
        EXPECT_EQ(d.RecordCount(), 1);
        // Records are numbered from 1, so 0 and 2 both lie outside.
        EXPECT_NE(d.SeekToRec(1), nullptr);
        EXPECT_EQ(d.SeekToRec(0), nullptr);
        EXPECT_EQ(d.SeekToRec(2), nullptr);
    };
    dlg.DoModal();
}

TEST_F(TagInfo, FieldValuesAreFormattedAndBounded) {
    CTagInfoDlg d(nullptr);
    uint8_t bytes[32] = {};
    // Only the offsets 8 to 15 are written through this in the loop below, so the first eight
    // bytes remain zero for the later checks.
    const auto put = [&](int at, double v) { std::memcpy(bytes + at, &v, 8); };
    struct Case {
        double v;
        const char* text;
    } cases[] = {{0, " 0 "},
                 {0.000001, " 1e-06 "},
                 {250000, " 250000 "},
                 {2.5, " 2.500000 "},
                 {-3.25, " -3.250000 "}};
    for (const auto& c : cases) {
        put(8, c.v);
        EXPECT_EQ(d.ProcessFieldData(8, 8, 8, bytes, sizeof bytes), c.text) << c.v;
    }
    // 28 + 8 = 36 lies beyond the 32 bytes, so nothing is read and the text is empty.
    EXPECT_EQ(d.ProcessFieldData(8, 8, 28, bytes, sizeof bytes), "");  // past the tag
    EXPECT_EQ(d.ProcessFieldData(8, 8, -4, bytes, sizeof bytes), "");  // before it
    EXPECT_EQ(d.ProcessFieldData(1LL << 40, 10, 0, bytes, sizeof bytes), "");
    // The field claims 2 bytes but a double needs 8. It is read whole because all 8 lie within the
    // 32 bytes.
    EXPECT_EQ(d.ProcessFieldData(2, 8, 0, bytes, sizeof bytes),
              " 0 ");  // type wider than the field, inside the tag
    EXPECT_EQ(d.ProcessFieldData(4, 6, 30, bytes, sizeof bytes), "");
    std::memcpy(bytes, "  abc\0zz", 8);
    // The text ends at the zero byte, not at the field length, and leading blanks are dropped.
    // GetFieldDescr keeps the blanks.
    EXPECT_EQ(d.ProcessFieldData(8, 10, 0, bytes, sizeof bytes), "abc");
    EXPECT_EQ(d.GetFieldDescr(10, 8, bytes, sizeof bytes, 0), "  abc");
    put(8, 0.0);
    EXPECT_EQ(d.GetFieldDescr(8, 8, bytes, sizeof bytes, 8), " 0.000000 ");
    const int32_t day = 45000;
    const double sec = 12.5;
    // This type is a 4 byte day followed directly by an 8 byte double, 12 bytes from offset 16 to
    // 27. From offset 24 it would end at 36, past the tag.
    std::memcpy(bytes + 16, &day, 4);
    std::memcpy(bytes + 20, &sec, 8);
    EXPECT_EQ(d.ProcessFieldData(12, 9, 16, bytes, sizeof bytes),
              " days: 45000 seconds: 12.500000");
    EXPECT_EQ(d.ProcessFieldData(12, 9, 24, bytes, sizeof bytes), "");
    EXPECT_EQ(d.ProcessFieldData(4, 0, 0, bytes, sizeof bytes), "");
}

TEST_F(TagInfo, AnXmlTagOfManyChildrenNestsItsOverflowNodes) {
    const std::string path = Raster();
    std::string xml = "<r a=\"1\">";
    for (int i = 0; i < 4500; ++i) xml += "<c>" + std::to_string(i) + "</c>";
    xml += "</r>";
    std::vector<uint8_t> rec(4 + xml.size());
    const int32_t len = static_cast<int32_t>(rec.size());
    // The record starts with its own total length, these four bytes included, and the XML follows
    // without a terminating zero.
    std::memcpy(rec.data(), &len, 4);
    std::memcpy(rec.data() + 4, xml.data(), xml.size());
    ASSERT_EQ(SetTag(path.c_str(), 1000000, len, rec.data()), 1);
    Run(path, [](Driven& d) {
        ASSERT_TRUE(d.Show(1000000));
        CTreeCtrl& t = d.FieldsTree();
        HTREEITEM r = t.GetRootItem();
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(t.GetItemText(r), "r");
        int n = 0;
        HTREEITEM c = t.GetChildItem(r);
        EXPECT_STREQ(t.GetItemText(c), "a = 1");
        HTREEITEM last = nullptr;
        for (; c; c = t.GetNextSiblingItem(c)) ++n, last = c;
        // A level takes 2000 elements and one node for the rest. The 4500 children thus split into
        // 2000, then 2000 inside the first overflow node, then 500 inside the second.
        EXPECT_EQ(n, 1 + 2000 + 1);  // the attribute, 2000 children, the first overflow node
        EXPECT_STREQ(t.GetItemText(last), "...>=2000");
        HTREEITEM inner = t.GetChildItem(last);
        int m = 0;
        for (c = inner; c; c = t.GetNextSiblingItem(c)) ++m, last = c;
        // 2000 elements, numbers 2000 to 3999, and the next overflow node; there is no attribute
        // at this level.
        EXPECT_EQ(m, 2001);
        EXPECT_STREQ(t.GetItemText(last), "...>=4000");
        EXPECT_STREQ(t.GetItemText(inner), "c->2000");
    });
}

TEST_F(TagInfo, HostileTagsAreReadWithinTheFile) {
    const std::string path = Raster();
    // A dictionary tag whose length field claims far more than the file holds, and an XML
    // tag that is no XML: neither shows anything, nothing is read past the file.
    std::vector<uint8_t> rec(64, 0xEE);
    int32_t len = 64;
    std::memcpy(rec.data(), &len, 4);
    // Both tags get the same 64 bytes, a correct length and then filler, so that at first only
    // their content is bad.
    ASSERT_EQ(SetTag(path.c_str(), 1000001, len, rec.data()), 1);
    ASSERT_EQ(SetTag(path.c_str(), 301, len, rec.data()), 1);
    // Now corrupt the record length of tag 301 inside the file.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), {});
    // The same bytes occur twice in the file, and the search from the end takes the last copy.
    const size_t at = all.rfind(std::string(reinterpret_cast<const char*>(rec.data()), 64));
    ASSERT_NE(at, std::string::npos);
    const int32_t huge = 0x7FFFFF00;
    // Reading through stream buffer iterators does not set the end-of-file state, so the stream
    // can still be positioned. The move is also needed between reading and writing on the same
    // file stream.
    f.seekp(static_cast<std::streamoff>(at));
    f.write(reinterpret_cast<const char*>(&huge), 4);
    // Closing writes the changed length to disk before the dialog opens the file.
    f.close();
    Run(path, [](Driven& d) {
        // The result of Show is ignored on purpose: whether or not the tag is listed, the fields
        // tree has to stay empty.
        d.Show(1000001);
        EXPECT_EQ(d.FieldsTree().GetCount(), 0u);
        d.Show(301);
        EXPECT_EQ(d.FieldsTree().GetCount(), 0u);
    });
}

TEST_F(TagInfo, TheDictionaryLeavesNoTemporaryFile) {
    const std::string path = Raster();
    // A temporary folder of this test alone.
    const TempFolder tmp;
    const char* old = std::getenv("TMPDIR");
    // A copy is needed because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves only to tell a variable that was set from one that was not.
    const std::string saved = old ? old : "";
    setenv("TMPDIR", tmp.Dir().c_str(), 1);
    Run(path, [](Driven& d) { EXPECT_GT(d.DictionaryTagCount(), 0); });
    // This runs after the dialog is gone. The raster lies in another folder, so whatever is found
    // here would come from the dialog.
    EXPECT_TRUE(plat::FindFiles(tmp.Dir() + "*").empty());
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// The Russian dialog's button is written in Cyrillic letters.
TEST_F(TagInfo, TheButtonSpeaksTheLanguage) {
    CFileLayer layer;
    const std::string path = dir.File("full.rdp");
    ASSERT_EQ(layer.Create(path.c_str(), 4, 1, RDP_UINT8, 0, FL_CLOSE_STATS | FL_CLOSE_HIST), 1);
    unsigned char row[4] = {0, 7, 128, 255};
    layer.WriteRow(row, 0, 0, 4, 1);
    layer.Close();
    const struct {
        const char* language;
        // The Cyrillic letters look like the Latin ones but are two bytes each in UTF-8, so the
        // bytewise comparison tells the two buttons apart.
        const char* ok;
    } cases[] = {{"1033", "OK"}, {"1049", "\xD0\x9E\xD0\x9A"}};  // Cyrillic O and K
    for (const auto& c : cases) {
        const char* old = std::getenv("DARUR_LANG");
        const std::string saved = old ? old : "";
        setenv("DARUR_LANG", c.language, 1);
        // The steps capture the current case by reference, which is valid because they finish
        // before Run returns.
        Run(path, [&](Driven& d) {
            EXPECT_STREQ(d.GetDlgItem(IDOK)->GetWindowText(), c.ok) << c.language;
        });
        if (old)
            setenv("DARUR_LANG", saved.c_str(), 1);
        else
            unsetenv("DARUR_LANG");
    }
}

}  // namespace
