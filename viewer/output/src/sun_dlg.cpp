// The sun lighting window.
#include "SunDlg.h"

#include <cstdio>

#include "SpinButtonCtrl32.h"
#include "plat/resources.h"
#include "plat/ui/dc.h"
#include "plat/ui/messages.h"

namespace {

struct Texts {
    const char *caption, *azimuth, *zenith, *height, *close;
};

// The height edit starts at 150, the same value OnInitDialog gives its spin. Labels share the id
// -1 because no code looks them up.
DlgTemplate MakeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 284;
    d.cy = 106;
    d.items = {
        {CSunDlg::IDC_PICTURE, DlgCtl::Custom, "", 4, 4, 96, 96, WS_BORDER},
        {-1, DlgCtl::Static, t.azimuth, 106, 0, 100, 8},
        {CSunDlg::IDC_AZIMUTH, DlgCtl::Edit, "0", 106, 9, 40, 12, ES_NUMBER},
        {CSunDlg::IDC_AZIMUTH_SLIDER, DlgCtl::Slider, "", 152, 8, 128, 14},
        {-1, DlgCtl::Static, t.zenith, 106, 26, 100, 8},
        {CSunDlg::IDC_ELEVATION, DlgCtl::Edit, "0", 106, 35, 40, 12, ES_NUMBER},
        {CSunDlg::IDC_ELEVATION_SLIDER, DlgCtl::Slider, "", 152, 34, 128, 14},
        {-1, DlgCtl::Static, t.height, 106, 64, 80, 10},
        {CSunDlg::IDC_HEIGHT, DlgCtl::Edit, "150", 190, 62, 44, 12},
        {IDCANCEL, DlgCtl::Button, t.close, 226, 88, 54, 14},
    };
    return d;
}

}  // namespace

// Both templates are built once and kept for the life of the program, so the returned pointer
// stays valid. Language 0 selects the interface language.
const DlgTemplate* SunDlgTemplate(int language) {
    static const DlgTemplate english =
        MakeTemplate({"Sun lighting", "Azimuth", "Zenith angle", "Height unit, m", "Close"});
    static const DlgTemplate russian = MakeTemplate(
        {"Солнечное освещение", "Азимут", "Зенитный угол", "Единица высоты, м", "Закрыть"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

// Worked out from the current client area on each call, so painting and mouse hits share one
// geometry. The rectangle is inclusive, hence the -1.
SunSky CSunSkyPicture::Sky() const {
    CRect r;
    GetClientRect(&r);
    return SunSkyFor({0, 0, r.Width() - 1, r.Height() - 1});
}

void CSunSkyPicture::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(0, 0, r.Width(), r.Height(), RGB(255, 255, 255));
    const SunSky s = Sky();
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CGdiObject* oldPen = dc.SelectObject(static_cast<CGdiObject*>(&black));
    // The circle spans 181 units, so shrinking it by 0, 30 and 60 on each side draws rings at
    // about 90, 60 and 30 degrees from the centre. The value called elevation is this distance,
    // which the window labels as the zenith angle.
    for (int shrink : {0, 30, 60}) {
        const int dx = int(shrink * s.sx), dy = int(shrink * s.sy);
        dc.Ellipse(s.circle.left + dx, s.circle.top + dy, s.circle.right - dx, s.circle.bottom - dy);
    }
    const SunPoint p = SunMarkerAt(s, m_dlg.Tool().Azimuth(), m_dlg.Tool().Elevation());
    CPen red(PS_SOLID, 0, RGB(255, 0, 0));
    dc.SelectObject(static_cast<CGdiObject*>(&red));
    // GDI leaves out the right and bottom edges of the bounding box, so +8 balances -7 around the
    // marker's centre.
    dc.Ellipse(p.x - 7, p.y - 7, p.x + 8, p.y + 8);
    // Each row holds the start and end offsets of a short tick that runs inward from the marker's
    // rim.
    const int ticks[4][4] = {{-7, 0, -4, 0}, {0, -7, 0, -4}, {7, 0, 4, 0}, {0, 7, 0, 4}};
    for (const auto& t : ticks) {
        dc.MoveTo(p.x + t[0], p.y + t[1]);
        dc.LineTo(p.x + t[2], p.y + t[3]);
    }
    // The pen selected before black goes back in while both local pens still exist; a pen must not
    // be destroyed while the device context uses it.
    if (oldPen) dc.SelectObject(oldPen);
}

LRESULT CSunSkyPicture::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The short casts keep the sign: during capture the pointer can be left of or above the
    // picture, and 0xFFFB must read as -5, not 65531.
    const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    switch (message) {
    case WM_LBUTTONDOWN:
        m_dlg.PointAt(x, y);
        m_drag = true;
        // Capture keeps the moves and the button release coming here when the pointer leaves the
        // picture during a drag.
        SetCapture();
        return 0;
    case WM_MOUSEMOVE:
        if (m_drag) m_dlg.PointAt(x, y);
        return 0;
    case WM_LBUTTONUP:
        // A release without a press that began in this picture changes nothing.
        if (m_drag) {
            m_drag = false;
            ReleaseCapture();
            m_dlg.PointAt(x, y);
        }
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

CSunDlg::CSunDlg(SunOwner& owner, CWnd* parent)
    : CDialog(SunDlgTemplate(), parent), m_tool(owner) {}

CSunDlg::~CSunDlg() = default;

BOOL CSunDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Filling the controls raises change notifications; the flag keeps OnCommand from treating
    // them as user input until setup is finished.
    m_updating = true;
    GetWindowText(m_caption);
    m_picture.SubclassDlgItem(IDC_PICTURE, this);
    m_azimuthSlider.SubclassDlgItem(IDC_AZIMUTH_SLIDER, this);
    m_elevationSlider.SubclassDlgItem(IDC_ELEVATION_SLIDER, this);
    m_azimuthSlider.SetRange(0, 360);
    m_elevationSlider.SetRange(0, 90);
    const DWORD spinStyle =
        WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
    const struct {
        int buddy, id, hi;
    } spins[] = {{IDC_AZIMUTH, IDC_AZIMUTH_SPIN, 360},
                 {IDC_ELEVATION, IDC_ELEVATION_SPIN, 90},
                 {IDC_HEIGHT, IDC_HEIGHT_SPIN, 100000}};
    for (const auto& s : spins) {
        auto* spin = new CSpinButtonCtrl32;
        spin->Create(spinStyle, RECT{10, 10, 50, 50}, this, s.id);
        spin->SetRange32(0, s.hi);
        // The buddy is attached before SetPos because, with UDS_SETBUDDYINT, the position is
        // written into the buddy's text.
        spin->SetBuddy(GetDlgItem(s.buddy));
        spin->SetPos(s.buddy == IDC_HEIGHT ? 150 : 0);
        m_spins.push_back(std::unique_ptr<CSpinButtonCtrl32>(spin));
    }
    ShowAngles();
    m_updating = false;
    return TRUE;
}

// Copies the tool's angles to the edits, the sliders and the picture. Each way of changing an
// angle ends here, so the controls cannot drift apart.
void CSunDlg::ShowAngles() {
    const bool was = m_updating;
    m_updating = true;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", m_tool.Azimuth());
    SetDlgItemText(IDC_AZIMUTH, buf);
    std::snprintf(buf, sizeof buf, "%d", m_tool.Elevation());
    SetDlgItemText(IDC_ELEVATION, buf);
    m_azimuthSlider.SetPos(m_tool.Azimuth());
    m_elevationSlider.SetPos(m_tool.Elevation());
    m_picture.Invalidate();
    // Puts back the former value instead of false, so the call made inside OnInitDialog does not
    // lift that function's guard early.
    m_updating = was;
}

void CSunDlg::PointAt(int x, int y) {
    m_tool.PointAt(m_picture.Sky(), x, y);
    ShowAngles();
}

void CSunDlg::Show(bool show) {
    ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (show) {
        // The tool goes first because its Show may replace the height text with the stored one,
        // which is then written to the edit. The guard stops that write from coming back as an
        // edit.
        m_tool.Show();
        m_updating = true;
        SetDlgItemText(IDC_HEIGHT, m_tool.HeightText().c_str());
        m_updating = false;
    } else {
        m_tool.Hide();
    }
}

// Hides the window instead of ending the dialog, so it can be shown again. The tool stores its
// height and switches the relief off before the parent is told.
void CSunDlg::OnCancel() {
    m_tool.Hide();
    if (m_pParentWnd) m_pParentWnd->SendMessage(kClosedMessage, 12, 0);
    ShowWindow(SW_HIDE);
}

BOOL CSunDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == EN_CHANGE && !m_updating) {
        CString text;
        GetDlgItemText(id, text);
        if (id == IDC_AZIMUTH) {
            // Text that is no number keeps the previous angle, and 400 becomes 360. ShowAngles
            // then rewrites the field, so clearing it brings the old angle back.
            m_tool.SetAzimuth(SunAngleFromText(text.GetString(), 0, 360, m_tool.Azimuth()));
            ShowAngles();
            return TRUE;
        }
        if (id == IDC_ELEVATION) {
            m_tool.SetElevation(SunAngleFromText(text.GetString(), 0, 90, m_tool.Elevation()));
            ShowAngles();
            return TRUE;
        }
        if (id == IDC_HEIGHT) {
            // Height text is passed on as typed and the field is not rewritten, which lets a
            // partly typed number stand.
            m_tool.SetHeightText(text.GetString());
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CSunDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL && !m_updating) {
        const UINT code = LOWORD(wParam);
        // A scroll message carries the handle of its slider in lParam, and that decides which
        // angle changes.
        CWnd* from = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
        if (code == TB_THUMBTRACK || code == TB_ENDTRACK || code == SB_THUMBPOSITION ||
            code == SB_LINEDOWN || code == SB_LINEUP || code == SB_PAGEDOWN || code == SB_PAGEUP) {
            if (from == &m_azimuthSlider) m_tool.SetAzimuth(m_azimuthSlider.GetPos());
            else if (from == &m_elevationSlider) m_tool.SetElevation(m_elevationSlider.GetPos());
            ShowAngles();
        }
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
