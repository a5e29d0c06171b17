// The viewer manager inside a real frame over small internal raster files: command 2261 shows
// it over the frame, the first layer the frame loads by itself enters its list and later ones
// only when added through the manager, deleting a line renumbers the rest against the frame's
// views, the frame's own Close and a load that replaces the views empty the list, and closing
// the frame takes the manager's window with it.
#include "LayerParent.h"
#include "ByteRdp.h"
#include "UiWait.h"
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "DialogLayout.h"
#include "FileLayer.h"
#include "FormatSupport.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "TempDir.h"
#include "ViewerManagerDlg.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr UINT kManagerCommand = 2261, kCloseCommand = 1920;

// A byte raster of the internal format: value (x * a + y * b) & 255.
bool WriteRaster(const std::string& path, int w, int h, int a, int b) {
    return WriteByteRdp(path, w, h,
                        [a, b](int x, int y) { return static_cast<BYTE>((x * a + y * b) & 255); });
}

class FrameManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        GetFormatSupport()->Init();
        ASSERT_GT(GetFormatSupport()->FSGetNumFormat(), 0) << "no raster formats registered";
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        for (int i = 0; i < 3; ++i) {
            files.push_back(dir.File("layer" + std::to_string(i) + ".rdp"));
            ASSERT_TRUE(WriteRaster(files.back(), 96, 64, i + 1, 3 - i));
        }
        ASSERT_TRUE(parent.Create("ManagerParent", "p", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10}, nullptr, 0));
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(&parent, 5, 0, 2.0, 2, "", nullptr), 1);
    }
    void TearDown() override {
        CFileDialog::SetTestHook({});
        if (frame && frame->GetSafeHwnd()) {
            // A frame refuses to close while a layer is being prepared.
            WaitFor([&] { return frame->GetViewRect()->GetNumPreparedLayer() == 0; });
            plat::ui::ProcessEvents(10);
            frame->DestroyWindow();
        }
        plat::ui::ProcessEvents(10);
        plat::ui::SetMessageBoxHook({});
    }
    void Command(UINT id) {
        frame->OnCommand(id, 0);
        plat::ui::ProcessEvents(10);
        frame->UpdateMenuItems();
    }
    // The frame's own loading of a file, as its Open and recent-file commands do.
    bool OpenInFrame(const std::string& path, int closeOthers) {
        const int before = parent.ready, failedBefore = parent.failed;
        frame->LoadLayer(path.c_str(), 0, 2.0, 2, closeOthers);
        return WaitFor([&] { return parent.ready > before || parent.failed > failedBefore; }) &&
               parent.ready > before;
    }
    // "Add" in the manager with one file chosen in the image-type dialog.
    bool AddThroughManager(const std::string& path) {
        CViewerManagerDlg* m = frame->ViewerManager();
        if (!m) return false;
        CTypeImageChoiseDlg* type = m->TypeDialog();
        bool browsed = false;
        CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
            r.chosen = {path};
            r.chosenFilter = static_cast<int>(r.filters.size()) - 1;
            browsed = true;
            return IDOK;
        });
        bool driven = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (driven || !type->GetSafeHwnd() || !type->IsWindowVisible()) return;
            driven = true;
            static_cast<CButton*>(type->GetDlgItem(IDC_TIC_SINGLE))->Click();
            if (CButton* browse = type->FileControl(3).BrowseButton()) browse->Click();
        });
        timer.start();
        const int before = parent.ready, failedBefore = parent.failed;
        static_cast<CButton*>(m->GetDlgItem(IDC_VM_ADD))->Click();
        timer.stop();
        CFileDialog::SetTestHook({});
        if (!driven || !browsed || !m->Pending()) {
            ADD_FAILURE() << "driven " << driven << " browsed " << browsed << " pending " << m->Pending();
            return false;
        }
        return WaitFor([&] { return parent.ready > before || parent.failed > failedBefore; }) &&
               parent.ready > before;
    }
    CListBox* List() { return static_cast<CListBox*>(frame->ViewerManager()->GetDlgItem(IDC_VM_LIST)); }
    // The list's lines, each checked against the title of the frame's view its entry names.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        CViewerManagerDlg* m = frame->ViewerManager();
        for (int i = 0; i < List()->GetCount(); ++i) {
            CString line;
            List()->GetText(i, line);
            const int view = m->Entries()[static_cast<size_t>(i)].view;
            const char* title = frame->GetTitle(view);
            EXPECT_EQ(std::string(line), std::string(title ? title : "?")) << "line " << i << " view " << view;
            out.emplace_back(line);
        }
        return out;
    }
    std::string Title(int view) {
        const char* t = frame->GetTitle(view);
        return t ? t : "";
    }

    TempDir dir;
    std::vector<std::string> files;
    LayerParent parent;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
};

}  // namespace

TEST_F(FrameManager, CommandShowsTheManagerOverTheFrame) {
    EXPECT_EQ(frame->ViewerManager(), nullptr);
    frame->UpdateMenuItems();
    ASSERT_TRUE(frame->IsCommandEnabled(kManagerCommand)) << "an open command: allowed without an image";
    Command(kManagerCommand);
    CViewerManagerDlg* m = frame->ViewerManager();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsWindowVisible());
    EXPECT_EQ(m->GetParent(), frame);
    EXPECT_FALSE(frame->IsCommandChecked(kManagerCommand)) << "the command carries no check mark";
    // Its Close button hides it; the command shows the same window again.
    static_cast<CButton*>(m->GetDlgItem(IDCANCEL))->Click();
    plat::ui::ProcessEvents(10);
    EXPECT_FALSE(m->IsWindowVisible());
    Command(kManagerCommand);
    EXPECT_EQ(frame->ViewerManager(), m);
    EXPECT_TRUE(m->IsWindowVisible());
    // Ctrl+A does the same.
    m->ShowWindow(SW_HIDE);
    frame->HandleKey('A', true, false);
    plat::ui::ProcessEvents(10);
    EXPECT_TRUE(m->IsWindowVisible());
}

TEST_F(FrameManager, ListsTheFramesFirstLayerAndTheLayersAddedThroughIt) {
    // Loaded before the manager was ever shown: still its first line.
    ASSERT_TRUE(OpenInFrame(files[0], 1));
    Command(kManagerCommand);
    ASSERT_NE(frame->ViewerManager(), nullptr);
    EXPECT_EQ(Lines(), std::vector<std::string>{Title(0)});
    EXPECT_EQ(frame->ViewerManager()->Entries()[0].position, 128);

    ASSERT_TRUE(AddThroughManager(files[1])) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(frame->GetNumView(), 2) << "added beside the first";
    EXPECT_EQ(frame->ViewerManager()->Pending(), 0);
    const std::vector<std::string> two = Lines();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0], two[1]);
    EXPECT_EQ(List()->GetCurSel(), 1) << "the new line is selected";

    // A layer the frame adds by itself to a listed frame stays out of the list.
    ASSERT_TRUE(OpenInFrame(files[2], 0));
    EXPECT_EQ(frame->GetNumView(), 3);
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(FrameManager, DeletingALineRenumbersTheRest) {
    ASSERT_TRUE(OpenInFrame(files[0], 1));
    Command(kManagerCommand);
    ASSERT_TRUE(AddThroughManager(files[1]));
    ASSERT_TRUE(AddThroughManager(files[2]));
    const std::vector<std::string> three = Lines();
    ASSERT_EQ(three.size(), 3u);
    CViewerManagerDlg* m = frame->ViewerManager();
    ASSERT_EQ(m->Entries()[2].view, 2);

    List()->SetCurSel(1);
    m->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VM_LIST, LBN_SELCHANGE), 0);
    static_cast<CButton*>(m->GetDlgItem(IDC_VM_DELETE))->Click();
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(frame->GetNumView(), 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{three[0], three[2]}));
    EXPECT_EQ(m->Entries()[1].view, 1) << "the third layer is now the frame's second view";
    EXPECT_EQ(List()->GetCurSel(), 1);

    // Deleting the last two: the frame closes everything and the list is empty.
    static_cast<CButton*>(m->GetDlgItem(IDC_VM_DELETE))->Click();
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(Lines(), std::vector<std::string>{three[0]});
    static_cast<CButton*>(m->GetDlgItem(IDC_VM_DELETE))->Click();
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(frame->GetNumView(), 0);
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(m->Count(), 0);
}

TEST_F(FrameManager, FramesCloseAndReplacingLoadsEmptyTheList) {
    ASSERT_TRUE(OpenInFrame(files[0], 1));
    Command(kManagerCommand);
    ASSERT_TRUE(AddThroughManager(files[1]));
    ASSERT_EQ(Lines().size(), 2u);

    // A load that replaces the views: the list holds the new layer alone.
    ASSERT_TRUE(OpenInFrame(files[2], 1));
    EXPECT_EQ(frame->GetNumView(), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{Title(0)});

    // The frame's Close empties it; the next layer the frame loads is listed again.
    Command(kCloseCommand);
    EXPECT_EQ(frame->GetNumView(), 0);
    EXPECT_EQ(List()->GetCount(), 0);
    ASSERT_TRUE(OpenInFrame(files[1], 1));
    EXPECT_EQ(Lines(), std::vector<std::string>{Title(0)});
}

TEST_F(FrameManager, AFailedLoadAddsNoLine) {
    ASSERT_TRUE(OpenInFrame(files[0], 1));
    Command(kManagerCommand);
    const std::string broken = dir.File("broken.rdp");
    {
        FILE* f = std::fopen(broken.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a raster", f);
        std::fclose(f);
    }
    CViewerManagerDlg* m = frame->ViewerManager();
    const int failedBefore = parent.failed;
    AddThroughManager(broken);
    ASSERT_TRUE(WaitFor([&] { return parent.failed > failedBefore; }));
    plat::ui::ProcessEvents(20);
    EXPECT_EQ(m->Pending(), 0) << "the failure ends the addition";
    EXPECT_EQ(Lines().size(), 1u);
    // The manager adds again afterwards.
    boxes.clear();
    ASSERT_TRUE(AddThroughManager(files[1]));
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(FrameManager, AfterAFailedAdditionTheFramesNextLayerIsListedByItsOwnView) {
    // An empty frame whose first addition fails; the frame then opens a file by itself, and
    // the manager adds one more.
    Command(kManagerCommand);
    const std::string broken = dir.File("broken.rdp");
    {
        FILE* f = std::fopen(broken.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a raster", f);
        std::fclose(f);
    }
    const int failedBefore = parent.failed;
    AddThroughManager(broken);
    ASSERT_TRUE(WaitFor([&] { return parent.failed > failedBefore; }));
    plat::ui::ProcessEvents(20);
    ASSERT_TRUE(OpenInFrame(files[0], 1));
    ASSERT_TRUE(AddThroughManager(files[1]));
    CViewerManagerDlg* m = frame->ViewerManager();
    ASSERT_EQ(m->Count(), 2);
    EXPECT_EQ(m->Entries()[0].view, 0) << "the frame's own layer is its view 0";
    EXPECT_EQ(Lines(), (std::vector<std::string>{Title(0), Title(1)}));
    // Deleting that line closes that view, and the other line follows.
    List()->SetCurSel(0);
    m->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VM_LIST, LBN_SELCHANGE), 0);
    const std::string second = Title(1);
    static_cast<CButton*>(m->GetDlgItem(IDC_VM_DELETE))->Click();
    plat::ui::ProcessEvents(10);
    EXPECT_EQ(frame->GetNumView(), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{second});
}

TEST_F(FrameManager, ClosingTheFrameTakesTheManager) {
    ASSERT_TRUE(OpenInFrame(files[0], 1));
    Command(kManagerCommand);
    ASSERT_TRUE(AddThroughManager(files[1]));
    const HWND manager = frame->ViewerManager()->GetSafeHwnd();
    ASSERT_TRUE(IsWindow(manager));
    frame->SendMessage(WM_CLOSE, 0, 0);
    plat::ui::ProcessEvents(20);
    frame = nullptr;  // the window deleted it
    EXPECT_FALSE(IsWindow(manager));
}

// A picture of the frame with the manager over it, for a person to look at (DARUR_SHOTS).
TEST_F(FrameManager, PictureOfTheManagerOverTwoLayers) {
    const char* shots = std::getenv("DARUR_SHOTS");
    if (!shots) GTEST_SKIP() << "pictures only when DARUR_SHOTS is set";
    const std::string big[2] = {dir.File("big0.rdp"), dir.File("big1.rdp")};
    ASSERT_TRUE(WriteRaster(big[0], 600, 400, 1, 0));
    ASSERT_TRUE(WriteRaster(big[1], 600, 400, 0, 1));
    ASSERT_TRUE(OpenInFrame(big[0], 1));
    frame->MoveWindow(20, 20, 720, 560);
    plat::ui::ProcessEvents(50);
    Command(kManagerCommand);
    ASSERT_TRUE(AddThroughManager(big[1]));
    plat::ui::ProcessEvents(200);
    CViewerManagerDlg* m = frame->ViewerManager();
    const char* lang = std::getenv("DARUR_LANG");
    const std::string suffix = lang ? lang : "1033";
    dialog_layout::Shot(*m, "viewer_manager_" + suffix);
    EXPECT_EQ(dialog_layout::Faults(*m), std::vector<std::string>{});
    // Both windows where they stand on the screen.
    QWidget* f = frame->GetWidget();
    QWidget* d = m->GetWidget();
    const QRect area = f->frameGeometry().united(d->frameGeometry());
    QImage both(area.size(), QImage::Format_RGB32);
    both.fill(Qt::darkGray);
    {
        QPainter p(&both);
        p.drawImage(f->geometry().topLeft() - area.topLeft(), f->grab().toImage());
        p.drawImage(d->geometry().topLeft() - area.topLeft(), d->grab().toImage());
    }
    both.save(QString("%1/viewer_manager_over_frame_%2.png").arg(shots, suffix.c_str()));
}
