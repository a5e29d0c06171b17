// The tie-point tool over a test viewer frame, driven through its buttons and list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "DialogLayout.h"
#include "GCPToolDlg.h"
#include "ShapeManager.h"
#include "ShapePoint.h"
#include "WindowedTest.h"
#include "plat/resources.h"
#include "plat/ui/controls.h"
#include "plat/ui/filedialog.h"

namespace {

using namespace gcptool;

// A viewer frame over a 400 x 300 window on an 800 x 600 image.
class Frame : public CWnd, public CGCPViewerLink {
public:
    Frame() {
        Create("TestViewerFrame", "frame", 0, RECT{0, 0, 400, 300}, nullptr, 0);
        manager = std::make_unique<CShapeManager>(this);
        manager->Create();
        manager->SetImageSize(800, 600);
        manager->SetScale(1.0);
        // The window shows 400 x 300 pixels from the image's top-left corner at scale 1, so a
        // point added at the centre of the view lands at (200, 150).
        manager->SetBegPoint(400, 300, 0, 0);
    }
    // The shapes go first, then the manager, while the window the manager was given in the
    // constructor still exists.
    ~Frame() override {
        manager->DeleteShape(nullptr);
        manager.reset();
    }
    void AddShape(CShapeVirtual* s) override { manager->AddShape(s); }
    CString GetActiveTitle() override { return "scene.rdp"; }
    void AffineDirect(SPoint&, DWORD) override {}
    void AffineInverse(SPoint&, DWORD) override {}
    // The value depends on the position, so a test can tell that the tool asked at the right
    // place: 200 + 150 gives the 350 expected in the list.
    void GetValue(char* b, int size, int x, int y) override { std::snprintf(b, static_cast<size_t>(size), "%d", x + y); }
    CString GetFileName(int) override { return CString(raster.c_str()); }
    std::unique_ptr<CShapeManager> manager;
    std::string raster;
};

class GCPToolTest : public WindowedTest {
protected:
    void SetUp() override {
        WindowedTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("darur-gcptool-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Names of parameterised tests contain a slash, as in LayoutFitsItsTexts/0, so the path
        // can be two levels deep and needs create_directories.
        std::filesystem::create_directories(dir);
        frame = std::make_unique<Frame>();
    }
    void TearDown() override {
        // A test may have closed the tool already, and then the pointer must not be used; the
        // saved window handle tells. Events are pumped before the frame goes, so that pending
        // messages still find it alive. The file dialog hook is static and would otherwise carry
        // over into later tests.
        if (tool && ::IsWindow(toolWnd)) tool->DestroyWindow();
        plat::ui::ProcessEvents();
        frame.reset();
        CFileDialog::SetTestHook({});
        std::filesystem::remove_all(dir);
        WindowedTest::TearDown();
    }
    CGCPToolDlg* open(const char* path = nullptr) {
        // The fixture does not delete this object; it ends it by destroying its window.
        tool = new CGCPToolDlg(frame.get(), path);
        EXPECT_TRUE(tool->Create(frame.get()));
        tool->ShowWindow(SW_SHOW);
        toolWnd = tool->GetSafeHwnd();
        plat::ui::ProcessEvents();
        return tool;
    }
    void click(int id) {
        // Pumping after the click lets messages posted by the handler run before the test looks at
        // the result.
        dynamic_cast<CButton*>(tool->GetDlgItem(id))->Click();
        plat::ui::ProcessEvents();
    }
    std::string cell(int col, int row) { return tool->List().GetItem(col, row).str(); }

    std::filesystem::path dir;
    std::unique_ptr<Frame> frame;
    CGCPToolDlg* tool = nullptr;
    HWND toolWnd = nullptr;
};

TEST_F(GCPToolTest, FreshDialogIsTitledWithTheViewAndNoFile) {
    open();
    EXPECT_EQ(tool->GetWindowText().str(), "Tie points ( scene.rdp ). No tie points file");
    EXPECT_EQ(tool->List().GetCols(), 10);
}

TEST_F(GCPToolTest, AddAddDeleteRenumbersAndNamesStaySerial) {
    open();
    click(IDC_ADD);
    click(IDC_ADD);
    ASSERT_EQ(tool->GetNumGCP(), 2);
    EXPECT_EQ(cell(1, 1), "GCP 2");
    EXPECT_EQ(cell(4, 1), "200");  // centred on the visible 400 x 300
    EXPECT_EQ(cell(5, 1), "150");
    EXPECT_EQ(cell(6, 1), "350");
    // Deleting the first of two points moves the second to row 0: its number becomes 1 but its
    // name stays. The next name is GCP 3, so it cannot come from the point count, which would give
    // GCP 2 twice.
    tool->List().SetActiveIndex(0);
    click(IDC_DELETE);
    ASSERT_EQ(tool->GetNumGCP(), 1);
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(1, 0), "GCP 2");
    click(IDC_ADD);
    // A new name, not the remaining point's.
    EXPECT_EQ(cell(1, 1), "GCP 3");
    // Each listed point has one shape on the image, so the two counts must stay equal through
    // adding and deleting.
    EXPECT_EQ(frame->manager->NumShape(), 2);
}

TEST_F(GCPToolTest, LoadedPointsKeepTheirActiveFlag) {
    GCPArray points;
    GCPData a;
    a.name = "first";
    a.active = 1;
    a.fileX = 10;
    a.fileY = 20;
    a.coord1 = 30.5;
    a.coord2 = -12.25;
    GCPData b = a;
    b.name = "second";
    // Only the flag, the name and the column differ between the two points, so a flag lost in
    // saving or loading shows in the second row.
    b.active = 0;
    b.fileX = 40;
    points.Add(a);
    points.Add(b);
    const std::string file = (dir / "two.gcp").string();
    ASSERT_EQ(SaveGCPArray(file.c_str(), points, 2), 1);
    open(file.c_str());
    ASSERT_EQ(tool->GetNumGCP(), 2);
    EXPECT_EQ(tool->GetWindowText().str(), "Tie points ( scene.rdp ). two.gcp");
    EXPECT_EQ(cell(2, 0), "v");
    EXPECT_EQ(cell(2, 1), "");
    GCPData out;
    ASSERT_EQ(tool->GetGCPdata(out, 1), 1);
    EXPECT_EQ(out.active, 0);
    EXPECT_EQ(out.fileX, 40);
    EXPECT_EQ(cell(4, 1), "40");
    EXPECT_EQ(cell(8, 0).substr(0, 3), "030");
    // The index is zero-based; 2 is one past the end and returns 0.
    EXPECT_EQ(tool->GetGCPdata(out, 2), 0);
}

TEST_F(GCPToolTest, SaveAndLoadThroughTheFileDialogs) {
    open();
    click(IDC_ADD);
    const std::string file = (dir / "saved.gcp").string();
    // The hook answers in place of the user and stays set, so it serves both the save and the load
    // below.
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) {
        r.chosen = {file};
        return INT_PTR{IDOK};
    });
    click(IDC_SAVE);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(tool->GetWindowText().str(), "Tie points ( scene.rdp ). saved.gcp");
    // The second point is not in the file. Loading replaces the list instead of appending to it,
    // so the count falls back from 2 to 1 and the extra shape goes too.
    click(IDC_ADD);
    click(IDC_LOAD);
    EXPECT_EQ(tool->GetNumGCP(), 1);
    EXPECT_EQ(frame->manager->NumShape(), 1);
    // A cancelled dialog changes nothing.
    CFileDialog::SetTestHook([&](CFileDialog::Request&) { return INT_PTR{IDCANCEL}; });
    click(IDC_ADD);
    click(IDC_LOAD);
    EXPECT_EQ(tool->GetNumGCP(), 2);
}

TEST_F(GCPToolTest, LoadFromTagWithoutImageChangesNothing) {
    open();
    click(IDC_ADD);
    // No test sets the frame's raster name, so there is no image to read the tag from or write it
    // to; the point already in the list must survive both attempts.
    click(IDC_LOAD_TAG);
    EXPECT_EQ(tool->GetNumGCP(), 1);
    click(IDC_SAVE_TAG);
    EXPECT_EQ(tool->GetNumGCP(), 1);
}

TEST_F(GCPToolTest, ClosingDestroysTheShapesAndAShapeLostByTheImageClosesTheTool) {
    open();
    click(IDC_ADD);
    click(IDC_ADD);
    click(IDCANCEL);
    EXPECT_FALSE(::IsWindow(toolWnd));
    EXPECT_EQ(frame->manager->NumShape(), 0);

    open();
    click(IDC_ADD);
    // Closing also works from the other side: when the image drops the shapes the tool has no
    // points left to show and closes itself. The events are pumped first in case the close is
    // posted.
    frame->manager->DeleteShape(nullptr);  // the image window drops every shape
    plat::ui::ProcessEvents();
    EXPECT_FALSE(::IsWindow(toolWnd));
}

// The same window in each interface language.
class GCPToolTestInLanguage : public GCPToolTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The language must be set before the base SetUp creates any window. TearDown goes the
        // other way: it closes the windows first, then puts 1033 back for later tests.
        setenv("DARUR_LANG", GetParam(), 1);
        GCPToolTest::SetUp();
    }
    void TearDown() override {
        GCPToolTest::TearDown();
        setenv("DARUR_LANG", "1033", 1);
    }
};

TEST_P(GCPToolTestInLanguage, LayoutFitsItsTexts) {
    open();
    click(IDC_ADD);
    const std::string lang = std::to_string(plat::UiLanguage());
    // The check returns its findings as text, so an empty string means the layout passed, and a
    // failure prints what is wrong. The language in the name keeps the two pictures apart.
    EXPECT_EQ(dialog_layout::CheckAndShoot(*tool, "gcp_tool_" + lang), "");
}
INSTANTIATE_TEST_SUITE_P(BothLanguages, GCPToolTestInLanguage, ::testing::Values("1033", "1049"));

}  // namespace
