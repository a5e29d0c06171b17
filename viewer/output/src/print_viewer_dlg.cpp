// The "Print" window of an image window.
#include "PrintViewerDlg.h"

#include <cstring>
#include <ctime>
#include <exception>
#include <vector>

#include "plat/mfc/exceptions.h"
#include "GlobalSettings.h"
#include "PrintPage.h"
#include "VectorImage.h"
#include "ViewRect.h"
#include "ViewVector.h"
#include "ViewVirtual.h"
#include "plat/faultguard.h"
#include "plat/resources.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/messages.h"
#include "plat/ui/fontdialog.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/print.h"
#include "plat/ui/screencopy.h"
#include "plat/ui/winmetrics.h"

namespace {

constexpr int kStrRegisterWriteError = 211;  // Sarcore
constexpr int kStrPrint = 274;               // Sarcore
constexpr int kStrViewer = 1800;
constexpr size_t kTextBytes = 254;  // a stored header or signature, with its terminator
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::string ResText(int id) {
    std::string s;
    plat::FindResourceString(static_cast<unsigned>(id), s);
    return s;
}

// Filled by position in PrintViewerDlgTemplate, so both word lists there must keep this order.
struct Texts {
    const char *caption, *picture, *full, *subset, *screen, *font, *header, *sign, *keys, *page,
        *preview, *print, *cancel;
};

DlgTemplate MakeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 284;
    d.cy = 130;
    // Labels and the group box carry -1 because no code looks them up. WS_GROUP on the first radio
    // button starts the group that the other two belong to.
    d.items = {
        {-1, DlgCtl::GroupBox, t.picture, 4, 2, 136, 58},
        {CPrintViewerDlg::IDC_FULL_IMAGE, DlgCtl::RadioButton, t.full, 10, 14, 126, 12, WS_GROUP},
        {CPrintViewerDlg::IDC_SUBSET, DlgCtl::RadioButton, t.subset, 10, 28, 126, 12},
        {CPrintViewerDlg::IDC_SCREEN, DlgCtl::RadioButton, t.screen, 10, 42, 126, 12},
        {CPrintViewerDlg::IDC_FONT, DlgCtl::Button, t.font, 150, 8, 70, 14},
        {-1, DlgCtl::Static, t.header, 4, 68, 44, 8},
        {CPrintViewerDlg::IDC_HEADER, DlgCtl::Edit, "", 50, 66, 230, 12},
        {-1, DlgCtl::Static, t.sign, 4, 84, 44, 8},
        {CPrintViewerDlg::IDC_SIGNATURE, DlgCtl::Edit, "", 50, 82, 230, 12},
        {-1, DlgCtl::Static, t.keys, 4, 98, 276, 8},
        {CPrintViewerDlg::IDC_PAGE_OPTIONS, DlgCtl::Button, t.page, 4, 112, 80, 14},
        {CPrintViewerDlg::IDC_PREVIEW, DlgCtl::Button, t.preview, 88, 112, 62, 14},
        {IDOK, DlgCtl::DefButton, t.print, 154, 112, 62, 14},
        {IDCANCEL, DlgCtl::Button, t.cancel, 220, 112, 60, 14},
    };
    return d;
}

// Today's date and the time now, as the header shows them.
std::string Now(const char* format) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Both formats in use fit easily: the date takes 10 characters and the time 8.
    char text[32] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// A LOGFONT height may be negative, which asks for character height instead of cell height; the
// page layout needs just its size.
int Magnitude(int v) { return v < 0 ? -v : v; }

}  // namespace

// Language 0 means the current interface language, and anything but Russian gets English. Both
// templates are static and built once, so the returned pointer stays valid after the call.
const DlgTemplate* PrintViewerDlgTemplate(int language) {
    static const DlgTemplate english = MakeTemplate(
        {"Print", "Picture", "Full image", "Subset", "Screen", "Font", "Header", "Sign",
         "Keys: /d - date, /t - time, /s - Sat. name, /f - file name.", "Page options",
         "Preview", "Print", "Cancel"});
    static const DlgTemplate russian = MakeTemplate(
        {"Печать", "Изображение", "Всё изображение", "Фрагмент", "Экран", "Шрифт", "Заголовок",
         "Подпись", "Ключи: /d - дата, /t - время, /s - спутник, /f - имя файла.",
         "Параметры страницы", "Просмотр", "Печать", "Отмена"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

std::string CPrintViewerDlg::SettingsKey() { return std::string(AppRegKey) + "\\Viewer\\Printer"; }

CPrintViewerDlg::CPrintViewerDlg(CWnd* parent, CViewRect* window)
    : CDialog(PrintViewerDlgTemplate(), parent), m_printer(this), m_window(window) {}

CPrintViewerDlg::~CPrintViewerDlg() {
    // m_bits is set only when the bitmap was created and selected into m_memory, so it also tells
    // whether there is something to deselect before the members are destroyed.
    if (m_bits) m_memory.SelectObject(static_cast<CBitmap*>(nullptr));
}

// The order matters: the view and sizes come first, then the printer, then the stored settings,
// and only then the check for a frame, which may overrule a stored choice.
BOOL CPrintViewerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_view = m_window ? m_window->GetActiveView() : nullptr;
    // Without a window or an active view there is nothing to print, so the dialog ends at once and
    // the set-up below is skipped.
    if (!m_view) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_info = m_view->GetInfoEx();
    m_imageW = m_window->ImageWidth();
    m_imageH = m_window->ImageHeight();
    m_screenW = GetSystemMetrics(SM_CXSCREEN);
    m_screenH = GetSystemMetrics(SM_CYSCREEN);

    m_printer.SetRegistryPath("");
    m_printer.Load();
    const std::string title = ResText(kStrPrint) + m_window->GetActiveTitle().GetString();
    // The dialog passes itself as the callback's data; PrintViewerPage casts it back and calls
    // DrawPage.
    m_printer.SetPrintFunction(PrintViewerPage, this, title.c_str());
    m_printer.SetNumPage(1);

    LoadSettings();
    if (m_window->IsShapeFrameVisible()) {
        RECT r{};
        m_window->GetShapeFrameRect(&r);
        m_frameX = r.left;
        m_frameY = r.top;
        // Both edges belong to the frame, hence the + 1: left 10 and right 109 make a width of
        // 100.
        m_frameW = r.right - r.left + 1;
        m_frameH = r.bottom - r.top + 1;
    } else {
        if (CWnd* subset = GetDlgItem(IDC_SUBSET)) subset->EnableWindow(FALSE);
        // A stored choice of the subset can't be honoured without a frame, so it falls back to the
        // full image.
        if (IsDlgButtonChecked(IDC_SUBSET)) Choose(IDC_FULL_IMAGE);
    }

    // One screen-sized 24-bit picture is the drawing surface for the preview, the screen copy and
    // the print tiles. If it can't be made, m_bits stays null and DrawPreviewPicture returns at
    // once.
    if (!m_bits && m_screenW > 0 && m_screenH > 0 && m_memory.CreateCompatibleDC(nullptr)) {
        m_bits = m_dib.CreateDIBSection24(m_screenW, m_screenH);
        if (m_bits) {
            m_memory.SelectObject(&m_dib);
            m_stride = m_dib.GetStride();
        }
    }
    return TRUE;
}

// The defaults are set first and overwritten only by values that can be read, so a first run or a
// partly filled key still gives a usable window.
void CPrintViewerDlg::LoadSettings() {
    const plat::SettingsStore store = plat::SettingsStore::User();
    const std::string key = SettingsKey();
    std::memset(&m_font, 0, sizeof m_font);
    m_font.lfHeight = GetTemplate() ? GetTemplate()->fontPoints : 8;  // the window's own font
    m_font.lfWeight = FW_NORMAL;
    int chosen = IDC_FULL_IMAGE;
    if (store.KeyExists(key)) {
        uint32_t display = 0, full = 0, frame = 0;
        store.GetDword(key, "DISPLAY", display);
        store.GetDword(key, "FULLIMAGE", full);
        store.GetDword(key, "FRAME", frame);
        // If more than one flag is stored, the screen wins over the subset; with neither set, the
        // full image is chosen.
        chosen = display ? IDC_SCREEN : frame ? IDC_SUBSET : IDC_FULL_IMAGE;
        for (const auto& [name, id] : {std::pair{"HEADER", IDC_HEADER}, {"SIGNATURE", IDC_SIGNATURE}}) {
            std::string text;
            if (store.GetString(key, name, text) != plat::kOk) continue;
            // Cut to 253 bytes, which leaves one of the 254 for the terminator.
            if (text.size() >= kTextBytes) text.resize(kTextBytes - 1);
            SetDlgItemText(id, text.c_str());
        }
        std::vector<uint8_t> font;
        // A record of another size is ignored: the default font stays and m_fontChosen remains
        // false, so SaveSettings won't write a font either.
        if (store.GetBinary(key, "FONT", font) == plat::kOk && PrintFontRecordUsable(font.size())) {
            std::memcpy(&m_font, font.data(), sizeof m_font);
            // The stored bytes may lack a terminator in the face name, which is later read as a C
            // string.
            m_font.lfFaceName[sizeof m_font.lfFaceName - 1] = 0;
            m_fontChosen = true;
            SetButtonFont();
        }
    }
    // Comes last so that it runs with or without a stored key; it also marks the picture as not
    // ready.
    Choose(chosen);
}

bool CPrintViewerDlg::SaveSettings() {
    plat::SettingsStore store = plat::SettingsStore::User();
    const std::string key = SettingsKey();
    CString header, signature;
    GetDlgItemText(IDC_HEADER, header);
    GetDlgItemText(IDC_SIGNATURE, signature);
    const Choice c = Chosen();
    // The chain stops at the first write that fails, so values before it are already stored.
    // Exactly one of the three flags is written as 1.
    bool ok = store.CreateKey(key) == plat::kOk &&
              store.SetDword(key, "DISPLAY", c == Choice::Screen) == plat::kOk &&
              store.SetDword(key, "FULLIMAGE", c == Choice::FullImage) == plat::kOk &&
              store.SetDword(key, "FRAME", c == Choice::Subset) == plat::kOk &&
              store.SetString(key, "HEADER", header.GetString()) == plat::kOk &&
              store.SetString(key, "SIGNATURE", signature.GetString()) == plat::kOk;
    // The font is written only if it was picked in the font dialog or came from the settings; the
    // built-in default isn't stored.
    if (ok && m_fontChosen)
        ok = store.SetBinary(key, "FONT", &m_font, sizeof m_font) == plat::kOk;
    if (!ok)
        ::MessageBox(GetSafeHwnd(), ResText(kStrRegisterWriteError).c_str(), ResText(kStrViewer).c_str(),
                     MB_OK);
    return ok;
}

void CPrintViewerDlg::SetButtonFont() {
    if (!GetSafeHwnd()) return;
    // Works on a copy, so the button gets a negative character height while m_font keeps the sign
    // it was given.
    LOGFONTA shown = m_font;
    shown.lfHeight = -Magnitude(m_font.lfHeight);
    // The old font is deleted first so that m_buttonFont can take the new one.
    m_buttonFont.DeleteObject();
    if (plat::ui::CreateFontIndirect(m_buttonFont, shown))
        if (CWnd* button = GetDlgItem(IDC_FONT)) button->SetFont(&m_buttonFont);
}

// Reads the radio buttons each time instead of keeping a copy of the choice; with neither of the
// first two checked, the answer is the full image.
CPrintViewerDlg::Choice CPrintViewerDlg::Chosen() const {
    if (IsDlgButtonChecked(IDC_SCREEN)) return Choice::Screen;
    if (IsDlgButtonChecked(IDC_SUBSET)) return Choice::Subset;
    return Choice::FullImage;
}

// Sets all three buttons itself, so exactly one is checked afterwards. A new choice means another
// area, so the picture must be drawn again before its next use.
void CPrintViewerDlg::Choose(int id) {
    for (int each : {IDC_FULL_IMAGE, IDC_SUBSET, IDC_SCREEN})
        CheckDlgButton(each, each == id ? BST_CHECKED : BST_UNCHECKED);
    m_pictureReady = false;
}

void CPrintViewerDlg::ChooseFont() {
    FontRecord initial;
    // The dialog's record and m_font are different types copied byte for byte, which works only
    // while their sizes agree.
    static_assert(sizeof initial == sizeof m_font);
    std::memcpy(static_cast<void*>(&initial), &m_font, sizeof initial);
    CFontDialog dlg(initial, CF_SCREENFONTS, 0, this);
    // On cancel the font and the ready picture both stay as they were.
    if (dlg.DoModal() != IDOK) return;
    std::memcpy(&m_font, &dlg.GetFont(), sizeof m_font);
    m_font.lfFaceName[sizeof m_font.lfFaceName - 1] = 0;
    m_fontChosen = true;
    SetButtonFont();
    m_pictureReady = false;
}

// The screen choice is in screen pixels, the other two in image pixels; DrawPage and
// DrawPreviewPicture derive their scales from this rectangle.
PrintRect CPrintViewerDlg::Area() const {
    switch (Chosen()) {
    case Choice::Screen: return {0, 0, m_screenW, m_screenH};
    case Choice::Subset: return {m_frameX, m_frameY, m_frameW, m_frameH};
    case Choice::FullImage: break;
    }
    return {0, 0, m_imageW, m_imageH};
}

void CPrintViewerDlg::TellDrawingFault(const char* what) {
    ::MessageBox(nullptr, what && *what ? what : "unknown exception", "Error !",
                 MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
}

void CPrintViewerDlg::PrintVectors(CDC* dc, int originX, int originY, int scrollX, int scrollY,
                                   int width, int height, double scale, int yDown, double factor) {
    if (!m_window) return;
    for (int n = 1; n <= m_window->GetNumActiveView(); ++n) {  // counted from 1
        auto* vector = dynamic_cast<CViewVector*>(m_window->GetView(m_window->GetActiveViewIndex(n)));
        CVectorImage* image = vector ? vector->GetVectorImage() : nullptr;
        // Raster views fail the cast and are passed over, so only vector layers that hold an image
        // are drawn.
        if (!image) continue;
        PrintOptions options{yDown, factor};
        image->Print(dc, -1, originX, originY, scrollX, scrollY, width, height, scale, &options);
    }
}

void CPrintViewerDlg::DrawPreviewPicture() {
    if (m_pictureReady || !m_bits) return;
    // Set before the drawing, so a picture that fails is not tried again, with its message, at
    // each page callback. Choose, ChooseFont or a new scale clears it.
    m_pictureReady = true;
    m_area = Area();
    const PrintSize size = PrintPreviewSize(m_area.w, m_area.h, m_screenW, m_screenH);
    m_pictureW = size.width;
    m_pictureH = size.height;
    if (m_pictureW <= 0 || m_pictureH <= 0) return;
    if (Chosen() == Choice::Screen) {
        // This window must not appear in the screen copy. It is hidden, the parent is shown, and
        // pending events are handled so that the windows beneath can repaint before the capture.
        ShowWindow(SW_HIDE);
        if (m_pParentWnd) m_pParentWnd->ShowWindow(SW_SHOW);
        plat::ui::ProcessEvents(100);
        // A failed capture leaves a white picture instead of whatever was in memory before.
        if (!plat::ui::CopyScreenTo(&m_memory, m_screenW, m_screenH))
            m_memory.FillSolidRect(0, 0, m_screenW, m_screenH, kWhite);
        ShowWindow(SW_SHOW);
        return;
    }
    m_memory.FillSolidRect(0, 0, m_screenW, m_screenH, kWhite);
    // Area pixels per preview pixel. An area 4000 wide shown 1920 wide gives k of about 2.083, so
    // an area starting at x = 500 is read from column 240 of the reduced image.
    const double k = double(m_area.w) / m_pictureW;
    const int x = int(m_area.x / k), y = int(m_area.y / k);
    plat::FaultInfo fault;
    // C++ exceptions are reported inside the lambda; a false result covers a fault that those
    // handlers don't take, and it is told by name.
    const bool clean = plat::RunGuarded(
        [&] {
            try {
                m_view->GetTrueColorData(m_bits, m_stride, 0, 0, x, y, m_pictureW, m_pictureH, k,
                                         0, 0, nullptr);
                PrintVectors(&m_memory, 0, 0, x, y, m_pictureW, m_pictureH, k, 1, m_lastScale / k);
            } catch (CException* e) {
                char text[256] = {};
                // The text is copied out before Delete, because the exception object is gone
                // afterwards.
                e->GetErrorMessage(text, sizeof text);
                e->Delete();
                TellDrawingFault(text);
            } catch (const std::exception& e) {
                TellDrawingFault(e.what());
            }
        },
        &fault);
    if (!clean) TellDrawingFault(fault.name);
}

// Draws into the top left corner of m_memory and copies that to the tile. The caller keeps w and h
// within the screen's size, which is also the size of m_memory. False makes DrawPrintPageTiled
// stop, so one failure gives one message instead of one per tile.
bool CPrintViewerDlg::RenderTile(double k, int x, int y, int w, int h, CDC* tile) {
    try {
        m_memory.FillSolidRect(0, 0, w, h, kWhite);
        m_view->GetTrueColorData(m_bits, m_stride, 0, 0, x, y, w, h, k, 0, 0, nullptr);
        tile->BitBlt(0, 0, w, h, &m_memory, 0, 0, SRCCOPY);
        return true;
    } catch (CException* e) {
        char text[256] = {};
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        TellDrawingFault(text);
    } catch (const std::exception& e) {
        TellDrawingFault(e.what());
    }
    return false;
}

std::string CPrintViewerDlg::Keyed(int id) const {
    CString text;
    GetDlgItemText(id, text);
    PrintKeys keys;
    keys.date = Now("%d.%m.%Y");
    keys.time = Now("%H:%M:%S");
    if (m_view) {
        // The commands are tried in this order and the first that succeeds supplies the name. If
        // none does, the name stays empty and "/s" disappears from the text.
        for (unsigned command : {9u, 10u, 8u}) {
            char name[256] = {};
            // One byte less than the buffer is offered, and the last byte is set to zero
            // afterwards, so the name ends inside the array.
            if (m_view->ViewProc(command, name, sizeof name - 1)) {
                name[sizeof name - 1] = 0;
                keys.satellite = name;
                break;
            }
        }
        // The low four bits of m_info decide which file name is asked for; a null answer becomes
        // an empty "/f".
        const char* file = m_view->GetFileName((m_info & 0xF) == 1 ? 1 : 3);
        keys.fileName = PrintFileKey(file ? file : "");
    }
    return ReplacePrintKeys(text.GetString(), keys);
}

std::string CPrintViewerDlg::HeaderText() const { return Keyed(IDC_HEADER); }
std::string CPrintViewerDlg::SignatureText() const { return Keyed(IDC_SIGNATURE); }

// A static function fits the printer's callback type; the dialog arrives through data, and the
// page number isn't needed for a one-page job.
void CPrintViewerDlg::PrintViewerPage(CDC* dc, int, double scale, int width, int height, int left,
                                      int top, void* data) {
    if (auto* self = static_cast<CPrintViewerDlg*>(data)) self->DrawPage(dc, scale, width, height, left, top);
}

void CPrintViewerDlg::DrawPage(CDC* dc, double a, int W, int H, int X, int Y) {
    if (!dc || !m_view) return;
    const bool screen = Chosen() == Choice::Screen;
    PrintPageInput in;
    const PrintRect area = Area();
    in.areaW = area.w;
    in.areaH = area.h;
    in.fontHeight = Magnitude(m_font.lfHeight);
    in.fontFace = m_font.lfFaceName;
    in.header = HeaderText();
    in.signature = SignatureText();
    // The preview and the screen choice use one ready picture stretched onto the page. Other
    // prints are rendered in tiles at the page's resolution.
    if (m_previewing || screen) {
        // The vector layers in the preview are drawn with a factor of m_lastScale / k, so a new
        // scale makes the picture stale. A screen copy doesn't depend on the scale and is kept,
        // which also avoids hiding the window again.
        if (a != m_lastScale && !screen) {
            m_lastScale = a;
            m_pictureReady = false;
        }
        DrawPreviewPicture();
        in.picture = &m_memory;
        in.pictureW = m_pictureW;
        in.pictureH = m_pictureH;
        DrawPrintPage(dc, a, W, H, X, Y, in);
        return;
    }
    // The vector layers straight onto the page, over the picture box, before its bands.
    const PrintBox box = PrintPictureBox(W, H, area.w, area.h, PrintBandsForFont(in.fontHeight));
    const auto vectors = [&](CDC* page) {
        // An empty area leaves the box without a width, and S below would divide by zero.
        if (box.width <= 0) return;
        // Area pixels per page unit: an area 4000 wide in a box 2000 wide gives S = 2, so area.x =
        // 500 becomes a scroll offset of 250.
        const double S = double(area.w) / Magnitude(box.width);
        PrintVectors(page, Magnitude(X), Magnitude(Y + box.top), int(area.x / S), int(area.y / S),
                     Magnitude(box.width), Magnitude(box.height), S, 0, S);
    };
    DrawPrintPageTiled(
        dc, a, W, H, X, Y, in, area.x, area.y, m_screenW, m_screenH,
        [this](double k, int x, int y, int w, int h, CDC* tile) { return RenderTile(k, x, y, w, h, tile); },
        vectors);
}

// The base class's OnOK is not called, so the window stays open after printing.
void CPrintViewerDlg::OnOK() {
    m_previewing = false;
    // The screen is captured before the print job starts, so the page callback finds the picture
    // ready and doesn't hide the window midway.
    if (Chosen() == Choice::Screen) DrawPreviewPicture();
    m_printer.Print();
}

// Printer options and window settings are stored on closing, not on printing. The window closes
// even if SaveSettings reports a failure.
void CPrintViewerDlg::OnCancel() {
    m_printer.Save();
    SaveSettings();
    CDialog::OnCancel();
}

BOOL CPrintViewerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only button clicks are handled here; other notifications, and clicks on Print and Cancel, go
    // to the base class.
    if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_FULL_IMAGE:
    case IDC_SUBSET:
    case IDC_SCREEN:
        Choose(LOWORD(wParam));
        return TRUE;
    case IDC_FONT:
        ChooseFont();
        return TRUE;
    case IDC_PAGE_OPTIONS:
        // While this flag is set, DrawPage takes the ready picture instead of rendering tiles. It
        // is cleared once the call returns so that a later page isn't drawn from the preview.
        m_previewing = true;
        DrawPreviewPicture();
        m_printer.PageSetup();
        m_previewing = false;
        return TRUE;
    case IDC_PREVIEW:
        m_previewing = true;
        // Drawn ahead, so the first page callback has a picture; DrawPage redraws it if the
        // callback's scale differs from the last one.
        DrawPreviewPicture();
        m_printer.PreView();
        m_previewing = false;
        return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}
