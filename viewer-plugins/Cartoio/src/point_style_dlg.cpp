/*
 * Edits the pointer and label style of a map object directly in the caller's GridSettings and
 * shows each change at once. OnInitDialog loads the controls from the settings; OnCommand,
 * ChooseFont and OnLButtonDown store a change there, pass it to the image if there is one, and
 * repaint. In image calls index 0 is the pointer and index 1 the text. OK therefore just closes,
 * while Cancel copies back the snapshot taken by the constructor and sends it to the image again.
 * The m_updating flag keeps values set by code from being taken for user input.
 */
#include "PointStyleDlg.h"

#include <cstdlib>
#include <cstring>

#include "CartoioStrings.h"
#include "plat/resources.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/dc.h"
#include "plat/ui/fontdialog.h"
#include "plat/ui/messages.h"

namespace {

// Template fills this by position, so the member order and both initialisers must agree; as the
// members are all plain strings, a swap would still compile.
struct Texts {
    const char *caption, *pointer, *text, *color, *style, *size, *background, *font, *horz, *vert, *distance, *ok,
        *cancel;
};

// One layout serves both languages: only the captions vary. The Frame items mark places that
// OnInitDialog measures and hides.
DlgTemplate MakeTemplate(const Texts& t) {
    using D = CPointStyleDlg;
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 220;
    d.cy = 153;
    d.fontName = "MS Sans Serif";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // ES_NUMBER admits digits alone, so an edit cannot carry the minus sign of a font height;
    // OnCommand puts it back.
    const DWORD edit = WS_TABSTOP | WS_BORDER | ES_NUMBER;
    d.items = {
        {D::IDC_GROUP_POINTER, DlgCtl::GroupBox, t.pointer, 4, 4, 212, 36},
        {D::IDC_LABEL_COLOR1, DlgCtl::Static, t.color, 8, 16, 36, 8},
        {D::IDC_LABEL_STYLE, DlgCtl::Static, t.style, 48, 16, 60, 8},
        {D::IDC_LABEL_SIZE1, DlgCtl::Static, t.size, 168, 16, 44, 8},
        {D::IDC_STYLE, DlgCtl::DropList, "", 48, 25, 116, 84, WS_TABSTOP},
        {D::IDC_SIZE, DlgCtl::Edit, "", 168, 25, 44, 12, edit},
        {D::IDC_SWATCH_POINTER, DlgCtl::Frame, "", 8, 25, 36, 12},
        {D::IDC_GROUP_TEXT, DlgCtl::GroupBox, t.text, 4, 44, 212, 88},
        {D::IDC_FONT, DlgCtl::Button, t.font, 64, 56, 100, 12, WS_TABSTOP},
        {D::IDC_LABEL_SIZE2, DlgCtl::Static, t.size, 168, 59, 44, 8},
        {D::IDC_FONT_SAMPLE, DlgCtl::Frame, "", 64, 69, 100, 12},
        {D::IDC_FONT_SIZE, DlgCtl::Edit, "", 168, 69, 44, 12, edit},
        {D::IDC_GROUP_BACKGROUND, DlgCtl::GroupBox, "", 8, 70, 52, 42},
        {D::IDC_BACKGROUND, DlgCtl::CheckBox, t.background, 12, 78, 44, 10, WS_TABSTOP},
        {D::IDC_SWATCH_BACKGROUND, DlgCtl::Frame, "", 16, 94, 36, 12},
        {D::IDC_LABEL_HORZ, DlgCtl::Static, t.horz, 64, 84, 100, 8},
        {D::IDC_LABEL_DIST1, DlgCtl::Static, t.distance, 168, 84, 44, 8},
        {D::IDC_HORZ_POS, DlgCtl::DropList, "", 64, 93, 100, 84, WS_TABSTOP},
        {D::IDC_HORZ_DIST, DlgCtl::Edit, "", 168, 93, 44, 12, edit},
        {D::IDC_LABEL_VERT, DlgCtl::Static, t.vert, 64, 108, 100, 8},
        {D::IDC_LABEL_DIST2, DlgCtl::Static, t.distance, 168, 108, 44, 8},
        {D::IDC_VERT_POS, DlgCtl::DropList, "", 64, 117, 100, 84, WS_TABSTOP},
        {D::IDC_VERT_DIST, DlgCtl::Edit, "", 168, 117, 44, 12, edit},
        {IDOK, DlgCtl::DefButton, t.ok, 116, 136, 48, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, t.cancel, 168, 136, 48, 14, WS_TABSTOP},
    };
    return d;
}

// Both templates are built once, on the first call, and live until the program ends, so the
// pointer handed to CDialog stays valid. The language is asked on each call, so a later dialog can
// follow a change.
const DlgTemplate* Template() {
    static const DlgTemplate en =
        MakeTemplate({"Object style", "Pointer", "Text", "Color", "Style", "Size", "Backgr.", "Font",
                      "Hor. position", "Ver. position", "Distance", "OK", "Cancel"});
    static const DlgTemplate ru =
        MakeTemplate({"Стиль объекта", "Указатель", "Текст", "Цвет", "Стиль", "Размер", "Фон", "Шрифт",
                      "Гор. расположение", "Верт. расположение", "Расстояние", "Применить", "Отменить"});
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

// Compares raw bytes, so a single nonzero byte anywhere in the record makes the font count as set.
bool FontIsZero(const MapFont& f) {
    static const MapFont zero{};
    return std::memcmp(&f, &zero, sizeof f) == 0;
}

}  // namespace

// Returns the first row whose data matches, or -1. Rows and data differ: in the vertical list,
// data 4 sits in row 1. The cast to int lets negative data survive the trip through DWORD_PTR.
int FindComboItemByData(CComboBox& combo, int value) {
    const int n = combo.GetCount();
    for (int i = 0; i < n; ++i)
        if (int(combo.GetItemData(i)) == value) return i;
    return -1;
}

// The settings must be non-null and outlive the dialog; image and imageWindow may be null. The
// snapshot has to be taken here because OnInitDialog may already alter the settings.
CPointStyleDlg::CPointStyleDlg(CWnd* parent, GridSettings* settings, CWnd* imageWindow, PointStyleImage* image)
    : CDialog(Template(), parent), m_settings(settings), m_snapshot(*settings), m_imageWindow(imageWindow),
      m_image(image) {}

void CPointStyleDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_STYLE, m_style);
    DDX_Control(dx, IDC_HORZ_POS, m_horz);
    DDX_Control(dx, IDC_VERT_POS, m_vert);
    DDX_Control(dx, IDC_BACKGROUND, m_background);
}

// Needs a filled list. A value no row carries is replaced in the settings too, so field and
// display agree: a VertPos of 5 finds nothing, row 0 is chosen, and VertPos becomes 8.
void CPointStyleDlg::SelectByData(CComboBox& combo, int32_t& field) {
    const int i = FindComboItemByData(combo, field);
    combo.SetCurSel(i < 0 ? 0 : i);
    field = int32_t(combo.GetItemData(combo.GetCurSel()));
}

BOOL CPointStyleDlg::OnInitDialog() {
    // The base call comes first because it runs DoDataExchange, which binds the combo boxes filled
    // below.
    CDialog::OnInitDialog();
    auto add = [](CComboBox& c, int id, int data) { c.SetItemData(c.AddString(CartoioString(id)), DWORD_PTR(data)); };
    // The horizontal values use bits 0 and 1 and the vertical ones bits 2 and 3, so the two sets
    // do not overlap.
    add(m_horz, 318, 0);
    add(m_horz, 320, 1);
    add(m_horz, 319, 2);
    add(m_vert, 321, 8);
    add(m_vert, 320, 4);
    add(m_vert, 322, 0);
    for (int k = 0; k < 5; ++k) add(m_style, 323 + k, k);

    const int frames[3] = {IDC_SWATCH_POINTER, IDC_SWATCH_BACKGROUND, IDC_FONT_SAMPLE};
    CRect* rects[3] = {&m_pointerRect, &m_backRect, &m_sampleRect};
    // Each frame's screen rectangle is turned into client coordinates, then the frame is hidden so
    // that Preview can paint there and clicks reach OnLButtonDown.
    for (int i = 0; i < 3; ++i) {
        if (CWnd* w = GetDlgItem(frames[i])) {
            w->GetWindowRect(rects[i]);
            ScreenToClient(rects[i]);
            w->ShowWindow(SW_HIDE);
        }
    }
    // Setting a spin can change its linked edit and raise EN_CHANGE. Without the flag, OnCommand
    // would store the lower limits below, such as a pointer size of 1, before the real settings
    // are loaded.
    m_updating = true;
    // This order fixes the meaning of the m_spins indexes everywhere: 0 pointer size, 1 horizontal
    // distance, 2 vertical distance, 3 font height.
    const int buddies[4] = {IDC_SIZE, IDC_HORZ_DIST, IDC_VERT_DIST, IDC_FONT_SIZE};
    const int lower[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        // The rectangle is a placeholder, since UDS_ALIGNRIGHT moves the spin to the edge of its
        // buddy.
        m_spins[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ARROWKEYS | UDS_ALIGNRIGHT, CRect(10, 10, 50, 50), this, 0);
        m_spins[i].SetBuddy(GetDlgItem(buddies[i]));
        m_spins[i].SetRange32(lower[i], 255);
        m_spins[i].SetPos(lower[i]);
    }
    SelectByData(m_style, m_settings->StylePointer);
    SelectByData(m_horz, m_settings->HorzPos);
    SelectByData(m_vert, m_settings->VertPos);
    // The box asks for a background while the setting says transparent, so the value is inverted
    // here and again in OnCommand.
    m_background.SetCheck(m_settings->Transparent == 0 ? 1 : 0);
    m_spins[0].SetPos(m_settings->SizePointer);
    m_spins[1].SetPos(m_settings->SizeX);
    m_spins[2].SetPos(m_settings->SizeY);
    // The default goes into the settings themselves, so OK keeps it even if nothing was touched,
    // and Cancel brings back the zero font. As the record is all zeros, copying one byte less than
    // the array leaves the name terminated.
    if (FontIsZero(m_settings->Font)) {
        // The dialog's own font.
        MapFont& f = m_settings->Font;
        f.height = -11;
        f.weight = 400;
        std::strncpy(f.faceName, "MS Sans Serif", sizeof f.faceName - 1);
    }
    m_spins[3].SetPos(std::abs(m_settings->Font.height));
    m_updating = false;
    return TRUE;
}

// UpdateWindow paints at once instead of waiting for the message queue, so the map follows while a
// spin is held down.
void CPointStyleDlg::Redraw() {
    if (!m_imageWindow) return;
    m_imageWindow->Invalidate(TRUE);
    m_imageWindow->UpdateWindow();
}

// The position lists and the background box store their value first and then call this, because
// the alignment word is computed from the current settings.
void CPointStyleDlg::ApplyAlign() {
    if (!m_image) return;
    m_image->SetTextAlign(1, m_settings->AlignmentWord());
    Redraw();
}

BOOL CPointStyleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    GridSettings& s = *m_settings;
    if (code == EN_CHANGE && !m_updating) {
        switch (id) {
        case IDC_SIZE:
            s.SizePointer = m_spins[0].GetPos();
            if (m_image) m_image->SetSize(0, s.SizePointer), Redraw();
            return TRUE;
        case IDC_HORZ_DIST:
            s.SizeX = m_spins[1].GetPos();
            if (m_image) m_image->SetHorzTab(1, s.SizeX), Redraw();
            return TRUE;
        case IDC_VERT_DIST:
            s.SizeY = m_spins[2].GetPos();
            if (m_image) m_image->SetVertTab(1, s.SizeY), Redraw();
            return TRUE;
        case IDC_FONT_SIZE: {
            // A height of 0 is taken as a character height (negative).
            const int size = m_spins[3].GetPos();
            // Windows reads a negative height as character height and a positive one as cell
            // height, so the sign is kept: with size 14, -11 becomes -14 and 16 becomes 14.
            s.Font.height = s.Font.height > 0 ? size : -size;
            if (m_image) m_image->SetFont(1, &s.Font), Redraw();
            CClientDC dc(this);
            Preview(&dc);
            return TRUE;
        }
        default: break;
        }
    }
    if (code == CBN_SELCHANGE) {
        CComboBox* combo = id == IDC_STYLE ? &m_style : id == IDC_HORZ_POS ? &m_horz : id == IDC_VERT_POS ? &m_vert : nullptr;
        if (combo) {
            const int sel = combo->GetCurSel();
            // With no row chosen there is no data to read, so the setting stays as it is.
            if (sel < 0) return TRUE;
            const int data = int(combo->GetItemData(sel));
            if (id == IDC_STYLE) {
                s.StylePointer = data;
                if (m_image) m_image->SetStyle(0, data), Redraw();
            } else {
                (id == IDC_HORZ_POS ? s.HorzPos : s.VertPos) = data;
                ApplyAlign();
            }
            return TRUE;
        }
    }
    if (id == IDC_FONT && code == BN_CLICKED) {
        ChooseFont();
        return TRUE;
    }
    if (id == IDC_BACKGROUND && code == BN_CLICKED) {
        s.Transparent = m_background.GetCheck() ? 0 : 1;
        ApplyAlign();
        CClientDC dc(this);
        Preview(&dc);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The font passes between the two record types as raw bytes, which the size assertion guards.
// CF_EFFECTS lets the font dialog pick a colour as well, hence ColorText goes in and comes back.
void CPointStyleDlg::ChooseFont() {
    GridSettings& s = *m_settings;
    FontRecord font;
    static_assert(sizeof font == sizeof s.Font);
    std::memcpy(static_cast<void*>(&font), &s.Font, sizeof font);
    CFontDialog dlg(font, CF_SCREENFONTS | CF_EFFECTS, s.ColorText, this);
    if (dlg.DoModal() != IDOK) return;
    std::memcpy(static_cast<void*>(&s.Font), &dlg.GetFont(), sizeof s.Font);
    s.ColorText = dlg.GetColor();
    if (m_image) {
        m_image->SetColor(1, s.ColorText);
        m_image->SetFont(1, &s.Font);
        Redraw();
    }
    // A spin cuts its position to 255, so without the flag a height of -300 could return through
    // OnCommand as -255.
    m_updating = true;
    m_spins[3].SetPos(std::abs(s.Font.height));
    m_updating = false;
    CClientDC dc(this);
    Preview(&dc);
}

void CPointStyleDlg::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    auto inside = [&](const CRect& r) {
        return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
    };
    const bool pointer = inside(m_pointerRect);
    if (!pointer && !inside(m_backRect)) return;
    // A reference to the setting, so the assignment after the colour dialog changes it directly.
    COLORREF& color = pointer ? m_settings->ColorPointer : m_settings->ColorBk;
    CColorDialog dlg(color, CC_FULLOPEN | CC_RGBINIT, this);
    if (dlg.DoModal() != IDOK) return;
    color = dlg.GetColor();
    if (m_image) {
        if (pointer)
            m_image->SetColor(0, color);
        else
            m_image->SetColorBk(1, color);
        Redraw();
    }
    CClientDC dc(this);
    Preview(&dc);
}

void CPointStyleDlg::OnOK() { EndDialog(IDOK); }

void CPointStyleDlg::OnCancel() {
    *m_settings = m_snapshot;
    // The image received each edit live, so each property is sent again from the restored
    // settings.
    if (m_image) {
        const GridSettings& s = *m_settings;
        m_image->SetColor(1, s.ColorText);
        m_image->SetFont(1, &s.Font);
        m_image->SetColor(0, s.ColorPointer);
        m_image->SetColorBk(1, s.ColorBk);
        m_image->SetTextAlign(1, s.AlignmentWord());
        m_image->SetStyle(0, s.StylePointer);
        m_image->SetSize(0, s.SizePointer);
        m_image->SetHorzTab(1, s.SizeX);
        m_image->SetVertTab(1, s.SizeY);
        Redraw();
    }
    EndDialog(IDCANCEL);
}

void CPointStyleDlg::OnPaint() {
    CPaintDC dc(this);
    Preview(&dc);
}

// Serves OnPaint and the direct calls alike. The fills come first because the text and the edges
// are drawn over them.
void CPointStyleDlg::Preview(CDC* dc) {
    const GridSettings& s = *m_settings;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    dc->FillSolidRect(&m_pointerRect, s.ColorPointer);
    dc->FillSolidRect(&m_backRect, s.ColorBk);
    dc->FillSolidRect(&m_sampleRect, face);
    CFont font;
    const MapFont& f = s.Font;
    font.CreateFont(f.height, f.width, f.escapement, f.orientation, f.weight, f.italic, f.underline, f.strikeOut,
                    f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily, f.faceName);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldText = dc->SetTextColor(s.ColorText), oldBk = dc->SetBkColor(s.ColorBk);
    const int oldMode = dc->SetBkMode(s.Transparent ? TRANSPARENT : OPAQUE);
    CRect text = m_sampleRect;
    text.DeflateRect(2, 2);
    // The length is bounded by the array, so a face name that fills it without a terminator is not
    // read past its end.
    dc->DrawText(f.faceName, int(strnlen(f.faceName, sizeof f.faceName)), &text, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    // The font must leave the device context before its local object is destroyed; the pens below
    // follow the same rule.
    dc->SelectObject(oldFont);
    // Sunken edges: light along the bottom and right, dark along the left and top.
    CPen light(PS_SOLID, 0, RGB(255, 255, 255)), faceLine(PS_SOLID, 0, face), shadow(PS_SOLID, 0, RGB(128, 128, 128)),
        dark(PS_SOLID, 0, RGB(64, 64, 64));
    CPen* oldPen = dc->SelectObject(&light);
    for (const CRect* r : {&m_pointerRect, &m_backRect, &m_sampleRect}) {
        auto edge = [&](CPen* pen, int inset, bool lower) {
            dc->SelectObject(pen);
            // For a rectangle 10,20 to 50,32, inset 0 gives 9,19 to 50,32, just outside the fill,
            // and inset 1 gives 10,20 to 49,31, its outermost pixels. LineTo omits its end pixel,
            // so the lower edge runs to t - 1 to cover row t.
            const int l = r->left - 1 + inset, t = r->top - 1 + inset, rr = r->right - inset, b = r->bottom - inset;
            if (lower) {
                dc->MoveTo(l, b);
                dc->LineTo(rr, b);
                dc->LineTo(rr, t - 1);
            } else {
                dc->MoveTo(l, b);
                dc->LineTo(l, t);
                dc->LineTo(rr, t);
            }
        };
        edge(&light, 0, true);
        edge(&faceLine, 1, true);
        edge(&shadow, 0, false);
        edge(&dark, 1, false);
    }
    dc->SelectObject(oldPen);
}
