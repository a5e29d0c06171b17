// C3DPaletteExDlg: the relief palette editor.
#include "reliefgl/palette_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "FileDialogSettings.h"
#include "ResourceStrings.h"
#include "plat/resources.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/cursor.h"
#include "plat/ui/dc.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"
#include "reliefgl/palette_file.h"
#include "reliefgl/view.h"

using namespace reliefgl;

namespace {

// Edits the colour palette of a 3D view while the view shows the result. Six markers, paired as
// input, output and interval bounds, are moved by edits, spin buttons or dragging, and all these
// ways meet in MoveMarker. RebuildScheme fills the scheme table in m_working, ApplyPalette works
// the markers in, and SendPalette passes the output table to the view. m_saved holds the last
// accepted state: OnOK replaces it with m_working, OnCancel does the reverse. Both then hide the
// window instead of ending it, so Show can bring it back.
constexpr const char* kPaletteKey = "\\Viewer\\Palette";

// The strip and swatch frames just reserve space: OnInitDialog takes their rectangles and hides
// them, and OnPaint draws there instead.
DlgTemplate MakeTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Палитра" : "Palette";
    t.cx = 250;
    t.cy = 196;
    t.fontName = "MS Sans Serif";
    using D = C3DPaletteExDlg;
    t.items = {
        {2719, DlgCtl::Static, ru ? "Входная гистограмма" : "Input histogram", 8, 6, 120, 8},
        {D::kInputStrip, DlgCtl::Frame, "", 8, 16, 234, 14},
        {D::kInMin, DlgCtl::Edit, "", 8, 40, 40, 12, WS_TABSTOP},
        {2723, DlgCtl::Static, ru ? "Цвет" : "Color", 92, 42, 30, 8},
        {D::kSwatch, DlgCtl::Frame, "", 124, 40, 30, 12},
        {D::kInMax, DlgCtl::Edit, "", 202, 40, 40, 12, WS_TABSTOP},
        {2731, DlgCtl::Static, ru ? "Интервал палитры" : "Palette interval", 8, 58, 120, 8},
        {D::kPaletteStrip, DlgCtl::Frame, "", 8, 78, 234, 14},
        {2726, DlgCtl::Static, ru ? "Выходная гистограмма" : "Output histogram", 80, 106, 100, 8},
        {D::kOutMin, DlgCtl::Edit, "", 8, 104, 40, 12, WS_TABSTOP},
        {D::kOutMax, DlgCtl::Edit, "", 202, 104, 40, 12, WS_TABSTOP},
        {D::kMinButton, DlgCtl::Button, ru ? "мин" : "min", 8, 122, 26, 12, WS_TABSTOP},
        {D::kIntervalMin, DlgCtl::Edit, "", 38, 122, 40, 12, WS_TABSTOP},
        {D::kMaxButton, DlgCtl::Button, ru ? "макс" : "max", 172, 122, 26, 12, WS_TABSTOP},
        {D::kIntervalMax, DlgCtl::Edit, "", 202, 122, 40, 12, WS_TABSTOP},
        {2730, DlgCtl::Static, ru ? "Палитра" : "Palette", 8, 142, 40, 8},
        {D::kSchemes, DlgCtl::DropList, "", 50, 140, 96, 90, WS_TABSTOP | WS_VSCROLL},
        {2736, DlgCtl::Static, ru ? "Градаций" : "Bins number", 150, 142, 50, 8},
        {D::kBins, DlgCtl::Edit, "", 202, 140, 40, 12, WS_TABSTOP},
        {D::kUpdate, DlgCtl::Button, ru ? "Обновить" : "Update", 8, 158, 56, 14, WS_TABSTOP},
        {D::kLoad, DlgCtl::Button, ru ? "Загрузить" : "Load", 70, 158, 56, 14, WS_TABSTOP},
        {D::kSave, DlgCtl::Button, ru ? "Сохранить" : "Save", 132, 158, 56, 14, WS_TABSTOP},
        {IDOK, DlgCtl::Button, ru ? "Применить" : "Apply", 124, 178, 56, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, ru ? "Отменить" : "Cancel", 186, 178, 56, 14, WS_TABSTOP},
    };
    return t;
}

const DlgTemplate* Template() {
    static const DlgTemplate en = MakeTemplate(false), ru = MakeTemplate(true);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

// The position in this array is the marker's index in m_markers, and the kMark values index the
// same order: 0 and 1 input, 2 and 3 output, 4 and 5 interval, with the lower bound first.
// OnPaint, DragTo and SendPalette depend on this order.
const int kEdits[6] = {C3DPaletteExDlg::kInMin,  C3DPaletteExDlg::kInMax,
                       C3DPaletteExDlg::kOutMin, C3DPaletteExDlg::kOutMax,
                       C3DPaletteExDlg::kIntervalMin, C3DPaletteExDlg::kIntervalMax};

int Clamp255(int v) {
    return std::clamp(v, 0, 255);
}

COLORREF Gdi(Colour c) {
    return static_cast<COLORREF>(c);  // both 0x00BBGGRR
}

// Cuts at the last separator of either kind: "pal/a.pal" gives "pal". A bare file name gives an
// empty string.
std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

// The view may be null; the dialog then works on its own tables and sends nothing.
C3DPaletteExDlg::C3DPaletteExDlg(CWnd* parent, lib3d::View* view)
    : CDialog(Template(), parent), m_view(view) {}

// A tie goes to the upper marker: between 10 and 20, the value 15 picks 20. When both stand on one
// value, say 100, a click at 90 picks the lower and one at 100 or 110 the upper, so a joined pair
// can be pulled apart in either direction.
bool C3DPaletteExDlg::NearerIsLower(int v, int lo, int hi) {
    return std::abs(v - lo) < std::abs(v - hi) || (lo == hi && v < lo);
}

BOOL C3DPaletteExDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const auto rectOf = [this](int id) {
        CRect r;
        GetDlgItem(id)->GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    };
    m_inputOuter = rectOf(kInputStrip);
    m_paletteOuter = rectOf(kPaletteStrip);
    m_swatch = rectOf(kSwatch);
    m_inputStrip = m_inputOuter;
    // Leaves two pixels on each side for the sunken border that OnPaint draws.
    m_inputStrip.DeflateRect(2, 2);
    m_paletteStrip = m_paletteOuter;
    m_paletteStrip.DeflateRect(2, 2);
    for (int id : {kInputStrip, kPaletteStrip, kSwatch}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    // Levels per pixel, over the width without one pixel at each end. A frame 514 pixels wide
    // gives 0.5, so level 100 lies 200 pixels right of m_x0.
    m_scale = 256.0 / (m_inputOuter.Width() - 2);
    m_x0 = m_inputOuter.left + 1;
    // The first six must stay in marker order, because spin i takes its start value from marker i.
    // The seventh is the bin count, whose range starts at 1.
    const int spinEdits[7] = {kInMin, kInMax, kOutMin, kOutMax, kIntervalMin, kIntervalMax, kBins};
    // SetPos writes the number into the buddy edit, and the resulting EN_CHANGE must not count as
    // typing.
    m_echo = true;
    for (int i = 0; i < 7; ++i) {
        CSpinButtonCtrl32& spin = m_spins[static_cast<size_t>(i)];
        spin.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS,
                    CRect(0, 0, 10, 10), this, static_cast<UINT>(spinEdits[i] + 200));
        spin.SetBuddy(GetDlgItem(spinEdits[i]));
        spin.SetRange32(i == 6 ? 1 : 0, 255);
        spin.SetPos(i < 6 ? m_markers[static_cast<size_t>(i)] : 255);
    }
    m_echo = false;
    for (int k = 0; k < kSchemeCount; ++k)
        Schemes().AddString(GetResourceString(kSchemeNameIds[static_cast<size_t>(k)]));
    Schemes().SetCurSel(kSchemeGrey);
    // Show selects m_saved.schemeIndex in the list, so this value replaces the grey selection once
    // the window is shown.
    m_saved.schemeIndex = m_working.schemeIndex = kSchemeConstant;
    return TRUE;
}

int C3DPaletteExDlg::ValueX(int value) const {
    return m_x0 + static_cast<int>(value / m_scale);
}

// Reverses ValueX, apart from rounding, but does not clamp: a point left of the strip gives a
// negative level and one to the right more than 255. Callers limit the result before storing it.
int C3DPaletteExDlg::ValueAt(int x) const {
    return static_cast<int>((x - m_x0) * m_scale);
}

// Gives the marker rows, 8 pixels high: 0 below the input strip, 1 below the palette strip, 2
// above the palette strip. Hit testing and painting both take them from here, so they stay in
// step.
CRect C3DPaletteExDlg::Row(int row) const {
    switch (row) {
        case 0: return CRect(m_inputOuter.left + 1, m_inputOuter.bottom + 1, m_inputOuter.right - 1, m_inputOuter.bottom + 9);
        case 1: return CRect(m_paletteOuter.left + 1, m_paletteOuter.bottom + 1, m_paletteOuter.right - 1, m_paletteOuter.bottom + 9);
        default: return CRect(m_paletteOuter.left + 1, m_paletteOuter.top - 8, m_paletteOuter.right - 1, m_paletteOuter.top);
    }
}

void C3DPaletteExDlg::Show() {
    if (m_view) {
        // Takes the view's present palette as the saved output, which is what Hide gives back
        // after a cancelled edit. Entries the view does not supply become 0.
        const std::vector<unsigned long> p = m_view->get_palette();
        for (size_t i = 0; i < 256; ++i) m_saved.output[i] = i < p.size() ? Colour(p[i]) : 0;
    }
    m_markers = {m_saved.inMin, m_saved.inMax, m_saved.outMin, m_saved.outMax,
                 m_saved.intervalMin, m_saved.intervalMax};
    m_echo = true;
    for (int m = 0; m < 6; ++m) WriteEdit(m);
    SetDlgItemText(kBins, std::to_string(m_saved.binCount).c_str());
    m_echo = false;
    Schemes().SetCurSel(std::clamp(m_saved.schemeIndex, 0, kSchemeCount - 1));
    ShowWindow(SW_SHOW);
    Invalidate(FALSE);
    m_changed = false;
}

void C3DPaletteExDlg::Hide() {
    // m_changed tells whether SendPalette has run since Show. If it has not, the view still has
    // its own palette and is left alone.
    if (m_changed) {
        m_changed = false;
        if (m_view) m_view->set_palette(std::vector<unsigned long>(m_saved.output.begin(), m_saved.output.end()));
    }
    ShowWindow(SW_HIDE);
}

void C3DPaletteExDlg::OnOK() {
    // Must come before Hide, which sends m_saved.output; in the other order the view would go back
    // to the old palette.
    m_saved = m_working;
    Hide();
}

void C3DPaletteExDlg::OnCancel() {
    // Whatever was changed, the working state goes back to the saved one (and Hide gives
    // the view the saved palette when something was sent).
    m_working = m_saved;
    Hide();
}

void C3DPaletteExDlg::SendPalette() {
    ApplyPalette(m_working, m_markers[0], m_markers[1], m_markers[2], m_markers[3], m_markers[4],
                 m_markers[5]);
    m_changed = true;
    if (m_view) m_view->set_palette(std::vector<unsigned long>(m_working.output.begin(), m_working.output.end()));
}

void C3DPaletteExDlg::WriteEdit(int marker) {
    SetDlgItemText(kEdits[marker], std::to_string(m_markers[static_cast<size_t>(marker)]).c_str());
}

void C3DPaletteExDlg::MoveMarker(int marker, int value) {
    int& m = m_markers[static_cast<size_t>(marker)];
    // An unchanged value ends here, so writing an edit or jittering the mouse causes no repaint
    // and no new palette.
    if (m == value) return;
    m = value;
    // When the change comes from typing, m_echo is already set and the edit is left as typed:
    // "300" stays visible while the marker becomes 255.
    if (!m_echo) {
        m_echo = true;
        WriteEdit(marker);
        m_echo = false;
    }
    Invalidate(FALSE);
    // Input and output markers reach the view at once. An interval marker just asks for a repaint;
    // Update sends the new interval.
    if (marker <= kMarkOutMax) SendPalette();
}

void C3DPaletteExDlg::OnEditChange(int id) {
    if (m_echo) return;
    // The id must be one of the six, as OnCommand checks before calling; any other would give
    // index 6, past the end of the markers.
    const int marker = static_cast<int>(std::find(kEdits, kEdits + 6, id) - kEdits);
    CString text;
    GetDlgItemText(id, text);
    m_echo = true;
    // Text without a leading number reads as 0, so clearing the edit moves the marker to 0.
    MoveMarker(marker, Clamp255(std::atoi(text.GetString())));
    m_echo = false;
}

void C3DPaletteExDlg::Update() {
    CString bins;
    GetDlgItemText(kBins, bins);
    // The same rebuild runs in OnPaint; the difference here is that the result is sent to the
    // view.
    RebuildScheme(m_working, Schemes().GetCurSel(), std::atoi(bins.GetString()), m_markers[4],
                  m_markers[5], m_current);
    Invalidate(FALSE);
    SendPalette();
}

void C3DPaletteExDlg::PaintEntry(int value) {
    const int v = Clamp255(value);
    // Dragging within one entry would otherwise send the same palette on every mouse move.
    if (m_working.scheme[static_cast<size_t>(v)] == m_current) return;
    m_working.scheme[static_cast<size_t>(v)] = m_current;
    InvalidateRect(&m_paletteStrip, FALSE);
    SendPalette();
}

bool C3DPaletteExDlg::LoadFile(const std::string& path) {
    const auto data = LoadPaletteFile(path);
    // Nothing has been changed yet, so a file that does not parse leaves the current palette as it
    // was.
    if (!data) return false;
    m_working.inMin = m_markers[0] = Clamp255(data->inMin);
    m_working.inMax = m_markers[1] = Clamp255(data->inMax);
    m_working.outMin = m_markers[2] = Clamp255(data->outMin);
    m_working.outMax = m_markers[3] = Clamp255(data->outMax);
    m_echo = true;
    // Just the four input and output edits: the file holds no interval, so markers 4 and 5 keep
    // their values.
    for (int m = 0; m < 4; ++m) WriteEdit(m);
    m_echo = false;
    m_working.scheme = data->table;
    Invalidate(FALSE);
    SendPalette();
    return true;
}

// Stores the scheme table, not the output table, with the levels beside it. LoadFile puts both
// back and lets SendPalette work out the output again.
bool C3DPaletteExDlg::SaveFile(const std::string& path) {
    return SavePaletteFile(path, m_markers[0], m_markers[1], m_markers[2], m_markers[3],
                           m_working.scheme);
}

BOOL C3DPaletteExDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == EN_CHANGE && std::find(kEdits, kEdits + 6, id) != kEdits + 6) {
        OnEditChange(id);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
            case kUpdate: Update(); return TRUE;
            case kMinButton: PaintEntry(m_markers[4]); return TRUE;
            case kMaxButton: PaintEntry(m_markers[5]); return TRUE;
            case kLoad:
            case kSave: {
                const std::string filter =
                    std::string(GetResourceString(273).GetString()) + " (*.pal)|*.pal||";
                const bool load = id == kLoad;
                CFileDialog dlg(load, "pal", nullptr,
                                OFN_HIDEREADONLY | (load ? 0 : OFN_OVERWRITEPROMPT), filter.c_str(), this);
                // Has to stay alive until DoModal returns, since lpstrInitialDir points into its
                // buffer.
                const CString folder = GetLastDir(kPaletteKey);
                dlg.m_ofn.lpstrInitialDir = folder.GetString();
                if (dlg.DoModal() != IDOK) return TRUE;
                const std::string path = dlg.GetPathName().GetString();
                // The folder is remembered as soon as a file is chosen, whether or not loading or
                // saving it succeeds.
                SetLastDir(FolderOf(path).c_str(), kPaletteKey);
                if (load)
                    LoadFile(path);
                else if (!SaveFile(path))  // "Error of file writing !"
                    RMessageBox(this, (GetResourceString(208) + "\n" + path.c_str()).GetString(),
                                nullptr, MB_OK | MB_ICONERROR);
                return TRUE;
            }
            default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT C3DPaletteExDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialog::WindowProc(message, wParam, lParam);
}

void C3DPaletteExDlg::OnLButtonDown(UINT, CPoint p) {
    const int v = ValueAt(p.x);
    const CRect in = Row(0), out = Row(1), interval = Row(2);
    const auto inX = [&](const CRect& r) { return p.x >= r.left - 6 && p.x <= r.right + 6; };
    // Markers can be grabbed up to 6 pixels outside their row. The output row has no such margin
    // above it and the interval row none below, because the palette strip lies there and needs
    // those clicks itself.
    if (p.y >= in.top - 6 && p.y <= in.bottom + 6) {
        if (!inX(in)) return;
        m_dragMarker = NearerIsLower(v, m_markers[0], m_markers[1]) ? kMarkInMin : kMarkInMax;
        m_drag = Drag::input;
    } else if (p.y >= out.top && p.y <= out.bottom + 6) {
        if (!inX(out)) return;
        m_dragMarker = NearerIsLower(Clamp255(v), m_markers[2], m_markers[3]) ? kMarkOutMin : kMarkOutMax;
        m_drag = Drag::output;
    } else if (p.y >= interval.top - 6 && p.y <= interval.bottom) {
        if (!inX(interval)) return;
        m_dragMarker = NearerIsLower(v, m_markers[4], m_markers[5]) ? kMarkIntMin : kMarkIntMax;
        m_drag = Drag::interval;
    } else if (m_paletteOuter.PtInRect(p)) {
        m_drag = Drag::strip;
        PaintEntry(Clamp255(v));
        SetCapture();
        // PaintEntry has already done the work of the first point, so the DragTo below is skipped.
        return;
    } else if (m_swatch.PtInRect(p)) {
        CColorDialog dlg(Gdi(m_current), CC_FULLOPEN | CC_RGBINIT, this);
        if (dlg.DoModal() == IDOK) {
            m_current = dlg.GetColor() & 0xFFFFFF;
            InvalidateRect(&m_swatch, FALSE);
        }
        return;
    } else {
        return;
    }
    // Moves the marker to the click at once, before any mouse move. m_drag and m_dragMarker must
    // be set by then, because DragTo chooses by them. The capture keeps moves and the button
    // release coming when the pointer leaves the window.
    DragTo(p);
    SetCapture();
}

void C3DPaletteExDlg::DragTo(CPoint p) {
    const int v = ValueAt(p.x);
    switch (m_drag) {
        case Drag::input:
        case Drag::interval: {
            const int lower = m_drag == Drag::input ? kMarkInMin : kMarkIntMin;
            // The two bounds stop at each other: with 40 and 200, dragging the lower one to 230
            // leaves it at 200.
            if (m_dragMarker == lower)
                MoveMarker(lower, std::min(std::max(v, 0), m_markers[static_cast<size_t>(lower + 1)]));
            else
                MoveMarker(lower + 1, std::min(std::max(v, m_markers[static_cast<size_t>(lower)]), 255));
            break;
        }
        // The output bounds are held to 0 to 255 but may pass each other.
        case Drag::output: MoveMarker(m_dragMarker, Clamp255(v)); break;
        case Drag::strip: PaintEntry(Clamp255(v)); break;
        case Drag::none: break;
    }
}

void C3DPaletteExDlg::OnMouseMove(UINT, CPoint p) {
    if (m_drag != Drag::none) {
        DragTo(p);
        return;
    }
    // Without a drag the pointer is an I-beam over the palette strip.
    plat::ui::SetWindowCursor(this, m_paletteOuter.PtInRect(p) ? plat::ui::CursorShape::IBeam
                                                                : plat::ui::CursorShape::Arrow);
}

void C3DPaletteExDlg::OnLButtonUp(UINT, CPoint) {
    // A click that started no drag, such as one on the swatch, ends here.
    if (m_drag == Drag::none) return;
    m_drag = Drag::none;
    m_dragMarker = -1;
    // Asks first who has the capture, so that another window's is not released.
    if (GetCapture() == this) ::ReleaseCapture();
}

void C3DPaletteExDlg::OnPaint() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Pens and brushes outlive the DC's selections of them.
    CPen black(PS_SOLID, 1, RGB(0, 0, 0)), shadow(PS_SOLID, 1, RGB(128, 128, 128)),
        highlight(PS_SOLID, 1, RGB(255, 255, 255)), dark(PS_SOLID, 1, RGB(64, 64, 64)),
        facePen(PS_SOLID, 1, face);
    CBrush fill(RGB(0, 0, 0));
    CPaintDC dc(this);
    // Markers: the rows erased, then lower (filled) and upper (outline) of each.
    for (int row = 0; row < 3; ++row) {
        const CRect r = Row(row);
        // A marker reaches 4 pixels left and 3 right of its position, so the erased area is wider
        // than the row; otherwise markers at the ends would leave traces.
        dc.FillSolidRect(r.left - 4, r.top, r.Width() + 9, 8, face);
        for (int k = 0; k < 2; ++k) {
            const int m = 2 * row + k;
            const int x = ValueX(m_markers[static_cast<size_t>(m)]);
            // Rows 0 and 1 lie under their strips and point up, row 2 lies over its strip and
            // points down.
            const bool apexUp = row < 2;
            POINT tri[3];
            if (apexUp)
                tri[0] = {x, r.top}, tri[1] = {x - 4, r.top + 7}, tri[2] = {x + 3, r.top + 7};
            else
                tri[0] = {x, r.top + 7}, tri[1] = {x - 4, r.top}, tri[2] = {x + 3, r.top};
            dc.SelectObject(&black);
            if (k == 0)
                dc.SelectObject(&fill);
            else
                dc.SelectStockObject(NULL_BRUSH);
            dc.Polygon(tri, 3);
        }
    }
    // Every repaint rebuilds the interval from the chosen scheme (and sends nothing).
    CString bins;
    // Done before the strips are drawn, because the palette strip shows the table rebuilt here.
    GetDlgItemText(kBins, bins);
    RebuildScheme(m_working, Schemes().GetCurSel(), std::atoi(bins.GetString()), m_markers[4],
                  m_markers[5], m_current);
    // Strips: 512 columns each, the palette strip from the working scheme table.
    const auto strip = [&](const CRect& s, bool palette) {
        for (int i = 0; i < 512; ++i) {
            // Each level gets two columns of half a level, so i / 2 is the level. Columns narrower
            // than a pixel are still drawn one pixel wide.
            const int x = s.left + static_cast<int>(i * 0.5 / m_scale);
            const int next = s.left + static_cast<int>((i + 1) * 0.5 / m_scale);
            const COLORREF c = palette ? Gdi(m_working.scheme[static_cast<size_t>(i / 2)])
                                       : RGB(i / 2, i / 2, i / 2);
            dc.FillSolidRect(x, s.top, std::max(1, next - x), s.Height(), c);
        }
    };
    strip(m_paletteStrip, true);
    strip(m_inputStrip, false);
    dc.FillSolidRect(&m_swatch, Gdi(m_current));
    // Sunken borders two pixels wide: shadow and dark shadow on top and left, highlight and
    // face on bottom and right.
    const auto edge = [&](const CRect& r, CPen& topLeft, CPen& bottomRight) {
        dc.SelectObject(&topLeft);
        dc.MoveTo(r.left, r.bottom - 1);
        dc.LineTo(r.left, r.top);
        dc.LineTo(r.right - 1, r.top);
        dc.SelectObject(&bottomRight);
        dc.LineTo(r.right - 1, r.bottom - 1);
        dc.LineTo(r.left, r.bottom - 1);
    };
    // A copy, because it is shrunk by one pixel for the inner ring.
    for (CRect r : {m_inputOuter, m_paletteOuter, m_swatch}) {
        edge(r, shadow, highlight);
        r.DeflateRect(1, 1);
        edge(r, dark, facePen);
    }
    // Takes the local pens and brush out of the DC before they are destroyed.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(NULL_BRUSH);
}
