// The KML export window driven through its controls over a small raster the test writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "DialogLayout.h"
#include "FileLayer.h"
#include "GoogleEarthDlg.h"
#include "TempDir.h"
#include "plat/resources.h"
#include "plat/ui/app.h"
#include "plat/ui/messages.h"

namespace {

struct FakeRun : KmlRunOwner {
    std::string file;
    int w = 0, h = 0;
    std::vector<std::string> opened, told;
    std::string FileName() override { return file; }
    int ImageWidth() override { return w; }
    int ImageHeight() override { return h; }
    bool FileToMap(double x, double y, double& lat, double& lon) override {
        lat = 40 - y * 0.01;
        lon = -120 + x * 0.01;
        return true;
    }
    bool SaveBox(const std::string& path, const SubsetBox& b) override {
        CFileLayer in(nullptr), out(nullptr);
        if (in.Open(file.c_str(), 272, 0, 0x80000000) != 1) return false;
        const int bw = b.right - b.left + 1, bh = b.bottom - b.top + 1;
        if (out.Create(path.c_str(), bw, bh, in.Type(), 273, 7) != 1) return false;
        std::vector<BYTE> row(static_cast<size_t>(in.LineSize()));
        for (int y = 0; y < bh; ++y) {
            in.ReadRow(row.data(), b.left, b.top + y, bw);
            out.WriteRow(row.data(), 0, y, bw, 1);
        }
        in.Close();
        out.Close();
        return true;
    }
    CMeterInfoBase* Progress() override { return nullptr; }
    void Busy(bool) override {}
    void Tell(const std::string& m) override { told.push_back(m); }
    void Open(const std::string& p) override { opened.push_back(p); }
};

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
        l = 10, t = 20, r = 109, b = 69;
        return frameVisible;
    }
    KmlRunOwner& RunOwner() override { return run; }
};

class Parent : public CWnd {
public:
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
        for (int x = 0; x < w; ++x) row[size_t(x)] = BYTE((x * 7 + y * 3) & 0xff);
        out.WriteRow(row.data(), 0, y, w, 1);
    }
    out.Close();
    return true;
}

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
        ASSERT_TRUE(WriteRaster(owner.run.file, owner.run.w, owner.run.h));
        ASSERT_TRUE(parent.Create("DarurTestParent", "p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
        dlg = std::make_unique<CGoogleEarthDlg>(owner, &parent);
        ASSERT_TRUE(dlg->Create(&parent));
        dlg->Show(true);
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
    std::vector<std::string> Area() {
        return {Text(CGoogleEarthDlg::IDC_X), Text(CGoogleEarthDlg::IDC_Y),
                Text(CGoogleEarthDlg::IDC_WIDTH), Text(CGoogleEarthDlg::IDC_HEIGHT)};
    }
    TempDir dir;
    Owner owner;
    Parent parent;
    std::unique_ptr<CGoogleEarthDlg> dlg;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(GoogleEarthDlgTest, AreaButtonsFillTheEdits) {
    EXPECT_EQ(Area(), (Texts{" 0", " 0", " 120", " 80"}));
    Click(CGoogleEarthDlg::IDC_FROM_WINDOW);
    EXPECT_EQ(Area(), (Texts{" 8", " 4", " 16", " 12"}));
    // No visible selection frame: the whole image.
    Click(CGoogleEarthDlg::IDC_FROM_FRAME);
    EXPECT_EQ(Area(), (Texts{" 0", " 0", " 120", " 80"}));
    owner.frameVisible = true;
    Click(CGoogleEarthDlg::IDC_FROM_FRAME);
    EXPECT_EQ(Area(), (Texts{" 10", " 20", " 100", " 50"}));
    // Showing again resets the area.
    dlg->Show(false);
    dlg->Show(true);
    EXPECT_EQ(Area(), (Texts{" 0", " 0", " 120", " 80"}));
}

TEST_F(GoogleEarthDlgTest, ReductionListAndOverlayChoiceReachTheRequest) {
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(CGoogleEarthDlg::IDC_DEGRADE));
    ASSERT_EQ(combo->GetCount(), 10);
    CString last;
    combo->GetLBText(9, last);
    EXPECT_STREQ(last.GetString(), "512 x 512");
    EXPECT_EQ(dlg->Request().reduction, 1);
    EXPECT_TRUE(dlg->Request().groundOverlay);
    EXPECT_TRUE(dlg->IsDlgButtonChecked(CGoogleEarthDlg::IDC_IMAGE));
    combo->SetCurSel(2);
    Click(CGoogleEarthDlg::IDC_FRAME);
    EXPECT_EQ(dlg->Request().reduction, 4);
    EXPECT_FALSE(dlg->Request().groundOverlay);
}

TEST_F(GoogleEarthDlgTest, FrameRunWritesAndOpensTheOutline) {
    Click(CGoogleEarthDlg::IDC_FRAME);
    Click(CGoogleEarthDlg::IDC_RUN);
    ASSERT_EQ(dlg->LastResult(), KmlRunResult::Opened);
    const std::string kml = dir.File("contour.kml");
    EXPECT_EQ(owner.run.opened, (Texts{kml}));
    const std::string text = ReadAll(kml);
    EXPECT_NE(text.find("0.0.0"), std::string::npos) << "no geocoding record: the date 0.0.0";
    EXPECT_FALSE(std::filesystem::exists(dir.File("quicklook.bmp")));
}

TEST_F(GoogleEarthDlgTest, ImageRunOnASubsetThenCloseDeletesTheQuicklook) {
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(CGoogleEarthDlg::IDC_DEGRADE));
    combo->SetCurSel(2);
    owner.frameVisible = true;
    owner.run.w = 120;
    Click(CGoogleEarthDlg::IDC_FROM_WINDOW);
    Click(CGoogleEarthDlg::IDC_RUN);
    ASSERT_EQ(dlg->LastResult(), KmlRunResult::Opened) << (owner.run.told.empty() ? "" : owner.run.told[0]);
    EXPECT_TRUE(std::filesystem::exists(dir.File("quicklook.bmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("subset.rdp")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("quicklook.rdp")));
    EXPECT_TRUE(std::filesystem::exists(owner.run.file));
    Click(CGoogleEarthDlg::IDC_CLOSE);
    EXPECT_FALSE(std::filesystem::exists(dir.File("quicklook.bmp")));
    EXPECT_EQ(parent.closed, (std::vector<WPARAM>{16}));
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(GoogleEarthDlgTest, NotAnInternalRasterIsRefusedWithAMessage) {
    owner.run.file = dir.File("scene.tif");
    Click(CGoogleEarthDlg::IDC_RUN);
    EXPECT_EQ(dlg->LastResult(), KmlRunResult::NotRaster);
    EXPECT_EQ(owner.run.told.size(), 1u);
    EXPECT_TRUE(owner.run.opened.empty());
}

TEST_F(GoogleEarthDlgTest, LayoutFitsItsTexts) {
    const std::string lang = std::to_string(plat::UiLanguage());
    EXPECT_EQ(dialog_layout::CheckAndShoot(*dlg, "google_earth_dlg_" + lang), "");
}
