// The control-point tool of the rectification workflow, its order dialog and its fit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "DialogLayout.h"
#include "GCPToolDlgEx.h"
#include "MathRectif.h"
#include "OrderDlg.h"
#include "ShapeManager.h"
#include "ShapePoint.h"
#include "WindowedTest.h"
#include "plat/resources.h"
#include "plat/ui/controls.h"

namespace {

using namespace gcptoolex;

// Drives the control-point tool from its buttons, list keys and point files, with a stub viewer on
// one side and an owner window that counts fit messages on the other. The tool puts points on the
// viewer's image and passes their coordinate system and fitted polynomials to a CMathRectif shared
// with the fixture. Modal dialogs block the click that opens them, so a test first creates a
// timer-driven helper that finds the dialog by title and answers it. The fixture owns the tool
// object, which can therefore still be queried after its window has closed.
class FrameEx : public CWnd, public CGCPViewerLinkEx {
public:
    FrameEx() {
        Create("TestViewerFrameEx", "frame", 0, RECT{0, 0, 400, 300}, nullptr, 0);
        manager = std::make_unique<CShapeManager>(this);
        manager->Create();
        manager->SetImageSize(800, 600);
        manager->SetScale(1.0);
        manager->SetBegPoint(400, 300, 0, 0);
    }
    ~FrameEx() override {
        manager->DeleteShape(nullptr);
        manager.reset();
    }
    void AddShape(CShapeVirtual* s) override { manager->AddShape(s); }
    CString GetActiveTitle() override { return "scene.rdp"; }
    void AffineDirect(SPoint&, DWORD) override {}
    void AffineInverse(SPoint&, DWORD) override {}
    void GetValue(char* b, int size, int, int) override { std::snprintf(b, static_cast<size_t>(size), "7"); }
    CString GetFileName(int) override { return CString(); }
    void FitImageToWindow() override { ++fits; }
    // Counts the request without closing anything, so the frame stays alive for the checks that
    // follow and for TearDown.
    void CloseViewer() override { ++closed; }
    std::unique_ptr<CShapeManager> manager;
    int fits = 0, closed = 0;
};

// The owner: counts the fits it is told of.
class Owner : public CWnd {
public:
    Owner() { Create("TestToolOwner", "owner", 0, RECT{0, 0, 10, 10}, nullptr, 0); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The message is counted and still passed on to the base class, like all others.
        if (message == WM_GCP_FITTED) ++fitted;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int fitted = 0;
};

// Acts on the next visible dialog of that title once a modal loop runs it.
class ModalAnswer : public CWnd {
public:
    ModalAnswer(std::string title, std::function<void(CDialog*)> act) : title_(std::move(title)), act_(std::move(act)) {
        Create("TestModalAnswer", "answer", 0, RECT{0, 0, 1, 1}, nullptr, 0);
        // The timer runs inside the modal loop of the dialog, which is what lets this object act
        // while the test itself is blocked in click(). It must therefore exist before the click.
        SetTimer(1, 30);
    }
    void OnTimer(UINT_PTR) override {
        auto* d = dynamic_cast<CDialog*>(CWnd::FindWindow(nullptr, title_.c_str()));
        // The dialog may not exist or be shown yet; returning leaves the timer running, so the
        // search is repeated every 30 ms.
        if (!d || !d->IsWindowVisible()) return;
        // Stopped before acting: the action can run a message loop of its own, for instance for a
        // message box, and another tick would then start the action a second time.
        KillTimer(1);
        act_(d);
    }

private:
    std::string title_;
    std::function<void(CDialog*)> act_;
};

class GCPToolExTest : public WindowedTest {
protected:
    void SetUp() override {
        WindowedTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("darur-gcptoolex-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        frame = std::make_unique<FrameEx>();
        owner = std::make_unique<Owner>();
        // The fit refuses points whose column + 1 or row + 1 exceeds these limits. The largest
        // positions in the files here are 400 and 310.
        rectif.SetMaxI(1000);
        rectif.SetMaxJ(1000);
    }
    void TearDown() override {
        // The window is destroyed first if it is still open, then pending events run, then the
        // tool object is deleted. The frame and the owner follow because the tool was given
        // pointers to both.
        if (tool && ::IsWindow(toolWnd)) tool->DestroyWindow();
        plat::ui::ProcessEvents();
        tool.reset();
        frame.reset();
        owner.reset();
        std::filesystem::remove_all(dir);
        WindowedTest::TearDown();
    }
    void open(const char* path = nullptr) {
        tool = std::make_unique<CGCPToolDlgEx>(IDD, owner.get(), frame.get(), path, &rectif);
        ASSERT_TRUE(tool->Create(frame.get()));
        tool->ShowWindow(SW_SHOW);
        toolWnd = tool->GetSafeHwnd();
        plat::ui::ProcessEvents();
    }
    void click(int id) {
        dynamic_cast<CButton*>(tool->GetDlgItem(id))->Click();
        plat::ui::ProcessEvents();
    }
    std::string cell(int col, int row) { return tool->List().GetItem(col, row).str(); }
    std::string writeFile(int projection, const std::string& points) {
        const std::string p = (dir / "points.gcp").string();
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete on disk before its path is returned. The header lines come first; a file
        // without them is refused by the loader.
        std::ofstream(p) << "ProjectionIndex = '" << projection
                         << "'\nDatumIndex = '0'\nscale = '1'\nc_lon = '39'\nlat_origin = '0'\nfe = '500000'\nfn = '0'\n"
                         << points;
        return p;
    }

    std::filesystem::path dir;
    std::unique_ptr<FrameEx> frame;
    std::unique_ptr<Owner> owner;
    CMathRectif rectif;
    std::unique_ptr<CGCPToolDlgEx> tool;
    HWND toolWnd = nullptr;
};

TEST_F(GCPToolExTest, DisabledAddIgnoresTheButtonAndTheInsertKey) {
    open();
    // Here kNoAdd as first argument switches adding off, and as second argument switches it on
    // again.
    tool->ModifyStyle(kNoAdd, 0);
    EXPECT_FALSE(tool->GetDlgItem(IDC_ADD)->IsWindowEnabled());
    // The Insert key reaches the tool as a list message and does not pass through the button, so
    // greying the button is not enough: the tool has to check the style on this path as well.
    tool->SendMessage(WM_LIST_NOTIFY, VK_INSERT, 0);
    EXPECT_EQ(tool->GetNumGCP(), 0);
    tool->ModifyStyle(0, kNoAdd);
    EXPECT_TRUE(tool->GetDlgItem(IDC_ADD)->IsWindowEnabled());
    tool->SendMessage(WM_LIST_NOTIFY, VK_INSERT, 0);
    EXPECT_EQ(tool->GetNumGCP(), 1);
    EXPECT_EQ(cell(1, 0), "GCP 1");
}

TEST_F(GCPToolExTest, ProjectedFileKeepsItsSystemThroughInitialisation) {
    // The file names system 3 rather than the 1 a fresh tool starts with, so a start-up step that
    // reset the system after loading would be caught. Both the tool and the source side of the
    // rectification must report 3.
    const std::string path = writeFile(3,
        "[record 1]\nname = 'a'\nactive = '0'\ncolor = '(255, 0, 0)'\nfileX = '10'\nfileY = '20'\n\n"
        "[recMap 1]\nnMap = 'a'\nactivMap = '0'\ncolMap = '(255, 0, 0)'\nfXMap = '10'\nfYMap = '20'\n"
        "longitude = '7500123.25'\nlatitude = '6200456.5'\nheight = '0'\n\n");
    open(path.c_str());
    ASSERT_EQ(tool->GetNumGCP(), 1);
    EXPECT_EQ(tool->PointSystem()->GetProjection(), 3);
    EXPECT_EQ(rectif.GetTransform()->GetReferenceDataSource()->GetProjection(), 3);
    // Values of a projected system appear as plain numbers with three decimals. Column 7 takes the
    // file's latitude field and column 8 its longitude field.
    EXPECT_EQ(cell(7, 0), "6200456.500");
    EXPECT_EQ(cell(8, 0), "7500123.250");
    EXPECT_EQ(cell(2, 0), "");  // the file's active flag
    GCPData p;
    ASSERT_EQ(tool->GetGCPDataEx(p, 0), 1);
    EXPECT_EQ(p.active, 0);
}

TEST_F(GCPToolExTest, FileWithoutHeaderIsRefusedAndThePointsStay) {
    open();
    click(IDC_ADD);
    click(IDC_ADD);
    const std::string p = (dir / "bare.gcp").string();
    std::ofstream(p) << "[record 1]\nname = 'x'\nactive = '1'\ncolor = '(1, 2, 3)'\nfileX = '1'\nfileY = '2'\n\n";
    // Loading fails before the present points are dropped: both list rows and both shapes are
    // still there afterwards.
    EXPECT_EQ(tool->LoadNewFile(p.c_str()), 0);
    EXPECT_EQ(tool->GetNumGCP(), 2);
    EXPECT_EQ(frame->manager->NumShape(), 2);
}

TEST_F(GCPToolExTest, CancelledSystemChooserConvertsNothing) {
    open();
    click(IDC_ADD);
    const std::string before = cell(7, 0) + cell(8, 0);
    // Declared before the click, which does not return until the chooser has been cancelled.
    ModalAnswer answer("Choose projection", [](CDialog* d) { d->SendMessage(WM_COMMAND, IDCANCEL, 0); });
    click(IDC_PROJECTION);
    EXPECT_EQ(cell(7, 0) + cell(8, 0), before);
    EXPECT_EQ(tool->PointSystem()->GetProjection(), 1);
}

TEST_F(GCPToolExTest, FitThroughTheOrderDialogFillsResidualsAndTellsTheOwner) {
    const std::string blocks = [] {
        std::string s;
        // Six points are the minimum for order 2, which has six coefficients per coordinate. They
        // must not all lie on one conic, or the coefficients would not be determined; two loose
        // rows at the top and bottom of the image avoid that.
        const int cols[6] = {10, 200, 400, 30, 250, 390}, rows[6] = {10, 30, 20, 300, 280, 310};
        for (int k = 0; k < 6; ++k)
            s += "[record " + std::to_string(k + 1) + "]\nname = 'p" + std::to_string(k) +
                 "'\nactive = '1'\ncolor = '(255, 0, 0)'\nfileX = '" + std::to_string(cols[k]) + "'\nfileY = '" +
                 std::to_string(rows[k]) + "'\n\n";
        // The map blocks repeat name and file position of the record blocks in the same order. For
        // k = 0, column 10 and row 10 give longitude -70 + 0.1 + 0.001 = -69.899 and latitude 45 -
        // 0.1 + 0.0001 = 44.9001.
        for (int k = 0; k < 6; ++k)
            s += "[recMap " + std::to_string(k + 1) + "]\nnMap = 'p" + std::to_string(k) +
                 "'\nactivMap = '1'\ncolMap = '(255, 0, 0)'\nfXMap = '" + std::to_string(cols[k]) + "'\nfYMap = '" +
                 std::to_string(rows[k]) + "'\nlongitude = '" + std::to_string(-70 + cols[k] * 0.01 + rows[k] * 1e-4) +
                 "'\nlatitude = '" + std::to_string(45 - rows[k] * 0.01 + cols[k] * cols[k] * 1e-6) +
                 "'\nheight = '0'\n\n";
        return s;
    }();
    open(writeFile(1, blocks).c_str());
    ASSERT_EQ(tool->GetNumGCP(), 6);
    // Too high an order is refused in the dialog, which stays; then order 2 is accepted.
    ModalAnswer answer("Rectification parameters", [this](CDialog* d) {
        // Order 3 would need 10 points, so OK must raise a message and leave the dialog open. The
        // second OK with order 2 ends it and lets click() return.
        d->SetDlgItemText(COrderDlg::IDC_ORDER, "3");
        d->SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(d->IsWindowVisible());
        EXPECT_NE(boxes.size(), 0u);
        d->SetDlgItemText(COrderDlg::IDC_ORDER, "2");
        d->SendMessage(WM_COMMAND, IDOK, 0);
    });
    click(IDC_POLYNOM);
    EXPECT_EQ(tool->GetOrder(), 2);
    // One accepted dialog gives one message to the owner; the refused attempt in between adds
    // none.
    EXPECT_EQ(owner->fitted, 1);
    EXPECT_FALSE(cell(9, 0).empty());
    EXPECT_FALSE(cell(11, 5).empty());
    CString summary;
    tool->GetDlgItemText(IDC_SUMMARY, summary);
    EXPECT_EQ(summary.str().rfind("transformations of the 2nd-order  XR = ", 0), 0u) << summary.str();
    // Positions are one-based here, so (11, 11) is the first point at column 10, row 10, whose
    // longitude in the file is -69.899.
    EXPECT_LT(rectif.GetMapX(11, 11), 0);  // western longitudes keep their sign
}

TEST_F(GCPToolExTest, ClosingClosesTheViewerAndReportsNoPoints) {
    open();
    click(IDC_ADD);
    click(IDCANCEL);
    // Closing this tool also asks the viewer to close, once. The fixture still holds the object,
    // so the point count can be read after the window has gone, and it must be 0.
    EXPECT_EQ(frame->closed, 1);
    EXPECT_EQ(tool->GetNumGCP(), 0);
    EXPECT_EQ(frame->manager->NumShape(), 0);
}

// The same window in each interface language.
class GCPToolExTestInLanguage : public GCPToolExTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // Set before the base SetUp so that every window of the test is created in this language;
        // TearDown restores 1033 after the windows are gone.
        setenv("DARUR_LANG", GetParam(), 1);
        GCPToolExTest::SetUp();
    }
    void TearDown() override {
        GCPToolExTest::TearDown();
        setenv("DARUR_LANG", "1033", 1);
    }
};

TEST_P(GCPToolExTestInLanguage, LayoutFitsItsTexts) {
    open();
    click(IDC_ADD);
    const std::string lang = std::to_string(plat::UiLanguage());
    EXPECT_EQ(dialog_layout::CheckAndShoot(*tool, "gcp_tool_ex_" + lang), "");
    COrderDlg order(tool.get(), 3, 1);
    // Created modeless instead of run modally, so that the test keeps control and can measure the
    // dialog. Its window is destroyed at the end while the tool, its parent, still exists.
    ASSERT_TRUE(order.Create(tool.get()));
    order.ShowWindow(SW_SHOW);
    plat::ui::ProcessEvents();
    EXPECT_EQ(dialog_layout::CheckAndShoot(order, "order_dlg_" + lang), "");
    order.DestroyWindow();
}
INSTANTIATE_TEST_SUITE_P(BothLanguages, GCPToolExTestInLanguage, ::testing::Values("1033", "1049"));

}  // namespace
