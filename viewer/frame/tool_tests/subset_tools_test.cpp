// The load-subset and save-subset windows on a real frame over internal raster files the test
// writes: opened by their commands, driven by control id through the real widgets, the new
// viewers' regions and the saved files read back (pixels and adjusted tags).
#include "LoadFormats.h"
#include "UiWait.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CommandStates.h"
#include "DialogLayout.h"
#include "FileLayer.h"
#include "FormatSupport.h"
#include "FrameTools.h"
#include "FrameViewer.h"
#include "GlobalSettings.h"
#include "LibAllMgr.h"
#include "LoadSubsetDlg.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RasterData.h"
#include "SaveSubsetDlg.h"
#include "SpinButtonCtrl32.h"
#include "TempDir.h"
#include "ViewRaster.h"
#include "ViewVirtual.h"
#include "plat/files.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"

namespace {

// The size differs in width and height, so a mix-up of the two shows in the expected numbers.
constexpr int kFileW = 400, kFileH = 200;
constexpr int kFrameSizeTag = 303, kGeocodingTag = 309, kGeocodingSize = 984;
// The azimuth pair lies 16 bytes, two doubles, after the range pair. One copy of four doubles at
// the range start therefore fills both pairs.
constexpr int kGeoRangeStart = 8 + 176, kGeoAzimuthStart = 8 + 192;

// The value tells the place modulo 256: one column on adds 7, one row on adds 3. For (140, 80)
// with seed 0 it is 980 + 240 = 1220, and 1220 & 255 = 196. Different seeds tell the files apart
// at the same place.
BYTE PixelAt(int x, int y, int seed) { return static_cast<BYTE>((x * 7 + y * 3 + seed) & 255); }

#pragma pack(push, 1)
// Six 4-byte fields packed without gaps make 24 bytes, the number that the record also carries in
// its own length field.
struct FrameSize {  // tag 303 as stored
    int32_t length = 24, copy = 1, width = 0, height = 0, offsetX = 0, offsetY = 0;
};
#pragma pack(pop)

// A 1-byte raster whose pixels tell their place, with a frame-size record and a geocoding
// record whose subset starts SaveBox moves to the saved box.
bool MakeRaster(const std::string& path, int seed) {
    CRDPLayer layer;
    void** rows = layer.CreateLayer(path.c_str(), kFileW, kFileH, 1, 7);
    if (!rows) return false;
    for (int y = 0; y < kFileH; ++y)
        for (int x = 0; x < kFileW; ++x) static_cast<BYTE*>(rows[y])[x] = PixelAt(x, y, seed);
    // The layer is closed first, because the tags below are written by path into the finished
    // file.
    if (layer.CloseLayer() != 1) return false;
    FrameSize size;
    size.width = kFileW;
    size.height = kFileH;
    std::vector<unsigned char> geo(kGeocodingSize, 0);
    const int32_t head[2] = {kGeocodingSize, 1};
    std::memcpy(geo.data(), head, sizeof head);
    // One unit per pixel: columns 0 to 399 map to 1000 to 1399 and rows 0 to 199 to 2000 to 2199.
    // A box that starts at column 140 must therefore get the start 1140, which makes the moved
    // tags easy to check by eye.
    const double starts[4] = {1000, 1399, 2000, 2199};
    std::memcpy(geo.data() + kGeoRangeStart, starts, sizeof starts);
    return SetTag(path.c_str(), 0, kFrameSizeTag, sizeof size, &size) == 1 &&
           SetTag(path.c_str(), 0, kGeocodingTag, kGeocodingSize, geo.data()) == 1;
}

// Options of the internal format: a display of every 4th pixel from file column 100.
CreateViewStruct Decimated() {
    CreateViewStruct o{};
    o.pFormat = &GetFormatSupport()->FSGetFormatItem(0);
    o.uOptions = 0x88;
    o.iStretchMode = -1;
    o.iLeft = 100;
    o.iTop = 0;
    // The region is given in file pixels and the step divides it: 240 / 4 = 60 view columns and
    // 200 / 4 = 50 view rows. View column x shows file column 100 + 4 * x.
    o.iWidth = 240;
    o.iHeight = 200;
    o.iStep = 4;
    return o;
}

std::string Text(CWnd* dlg, int id) {
    CString s;
    dlg->GetDlgItemText(id, s);
    return s.GetString();
}
// An empty or non-numeric field reads as 0, since atoi reports no error.
int Number(CWnd* dlg, int id) { return std::atoi(Text(dlg, id).c_str()); }

// Runs the dialogs against one real source frame. A test shows an image, opens a dialog by its
// command, works its controls and reads the fields, the message boxes or the new viewers. Frames
// that a test opens are collected in opened, so that TearDown can close them.
class SubsetTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // A real message box would wait for a user. The hook notes the text in boxes and replies
        // with the current value of answer, so a test sets answer before the step that asks. It
        // captures this fixture, so it must be removed before the fixture ends.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return answer;
        });
        // The load dialog stores its choices in the user's settings. Without this, the choices of
        // an earlier test would be read back here.
        plat::SettingsStore::User().DeleteKey(CLoadSubsetDlg::SettingsKey());
        for (int k = 0; k < 3; ++k) {
            paths.push_back(dir.File("band" + std::to_string(k + 1) + ".rdp"));
            // Seeds 0, 40 and 80: the same place has another value in each file, so a pixel read
            // from the wrong band is noticed.
            ASSERT_TRUE(MakeRaster(paths.back(), 40 * k));
        }
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(nullptr, 1, 0, 2.0, 2, "", nullptr), 1);
    }
    // The order matters: the viewers opened by the test close first, then the source frame, then
    // the remaining events are handled. The message box hook goes last, so a box raised during the
    // closing is still answered.
    void TearDown() override {
        CFileDialog::SetTestHook({});
        for (CFrameViewer* f : opened) Close(f);
        if (frame) Close(frame);
        plat::ui::ProcessEvents(10);
        plat::ui::SetMessageBoxHook({});
    }
    // Destroys the window after background work on the view has ended, or after 10 seconds at the
    // latest. IsViewerFree is part of the condition because a running save holds the view locked.
    void Close(CFrameViewer* f) {
        WaitFor(
            [&] {
                return f->GetViewRect()->GetNumPreparedLayer() == 0 &&
                       f->GetViewRect()->IsViewerFree();
            },
            10000);
        if (f->GetSafeHwnd()) f->DestroyWindow();
    }
    // Both conditions are needed for a finished load: no layer left to prepare and the progress
    // state gone. The result is false when the wait runs out.
    bool Prepared(CFrameViewer* f) {
        return WaitFor([&] {
            return f->GetViewRect()->GetNumPreparedLayer() == 0 && !(f->GetState() & kStProgress);
        });
    }
    // One band shown at step 4 from file column 100.
    void ShowOne() {
        // The checks below pin the geometry on which the numbers of the tests rest. The ASSERT
        // macros return from this helper alone, not from the test that calls it.
        CreateViewStruct o = Decimated();
        ASSERT_GE(frame->LoadLayer(paths[0].c_str(), &o, 1), 0);
        ASSERT_TRUE(Prepared(frame));
        CViewVirtual* v = frame->GetViewRect()->GetActiveView();
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->GetOffsetStep(), 4);
        ASSERT_EQ(v->GetSubsetBegX(), 100);
        ASSERT_EQ(v->ImageWidth(), 60);
        ASSERT_EQ(v->ImageHeight(), 50);
    }
    // The three files as one true-colour view, every pixel shown.
    void ShowColour() {
        CreateViewStruct r{};
        // The region and step stay zero, and the views show the whole 400 x 200 files.
        r.pFormat = &GetFormatSupport()->FSGetFormatItem(0);
        r.uOptions = 0x88;
        r.iStretchMode = -1;
        CreateViewStruct g = r, b = r;
        ASSERT_GE(frame->LoadLayer(paths[0].c_str(), paths[1].c_str(), paths[2].c_str(), &r, &g, &b, 1), 0);
        ASSERT_TRUE(Prepared(frame));
        // The low four bits of the value hold the kind of the view.
        ASSERT_EQ(frame->GetViewRect()->GetActiveView()->GetInfoEx() & 0xF, kViewKindTrueColor);
    }
    template <class Dlg>
    Dlg* Open(UINT command, uint32_t bit) {
        if (command == 2263) {  // a menu command; 1887 and 1889 are context-menu items
            frame->UpdateMenuItems();
            EXPECT_TRUE(frame->IsCommandEnabled(command));
        }
        // The command toggles its window, so Open is meant for a dialog that is hidden at that
        // moment. On a second opening it gives back the same dialog object.
        frame->OnCommand(command, 0);
        EXPECT_TRUE(frame->GetState() & bit) << command;
        auto* tool = dynamic_cast<CFrameDialogTool*>(frame->Tool(bit, false));
        // A missing tool, or a window of another type than Dlg, comes back as null, which the
        // callers check.
        if (!tool) return nullptr;
        plat::ui::ProcessEvents(20);
        return dynamic_cast<Dlg*>(tool->Window());
    }
    // The rectangle is in view pixels and includes its right and bottom edges: {10, 20, 19, 29} is
    // 10 x 10 view pixels, which is 40 x 40 file pixels at step 4. Events are handled afterwards
    // so that an open dialog receives the frame's report.
    void SetFrame(RECT r) {
        CViewRect* view = frame->GetViewRect();
        if (!view->IsShapeFrameVisible()) frame->OnCommand(1921, 0);
        view->SetShapeFrameRect(&r);
        plat::ui::ProcessEvents(30);
    }
    RECT Frame() {
        RECT r{};
        frame->GetViewRect()->GetShapeFrameRect(&r);
        return r;
    }
    // Handles events for a while after the click. Tests that need to look at a running save call
    // the button's own Click instead, because handling events here would let the worker go on.
    void Click(CWnd* dlg, int id) {
        auto* button = dynamic_cast<CButton*>(dlg->GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        button->Click();
        plat::ui::ProcessEvents(20);
    }
    // The text goes in as a whole, and the events that follow give the dialog time to act on the
    // change.
    void Type(CWnd* dlg, int id, int value) {
        dlg->SetDlgItemText(id, std::to_string(value).c_str());
        plat::ui::ProcessEvents(30);
    }
    // Selects the line first and then sends the list's double-click notification, since the
    // message itself carries no line number. In these dialogs it switches the "V" mark of a
    // channel on or off.
    void DoubleClick(CWnd* dlg, int list, int line) {
        auto* box = dynamic_cast<CListBox*>(dlg->GetDlgItem(list));
        ASSERT_NE(box, nullptr);
        box->SetCurSel(line);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(list, LBN_DBLCLK), 0);
    }
    // A control that is missing or is not a list box gives an empty result, the same as an empty
    // list.
    std::vector<std::string> Lines(CWnd* dlg, int list) {
        auto* box = dynamic_cast<CListBox*>(dlg->GetDlgItem(list));
        std::vector<std::string> out;
        for (int k = 0; box && k < box->GetCount(); ++k) {
            CString s;
            box->GetText(k, s);
            out.push_back(s.GetString());
        }
        return out;
    }
    // Top-level windows now; the frames opened since are found by their windows.
    std::set<QWidget*> Windows() {
        // The list is kept in a variable because both iterators must come from one and the same
        // list; two calls would give iterators of two different lists.
        const QList<QWidget*> all = QApplication::topLevelWidgets();
        return {all.begin(), all.end()};
    }
    // Returns the viewers that appeared since the snapshot before. Frames can be looked up by
    // title only, so the source frame is first given a title of its own; otherwise a new frame
    // with the same title could not be told from it.
    std::vector<CFrameViewer*> NewFrames(const std::set<QWidget*>& before) {
        frame->SetWindowText("source frame");
        std::set<QWidget*> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.count(w) && w->isVisible()) left.insert(w);
        // Frames of the same title are told apart by renaming each one found.
        std::vector<CFrameViewer*> found;
        // Bounded, so that a new window which is no viewer frame cannot keep the loop running: 50
        // passes of about 20 ms without progress make roughly a second.
        for (int pass = 0; pass < 50 && !left.empty(); ++pass) {
            bool progress = false;
            // Walks over a copy, because left is changed inside the loop.
            for (QWidget* w : std::set<QWidget*>(left)) {
                auto* f = dynamic_cast<CFrameViewer*>(
                    CWnd::FindWindow(nullptr, w->windowTitle().toUtf8().constData()));
                // With two frames of one title, the lookup for the first widget may return the
                // second frame. So the frame that was found is crossed off, not the widget that
                // was asked for. A frame already taken or older than the snapshot is passed over,
                // and the next pass finds the remaining one under the title it still has.
                if (!f || !left.count(f->GetWidget())) continue;
                left.erase(f->GetWidget());
                found.push_back(f);
                opened.push_back(f);
                Prepared(f);  // its title is the layer's once ready: rename it after
                f->SetWindowText(("opened " + std::to_string(opened.size())).c_str());
                progress = true;
            }
            if (!progress) plat::ui::ProcessEvents(20);  // a new title may not be shown yet
        }
        return found;
    }

    // Declared first and so destroyed last, after the other members.
    TempDir dir;
    std::vector<std::string> paths;
    CFrameViewer* frame = nullptr;
    // Holds the frames that NewFrames found. Its size also numbers their new titles, so the titles
    // stay distinct over several calls in one test.
    std::vector<CFrameViewer*> opened;
    std::vector<std::string> boxes;
    // The reply to the next message box; a test that must confirm a question sets it to IDYES
    // beforehand.
    int answer = IDOK;
};

using D = CLoadSubsetDlg;

}  // namespace

TEST_F(SubsetTools, LoadFieldsFollowTheSelectionFrameInFilePixels) {
    ShowOne();
    SetFrame(RECT{10, 20, 19, 29});
    auto* dlg = Open<CLoadSubsetDlg>(1887, kStLoadSubset);
    ASSERT_NE(dlg, nullptr);
    // The frame's left column 10 is file column 100 + 10 * 4 = 140, and its top row 20 is file row
    // 80. Ten view pixels across, 10 to 19 inclusive, are 40 file pixels.
    EXPECT_EQ(Number(dlg, D::IDC_X), 140);
    EXPECT_EQ(Number(dlg, D::IDC_Y), 80);
    EXPECT_EQ(Number(dlg, D::IDC_WIDTH), 40);
    EXPECT_EQ(Number(dlg, D::IDC_HEIGHT), 40);
    EXPECT_EQ(Number(dlg, D::IDC_SAMPLING), 1);
    // The spins' ranges keep the frame inside the 60 x 50 display.
    const struct {
        // For the frame 10..19 by 20..29, X may reach 100 + 50 * 4 = 300, where the 10 columns end
        // at view column 59. Y ends at 40 * 4 = 160, the width at 50 * 4 = 200, the height at 30 *
        // 4 = 120 and the sampling at 36.
        int spin, lo, hi;
    } ranges[] = {{0, 100, 100 + (60 - 9 - 1) * 4}, {1, 0, (50 - 9 - 1) * 4},
                  {2, 1, (60 - 10) * 4}, {3, 1, (50 - 20) * 4}, {4, 1, 9 * 4}};
    for (const auto& c : ranges) {
        auto* spin = dynamic_cast<CSpinButtonCtrl32*>(dlg->GetDlgItem(D::IDC_SPIN_FIRST + c.spin));
        ASSERT_NE(spin, nullptr) << c.spin;
        int lo = 0, hi = 0;
        spin->GetRange32(lo, hi);
        EXPECT_EQ(lo, c.lo) << c.spin;
        EXPECT_EQ(hi, c.hi) << c.spin;
    }

    // The frame moved by the user comes back into the fields.
    SetFrame(RECT{2, 3, 11, 7});
    // 100 + 2 * 4 = 108 and 3 * 4 = 12. Columns 2 to 11 are 10 view pixels, thus 40 file pixels;
    // rows 3 to 7 are 5, thus 20.
    EXPECT_EQ(Number(dlg, D::IDC_X), 108);
    EXPECT_EQ(Number(dlg, D::IDC_Y), 12);
    EXPECT_EQ(Number(dlg, D::IDC_WIDTH), 40);
    EXPECT_EQ(Number(dlg, D::IDC_HEIGHT), 20);

    // Typed fields move and resize the frame in view pixels, keeping the size for X and Y.
    Type(dlg, D::IDC_X, 180);
    Type(dlg, D::IDC_Y, 40);
    RECT r = Frame();
    // (180 - 100) / 4 = 20 and 40 / 4 = 10. The differences 9 and 4 below are those of the frame
    // set before, so moving did not resize it.
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, 9);
    EXPECT_EQ(r.bottom - r.top, 4);
    Type(dlg, D::IDC_WIDTH, 64);
    r = Frame();
    // 64 file pixels are 16 view columns, 20 to 35 with both ends counted, hence the - 1.
    EXPECT_EQ(r.right, 20 + 64 / 4 - 1);
    EXPECT_EQ(Number(dlg, D::IDC_X), 180) << "the dialog's own move does not rewrite the field";

    // "Subset" off: the whole displayed image, the edits disabled.
    Click(dlg, D::IDC_SUBSET);
    EXPECT_EQ(Number(dlg, D::IDC_X), 100);
    EXPECT_EQ(Number(dlg, D::IDC_Y), 0);
    EXPECT_EQ(Number(dlg, D::IDC_WIDTH), 240);
    EXPECT_EQ(Number(dlg, D::IDC_HEIGHT), 200);
    EXPECT_FALSE(dlg->GetDlgItem(D::IDC_X)->IsWindowEnabled());
    // Hiding the selection frame turns "Subset" off by itself.
    Click(dlg, D::IDC_SUBSET);
    ASSERT_TRUE(frame->GetViewRect()->IsShapeFrameVisible());
    // Hidden through the view and not through the dialog, so the dialog has to learn of it from
    // the frame's report.
    frame->GetViewRect()->ShowShapeFrame(0);
    plat::ui::ProcessEvents(30);
    EXPECT_FALSE(dlg->IsDlgButtonChecked(D::IDC_SUBSET));
    EXPECT_EQ(Number(dlg, D::IDC_WIDTH), 240);
}

TEST_F(SubsetTools, LoadEstimateIsTheDisplayDataOfTheChosenChannels) {
    ShowColour();
    auto* dlg = Open<CLoadSubsetDlg>(1887, kStLoadSubset);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Lines(dlg, D::IDC_LIST),
              (std::vector<std::string>{"V  band1.rdp", "V  band2.rdp", "V  band3.rdp"}));
    Click(dlg, D::IDC_SUBSET);  // the whole image: 400 x 200
    Type(dlg, D::IDC_SAMPLING, 2);
    // Multiplies by the channel count before dividing by 1024. Rounding each channel to kilobytes
    // first could give a smaller sum than the dialog shows.
    const auto kb = [](int w, int h, int n) { return std::to_string(GetViewerTempSize(w, h, 0) * n / 1024); };
    // 400 x 200 file pixels at step 2 are 200 x 100 display pixels, here for three channels.
    EXPECT_EQ(Text(dlg, D::IDC_SIZE), kb(200, 100, 3));
    DoubleClick(dlg, D::IDC_LIST, 1);
    EXPECT_EQ(Lines(dlg, D::IDC_LIST)[1], "    band2.rdp");
    EXPECT_EQ(Text(dlg, D::IDC_SIZE), kb(200, 100, 2));
    // The second channel is still unmarked at this point, yet the estimate goes back to three,
    // because colour mode counts its red, green and blue and not the marks of the list.
    Click(dlg, D::IDC_RGB);
    EXPECT_EQ(Text(dlg, D::IDC_SIZE), kb(200, 100, 3)) << "true colour: three channels";
    EXPECT_FALSE(dlg->GetDlgItem(D::IDC_LIST)->IsWindowEnabled());
    EXPECT_TRUE(dlg->GetDlgItem(D::IDC_RED)->IsWindowEnabled());
    Click(dlg, D::IDC_CHANNELS);
    // Marks the second channel again, so the channels mode also comes to three.
    Click(dlg, D::IDC_ALL);
    EXPECT_EQ(Text(dlg, D::IDC_SIZE), kb(200, 100, 3));
}

TEST_F(SubsetTools, LoadRemembersModeChoiceAndColoursAcrossShowings) {
    ShowColour();
    auto* dlg = Open<CLoadSubsetDlg>(1887, kStLoadSubset);
    ASSERT_NE(dlg, nullptr);
    // All three channels start chosen, mask 7. Taking out the first clears bit 0 and leaves 6, the
    // value expected in the settings below.
    DoubleClick(dlg, D::IDC_LIST, 0);
    dynamic_cast<CComboBox*>(dlg->GetDlgItem(D::IDC_RED))->SetCurSel(2);
    Click(dlg, D::IDC_RGB);
    frame->OnCommand(1887, 0);  // hidden: the settings are written
    EXPECT_FALSE(frame->GetState() & kStLoadSubset);
    uint32_t mask = 0, rgb = 0, red = 0;
    plat::SettingsStore store = plat::SettingsStore::User();
    ASSERT_EQ(store.GetDword(CLoadSubsetDlg::SettingsKey(), "ChoiseMask", mask), plat::kOk);
    store.GetDword(CLoadSubsetDlg::SettingsKey(), "RGB", rgb);
    store.GetDword(CLoadSubsetDlg::SettingsKey(), "Red", red);
    EXPECT_EQ(mask, 6u);
    EXPECT_EQ(rgb, 1u);
    EXPECT_EQ(red, 2u);

    // The dialog is hidden and shown again, not rebuilt: the same pointer comes back with the
    // mode, the marks and the red channel as they were left.
    EXPECT_EQ(Open<CLoadSubsetDlg>(1887, kStLoadSubset), dlg);
    EXPECT_EQ(dlg->Choice(), 6u);
    EXPECT_TRUE(dlg->IsDlgButtonChecked(D::IDC_RGB));
    EXPECT_FALSE(dlg->IsDlgButtonChecked(D::IDC_CHANNELS));
    EXPECT_EQ(dynamic_cast<CComboBox*>(dlg->GetDlgItem(D::IDC_RED))->GetCurSel(), 2);
    Click(dlg, IDCANCEL);  // Close writes too and clears the command
    EXPECT_FALSE(frame->GetState() & kStLoadSubset);

    // A stored choice of nothing (or of channels not listed) chooses them all.
    for (uint32_t stored : {0u, 8u}) {
        // With three channels listed, bits 0 to 2 are valid. The value 8 sets just bit 3, so
        // nothing valid is left of it and the result is 7, as for 0.
        store.SetDword(CLoadSubsetDlg::SettingsKey(), "ChoiseMask", stored);
        Open<CLoadSubsetDlg>(1887, kStLoadSubset);
        EXPECT_EQ(dlg->Choice(), 7u) << stored;
        frame->OnCommand(1887, 0);
    }
}

TEST_F(SubsetTools, LoadApplyOpensTheRegionInANewViewer) {
    ShowOne();
    SetFrame(RECT{10, 20, 19, 29});
    auto* dlg = Open<CLoadSubsetDlg>(1887, kStLoadSubset);
    ASSERT_NE(dlg, nullptr);
    Type(dlg, D::IDC_SAMPLING, 2);
    // Taken after the dialog is open, so that the dialog itself does not count as a new window.
    const std::set<QWidget*> before = Windows();
    Click(dlg, IDOK);
    const std::vector<CFrameViewer*> made = NewFrames(before);
    ASSERT_EQ(made.size(), 1u) << (boxes.empty() ? "" : boxes[0]);
    CViewVirtual* v = made[0]->GetViewRect()->GetActiveView();
    ASSERT_NE(v, nullptr);
    // The new view starts at the file place of the frame, (140, 80). Its 40 x 40 file pixels at
    // the typed step 2 give 20 x 20, independent of the step 4 of the source view.
    EXPECT_EQ(v->GetSubsetBegX(), 140);
    EXPECT_EQ(v->GetSubsetBegY(), 80);
    EXPECT_EQ(v->GetOffsetStep(), 2);
    EXPECT_EQ(v->ImageWidth(), 20);
    EXPECT_EQ(v->ImageHeight(), 20);
    // The source was opened with 0x88, which shares bit 0x08 with this mask, so the check would
    // fail if the options were passed on unchanged.
    EXPECT_EQ(v->GetCreateOptions()->uOptions & 0x68u, 0u) << "pyramid and colour bits cleared";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SubsetTools, LoadColourModeMakesOneTrueColourViewerOfTheChosenChannels) {
    ShowColour();
    SetFrame(RECT{50, 40, 89, 69});
    auto* dlg = Open<CLoadSubsetDlg>(1887, kStLoadSubset);
    ASSERT_NE(dlg, nullptr);
    Click(dlg, D::IDC_RGB);
    auto* blue = dynamic_cast<CComboBox*>(dlg->GetDlgItem(D::IDC_BLUE));
    blue->SetCurSel(-1);  // a colour without a channel: Apply does nothing
    std::set<QWidget*> before = Windows();
    Click(dlg, IDOK);
    EXPECT_TRUE(NewFrames(before).empty());

    // Red, green and blue get channels 2, 1 and 0, the reverse of the files' order, so a viewer
    // that ignored the boxes would be noticed. The three control ids follow one another.
    for (int k = 0; k < 3; ++k)
        dynamic_cast<CComboBox*>(dlg->GetDlgItem(D::IDC_RED + k))->SetCurSel(2 - k);
    before = Windows();
    Click(dlg, IDOK);
    const std::vector<CFrameViewer*> made = NewFrames(before);
    ASSERT_EQ(made.size(), 1u);
    CViewVirtual* v = made[0]->GetViewRect()->GetActiveView();
    ASSERT_EQ(v->GetInfoEx() & 0xF, kViewKindTrueColor);
    // The colour view shows every pixel, so the frame's 40 columns (50 to 89) and 30 rows (40 to
    // 69) are file pixels as they stand.
    EXPECT_EQ(v->ImageWidth(), 40);
    EXPECT_EQ(v->ImageHeight(), 30);
    char path[1024] = {};
    v->GetChannelPathName(path, 1023, 0);
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(paths[2])) << "red from the third channel";

    // Channels mode: one viewer per chosen channel.
    Click(dlg, D::IDC_CHANNELS);
    DoubleClick(dlg, D::IDC_LIST, 1);
    before = Windows();
    Click(dlg, IDOK);
    // Three channels less the one just unmarked.
    EXPECT_EQ(NewFrames(before).size(), 2u);
}

namespace {

using S = CSaveSubsetDlg;

// Adds what saving needs: scripted replies to the file prompts, a wait for the save queue and a
// reader for the written files.
class SubsetSave : public SubsetTools {
protected:
    // Answers the file prompts in turn; an empty answer cancels.
    void Answer(std::vector<std::string> answers) {
        queue = std::move(answers);
        // The count starts anew with each script, while folders and filters go on collecting over
        // the whole test. A test can so compare the folder of a later prompt with that of an
        // earlier one.
        asked = 0;
        CFileDialog::SetTestHook([this](CFileDialog::Request& r) {
            folders.push_back(r.initialDir);
            filters.push_back(r.filters.empty() ? "" : r.filters[0].first + "|" + r.filters[0].second);
            // A prompt beyond the end of the script is cancelled as well, so an unexpected prompt
            // cannot hang the test. Cancelled prompts count in asked too.
            if (asked >= queue.size() || queue[asked].empty()) {
                ++asked;
                return static_cast<INT_PTR>(IDCANCEL);
            }
            r.chosen = {queue[asked++]};
            return static_cast<INT_PTR>(IDOK);
        });
    }
    bool Idle(S* dlg) {
        // Both conditions are asked for: the worker has ended and the list of tasks has been
        // emptied.
        return WaitFor([&] { return !dlg->Working() && Lines(dlg, S::IDC_TASKS).empty(); });
    }
    // Width, height and pixels of an internal raster file.
    static bool Read(const std::string& path, int& w, int& h, std::vector<BYTE>& px) {
        CFileLayer layer;
        if (!layer.Open(path.c_str(), 1, 0, 0)) return false;
        w = layer.Width();
        h = layer.Height();
        px.resize(static_cast<size_t>(w) * h);
        // Rows are stored one after the other without padding, so pixel (x, y) is px[y * w + x].
        for (int y = 0; y < h; ++y) layer.ReadRow(px.data() + static_cast<size_t>(y) * w, 0, y, w);
        layer.Close();
        return true;
    }
    std::vector<std::string> queue;
    size_t asked = 0;
    // One entry per prompt: the folder it opened in, and its first filter written as
    // "name|pattern", or empty text if it had none.
    std::vector<std::string> folders, filters;
};

}  // namespace

TEST_F(SubsetSave, ApplyWritesTheBoxOfTheSourceFileWithItsTagsMoved) {
    ShowOne();
    SetFrame(RECT{10, 20, 19, 29});
    auto* dlg = Open<CSaveSubsetDlg>(2263, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Number(dlg, S::IDC_X), 140);
    EXPECT_EQ(Number(dlg, S::IDC_Y), 80);
    EXPECT_EQ(Number(dlg, S::IDC_WIDTH), 40);
    EXPECT_EQ(Number(dlg, S::IDC_HEIGHT), 40);
    EXPECT_EQ(Lines(dlg, S::IDC_CHANNELS), (std::vector<std::string>{"V  band1.rdp"}));
    const std::string out = dir.File("out") + "/cut.rdp";
    // The folder is made before the save, so that the chosen path has a place to be written to. It
    // also differs from the folder of the sources, which the prompt check at the end relies on.
    std::filesystem::create_directories(dir.File("out"));
    Answer({out});
    Click(dlg, IDOK);
    ASSERT_TRUE(Idle(dlg));
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], "Internal format (*.rdp)|*.rdp");
    int w = 0, h = 0;
    std::vector<BYTE> px;
    ASSERT_TRUE(Read(out, w, h, px)) << (boxes.empty() ? "" : boxes[0]);
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 40);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) wrong += px[y * w + x] != PixelAt(140 + x, 80 + y, 0);
    EXPECT_EQ(wrong, 0) << "file pixels (140, 80) .. (179, 119)";
    FrameSize size;
    ASSERT_EQ(GetTag(out.c_str(), 0, kFrameSizeTag, sizeof size, &size), 1);
    EXPECT_EQ(size.width, 40);
    EXPECT_EQ(size.height, 40);
    std::vector<unsigned char> geo(kGeocodingSize);
    ASSERT_EQ(GetTag(out.c_str(), 0, kGeocodingTag, kGeocodingSize, geo.data()), 1);
    double starts[4];
    std::memcpy(starts, geo.data() + kGeoRangeStart, sizeof starts);
    // The starts move with the box: 1000 + 140 = 1140 and, 39 columns on, 1179. The azimuth pair
    // moves by the rows in the same way: 2000 + 80 = 2080 and 2119.
    EXPECT_DOUBLE_EQ(starts[0], 1140);
    EXPECT_DOUBLE_EQ(starts[1], 1179);
    std::memcpy(starts, geo.data() + kGeoAzimuthStart, 2 * sizeof(double));
    EXPECT_DOUBLE_EQ(starts[0], 2080);
    EXPECT_DOUBLE_EQ(starts[1], 2119);
    EXPECT_EQ(Text(dlg, IDCANCEL), "Close");

    // The next prompt opens in the folder just used.
    Answer({""});
    Click(dlg, IDOK);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(std::filesystem::path(folders[1]), std::filesystem::path(dir.File("out")));
}

TEST_F(SubsetSave, ASamplingStepWritesEveryStepthPixelOfTheBox) {
    ShowOne();
    SetFrame(RECT{10, 20, 19, 29});
    auto* dlg = Open<CSaveSubsetDlg>(2263, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    Type(dlg, S::IDC_SAMPLING, 3);
    const std::string out = dir.File("out") + "/step.rdp";
    std::filesystem::create_directories(dir.File("out"));
    Answer({out});
    Click(dlg, IDOK);
    ASSERT_TRUE(Idle(dlg));
    int w = 0, h = 0;
    std::vector<BYTE> px;
    ASSERT_TRUE(Read(out, w, h, px));
    // 40 x 40 file pixels from (140, 80) at step 3: columns and rows 0, 3, ..., 39.
    ASSERT_EQ(w, 14);
    ASSERT_EQ(h, 14);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) wrong += px[y * w + x] != PixelAt(140 + 3 * x, 80 + 3 * y, 0);
    EXPECT_EQ(wrong, 0);
    std::vector<unsigned char> geo(kGeocodingSize);
    ASSERT_EQ(GetTag(out.c_str(), 0, kGeocodingTag, kGeocodingSize, geo.data()), 1);
    double starts[2];
    std::memcpy(starts, geo.data() + kGeoRangeStart, sizeof starts);
    EXPECT_DOUBLE_EQ(starts[0], 1140);
    // The end is that of the last pixel written, 13 steps of 3 after the start, thus 1179.
    EXPECT_DOUBLE_EQ(starts[1], 1140 + 13 * 3);
}

TEST_F(SubsetSave, SizeEstimateCountsTheChosenChannelsOverTheSamplingSquare) {
    ShowColour();
    ASSERT_FALSE(frame->GetViewRect()->IsShapeFrameVisible());
    auto* dlg = Open<CSaveSubsetDlg>(2263, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    // "Subset" shows the selection frame, the frame's command follows it, and the frame's
    // report fills the fields.
    EXPECT_TRUE(frame->GetViewRect()->IsShapeFrameVisible());
    // Waited for, because the state of the frame's command follows the shown frame with a delay.
    EXPECT_TRUE(WaitFor([&] { return (frame->GetState() & kStSelectionFrame) != 0; }));
    const RECT r = Frame();
    EXPECT_EQ(Number(dlg, S::IDC_X), r.left);
    EXPECT_EQ(Number(dlg, S::IDC_WIDTH), r.right - r.left + 1);
    Click(dlg, S::IDC_SUBSET);  // whole image: the edits are free to take any number
    EXPECT_EQ(Number(dlg, S::IDC_WIDTH), 400);
    Type(dlg, S::IDC_WIDTH, 1000);
    Type(dlg, S::IDC_HEIGHT, 800);
    Type(dlg, S::IDC_SAMPLING, 2);
    // 1000 * 800 pixels over a sampling square of 2 * 2 are 200000 per channel. Three 1-byte
    // channels make 600000 / 1024 = 585 and two make 400000 / 1024 = 390, both rounded down.
    EXPECT_EQ(Text(dlg, S::IDC_SIZE), "585");
    DoubleClick(dlg, S::IDC_CHANNELS, 2);
    EXPECT_EQ(Lines(dlg, S::IDC_CHANNELS)[2], "    band3.rdp");
    EXPECT_EQ(Text(dlg, S::IDC_SIZE), "390");
    Type(dlg, S::IDC_SAMPLING, 0);
    // A sampling of 0 gives the estimate 0 and no division by zero.
    EXPECT_EQ(Text(dlg, S::IDC_SIZE), "0");
    Click(dlg, S::IDC_ALL);
    Type(dlg, S::IDC_SAMPLING, 1);
    // All three channels again at step 1: 2400000 / 1024 = 2343, rounded down.
    EXPECT_EQ(Text(dlg, S::IDC_SIZE), "2343");
}

TEST_F(SubsetSave, ColourViewSavesOneFilePerSourceAndACancelDropsTheApply) {
    ShowColour();
    SetFrame(RECT{10, 20, 29, 49});
    auto* dlg = Open<CSaveSubsetDlg>(1889, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    const std::string a = dir.File("a.rdp"), b = dir.File("b.rdp"), c = dir.File("c.rdp");
    // One answer per source file: the first is accepted, the second cancels, and the third must
    // not be used.
    Answer({a, "", c});
    Click(dlg, IDOK);
    EXPECT_EQ(asked, 2u) << "the cancelled prompt ends the Apply";
    plat::ui::ProcessEvents(50);
    EXPECT_FALSE(dlg->Working());
    EXPECT_TRUE(Lines(dlg, S::IDC_TASKS).empty());
    // The first path had already been given, yet no file appears: tasks start only once the
    // prompts of the Apply have been answered.
    EXPECT_FALSE(std::filesystem::exists(a));

    DoubleClick(dlg, S::IDC_CHANNELS, 1);  // no channel of the second file: no prompt for it
    // Two answers suffice now, and the second one goes to the third file.
    Answer({a, c});
    Click(dlg, IDOK);
    ASSERT_TRUE(Idle(dlg));
    EXPECT_EQ(asked, 2u);
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    int w = 0, h = 0;
    std::vector<BYTE> px;
    ASSERT_TRUE(Read(c, w, h, px));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 30);
    // Seed 80 belongs to the third file: 10 * 7 + 20 * 3 + 80 = 210. The second file would give
    // 170 at this place.
    EXPECT_EQ(px[0], PixelAt(10, 20, 80)) << "the third file's own pixels";
}

TEST_F(SubsetSave, APathLongerThanTheTaskRecordIsRefusedAndAskedAgain) {
    ShowOne();
    auto* dlg = Open<CSaveSubsetDlg>(2263, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    // The file name alone, 2100 characters, is above the limit of 2047, whatever the length of the
    // temporary folder.
    const std::string longPath = dir.File(std::string(2100, 'n') + ".rdp");
    const std::string fits = dir.File("fits.rdp");
    Answer({longPath, fits});
    Click(dlg, IDOK);
    ASSERT_TRUE(Idle(dlg));
    // The refused path used one answer, and the same source was asked for again with the next one.
    // So two prompts led to one file.
    EXPECT_EQ(asked, 2u);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].find("2047"), std::string::npos) << boxes[0];
    EXPECT_TRUE(std::filesystem::exists(fits));

    // The Russian user is told in Russian.
    setenv("DARUR_LANG", "1049", 1);
    boxes.clear();
    Answer({longPath, ""});
    Click(dlg, IDOK);
    // Set back before the checks, because a failed ASSERT leaves the test at once and later tests
    // would then run in Russian.
    setenv("DARUR_LANG", "1033", 1);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests whether the text begins with these words; what follows them is
    // left open.
    EXPECT_EQ(boxes[0].rfind("Путь к файлу длиннее 2047", 0), 0u) << boxes[0];
}

TEST_F(SubsetSave, ApplyWhileWorkingJoinsTheRunAndStopEndsEveryTask) {
    ShowOne();
    auto* dlg = Open<CSaveSubsetDlg>(2263, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    // The worker reports its progress through this thread: it waits until events are handled.
    const std::string one = dir.File("one.rdp"), two = dir.File("two.rdp");
    Answer({one});
    // The button is clicked directly: the Click helper handles events, and the first task could
    // then be over before Working is asked.
    dynamic_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    EXPECT_TRUE(dlg->Working());
    EXPECT_EQ(Text(dlg, IDCANCEL), "Stop");
    Answer({two});
    dynamic_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    // The second Apply adds its task behind the first and starts no run of its own. Both are still
    // listed, since no events have been handled in between.
    EXPECT_EQ(Lines(dlg, S::IDC_TASKS), (std::vector<std::string>{"one.rdp", "two.rdp"}));
    ASSERT_TRUE(Idle(dlg));
    EXPECT_TRUE(std::filesystem::exists(one));
    EXPECT_TRUE(std::filesystem::exists(two));
    EXPECT_EQ(Text(dlg, IDCANCEL), "Close");
    EXPECT_TRUE(frame->GetViewRect()->IsViewerFree()) << "the view is unlocked at the end";

    const std::string three = dir.File("three.rdp"), four = dir.File("four.rdp");
    Answer({three});
    dynamic_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    // A new script for the second prompt; the task for three.rdp is already in the queue.
    Answer({four});
    dynamic_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    // Stop asks for confirmation, and the hook has to reply Yes for the queue to end. Set back
    // below for the next run.
    answer = IDYES;
    dynamic_cast<CButton*>(dlg->GetDlgItem(IDCANCEL))->Click();  // Stop, confirmed
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Do you really termanate the process?");
    EXPECT_TRUE(frame->GetState() & kStSaveSubset) << "the window stays while the queue stops";
    ASSERT_TRUE(Idle(dlg));
    // Neither the task that was running nor the one waiting leaves a file behind.
    EXPECT_FALSE(std::filesystem::exists(three));
    EXPECT_FALSE(std::filesystem::exists(four));
    EXPECT_EQ(Text(dlg, IDCANCEL), "Close");

    // The stop request ended with its run: the next one writes.
    answer = IDOK;
    Answer({three});
    Click(dlg, IDOK);
    ASSERT_TRUE(Idle(dlg));
    EXPECT_TRUE(std::filesystem::exists(three));
    // With nothing running, the same button closes the window instead of stopping a queue.
    Click(dlg, IDCANCEL);
    EXPECT_FALSE(frame->GetState() & kStSaveSubset);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(SubsetSave, FrameButtonsStepTheBoxAndFullSpansTheDisplay) {
    ShowOne();
    SetFrame(RECT{10, 20, 19, 29});
    auto* dlg = Open<CSaveSubsetDlg>(2263, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    Click(dlg, S::IDC_RIGHT);
    // The button moves the frame by its own width: columns 10 to 19 become 20 to 29, and 100 + 20
    // * 4 = 180.
    EXPECT_EQ(Number(dlg, S::IDC_X), 180);
    RECT r = Frame();
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 29);
    Click(dlg, S::IDC_DOWN);
    r = Frame();
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.bottom, 39);
    Click(dlg, S::IDC_LEFT);
    Click(dlg, S::IDC_UP);
    // Left and Up undo the two steps exactly, so the frame is back at (10, 20).
    r = Frame();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    Click(dlg, S::IDC_FULL_WIDTH);
    // All 60 view columns, 0 to 59, which is 240 file pixels from column 100. The rows stay as
    // they are until the next button.
    EXPECT_EQ(Number(dlg, S::IDC_X), 100);
    EXPECT_EQ(Number(dlg, S::IDC_WIDTH), 240);
    r = Frame();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 59);
    Click(dlg, S::IDC_FULL_HEIGHT);
    r = Frame();
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 49);
    EXPECT_EQ(Number(dlg, S::IDC_HEIGHT), 200);

    // Without "Subset": the whole display in file pixels, the frame's controls disabled.
    SetFrame(RECT{10, 20, 19, 29});
    Click(dlg, S::IDC_SUBSET);
    EXPECT_EQ(Number(dlg, S::IDC_X), 100);
    EXPECT_EQ(Number(dlg, S::IDC_Y), 0);
    EXPECT_EQ(Number(dlg, S::IDC_WIDTH), 240);
    EXPECT_EQ(Number(dlg, S::IDC_HEIGHT), 200);
    for (int id : {S::IDC_X, S::IDC_HEIGHT, S::IDC_UP, S::IDC_FULL_WIDTH})
        EXPECT_FALSE(dlg->GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_TRUE(dlg->GetDlgItem(S::IDC_SAMPLING)->IsWindowEnabled());
    // With "Subset" on, 120 would be view column 5; the frame must stay at column 10. The text is
    // set by the program, so it arrives although the edit is disabled.
    Type(dlg, S::IDC_X, 120);
    r = Frame();
    EXPECT_EQ(r.left, 10) << "the whole image does not move the frame";

    // Both commands toggle the one window.
    frame->OnCommand(1889, 0);
    EXPECT_FALSE(frame->GetState() & kStSaveSubset);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(SubsetTools, WindowsOverAFrameWithoutImageCloseThemselves) {
    for (const auto& [command, bit] : {std::pair<UINT, uint32_t>{1887, kStLoadSubset}, {2263, kStSaveSubset}}) {
        // No image has been loaded. The window does not refuse to open but closes during the
        // events handled next, so the state is checked after them.
        frame->OnCommand(command, 0);
        plat::ui::ProcessEvents(30);
        EXPECT_FALSE(frame->GetState() & bit) << command;
        // The tool object stays after its window has closed; just its shown state is gone.
        auto* tool = dynamic_cast<CFrameDialogTool*>(frame->Tool(bit, false));
        ASSERT_NE(tool, nullptr);
        EXPECT_FALSE(tool->IsShown()) << command;
    }
}

TEST_F(SubsetSave, ApplyAfterTheShownImageWasReplacedReadsTheNewOne) {
    ShowOne();
    auto* load = Open<CLoadSubsetDlg>(1887, kStLoadSubset);
    auto* save = Open<CSaveSubsetDlg>(2263, kStSaveSubset);
    ASSERT_NE(load, nullptr);
    ASSERT_NE(save, nullptr);
    CreateViewStruct o = Decimated();
    // Both dialogs were filled from the first view and are still open while it is replaced.
    ASSERT_GE(frame->LoadLayer(paths[1].c_str(), &o, 1), 0);  // the first view is gone
    ASSERT_TRUE(Prepared(frame));
    ASSERT_EQ(frame->GetNumView(), 1);
    const std::set<QWidget*> before = Windows();
    Click(load, IDOK);
    EXPECT_TRUE(NewFrames(before).empty()) << "the first Apply reads the new image";
    EXPECT_EQ(Lines(load, D::IDC_LIST), (std::vector<std::string>{"V  band2.rdp"}));
    Answer({dir.File("never.rdp")});
    Click(save, IDOK);
    // The save dialog takes its first Apply to reread the channels as well, so no file is asked
    // for and the scripted path stays unused.
    EXPECT_EQ(asked, 0u);
    EXPECT_EQ(Lines(save, S::IDC_CHANNELS), (std::vector<std::string>{"V  band2.rdp"}));
    // The dialog now knows the new image, so the second Apply does the work. The snapshot from
    // before the first click still holds, as no viewer was made since.
    Click(load, IDOK);
    EXPECT_EQ(NewFrames(before).size(), 1u);
}

namespace {

// Options each region view was asked with, through a recording format record.
std::vector<CreateViewStruct> g_asked;
// One byte for each pixel of the 4 x 4 view that RecordingFormat makes.
std::vector<uint8_t> g_regionPixels(16, 3);
// Stands in for a file format. It answers command 12, copies the options it was asked with into
// g_asked and hands back a small view through the address in param. It has no object to keep state
// in, so the record is global and the test clears it before use.
unsigned long RecordingFormat(int, const char* path, int command, void* data, int64_t param, void*, int) {
    if (command != 12) return 0;
    g_asked.push_back(*static_cast<CreateViewStruct*>(data));
    auto* made = new CViewRaster();
    made->Create(path, g_regionPixels.data(), 4, 4, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
    *reinterpret_cast<CViewVirtual**>(param) = made;
    return 1;
}

// A channel of a multi-band file: its own options name its band; a view that knows the
// file's bands answers code 23 with band 100 + the channels of its file before it.
class BandChannel : public CViewRaster {
public:
    BandChannel(std::string path, int band, bool knowsBands, FormatItem* format)
        : m_path(std::move(path)), m_knows(knowsBands) {
        Create(m_path.c_str(), m_px.data(), 16, 16, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
        m_createOptions.pFormat = format;
        // The band in the view's own options. It is used when the view does not answer code 23.
        m_createOptions.aiBand[0] = band;
    }
    const char* GetFileName(int) override { return m_path.c_str(); }
    int ViewProc(unsigned code, void* data, int64_t param) override {
        // Other codes go on to the base class, so the view otherwise behaves like a plain raster.
        // Returning 0 means that the question was not answered and data is left as it was.
        if (code != 23) return CViewRaster::ViewProc(code, data, param);
        if (!m_knows) return 0;
        *static_cast<int*>(data) = 100 + static_cast<int>(param);
        return 1;
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_knows;
    std::vector<uint8_t> m_px = std::vector<uint8_t>(256, 5);
};

// Puts the channel views together as one image and owns them. The names and paths of the channels
// come from here, their options from the view that GetChannelView returns; an index out of range
// gives null.
class BandsView : public CViewRaster {
public:
    BandsView() { Create("bands", m_px.data(), 16, 16, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr); }
    std::vector<std::unique_ptr<BandChannel>> channels;
    int GetNumChannel() override { return static_cast<int>(channels.size()); }
    void GetChannelName(char* text, int len, int k) override { std::snprintf(text, len, "b%d", k); }
    void GetChannelPathName(char* text, int len, int k) override {
        std::snprintf(text, len, "%s", channels[k]->Path().c_str());
    }
    CViewVirtual* GetChannelView(int k) override {
        return k >= 0 && k < GetNumChannel() ? channels[k].get() : nullptr;
    }

private:
    std::vector<uint8_t> m_px = std::vector<uint8_t>(256, 7);
};

}  // namespace

TEST_F(SubsetTools, EachRegionViewReadsTheBandOfItsOwnChannel) {
    FormatItem format;
    format.info = RecordingFormat;
    g_asked.clear();
    auto* view = new BandsView;
    // Own bands 3 and 4 differ on purpose from the answers 100 and 101, so the test shows which of
    // the two sources was used. For the second file no answer comes, and 2 and 5 have to arrive.
    view->channels.push_back(std::make_unique<BandChannel>("/data/a.img", 3, true, &format));
    view->channels.push_back(std::make_unique<BandChannel>("/data/a.img", 4, true, &format));
    view->channels.push_back(std::make_unique<BandChannel>("/data/b.img", 2, false, &format));
    view->channels.push_back(std::make_unique<BandChannel>("/data/b.img", 5, false, &format));
    ASSERT_GE(frame->LoadLayer(view, 1), 0);
    ASSERT_TRUE(Prepared(frame));
    auto* dlg = Open<CLoadSubsetDlg>(1887, kStLoadSubset);
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->Channels().size(), 4u);
    const std::set<QWidget*> before = Windows();
    Click(dlg, IDOK);
    // All four channels are chosen at the start, and channels mode opens a viewer for each.
    EXPECT_EQ(NewFrames(before).size(), 4u);
    ASSERT_EQ(g_asked.size(), 4u);
    // Bands 100 and 101 as the first file's views tell; the second file's views do not
    // answer, so each keeps the band of its own options.
    const int want[] = {100, 101, 2, 5};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g_asked[k].aiBand[0], want[k]) << k;
}

namespace {

// A view over many source files, as a composite view reports them: channel k named "c<k>"
// from file "/src/f<file>.tif", each its own channel view at step 2 from (6, 4); SaveBox
// records what it is asked (or fails when told to).
class ManyFilesView : public CViewRaster {
public:
    explicit ManyFilesView(std::vector<int> fileOf) : m_fileOf(std::move(fileOf)) {
        Create("many", m_px.data(), 32, 32, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0, nullptr);
        // View column x stands for file column 6 + 2 * x, and view row y for file row 4 + 2 * y.
        m_offsetStep = 2;
        m_subsetX = 6;
        m_subsetY = 4;
    }
    int GetInfoEx() override { return CViewRaster::GetInfoEx() | 0x10000; }
    const char* GetFileFormatName() override { return "Test format"; }
    const char* GetFileFormatExt() override { return "tst"; }
    int GetNumChannel() override { return static_cast<int>(m_fileOf.size()); }
    void GetChannelName(char* text, int len, int channel) override {
        std::snprintf(text, len, "c%d", channel);
    }
    void GetChannelPathName(char* text, int len, int channel) override {
        std::snprintf(text, len, "/src/f%d.tif", m_fileOf[channel]);
    }
    int GetChannelPixelType(int) override { return 3; }  // 2 bytes
    // Every channel shares this view and so its origin, and SaveBox calls for any channel arrive
    // at one object.
    CViewVirtual* GetChannelView(int) override { return this; }
    void SaveBox(const char* path, RECT& box, int step, int channel, unsigned long mask,
                 CMeterInfoBase*) override {
        // Counted before the failure is thrown, so calls also shows the tasks that failed.
        ++calls;
        if (fail) throw std::runtime_error("disk full");
        std::lock_guard<std::mutex> lock(m);
        saved.push_back({path, box, step, channel, static_cast<uint32_t>(mask)});
    }
    struct Saved {
        std::string path;
        RECT box;
        int step, channel;
        uint32_t mask;
    };
    // Guards saved, which the save worker fills and the test thread reads. The tests take it
    // before they look at the records.
    std::mutex m;
    std::vector<Saved> saved;
    // Atomic, since the test thread and the worker use these two without the lock.
    std::atomic<bool> fail{false};
    std::atomic<int> calls{0};

private:
    std::vector<uint8_t> m_px = std::vector<uint8_t>(32 * 32, 9);
    std::vector<int> m_fileOf;
};

class SubsetSaveMany : public SubsetSave {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The frame
    // keeps the view; the returned pointer is for looking into it.
    ManyFilesView* Show(std::vector<int> fileOf) {
        auto* v = new ManyFilesView(std::move(fileOf));
        EXPECT_GE(frame->LoadLayer(v, 1), 0);
        EXPECT_TRUE(Prepared(frame));
        return v;
    }
};

}  // namespace

TEST_F(SubsetSaveMany, OneMultiBandFileIsOnePromptWithTheMaskOfItsChosenBands) {
    // Channels 0 to 2 come from the first file and channel 3 from the second, so two prompts are
    // expected for four channels.
    ManyFilesView* view = Show({0, 0, 0, 1});
    SetFrame(RECT{3, 5, 12, 9});
    auto* dlg = Open<CSaveSubsetDlg>(1889, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Lines(dlg, S::IDC_CHANNELS),
              (std::vector<std::string>{"V  c0", "V  c1", "V  c2", "V  c3"}));
    DoubleClick(dlg, S::IDC_CHANNELS, 1);
    Type(dlg, S::IDC_SAMPLING, 3);
    Answer({dir.File("first.tst"), dir.File("second.tst")});
    Click(dlg, IDOK);
    ASSERT_TRUE(Idle(dlg));
    EXPECT_EQ(filters[0], "Test format (*.tst)|*.tst");
    std::lock_guard<std::mutex> lock(view->m);
    ASSERT_EQ(view->saved.size(), 2u);
    const auto& a = view->saved[0];
    EXPECT_EQ(a.path, dir.File("first.tst"));
    // Bits count the bands within their own file: the bands 0 and 2 that stay chosen give 1 + 4 =
    // 5.
    EXPECT_EQ(a.mask, 0b101u) << "bands 1 and 3 of the first file";
    EXPECT_EQ(a.channel, 0);
    EXPECT_EQ(a.step, 3);
    // Fields X = 6 + 2 * 3, Y = 4 + 2 * 5, 20 x 10; the channel view has the same origin.
    EXPECT_EQ(a.box.left, 12);
    EXPECT_EQ(a.box.top, 14);
    EXPECT_EQ(a.box.right, 31);
    EXPECT_EQ(a.box.bottom, 23);
    // Channel 3 of the view is the first band of its file, so the mask starts again at bit 0 while
    // the channel number remains that of the view.
    EXPECT_EQ(view->saved[1].mask, 0b1u);
    EXPECT_EQ(view->saved[1].channel, 3);
    // Three chosen 2-byte channels over the whole 64 x 64 file area.
    Click(dlg, S::IDC_SUBSET);
    Type(dlg, S::IDC_SAMPLING, 1);
    // 32 view pixels at step 2 span 64 file pixels each way: 3 * 2 * 4096 / 1024 = 24.
    EXPECT_EQ(Text(dlg, S::IDC_SIZE), std::to_string(3 * 2 * 64 * 64 / 1024));
}

TEST_F(SubsetSaveMany, TwentyFilesAreOfferedAndTheRestTold) {
    std::vector<int> files(23);
    for (int k = 0; k < 23; ++k) files[k] = k;
    ManyFilesView* view = Show(files);
    auto* dlg = Open<CSaveSubsetDlg>(1889, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    std::vector<std::string> answers;
    for (int k = 0; k < 23; ++k) answers.push_back(dir.File("s" + std::to_string(k) + ".tst"));
    // Scripted for all 23 files, so a count of 20 prompts comes from the dialog's limit and not
    // from a script that ran out.
    Answer(answers);
    Click(dlg, IDOK);
    ASSERT_TRUE(Idle(dlg));
    EXPECT_EQ(asked, 20u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("20"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("3"), std::string::npos) << boxes[0];
    std::lock_guard<std::mutex> lock(view->m);
    ASSERT_EQ(view->saved.size(), 20u);
    // The tasks run in the order of the files, and channel 19 belongs to the twentieth.
    EXPECT_EQ(view->saved[19].channel, 19);
}

TEST_F(SubsetSaveMany, AFailedTaskIsShownAndDropsTheRestOfTheRun) {
    ManyFilesView* view = Show({0, 1, 2});
    auto* dlg = Open<CSaveSubsetDlg>(1889, kStSaveSubset);
    ASSERT_NE(dlg, nullptr);
    // Set before Apply, so that the very first task throws on the worker.
    view->fail = true;
    Answer({dir.File("a.tst"), dir.File("b.tst"), dir.File("c.tst")});
    Click(dlg, IDOK);
    ASSERT_TRUE(Idle(dlg));
    // The queue can be idle before the box is shown, so the message is waited for on its own.
    ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }, 3000));
    EXPECT_EQ(boxes[0], "disk full");
    EXPECT_EQ(view->calls, 1) << "the tasks after the failed one are dropped";
    EXPECT_EQ(Text(dlg, IDCANCEL), "Close");
    // The same view and dialog are used again, to show that the failure has left neither a stuck
    // queue nor a locked view.
    view->fail = false;
    Answer({dir.File("a.tst"), dir.File("b.tst"), dir.File("c.tst")});
    Click(dlg, IDOK);
    ASSERT_TRUE(Idle(dlg));
    std::lock_guard<std::mutex> lock(view->m);
    EXPECT_EQ(view->saved.size(), 3u) << "the queue works again after a failed run";
}

namespace {

class SubsetLayout : public SubsetTools, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // Before the base SetUp, so that the formats, the frame and the dialogs are all made under
        // the chosen language.
        setenv("DARUR_LANG", GetParam(), 1);
        SubsetTools::SetUp();
    }
    void TearDown() override {
        // The windows close while the language of the test is still set; it goes back to the
        // default afterwards.
        SubsetTools::TearDown();
        setenv("DARUR_LANG", "1033", 1);
    }
};

}  // namespace

TEST_P(SubsetLayout, BothWindowsAreLaidOutWhole) {
    ShowColour();
    SetFrame(RECT{10, 20, 29, 49});
    const std::string lang = GetParam();
    {
        // Built here directly and not through the frame's tool, so the dialog lives on the stack
        // and is gone at the end of the block, before the other one is made.
        CLoadSubsetDlg load(frame->GetViewRect(), frame);
        ASSERT_TRUE(load.Create(frame));
        load.ShowWindow(SW_SHOW);
        plat::ui::ProcessEvents(30);
        // Empty text means that nothing was found wrong with the layout. Otherwise the text
        // appears in the failure message, and the language in the name keeps the results of the
        // two runs apart.
        EXPECT_EQ(dialog_layout::CheckAndShoot(load, "load_subset_" + lang), "");
        load.ShowWindow(SW_HIDE);
    }
    {
        CSaveSubsetDlg save(frame->GetViewRect(), frame);
        ASSERT_TRUE(save.Create(frame));
        save.ShowWindow(SW_SHOW);
        plat::ui::ProcessEvents(30);
        EXPECT_EQ(dialog_layout::CheckAndShoot(save, "save_subset_" + lang), "");
        save.ShowWindow(SW_HIDE);
    }
}

// The values are passed on as DARUR_LANG by SetUp.
INSTANTIATE_TEST_SUITE_P(BothLanguages, SubsetLayout, ::testing::Values("1033", "1049"));
