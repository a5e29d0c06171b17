// The print window over a frame showing a true-colour image in memory (left half red, right
// half blue): its choices by control id, the preview picture and the printed page by their
// pixels, its stored settings, and one page printed into a PDF read back through pdftoppm.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "UiWait.h"
#include "DialogLayout.h"
#include "FrameViewer.h"
#include "GlobalSettings.h"
#include "PrintLayout.h"
#include "PrintViewerDlg.h"
#include "TempDir.h"
#include "VectorImage.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/fontdialog.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/print.h"
#include "plat/ui/winmetrics.h"
#include "Needs.h"

namespace {

// Drives CPrintViewerDlg as a user would, by command messages from its controls, over a fresh
// frame per test whose image layer is 120 x 60 pixels. SetUp clears the stored settings and waits
// until the layer is ready; a test then calls Open and clicks, draws the preview, or lets PrintOn
// render a page onto a black canvas. Message boxes, the print dialog and the font dialog are
// answered by hooks or, where the real dialog is wanted, by a timer that fires inside its modal
// loop. TearDown closes the dialog before the frame it was built over.
constexpr int kW = 120, kH = 60;
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The image holds 230 in one channel and 0 in the other two. The wide limits still tell the
// colours apart if scaling, printing or rasterising shifts the values a little.
bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; }
bool Bluish(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 80; }
bool Greenish(COLORREF c) { return GetGValue(c) > 150 && GetRValue(c) < 80 && GetBValue(c) < 80; }
bool Whitish(COLORREF c) { return GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) > 240; }

// A memory DC over a bitmap of one colour.
struct Canvas {
    CDC dc;
    CBitmap bmp;
    Canvas(int w, int h, COLORREF fill) {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bmp.CreateCompatibleBitmap(&dc, w, h));
        dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    // The bitmap member is destroyed before the DC, so it must no longer be selected by then.
    ~Canvas() { dc.SelectObject(static_cast<CBitmap*>(nullptr)); }
};

// Leaves the DC in MM_TEXT whatever mode it had, so MM_HIMETRIC has to be set again before another
// page is drawn on it.
int Pixels(CDC& dc, int length) {
    dc.SetMapMode(MM_HIMETRIC);
    POINT p[2] = {{0, 0}, {length, 0}};
    dc.LPtoDP(p, 2);
    dc.SetMapMode(MM_TEXT);
    return p[1].x - p[0].x;
}

class PrintViewerDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Answers a box with OK so that no test blocks on it, and keeps its text; tests that
        // expect no complaint check that boxes is empty.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        // Makes the next Open a first opening; otherwise the choices stored by an earlier test's
        // Cancel would be read back.
        plat::SettingsStore::User().DeleteKey(CPrintViewerDlg::SettingsKey());
        red.assign(kW * kH, 0);
        green.assign(kW * kH, 0);
        blue.assign(kW * kH, 0);
        // Green stays 0. Columns 0 to 59 become red and 60 to 119 blue; the subset test relies on
        // column 60 being the first blue one.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) (x < kW / 2 ? red : blue)[size_t(y) * kW + x] = 230;
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(nullptr, 1, 0, 1.0, 2, "", nullptr), 1);
        // The three planes are fixture members, so they outlive the frame, which TearDown closes.
        ASSERT_GE(frame->LoadLayer("memory", red.data(), green.data(), blue.data(), kW, kH, 1, 1,
                                   0x8, nullptr, nullptr, nullptr, nullptr, 0, 255, 0, nullptr,
                                   nullptr, 1),
                  0);
        // The layer may not be ready when LoadLayer returns. An active view is needed before a
        // test opens the dialog, which closes at once over a frame that has none.
        ASSERT_TRUE(WaitFor([&] { return frame->GetViewRect()->GetNumPreparedLayer() == 0; }));
        ASSERT_NE(frame->GetViewRect()->GetActiveView(), nullptr);
    }
    void TearDown() override {
        // A test may already have destroyed the window or reset dlg, hence both checks. The dialog
        // goes first because it was built over the frame and its view rectangle.
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg.reset();
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        // Lets events left by the closed windows run while the hooks are still set.
        plat::ui::ProcessEvents(10);
        // This hook captures the fixture's this pointer, which would dangle once the fixture is
        // gone.
        plat::ui::SetMessageBoxHook({});
        plat::ui::SetPrintDialogHook({});
        CFontDialog::SetTestHook({});
    }
    // Opens the dialog without a modal loop, so control comes back to the test. A second call
    // replaces the old object, whose window the test has destroyed beforehand. A failed assertion
    // here leaves only Open, not the test that called it.
    void Open() {
        dlg = std::make_unique<CPrintViewerDlg>(frame, frame->GetViewRect());
        ASSERT_TRUE(dlg->Create(frame));
        dlg->ShowWindow(SW_SHOW);
        plat::ui::ProcessEvents(10);
    }
    // The page printed on an 18 x 25 cm area of page, and where its picture box lands, in
    // pixels of page.
    static constexpr int kAreaW = 18000, kAreaH = 25000;
    struct PictureBox {
        int top, bottom, width;
    };
    // Calls the printing callback directly, with no printer involved. The returned box is computed
    // for the whole 120 x 60 image, so it fits only while the full image is chosen: 18000 wide and
    // 9000 high. Its top depends on the dialog's font, whose height is therefore read from the
    // dialog.
    PictureBox PrintOn(Canvas& page) {
        page.dc.SetMapMode(MM_HIMETRIC);
        CPrintViewerDlg::PrintViewerPage(&page.dc, 0, 1.0, kAreaW, kAreaH, 0, 0, dlg.get());
        page.dc.SetMapMode(MM_TEXT);
        const PrintPage layout =
            PrintPageLayout(kAreaW, kAreaH, kW, kH, PrintBandsForFont(dlg->Font().lfHeight));
        return {Pixels(page.dc, layout.picture.y), Pixels(page.dc, layout.picture.y + layout.picture.h),
                Pixels(page.dc, layout.picture.w)};
    }
    // SendMessage returns only after the handler has, so a button that opens a modal dialog keeps
    // Click waiting until that dialog is closed.
    void Click(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    bool Checked(int id) { return dlg->IsDlgButtonChecked(id) == BST_CHECKED; }
    std::vector<BYTE> red, green, blue;
    CFrameViewer* frame = nullptr;
    std::unique_ptr<CPrintViewerDlg> dlg;
    std::vector<std::string> boxes;
};

}  // namespace

TEST_F(PrintViewerDlgTest, FirstOpeningChoosesTheFullImageAndRefusesASubsetWithoutFrame) {
    Open();
    EXPECT_TRUE(Checked(CPrintViewerDlg::IDC_FULL_IMAGE));
    EXPECT_FALSE(Checked(CPrintViewerDlg::IDC_SUBSET));
    EXPECT_FALSE(Checked(CPrintViewerDlg::IDC_SCREEN));
    // No selection frame is shown over the image, so there is no part to offer.
    EXPECT_FALSE(dlg->GetDlgItem(CPrintViewerDlg::IDC_SUBSET)->IsWindowEnabled());
    const PrintRect a = dlg->Area();
    EXPECT_EQ(std::vector<int>({a.x, a.y, a.w, a.h}), std::vector<int>({0, 0, kW, kH}));
    Click(CPrintViewerDlg::IDC_SCREEN);
    EXPECT_TRUE(Checked(CPrintViewerDlg::IDC_SCREEN));
    EXPECT_FALSE(Checked(CPrintViewerDlg::IDC_FULL_IMAGE));
    const PrintRect s = dlg->Area();
    EXPECT_EQ(std::vector<int>({s.w, s.h}),
              std::vector<int>({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // faults themselves.
    EXPECT_EQ(dialog_layout::Faults(*dlg), std::vector<std::string>{});
}

TEST_F(PrintViewerDlgTest, ThePreviewPictureHoldsTheImageInItsProportions) {
    Open();
    dlg->DrawPreviewPicture();
    // The 2:1 image fills the screen's width or height, whichever limits it. On 1280 x 1024 that
    // is 1280 x 640, and the middle samples fall at columns 320 and 960.
    const PrintSize want = PrintPreviewSize(kW, kH, GetSystemMetrics(SM_CXSCREEN),
                                            GetSystemMetrics(SM_CYSCREEN));
    ASSERT_EQ(dlg->PictureWidth(), want.width);
    ASSERT_EQ(dlg->PictureHeight(), want.height);
    CDC* p = dlg->PreviewDC();
    const int w = dlg->PictureWidth(), h = dlg->PictureHeight();
    EXPECT_TRUE(Reddish(p->GetPixel(w / 4, h / 2))) << std::hex << p->GetPixel(w / 4, h / 2);
    EXPECT_TRUE(Bluish(p->GetPixel(3 * w / 4, h / 2))) << std::hex << p->GetPixel(3 * w / 4, h / 2);
    // Two opposite corners catch a picture that is shifted or leaves an edge unpainted.
    EXPECT_TRUE(Reddish(p->GetPixel(2, 2)));
    EXPECT_TRUE(Bluish(p->GetPixel(w - 3, h - 3)));
}

TEST_F(PrintViewerDlgTest, TheSubsetIsThePartUnderTheSelectionFrame) {
    frame->ShowShapeFrame(1);
    // Right and bottom count as inside: 60 to 119 is 60 columns and 10 to 49 is 40 rows, which is
    // the area expected below.
    RECT r{kW / 2, 10, kW - 1, 49};
    frame->SetShapeFrameRect(&r);
    ASSERT_TRUE(frame->IsShapeFrameVisible());
    Open();
    ASSERT_TRUE(dlg->GetDlgItem(CPrintViewerDlg::IDC_SUBSET)->IsWindowEnabled());
    Click(CPrintViewerDlg::IDC_SUBSET);
    ASSERT_TRUE(Checked(CPrintViewerDlg::IDC_SUBSET));
    const PrintRect a = dlg->Area();
    EXPECT_EQ(std::vector<int>({a.x, a.y, a.w, a.h}), std::vector<int>({kW / 2, 10, kW / 2, 40}));
    dlg->DrawPreviewPicture();
    CDC* p = dlg->PreviewDC();
    const int w = dlg->PictureWidth(), h = dlg->PictureHeight();
    // Only the blue half lies under the frame.
    for (int x : {2, w / 2, w - 3}) EXPECT_TRUE(Bluish(p->GetPixel(x, h / 2))) << x;
}

TEST_F(PrintViewerDlgTest, APrintedPageHasThePictureInItsBoxAndWhiteBands) {
    Open();
    Canvas page(900, 1100, kBlack);
    const int W = kAreaW, H = kAreaH;
    const PictureBox box = PrintOn(page);
    const int top = box.top, o = box.bottom, v = box.width;
    const int mid = (top + o) / 2;
    // Two rows above the computed bottom; a picture drawn too short would show white here.
    EXPECT_TRUE(Bluish(page.dc.GetPixel(3 * v / 4, o - 2)));                 // the picture's last rows
    EXPECT_TRUE(Whitish(page.dc.GetPixel(v / 2, top / 2)));                  // header band
    EXPECT_TRUE(Reddish(page.dc.GetPixel(v / 4, mid)));                      // left half
    EXPECT_TRUE(Bluish(page.dc.GetPixel(3 * v / 4, mid)));                   // right half
    EXPECT_TRUE(Whitish(page.dc.GetPixel(v / 2, o + 3)));                    // below the box
    EXPECT_TRUE(Whitish(page.dc.GetPixel(v / 2, Pixels(page.dc, H) - 3)));  // page bottom
    EXPECT_EQ(page.dc.GetPixel(Pixels(page.dc, W) + 5, mid), kBlack);        // outside the area
}

TEST_F(PrintViewerDlgTest, AVectorLayerCrossingThePictureEdgeStaysOutOfTheBandBelow) {
    // A filled disc centred on the image's bottom edge: its lower half lies outside the image.
    CVectorImage image(nullptr, nullptr);
    ASSERT_EQ(image.Create(4096), 1);
    ASSERT_EQ(image.AddLayer(RGB(0, 255, 0)), 1);
    // Centre 30, 60 and radius 30 in image pixels: rows 30 to 60 lie in the picture, while rows 60
    // to 90 would run into the white below if they were not clipped.
    Circle disc{kW / 4.0f, float(kH), kH / 2.0f, 1, nullptr};
    ASSERT_EQ(image.Add(0, disc), 1);
    image.SetPaintMode(1, 0);
    const int index = frame->LoadLayer(&image, 0);
    ASSERT_GE(index, 0);
    frame->GetViewRect()->GetView(index)->ActiveView(1);
    ASSERT_EQ(frame->GetViewRect()->GetNumActiveView(), 2);
    Open();
    Canvas page(900, 1100, kBlack);
    const int H = kAreaH;
    const PictureBox box = PrintOn(page);
    // A quarter of the width is image column 30, the column through the disc's centre.
    const int top = box.top, o = box.bottom, x = box.width / 4;
    int inPicture = 0, inBand = 0;
    // Starts at the picture's middle, image row 30, where the top of the disc lies.
    for (int y = (top + o) / 2; y < o; ++y) inPicture += Greenish(page.dc.GetPixel(x, y));
    for (int y = o + 1; y < Pixels(page.dc, H) - 1; ++y) inBand += !Whitish(page.dc.GetPixel(x, y));
    EXPECT_GT(inPicture, 0) << "the disc is printed over the picture";
    EXPECT_EQ(inBand, 0) << "nothing of it below the picture";
    // The frame was given the address of the local image, which is destroyed before TearDown runs.
    // So the dialog and the views have to go here, while it still exists.
    dlg->DestroyWindow();
    dlg.reset();
    frame->GetViewRect()->CloseAllView();
}

TEST_F(PrintViewerDlgTest, CancelStoresTheChoicesAndTheNextOpeningReadsThem) {
    Open();
    dlg->SetDlgItemText(CPrintViewerDlg::IDC_HEADER, "Scene /f of /d");
    dlg->SetDlgItemText(CPrintViewerDlg::IDC_SIGNATURE, "Analyst");
    Click(CPrintViewerDlg::IDC_SCREEN);
    Click(IDCANCEL);
    EXPECT_FALSE(dlg->IsWindowVisible());
    const plat::SettingsStore store = plat::SettingsStore::User();
    const std::string key = CPrintViewerDlg::SettingsKey();
    // Preset to 9, so that a variable left untouched cannot pass for a stored 0 or 1.
    uint32_t display = 9, full = 9, fr = 9;
    EXPECT_EQ(store.GetDword(key, "DISPLAY", display), plat::kOk);
    EXPECT_EQ(store.GetDword(key, "FULLIMAGE", full), plat::kOk);
    EXPECT_EQ(store.GetDword(key, "FRAME", fr), plat::kOk);
    EXPECT_EQ(std::vector<uint32_t>({display, full, fr}), std::vector<uint32_t>({1, 0, 0}));
    std::string header;
    EXPECT_EQ(store.GetString(key, "HEADER", header), plat::kOk);
    EXPECT_EQ(header, "Scene /f of /d");
    std::vector<uint8_t> font;
    EXPECT_NE(store.GetBinary(key, "FONT", font), plat::kOk) << "no font was chosen";
    // The window is destroyed so that the next opening builds its state from the store and not
    // from a dialog still alive.
    dlg->DestroyWindow();

    Open();
    EXPECT_TRUE(Checked(CPrintViewerDlg::IDC_SCREEN));
    CString text;
    dlg->GetDlgItemText(CPrintViewerDlg::IDC_SIGNATURE, text);
    EXPECT_STREQ(text.GetString(), "Analyst");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintViewerDlgTest, AStoredFontIsUsedOnlyWhenItHasTheRecordsLength) {
    plat::SettingsStore store = plat::SettingsStore::User();
    const std::string key = CPrintViewerDlg::SettingsKey();
    LOGFONTA record{};
    record.lfHeight = 14;
    record.lfWeight = 700;
    std::strcpy(record.lfFaceName, "DejaVu Sans");
    struct Case {
        size_t bytes;
        bool used;
    };
    // 59 bytes cut the record short, 64 add four zeros, and 60 is its exact length. The height
    // comes first in the record and is intact in all three cases, so a dialog that ignored the
    // length would show 14 each time.
    for (const Case c : {Case{59, false}, Case{64, false}, Case{60, true}}) {
        std::vector<uint8_t> bytes(c.bytes, 0);
        std::memcpy(bytes.data(), &record, std::min(c.bytes, sizeof record));
        ASSERT_EQ(store.SetBinary(key, "FONT", bytes.data(), bytes.size()), plat::kOk);
        Open();
        // Checked in both directions: a refused record must leave another height and another face
        // name in place.
        EXPECT_EQ(dlg->Font().lfHeight == 14, c.used) << c.bytes;
        EXPECT_EQ(std::string(dlg->Font().lfFaceName) == "DejaVu Sans", c.used) << c.bytes;
        dlg->DestroyWindow();
    }
}

TEST_F(PrintViewerDlgTest, AChosenFontIsStoredAsTheWholeRecord) {
    Open();
    // Answers for the font dialog by editing the record it is handed and returning OK, as if the
    // user had picked this font.
    CFontDialog::SetTestHook([](FontRecord& f, COLORREF&, DWORD) {
        f.height = 12;
        std::strcpy(f.faceName, "DejaVu Serif");
        return INT_PTR(IDOK);
    });
    Click(CPrintViewerDlg::IDC_FONT);
    EXPECT_EQ(dlg->Font().lfHeight, 12);
    // Cancel closes the window but does not discard the choices; it is what writes the font to the
    // store here.
    Click(IDCANCEL);
    std::vector<uint8_t> font;
    ASSERT_EQ(plat::SettingsStore::User().GetBinary(CPrintViewerDlg::SettingsKey(), "FONT", font),
              plat::kOk);
    // Must stop the test on a mismatch, since the copy below reads a whole LOGFONTA out of this
    // vector.
    ASSERT_EQ(font.size(), 60u);
    LOGFONTA back{};
    std::memcpy(&back, font.data(), sizeof back);
    EXPECT_EQ(back.lfHeight, 12);
    EXPECT_STREQ(back.lfFaceName, "DejaVu Serif");
}

TEST_F(PrintViewerDlgTest, WithoutAnActiveViewTheWindowClosesBeforeShowing) {
    CFrameViewer* empty = new CFrameViewer(true);
    ASSERT_EQ(empty->Create(nullptr, 2, 0, 1.0, 2, "", nullptr), 1);
    CPrintViewerDlg none(empty, empty->GetViewRect());
    // No layer was loaded, so no view is active. DoModal has to return by itself: nothing in this
    // test would close the window if it opened.
    EXPECT_EQ(none.DoModal(), IDCANCEL);
    empty->DestroyWindow();
    plat::ui::ProcessEvents(10);
}

// An independent reading of a page printed on A4 with 15 mm margins: the PDF turned into a
// picture by poppler holds the image (red left, blue right) in its box, white below and around.
void ExpectPrintedImage(const std::string& pdf, const TempDir& dir, const LOGFONTA& font) {
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string stem = dir.File("page");
    // With -singlefile the first page goes to the stem plus ".png", with no page number in the
    // name, which is the name loaded below.
    const std::string command = "pdftoppm -r 40 -png -singlefile '" + pdf + "' '" + stem + "' 2>/dev/null";
    DARUR_NEEDS_INSTALLED(std::system(command.c_str()) == 0, "pdftoppm is not installed");
    QImage png(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(png.isNull());
    // A4 at 40 dpi; margins 15 mm; the picture is 18000 wide, so 2:1 gives 9000 high below a
    // header band of a text of the window's font.
    EXPECT_NEAR(png.width(), 21000 * 40 / 2540.0, 2);
    const double px = 40 / 2540.0;
    const PrintBands bands = PrintBandsForFont(font.lfHeight);
    // The picture starts at the left margin and one header band below the top margin. For a
    // ten-point font, with a band of 469, that is left 23 and top 31, and the picture is 283 x 141
    // pixels.
    const int left = int(1500 * px), top = int((1500 + bands.header) * px);
    const int width = int(18000 * px), height = int(9000 * px);
    auto at = [&](int x, int y) {
        // QRgb and COLORREF hold red and blue at opposite ends, so the channels are repacked
        // before the colour predicates see them.
        const QRgb c = png.pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    };
    EXPECT_TRUE(Reddish(at(left + width / 4, top + height / 3)));
    EXPECT_TRUE(Bluish(at(left + 3 * width / 4, top + height / 3)));
    // 20 pixels are 12.7 mm, which is past the signature line: for a ten-point font that ends 469
    // units, about 7 pixels, below the picture.
    EXPECT_TRUE(Whitish(at(left + width / 2, top + height + 20)));
    EXPECT_TRUE(Whitish(at(left / 2, top + height / 3)));  // the margin
}

TEST_F(PrintViewerDlgTest, PrintWritesOnePageAndLeavesTheWindowOpen) {
    TempDir dir;
    const std::string pdf = dir.File("page.pdf");
    int asked = 0;
    // Without this hook the real dialog would open and Click would not return until someone closed
    // it.
    plat::ui::SetPrintDialogHook([&](plat::ui::PrintDialogRequest& r) {
        ++asked;
        r.outputFile = pdf;
        return true;
    });
    Open();
    dlg->Printer().SetPaper(21000, 29700, {1500, 1500, 1500, 1500});
    dlg->SetDlgItemText(CPrintViewerDlg::IDC_HEADER, "Header line");
    Click(IDOK);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dlg->IsWindowVisible()) << "printing does not close the window";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    if (const char* keep = std::getenv("DARUR_SHOTS"); keep && *keep)
        std::filesystem::copy_file(pdf, std::string(keep) + "/print_viewer_page.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    ExpectPrintedImage(pdf, dir, dlg->Font());
}

// Without a printer, Print goes through the real print dialog, which offers a PDF file in the
// user's documents named after the document and says that no printer is installed; the file
// it is told holds the page.
TEST_F(PrintViewerDlgTest, WithoutAPrinterPrintGoesThroughThePrintDialogIntoAPdf) {
    // No print dialog hook is set in this test, so the real dialog opens. The title and the
    // offered path are checked only when no printer is installed.
    const bool installed = plat::ui::PrinterInstalled();
    TempDir dir;
    const std::string pdf = dir.File("page.pdf");
    Open();
    dlg->Printer().SetPaper(21000, 29700, {1500, 1500, 1500, 1500});
    bool asked = false;
    QString title, offered, target;
    QStringList printers;
    QTimer timer;
    // Click waits in the dialog's modal loop, which still delivers timer ticks. The handler does
    // nothing until the print dialog is visible and then acts once, guarded by asked.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (asked || !d || !d->isVisible()) return;
        asked = true;
        title = d->windowTitle();
        auto* list = d->findChild<QComboBox*>("printers");
        auto* name = d->findChild<QLineEdit*>("filename");
        auto* buttons = d->findChild<QDialogButtonBox*>();
        // Rejecting ends the modal loop, so the test fails on the empty target below instead of
        // hanging.
        if (!list || !name || !buttons || !buttons->button(QDialogButtonBox::Ok)) {
            d->reject();
            return;
        }
        // The PDF entry is chosen before the file name is read, so that the offered name is the
        // one shown for a PDF.
        for (int i = 0; i < list->count(); ++i) {
            printers << list->itemText(i);
            if (list->itemText(i).contains("PDF")) list->setCurrentIndex(i);
        }
        offered = name->text();
        name->setText(QString::fromStdString(pdf));
        target = name->text();
        if (const char* shots = std::getenv("DARUR_SHOTS"); shots && *shots)
            d->grab().save(QString::fromUtf8(shots) + "/print_dialog_without_printer.png");
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    timer.start(20);
    Click(IDOK);
    timer.stop();
    ASSERT_TRUE(asked) << "no print dialog";
    ASSERT_EQ(target.toStdString(), pdf) << "the dialog's printer list and file name were not found";
    EXPECT_TRUE(printers.filter("PDF").size() == 1) << printers.join(", ").toStdString();
    if (!installed) {
        EXPECT_TRUE(title.contains("no printer is installed") || title.contains(QString::fromUtf8("принтер не установлен")))
            << title.toStdString();
        const QFileInfo first(offered);
        EXPECT_EQ(first.suffix(), "pdf") << offered.toStdString();
        EXPECT_TRUE(first.fileName().contains("memory")) << offered.toStdString();  // the view's title
        // A bare file name would resolve to the current directory, so this asks for a path into
        // some other folder.
        EXPECT_NE(first.absolutePath(), QDir::currentPath()) << offered.toStdString();
    }
    // The streamed message is evaluated only on failure, when boxes holds at least one text, so
    // front() is never called on an empty vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_TRUE(dlg->IsWindowVisible());
    ExpectPrintedImage(pdf, dir, dlg->Font());
}

// Without a printer the preview shows the page of a PDF file, with no paper set beforehand.
TEST_F(PrintViewerDlgTest, WithoutAPrinterThePreviewShowsThePage) {
    if (plat::ui::PrinterInstalled()) GTEST_SKIP() << "a printer is installed here";
    Open();
    // Read without any SetPaper call: the dialog has to come up with a page size by itself.
    EXPECT_GT(dlg->Printer().PaperWidth(), 0);
    EXPECT_GT(dlg->Printer().PaperHeight(), 0);
    QString shown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A non-empty title also marks the dialog as handled. Rejecting it ends the modal loop and
        // lets Click return.
        if (!shown.isEmpty() || !d || !d->isVisible()) return;
        shown = d->windowTitle();
        d->reject();
    });
    timer.start(20);
    Click(CPrintViewerDlg::IDC_PREVIEW);
    timer.stop();
    EXPECT_EQ(shown.toStdString(), "Preview");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(PrintViewerDlgTest, TheScreenChoiceCopiesTheWholeScreenAndShowsTheWindowAgain) {
    Open();
    Click(CPrintViewerDlg::IDC_SCREEN);
    dlg->DrawPreviewPicture();
    // The area is the screen itself, so the picture keeps the screen's size with no scaling.
    EXPECT_EQ(dlg->PictureWidth(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(dlg->PictureHeight(), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_TRUE(boxes.empty());
}
