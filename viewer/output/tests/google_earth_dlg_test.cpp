// The KML export window driven through its controls over a small raster the test writes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "DialogLayout.h"
#include "FileLayer.h"
#include "GoogleEarthDlg.h"
#include "TempDir.h"
#include "RDPTagFunctions.h"
#include "plat/files.h"
#include "plat/resources.h"
#include "plat/ui/desktop.h"
#include "plat/ui/app.h"
#include "plat/ui/messages.h"

namespace {

// Replaces the application side of an export run. It works on real raster files but collects
// messages and opened paths in lists, so no window appears and no viewer is started.
struct FakeRun : KmlRunOwner {
    std::string file;
    int w = 0, h = 0;
    std::vector<std::string> opened, told;
    std::string FileName() override { return file; }
    int ImageWidth() override { return w; }
    int ImageHeight() override { return h; }
    // A plain linear mapping of 0.01 degree per pixel from latitude 40, longitude -120; pixel
    // (100, 50) maps to 39.5, -119.
    bool FileToMap(double x, double y, double& lat, double& lon) override {
        lat = 40 - y * 0.01;
        lon = -120 + x * 0.01;
        return true;
    }
    bool SaveBox(const std::string& path, const SubsetBox& b) override {
        CFileLayer in(nullptr), out(nullptr);
        if (in.Open(file.c_str(), 272, 0, 0x80000000) != 1) return false;
        // The box edges are inclusive, so a box from 8 to 23 is 16 pixels wide.
        const int bw = b.right - b.left + 1, bh = b.bottom - b.top + 1;
        if (out.Create(path.c_str(), bw, bh, in.Type(), 273, 7) != 1) return false;
        // Sized for a full input line, which holds any part of a row that the loop reads.
        std::vector<BYTE> row(static_cast<size_t>(in.LineSize()));
        for (int y = 0; y < bh; ++y) {
            // Rows are read at the box offset and written from 0, so the output starts at its own
            // origin.
            in.ReadRow(row.data(), b.left, b.top + y, bw);
            out.WriteRow(row.data(), 0, y, bw, 1);
        }
        in.Close();
        out.Close();
        return true;
    }
    // No progress meter; the run has to cope with a null pointer here.
    CMeterInfoBase* Progress() override { return nullptr; }
    void Busy(bool) override {}
    void Tell(const std::string& m) override { told.push_back(m); }
    void Open(const std::string& p) override { opened.push_back(p); }
};

// Answers the dialog's questions about the view. Image sizes follow the run's fields, while the
// window area and the selection frame are fixed, so the expected field texts can be worked out by
// hand.
struct Owner : KmlDlgOwner {
    FakeRun run;
    bool frameVisible = false;
    int ViewImageWidth() override { return run.w; }
    int ViewImageHeight() override { return run.h; }
    int FrameImageWidth() override { return run.w; }
    int FrameImageHeight() override { return run.h; }
    void WindowArea(int& x, int& y, int& width, int& height) override {
        x = 8;
        y = 4;
        width = 16;
        height = 12;
    }
    bool SelectionFrame(int& l, int& t, int& r, int& b) override {
        // Inclusive edges: 109 - 10 + 1 = 100 wide and 69 - 20 + 1 = 50 high. They are filled in
        // even when the frame is hidden, so a dialog that ignored the returned false would show
        // these numbers.
        l = 10, t = 20, r = 109, b = 69;
        return frameVisible;
    }
    KmlRunOwner& RunOwner() override { return run; }
};

class Parent : public CWnd {
public:
    // Keeps the wParam of each closed message for the close test.
    std::vector<WPARAM> closed;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == CGoogleEarthDlg::kClosedMessage) {
            closed.push_back(w);
            return 0;
        }
        return CWnd::WindowProc(m, w, l);
    }
};

// A 1-byte raster of w x h with a ramp.
bool WriteRaster(const std::string& path, int w, int h) {
    CFileLayer out(nullptr);
    if (out.Create(path.c_str(), w, h, 1, 273, 7) != 1) return false;
    std::vector<BYTE> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        // The mask wraps the ramp into a byte: x 40, y 0 gives 280, stored as 24.
        for (int x = 0; x < w; ++x) row[size_t(x)] = BYTE((x * 7 + y * 3) & 0xff);
        out.WriteRow(row.data(), 0, y, w, 1);
    }
    out.Close();
    return true;
}

// Binary mode keeps line ends as they are, so two reads can be compared byte for byte. A file that
// cannot be opened reads as an empty string, and a search in it then fails.
std::string ReadAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GoogleEarthDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        owner.run.file = dir.File("scene.rdp");
        owner.run.w = 120;
        owner.run.h = 80;
        // The raster must be on disk before a run, because the export opens it by name.
        ASSERT_TRUE(WriteRaster(owner.run.file, owner.run.w, owner.run.h));
        ASSERT_TRUE(parent.Create("DarurTestParent", "p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
        dlg = std::make_unique<CGoogleEarthDlg>(owner, &parent);
        ASSERT_TRUE(dlg->Create(&parent));
        dlg->Show(true);
        // Lets pending window messages finish before the test acts on the controls.
        plat::ui::ProcessEvents();
    }
    void TearDown() override {
        dlg->DestroyWindow();
        parent.DestroyWindow();
    }
    void Click(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::string Text(int id) {
        CString t;
        dlg->GetDlgItemText(id, t);
        return t.GetString();
    }
    // The texts in the order x, y, width, height, which the expected lists below follow.
    std::vector<std::string> Area() {
        return {Text(CGoogleEarthDlg::IDC_X), Text(CGoogleEarthDlg::IDC_Y),
                Text(CGoogleEarthDlg::IDC_WIDTH), Text(CGoogleEarthDlg::IDC_HEIGHT)};
    }
    // Declared first and so destroyed last, after the dialog that works with files in this
    // directory.
    TempDir dir;
    Owner owner;
    Parent parent;
    std::unique_ptr<CGoogleEarthDlg> dlg;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(GoogleEarthDlgTest, AreaButtonsFillTheEdits) {
    // Each number carries a leading space, which is part of the text the dialog writes.
    EXPECT_EQ(Area(), (Texts{" 0", " 0", " 120", " 80"}));
    Click(CGoogleEarthDlg::IDC_FROM_WINDOW);
    // The rectangle reported by WindowArea, passed on unchanged.
    EXPECT_EQ(Area(), (Texts{" 8", " 4", " 16", " 12"}));
    // No visible selection frame: the whole image.
    Click(CGoogleEarthDlg::IDC_FROM_FRAME);
    EXPECT_EQ(Area(), (Texts{" 0", " 0", " 120", " 80"}));
    owner.frameVisible = true;
    Click(CGoogleEarthDlg::IDC_FROM_FRAME);
    // The inclusive frame 10..109 by 20..69 turned into an origin and a size.
    EXPECT_EQ(Area(), (Texts{" 10", " 20", " 100", " 50"}));
    // Showing again resets the area.
    dlg->Show(false);
    dlg->Show(true);
    EXPECT_EQ(Area(), (Texts{" 0", " 0", " 120", " 80"}));
}

TEST_F(GoogleEarthDlgTest, ReductionListAndOverlayChoiceReachTheRequest) {
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(CGoogleEarthDlg::IDC_DEGRADE));
    // Entry k stands for a reduction of 2 to the power k, so the tenth entry is 512 and entry 2 is
    // 4.
    ASSERT_EQ(combo->GetCount(), 10);
    CString last;
    combo->GetLBText(9, last);
    EXPECT_STREQ(last.GetString(), "512 x 512");
    EXPECT_EQ(dlg->Request().reduction, 1);
    EXPECT_TRUE(dlg->Request().groundOverlay);
    // The ground overlay is the choice a new dialog starts with; tests that want just the outline
    // click IDC_FRAME first.
    EXPECT_TRUE(dlg->IsDlgButtonChecked(CGoogleEarthDlg::IDC_IMAGE));
    combo->SetCurSel(2);
    Click(CGoogleEarthDlg::IDC_FRAME);
    EXPECT_EQ(dlg->Request().reduction, 4);
    EXPECT_FALSE(dlg->Request().groundOverlay);
}

// The value cell of a row of the KML's description table.
std::string Row(const std::string& kml, const std::string& label) {
    const std::string cell = "<td>" + label + "</td>";
    const auto at = kml.find(cell);
    // A missing row gives a readable marker instead of an empty string, so it cannot pass for a
    // row whose value is empty.
    if (at == std::string::npos) return "(no row " + label + ")";
    // Searches for the bare start of the tag so that a value cell with attributes is found too.
    const auto open = kml.find("<td", at + cell.size());
    const auto start = kml.find('>', open) + 1;
    // In a self-closing cell the character before '>' is a slash; without this test the search for
    // the closing tag would run on into a later cell.
    if (kml.compare(start - 2, 2, "/>") == 0) return "";  // an empty cell
    return kml.substr(start, kml.find("</td>", start) - start);
}

TEST_F(GoogleEarthDlgTest, FrameRunWritesAndOpensTheOutline) {
    Click(CGoogleEarthDlg::IDC_FRAME);
    Click(CGoogleEarthDlg::IDC_RUN);
    // Fatal on purpose: the checks below read files that exist only after a successful run.
    ASSERT_EQ(dlg->LastResult(), KmlRunResult::Opened);
    const std::string kml = dir.File("scene_contour.kml");
    EXPECT_EQ(owner.run.opened, (Texts{kml}));
    // A raster without product tags says nothing of its satellite and date.
    const std::string text = ReadAll(kml);
    EXPECT_EQ(Row(text, "Satellite"), "");
    EXPECT_EQ(Row(text, "Observation date"), "");
    // An unknown date must stay blank and not be printed as zeros.
    EXPECT_EQ(text.find("0.0.0"), std::string::npos);
    // An outline run makes no picture.
    EXPECT_FALSE(std::filesystem::exists(dir.File("scene_quicklook.bmp")));
}

// The description says what the product's tags hold: the platform of its product-type record
// and the day of its geocoding record; both kinds of overlay.
TEST_F(GoogleEarthDlgTest, TheDescriptionComesFromTheProductsTags) {
    // Zero-filled, so each text copied in below ends with a null.
    std::vector<unsigned char> type(168, 0);
    // The record begins with its own size in bytes and a 1, both 32-bit, which puts the first text
    // at offset 8.
    const int32_t head[2] = {168, 1};
    std::memcpy(type.data(), head, sizeof head);
    std::memcpy(type.data() + 8, "Image", 5);
    // The satellite name expected in the description comes from this offset; the texts at 8 and
    // 108 fill the neighbouring fields and must not show up instead.
    std::memcpy(type.data() + 58, "Sentinel-1", 10);
    std::memcpy(type.data() + 108, "UNDEFINED", 9);
    ASSERT_TRUE(SetTag(owner.run.file.c_str(), 0, 307, int(type.size()), type.data()));
    std::vector<unsigned char> geocoding(984, 0);
    const int32_t geoHead[2] = {984, 1};
    // The fraction is a quarter of a day, so the test also shows that the time of day is left out
    // of the printed date.
    const double day = 45659.25;  // 3 January 2025, day 1 being 1 January 1900
    std::memcpy(geocoding.data(), geoHead, sizeof geoHead);
    // Copied bytewise because the byte buffer promises no alignment for a double.
    std::memcpy(geocoding.data() + 8, &day, sizeof day);
    ASSERT_TRUE(SetTag(owner.run.file.c_str(), 0, 309, int(geocoding.size()), geocoding.data()));
    // Both runs write the same KML name, so the text is read again after each one.
    for (const int overlay : {CGoogleEarthDlg::IDC_FRAME, CGoogleEarthDlg::IDC_IMAGE}) {
        SCOPED_TRACE(overlay == CGoogleEarthDlg::IDC_FRAME ? "frame" : "image");
        Click(overlay);
        Click(CGoogleEarthDlg::IDC_RUN);
        ASSERT_EQ(dlg->LastResult(), KmlRunResult::Opened);
        const std::string text = ReadAll(dir.File("scene_contour.kml"));
        EXPECT_EQ(Row(text, "Satellite"), "Sentinel-1");
        EXPECT_EQ(Row(text, "Observation date"), "3.1.2025");
    }
}

// Two products of one folder each keep their own KML and quick-look; the ground overlay names
// its own picture.
TEST_F(GoogleEarthDlgTest, ProductsOfOneFolderKeepTheirOwnExports) {
    // Runs with the default choice, the ground overlay, which is why quick-look pictures are
    // expected below.
    Click(CGoogleEarthDlg::IDC_RUN);
    ASSERT_EQ(dlg->LastResult(), KmlRunResult::Opened);
    const std::string first = ReadAll(dir.File("scene_contour.kml"));
    // The dialog stays open while the file changes, so the second run must ask the owner for the
    // name again and not reuse the first one.
    owner.run.file = dir.File("other.rdp");
    ASSERT_TRUE(WriteRaster(owner.run.file, owner.run.w, owner.run.h));
    Click(CGoogleEarthDlg::IDC_RUN);
    ASSERT_EQ(dlg->LastResult(), KmlRunResult::Opened);
    // Comparing the whole text proves that the second run left the first export untouched.
    EXPECT_EQ(ReadAll(dir.File("scene_contour.kml")), first);
    EXPECT_TRUE(std::filesystem::exists(dir.File("scene_quicklook.bmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("other_quicklook.bmp")));
    // The link is a bare file name, so the KML and its picture can be moved together.
    EXPECT_NE(first.find("<href>scene_quicklook.bmp</href>"), std::string::npos);
    EXPECT_NE(ReadAll(dir.File("other_contour.kml")).find("<href>other_quicklook.bmp</href>"),
              std::string::npos);
    EXPECT_EQ(owner.run.opened, (Texts{dir.File("scene_contour.kml"), dir.File("other_contour.kml")}));
}

// Help opens the viewer's page, which covers this window, in the interface language.
TEST_F(GoogleEarthDlgTest, HelpOpensTheViewersPage) {
    // Stops here if the help page is not installed, because the click below could not succeed.
    ASSERT_TRUE(plat::FileExists(CGoogleEarthDlg::HelpPage())) << CGoogleEarthDlg::HelpPage();
    EXPECT_TRUE(dlg->GetDlgItem(CGoogleEarthDlg::IDC_HELP_BUTTON)->IsWindowEnabled());
    std::vector<std::string> pages;
    // Catches the request to open a page, so that the test starts no browser; returning true
    // reports it as handled.
    plat::ui::SetDesktopOpenHook([&](const std::string& p) {
        pages.push_back(p);
        return true;
    });
    Click(CGoogleEarthDlg::IDC_HELP_BUTTON);
    // Removed before the assertions: a failing ASSERT returns at once and would leave a hook
    // holding a reference to a dead local.
    plat::ui::SetDesktopOpenHook({});
    ASSERT_EQ(pages.size(), 1u);
    const std::string lang = plat::UiLanguage() == plat::kLangRussian ? "Rus" : "Eng";
    // Only the end of the path is compared, since the folder in front depends on where the program
    // is installed.
    EXPECT_NE(pages[0].find("Auxiliary Data/Help/" + lang + "/viewer.html"), std::string::npos)
        << pages[0];
}

TEST_F(GoogleEarthDlgTest, ImageRunOnASubsetThenCloseDeletesTheQuicklook) {
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(CGoogleEarthDlg::IDC_DEGRADE));
    // Entry 2 of the list, a reduction of 4.
    combo->SetCurSel(2);
    // A frame is visible but the area comes from the window button, so the run covers 16 x 12
    // pixels at (8, 4).
    owner.frameVisible = true;
    owner.run.w = 120;
    Click(CGoogleEarthDlg::IDC_FROM_WINDOW);
    Click(CGoogleEarthDlg::IDC_RUN);
    // Prints the first message the run reported, if there is one, to explain a failure.
    ASSERT_EQ(dlg->LastResult(), KmlRunResult::Opened) << (owner.run.told.empty() ? "" : owner.run.told[0]);
    EXPECT_TRUE(std::filesystem::exists(dir.File("scene_quicklook.bmp")));
    // The area is smaller than the image, so the run leaves a raster of the cut-out part beside
    // the source.
    EXPECT_TRUE(std::filesystem::exists(dir.File("scene_subset.rdp")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("quicklook.rdp")));
    EXPECT_TRUE(std::filesystem::exists(owner.run.file));
    Click(CGoogleEarthDlg::IDC_CLOSE);
    // Closing removes the picture made by the run, and the parent is told with the value 16.
    EXPECT_FALSE(std::filesystem::exists(dir.File("scene_quicklook.bmp")));
    EXPECT_EQ(parent.closed, (std::vector<WPARAM>{16}));
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(GoogleEarthDlgTest, NotAnInternalRasterIsRefusedWithAMessage) {
    // No such file is written: the run must refuse with one message and open nothing.
    owner.run.file = dir.File("scene.tif");
    Click(CGoogleEarthDlg::IDC_RUN);
    EXPECT_EQ(dlg->LastResult(), KmlRunResult::NotRaster);
    EXPECT_EQ(owner.run.told.size(), 1u);
    EXPECT_TRUE(owner.run.opened.empty());
}

TEST_F(GoogleEarthDlgTest, LayoutFitsItsTexts) {
    const std::string lang = std::to_string(plat::UiLanguage());
    // An empty result means that no layout problem was found in the current interface language.
    EXPECT_EQ(dialog_layout::CheckAndShoot(*dlg, "google_earth_dlg_" + lang), "");
}
