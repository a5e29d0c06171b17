// CToolWinDlg and its Scale, Lighting and Background pages.
#include "reliefgl/tool_window.h"

#include <algorithm>

#include "HelpSystem.h"
#include "LibAllMgr.h"
#include "ReliefStrings.h"
#include "ResourceStrings.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/dc.h"
#include "reliefgl/view.h"

using namespace reliefgl;

namespace {

// Builds the tool window with three tabbed pages that drive one shared view: vertical scale, light
// and background colour. CToolWinDlg creates the pages as its children, centres them over a
// placeholder and shows one at a time. Scale and light changes go to the view as controls move,
// while a typed light direction and a chosen background wait for Apply. Closing hides the window,
// so the pages keep their settings until it is shown again.
enum : unsigned { kStrScale = 2769, kStrLighting = 2770, kStrBackground = 2771 };

bool Ru() {
    return plat::UiLanguage() == plat::kLangRussian;
}

// Without WS_VISIBLE the pages start hidden; ShowPage decides which one appears.
constexpr DWORD kPage = WS_CHILD;

// Apply is disabled here because OnHScroll sends each slider change at once. Controls with id -1
// are ones the code has no need to address.
DlgTemplate ScaleTemplate(bool ru) {
    DlgTemplate t;
    t.cx = 262;
    t.cy = 124;
    t.style = kPage;
    t.fontName = "MS Sans Serif";
    using P = CToolWinDlgOffset;
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Масштаб по Z" : "Scale along Z", 6, 6, 250, 40},
        {P::kSlider, DlgCtl::Slider, "", 14, 20, 234, 18, WS_TABSTOP},
        {P::kApply, DlgCtl::Button, ru ? "Применить" : "Apply", 54, 106, 60, 14, WS_DISABLED},
        {P::kHelp, DlgCtl::Button, ru ? "Помощь" : "Help", 124, 106, 60, 14, WS_TABSTOP},
        {P::kClose, DlgCtl::Button, ru ? "Закрыть" : "Close", 194, 106, 60, 14, WS_TABSTOP},
    };
    return t;
}

// The spin buttons beside the two edits are not in the template; OnInitDialog creates them. Apply
// starts disabled and is enabled once a direction is typed.
DlgTemplate SunTemplate(bool ru) {
    DlgTemplate t;
    t.cx = 262;
    t.cy = 124;
    t.style = kPage;
    t.fontName = "MS Sans Serif";
    using P = CToolWinDlgSun;
    t.items = {
        {P::kDial, DlgCtl::Frame, "", 6, 6, 96, 96},
        {-1, DlgCtl::Static, ru ? "Азимут" : "Azimuth", 108, 8, 46, 8},
        {P::kAzimuthEdit, DlgCtl::Edit, "", 156, 6, 36, 12, WS_TABSTOP},
        {P::kAzimuthSlider, DlgCtl::Slider, "", 196, 5, 60, 14, WS_TABSTOP},
        {-1, DlgCtl::Static, ru ? "Угол места" : "Elevation", 108, 24, 46, 8},
        {P::kZenithEdit, DlgCtl::Edit, "", 156, 22, 36, 12, WS_TABSTOP},
        {P::kZenithSlider, DlgCtl::Slider, "", 196, 21, 60, 14, WS_TABSTOP},
        {-1, DlgCtl::Static, ru ? "Рассеянный свет" : "Ambient light", 108, 40, 148, 8},
        {P::kAmbient, DlgCtl::Slider, "", 108, 49, 148, 12, WS_TABSTOP},
        {-1, DlgCtl::Static, ru ? "Диффузный свет" : "Diffuse light", 108, 62, 148, 8},
        {P::kDiffuse, DlgCtl::Slider, "", 108, 71, 148, 12, WS_TABSTOP},
        {-1, DlgCtl::Static, ru ? "Зеркальный свет" : "Specular light", 108, 84, 148, 8},
        {P::kSpecular, DlgCtl::Slider, "", 108, 93, 148, 12, WS_TABSTOP},
        {P::kApply, DlgCtl::Button, ru ? "Применить" : "Apply", 54, 108, 60, 14,
         WS_TABSTOP | WS_DISABLED},
        {P::kHelp, DlgCtl::Button, ru ? "Помощь" : "Help", 124, 108, 60, 14, WS_TABSTOP},
        {P::kClose, DlgCtl::Button, ru ? "Закрыть" : "Close", 194, 108, 60, 14, WS_TABSTOP},
    };
    return t;
}

// Apply is enabled from the start here, as it is the one way a chosen colour reaches the view.
DlgTemplate BackgroundTemplate(bool ru) {
    DlgTemplate t;
    t.cx = 262;
    t.cy = 124;
    t.style = kPage;
    t.fontName = "MS Sans Serif";
    using P = CToolWinDlgBcGr;
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Цвет фона" : "Background colour", 6, 6, 250, 36},
        {P::kSwatch, DlgCtl::Frame, "", 16, 20, 28, 12},
        {P::kChoose, DlgCtl::Button, ">>", 50, 19, 24, 14, WS_TABSTOP},
        {P::kApply, DlgCtl::Button, ru ? "Применить" : "Apply", 54, 108, 60, 14, WS_TABSTOP},
        {P::kHelp, DlgCtl::Button, ru ? "Помощь" : "Help", 124, 108, 60, 14, WS_TABSTOP},
        {P::kClose, DlgCtl::Button, ru ? "Закрыть" : "Close", 194, 108, 60, 14, WS_TABSTOP},
    };
    return t;
}

DlgTemplate WindowTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Инструменты" : "Tools";
    t.cx = 283;
    t.cy = 148;
    t.fontName = "MS Sans Serif";
    // The second item is a placeholder: its rectangle tells OnInitDialog where to put the pages,
    // and it is then hidden.
    t.items = {
        {CToolWinDlg::kTabs, DlgCtl::TabCtrl, "", 4, 4, 275, 140},
        {CToolWinDlg::kPlace, DlgCtl::Frame, "", 4, 16, 275, 128},
    };
    return t;
}

template <DlgTemplate (*Make)(bool)>
const DlgTemplate* Template() {
    // Both language versions are built on first use and live until the program ends, so the
    // pointer given to a dialog stays valid. The language is asked on each call, so a change
    // affects dialogs constructed later.
    static const DlgTemplate en = Make(false), ru = Make(true);
    return Ru() ? &ru : &en;
}

void OpenHelp(const std::string& page) {
    ShowHelpPage(page);
}

// Stores the path for the later click and enables the button by whether the file exists at this
// moment. The check is not repeated while the page lives.
void PrepareHelp(CDialog& page, int button, std::string& help) {
    help = ReliefHelpFile();
    page.GetDlgItem(button)->EnableWindow(plat::FileExists(help));
}

// The page's Close: the tool window hides.
void ClosePage(CDialog& page) {
    // The page does not hide itself; the message reaches CToolWinDlg::WindowProc, which hides the
    // whole window.
    if (CWnd* parent = page.GetParent()) parent->SendMessage(WM_TOOLPAGE_CLOSE);
}

}  // namespace

std::string ReliefHelpPage(const char* topic) {
    char dir[4096];
    // The program folder is the fallback when the application directory cannot be obtained.
    std::string folder = GetAppDir(sizeof dir, dir) ? dir : plat::ProgramFolder();
    // Quotation marks are stripped because they cannot be part of a Windows path.
    folder.erase(std::remove(folder.begin(), folder.end(), '"'), folder.end());
    // The language string from this module's own table, "Eng" or "Rus", selects the help version.
    return HelpPagePath(
        topic, GetResourceString(plat::ThisModule(), kStrLanguage).GetString(), folder);
}

std::string ReliefHelpFile() {
    return ReliefHelpPage(help::kViewer3DTools);
}

// ---- Scale -----------------------------------------------------------------------------

CToolWinDlgOffset::CToolWinDlgOffset(lib3d::View* view)
    : CDialog(Template<ScaleTemplate>(), nullptr), m_view(view) {}

BOOL CToolWinDlgOffset::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(kSlider));
    // Positions are hundredths of the scale. Starting at 1 keeps the surface from being flattened
    // to zero height.
    slider->SetRange(1, 100);
    // This sets the slider only; the view gets no scale until the first scroll message.
    slider->SetPos(99);
    PrepareHelp(*this, kHelp, m_help);
    return TRUE;
}

BOOL CToolWinDlgOffset::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == kClose) return ClosePage(*this), TRUE;
        if (LOWORD(wParam) == kHelp) return OpenHelp(m_help), TRUE;
        // The click is consumed without action because the scale has already been sent.
        if (LOWORD(wParam) == kApply) return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CToolWinDlgOffset::OnHScroll(UINT, UINT, CWnd*) {
    // The position is read from the control, so the same code serves dragging, keys and clicks on
    // the track. Position 45 gives a scale of 0.45.
    const int pos = static_cast<CSliderCtrl*>(GetDlgItem(kSlider))->GetPos();
    if (m_view) m_view->set_scaleZ(static_cast<float>(pos) / 100.0f);
}

// ---- Lighting --------------------------------------------------------------------------

CToolWinDlgSun::CToolWinDlgSun(lib3d::View* view)
    : CDialog(Template<SunTemplate>(), nullptr), m_view(view) {}

BOOL CToolWinDlgSun::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect dial;
    GetDlgItem(kDial)->GetWindowRect(&dial);
    // The dial is kept in client coordinates, the same ones that mouse messages and painting use.
    ScreenToClient(&dial);
    m_geometry = MakeDialGeometry(dial.left, dial.top, dial.right, dial.bottom);
    // Setting the spins rewrites their edits, which raises EN_CHANGE. The flag makes OnCommand
    // ignore those echoes while the controls are still being set up.
    m_suppress = true;
    // Each entry pairs a spin with its edit's id and its upper limit: 360 for azimuth, 90 for
    // zenith.
    const std::pair<CSpinButtonCtrl32*, std::pair<int, int>> spins[] = {
        {&m_azimuth, {kAzimuthEdit, 360}}, {&m_zenith, {kZenithEdit, 90}}};
    for (const auto& [spin, range] : spins) {
        spin->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ALIGNRIGHT | UDS_SETBUDDYINT |
                         UDS_ARROWKEYS,
                     CRect(0, 0, 10, 10), this, static_cast<UINT>(range.first + 100));
        // The buddy is attached before the position is set, so that UDS_SETBUDDYINT writes the 0
        // into the edit.
        spin->SetBuddy(GetDlgItem(range.first));
        spin->SetRange32(0, range.second);
        spin->SetPos(0);
    }
    Slider(kAzimuthSlider).SetRange(0, 360);
    Slider(kZenithSlider).SetRange(0, 90);
    // Starting intensities in percent of the slider range. They are not sent to the view here;
    // that happens with the first ApplyLight.
    const std::pair<int, int> intensities[] = {{kAmbient, 30}, {kDiffuse, 70}, {kSpecular, 20}};
    for (const auto& [id, pos] : intensities) {
        Slider(id).SetRange(0, 100);
        Slider(id).SetPos(pos);
    }
    Slider(kAzimuthSlider).SetPos(0);
    Slider(kZenithSlider).SetPos(0);
    m_suppress = false;
    PrepareHelp(*this, kHelp, m_help);
    return TRUE;
}

void CToolWinDlgSun::ApplyLight() {
    // What the page shows is now the view's light: nothing waits for Apply.
    if (CWnd* apply = GetDlgItem(kApply)) apply->EnableWindow(FALSE);
    LightParams light;
    // Direction is read from the spins and not from the sliders, because the spins are the common
    // target of typing, dragging and scrolling.
    light.azimuth = m_azimuth.GetPos();
    light.zenith = m_zenith.GetPos();
    light.ambient = Slider(kAmbient).GetPos();
    light.diffuse = Slider(kDiffuse).GetPos();
    light.specular = Slider(kSpecular).GetPos();
    // The structure lives on the stack, so the pointer is good for the duration of this call only.
    if (m_view) m_view->set_lightPos(&light);
}

void CToolWinDlgSun::MoveMarker() {
    int x = 0, y = 0;
    DialMarker(m_geometry, m_azimuth.GetPos(), m_zenith.GetPos(), x, y);
    m_marker = CPoint(x, y);
    CRect dial(m_geometry.left, m_geometry.top, m_geometry.right, m_geometry.bottom);
    // No background erase is requested, since OnPaint fills the whole dial itself; erasing first
    // would add flicker.
    InvalidateRect(&dial, FALSE);
}

// Moves all direction controls to the clicked point but leaves the view alone; callers that want
// the light changed call ApplyLight afterwards.
void CToolWinDlgSun::PointToDirection(CPoint point) {
    const Direction d = DialDirection(m_geometry, point.x, point.y);
    m_suppress = true;
    m_zenith.SetPos(d.zenith);
    m_azimuth.SetPos(d.azimuth);
    // The sliders copy what the spins report, so both show the same value after the spins have
    // applied their limits.
    Slider(kZenithSlider).SetPos(m_zenith.GetPos());
    Slider(kAzimuthSlider).SetPos(m_azimuth.GetPos());
    MoveMarker();
    m_suppress = false;
}

void CToolWinDlgSun::OnLButtonDown(UINT, CPoint point) {
    const DialGeometry& g = m_geometry;
    // Presses outside the dial are ignored, edges included in the dial. A press moves the marker,
    // and the light follows on the next move or on release.
    if (point.x < g.left || point.x > g.right || point.y < g.top || point.y > g.bottom) return;
    PointToDirection(point);
    m_drag = true;
    // Capture keeps move and release messages coming when the pointer leaves the page, so a drag
    // cannot miss its end.
    SetCapture();
}

void CToolWinDlgSun::OnMouseMove(UINT, CPoint point) {
    // The light follows the pointer only while the button is held on the dial.
    if (!m_drag) return;
    PointToDirection(point);
    ApplyLight();
}

void CToolWinDlgSun::OnLButtonUp(UINT, CPoint point) {
    if (!m_drag) return;
    m_drag = false;
    // Capture is released only if this page still holds it, since another window may have taken it
    // meanwhile.
    if (GetCapture() == this) ::ReleaseCapture();
    PointToDirection(point);
    ApplyLight();
}

void CToolWinDlgSun::OnHScroll(UINT code, UINT, CWnd* scrollBar) {
    // This code comes when a dragged thumb is let go and is followed by SB_ENDSCROLL, which does
    // the final update.
    if (code == SB_THUMBPOSITION) return;
    const int id = scrollBar ? scrollBar->GetDlgCtrlID() : 0;
    // Direction sliders must first pass their position to the spin, as ApplyLight reads the spins.
    // Intensity sliders skip this and are read directly.
    if ((id == kAzimuthSlider || id == kZenithSlider) &&
        (code == SB_THUMBTRACK || code == SB_ENDSCROLL)) {
        m_suppress = true;
        (id == kAzimuthSlider ? m_azimuth : m_zenith).SetPos(Slider(id).GetPos());
        MoveMarker();
        m_suppress = false;
    }
    ApplyLight();
}

BOOL CToolWinDlgSun::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if ((id == kAzimuthEdit || id == kZenithEdit) && code == EN_CHANGE) {
        // A change caused by the page's own SetPos calls ends here; treating it as typing would
        // enable Apply and update the controls again.
        if (m_suppress) return TRUE;
        m_suppress = true;
        CSpinButtonCtrl32& spin = id == kAzimuthEdit ? m_azimuth : m_zenith;
        // The spin clamps the typed number and rewrites the edit.
        const int pos = spin.GetPos();
        spin.SetPos(pos);
        Slider(id == kAzimuthEdit ? kAzimuthSlider : kZenithSlider).SetPos(pos);
        MoveMarker();
        m_suppress = false;
        // A typed direction waits for Apply (or the next slider message).
        GetDlgItem(kApply)->EnableWindow(TRUE);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        if (id == kClose) return ClosePage(*this), TRUE;
        if (id == kHelp) return OpenHelp(m_help), TRUE;
        // ApplyLight also disables the button again until the next typed change.
        if (id == kApply) return ApplyLight(), TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CToolWinDlgSun::OnPaint() {
    // Pens and brushes outlive the DC's selections of them.
    CPen black(PS_SOLID, 1, RGB(0, 0, 0)), red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush white(RGB(255, 255, 255));
    CPaintDC dc(this);
    const DialGeometry& g = m_geometry;
    // Covers the whole dial, including the old marker, which MoveMarker relies on when it
    // invalidates without erasing.
    dc.FillSolidRect(g.left, g.top, g.right - g.left, g.bottom - g.top, RGB(255, 255, 255));
    dc.SelectObject(&black);
    dc.SelectObject(&white);
    // The rings go from the outside in, each inset by another 30 scaled units. Because they are
    // filled with white, the reverse order would paint over the inner ones.
    for (int ring = 0; ring < 3; ++ring) {
        const int ix = static_cast<int>(30 * ring * g.sx), iy = static_cast<int>(30 * ring * g.sy);
        dc.Ellipse(g.x0 + ix, g.y0 + iy, g.x1 - ix, g.y1 - iy);
    }
    int x = 0, y = 0;
    DialMarker(g, m_azimuth.GetPos(), m_zenith.GetPos(), x, y);
    m_marker = CPoint(x, y);
    // DialMarker's result is relative to the dial's corner, so the corner is added for drawing,
    // while m_marker keeps the relative point.
    x += g.left;
    y += g.top;
    dc.SelectObject(&red);
    // A hollow brush lets the rings show through the marker.
    dc.SelectStockObject(NULL_BRUSH);
    // GDI leaves out the right and bottom edges of the box, so + 8 balances the - 7.
    dc.Ellipse(x - 7, y - 7, x + 8, y + 8);
    // Four short ticks run from the circle at distance 7 inward to distance 4, leaving the centre
    // open.
    const int ticks[4][4] = {{-7, 0, -4, 0}, {0, -7, 0, -4}, {7, 0, 4, 0}, {0, 7, 0, 4}};
    for (const auto& t : ticks) {
        dc.MoveTo(x + t[0], y + t[1]);
        dc.LineTo(x + t[2], y + t[3]);
    }
    // Selecting stock objects takes the local pen and brush out of the DC before they are
    // destroyed.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(NULL_BRUSH);
}

// ---- Background ------------------------------------------------------------------------

int& CToolWinDlgBcGr::CustomSlot() {
    // One counter is shared by all instances of the page and runs through the slots 0 to 15.
    static int slot = 0;
    return slot;
}

CToolWinDlgBcGr::CToolWinDlgBcGr(lib3d::View* view)
    : CDialog(Template<BackgroundTemplate>(), nullptr), m_view(view) {
    // Unused custom colour slots show as white.
    m_custom.fill(0xFFFFFF);
}

BOOL CToolWinDlgBcGr::OnInitDialog() {
    CDialog::OnInitDialog();
    PrepareHelp(*this, kHelp, m_help);
    return TRUE;
}

BOOL CToolWinDlgBcGr::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case kChoose: {
                int& slot = CustomSlot();
                // The present colour is put into the custom colours before the dialog opens, so it
                // can be picked again later. This happens even if the dialog is then cancelled.
                // After slot 15 the counter returns to 0 and the oldest entry is overwritten.
                m_custom[static_cast<size_t>(slot)] = m_colour;
                slot = (slot + 1) % 16;
                CColorDialog dlg(m_colour, CC_FULLOPEN | CC_RGBINIT, this);
                dlg.SetCustomColors(m_custom.data());
                if (dlg.DoModal() == IDOK) {
                    // OK changes the stored colour and the swatch; the view keeps its old
                    // background until Apply.
                    m_colour = dlg.GetColor();
                    Invalidate(FALSE);
                }
                return TRUE;
            }
            case kApply:
                if (m_view) m_view->set_bgColor(m_colour);
                return TRUE;
            case kClose: ClosePage(*this); return TRUE;
            case kHelp: OpenHelp(m_help); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CToolWinDlgBcGr::OnPaint() {
    CPaintDC dc(this);
    CRect swatch;
    GetDlgItem(kSwatch)->GetWindowRect(&swatch);
    ScreenToClient(&swatch);
    // Filling black first and then a rectangle smaller by one pixel on each side leaves a thin
    // black frame around the colour.
    dc.FillSolidRect(&swatch, RGB(0, 0, 0));
    swatch.DeflateRect(1, 1);
    dc.FillSolidRect(&swatch, m_colour);
}

// ---- The window ------------------------------------------------------------------------

CToolWinDlg::CToolWinDlg(CWnd* parent, lib3d::View* view)
    : CDialog(Template<WindowTemplate>(), parent), m_view(view) {}

CToolWinDlg::~CToolWinDlg() = default;

// Returns null for an index outside 0 to 2, and also before OnInitDialog has created the pages.
CDialog* CToolWinDlg::Page(int i) {
    switch (i) {
        case 0: return m_scale.get();
        case 1: return m_sun.get();
        case 2: return m_background.get();
        default: return nullptr;
    }
}

BOOL CToolWinDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(kTabs));
    // The order of the titles must match the indices in Page, since the selected tab number is
    // used directly as the page number.
    const unsigned titles[] = {kStrScale, kStrLighting, kStrBackground};
    for (int i = 0; i < 3; ++i)
        tabs->InsertItem(i, GetResourceString(plat::ThisModule(), static_cast<int>(titles[i])));
    m_scale = std::make_unique<CToolWinDlgOffset>(m_view);
    m_sun = std::make_unique<CToolWinDlgSun>(m_view);
    m_background = std::make_unique<CToolWinDlgBcGr>(m_view);
    CRect place;
    // The placeholder is measured in screen coordinates and converted, because child windows are
    // positioned in the parent's client area.
    GetDlgItem(kPlace)->GetWindowRect(&place);
    ScreenToClient(&place);
    GetDlgItem(kPlace)->ShowWindow(SW_HIDE);
    for (int i = 0; i < 3; ++i) {
        CDialog* page = Page(i);
        // Making this window the parent is what lets ClosePage reach it through GetParent.
        page->Create(this);
        CRect r;
        page->GetClientRect(&r);
        // Half of the spare room goes on each side: a place 300 wide and a page 262 wide give an
        // offset of 19.
        page->SetWindowPos(nullptr, place.left + (place.Width() - r.Width()) / 2,
                           place.top + (place.Height() - r.Height()) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowPage(0);
    return TRUE;
}

void CToolWinDlg::ShowPage(int page) {
    for (int i = 0; i < 3; ++i)
        if (CDialog* p = Page(i)) p->ShowWindow(i == page ? SW_SHOW : SW_HIDE);
    auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(kTabs));
    // The tab is set only when it differs, as in the initial call; after a click it already
    // matches.
    if (tabs->GetCurSel() != page) tabs->SetCurSel(page);
}

BOOL CToolWinDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // A click can raise both notifications. Handling both is harmless because showing the same
    // page twice changes nothing.
    if (hdr && static_cast<int>(hdr->idFrom) == kTabs &&
        (hdr->code == TCN_SELCHANGE || hdr->code == NM_CLICK)) {
        ShowPage(static_cast<CTabCtrl*>(GetDlgItem(kTabs))->GetCurSel());
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Answers the message that ClosePage sends from a page; everything else goes to the base class.
LRESULT CToolWinDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TOOLPAGE_CLOSE) {
        ShowWindow(SW_HIDE);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CToolWinDlg::OnCancel() {
    // The base handler is not called, so cancelling hides the window and does not end the dialog.
    // Pages and their settings remain.
    ShowWindow(SW_HIDE);
}
