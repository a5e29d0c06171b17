/*
 * Draws a 256-bin histogram with axes, grid and statistics in a resizable dialog, built from one
 * shared base and two derived windows that supply data. Painting does the main work: DrawPicture
 * asks the active view for its colour mode, gathers the counts, and leaves the scales, the largest
 * count and the drawn histogram in members. ReadOut turns mouse positions into numbers with those
 * same members, so the text boxes match the last painted picture. The derived classes supply the
 * single-band counts, pixel total and texts, one from the live view and the other from a stored
 * copy of area statistics.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "GlobalSettings.h"
#include "HistDialogs.h"
#include "RDPPixelTypes.h"
#include "ToolDialogs.h"
#include "ToolStrings.h"
#include "plat/ui/minsize.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/drawing.h"

namespace {

constexpr COLORREF kCyan = 0xFFFF00;
// The order matters to DrawPicture: a single channel uses entry 1 + m_channel, so red (1) takes
// entry 2, and plane k of all three uses entry 2 + k.
constexpr COLORREF kPens[5] = {0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000};  // white black red green blue
constexpr int kStatsIds[6] = {CHistogramWndBase::kSize, CHistogramWndBase::kDataType, CHistogramWndBase::kMin,
                              CHistogramWndBase::kMax,  CHistogramWndBase::kMean,     CHistogramWndBase::kStDev};

// Lays out the dialog before it exists; Create passes this function on. The kFrame item is only a
// placeholder: OnInitDialog reads its rectangle and hides it, so moving it here moves the painted
// picture.
void FillTemplate(ToolTemplate& tt) {
    TemplateTexts& x = tt.texts;
    DlgTemplate& t = tt.t;
    t.caption = x(kStrStatistics);
    t.cx = 272;
    t.cy = 240;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    const DWORD ro = ES_READONLY;
    t.items = {
        {1981, DlgCtl::Static, x(kStrSize), 6, 6, 44, 9},
        {CHistogramWndBase::kSize, DlgCtl::Edit, "", 52, 4, 212, 12, ro},
        {1982, DlgCtl::Static, x(kStrDataType), 6, 20, 44, 9},
        {CHistogramWndBase::kDataType, DlgCtl::Edit, "", 52, 18, 212, 12, ro},
        {1983, DlgCtl::Static, x(kStrMinLabel), 6, 34, 44, 9},
        {CHistogramWndBase::kMin, DlgCtl::Edit, "", 52, 32, 78, 12, ro},
        {1984, DlgCtl::Static, x(kStrMaxLabel), 136, 34, 48, 9},
        {CHistogramWndBase::kMax, DlgCtl::Edit, "", 186, 32, 78, 12, ro},
        {1985, DlgCtl::Static, x(kStrMeanLabel), 6, 48, 44, 9},
        {CHistogramWndBase::kMean, DlgCtl::Edit, "", 52, 46, 78, 12, ro},
        {1986, DlgCtl::Static, x(kStrStDevLabel), 136, 48, 48, 9},
        {CHistogramWndBase::kStDev, DlgCtl::Edit, "", 186, 46, 78, 12, ro},
        {-1, DlgCtl::GroupBox, x(kStrHistogramParameters), 4, 61, 264, 44},
        {1988, DlgCtl::Static, x(kStrValueLabel), 10, 76, 48, 9},
        {CHistogramWndBase::kValue, DlgCtl::Edit, "", 60, 74, 70, 12, ro},
        {1989, DlgCtl::Static, x(kStrOccurrences), 136, 76, 56, 9},
        {CHistogramWndBase::kOccurrences, DlgCtl::Edit, "", 194, 74, 68, 12, ro},
        {1990, DlgCtl::Static, x(kStrPercentage), 10, 90, 48, 9},
        {CHistogramWndBase::kPercentage, DlgCtl::Edit, "", 60, 88, 70, 12, ro},
        {1992, DlgCtl::Static, x(kStrYLabel), 136, 90, 56, 9},
        {CHistogramWndBase::kLevel, DlgCtl::Edit, "", 194, 88, 68, 12, ro},
        {CHistogramWndBase::kFill, DlgCtl::CheckBox, x(kStrFill), 6, 110, 70, 10, WS_TABSTOP},
        {CHistogramWndBase::kChannel, DlgCtl::DropList, "", 140, 108, 124, 60, WS_TABSTOP},
        // Tall enough for the turned axis title between the count labels in both languages.
        {CHistogramWndBase::kFrame, DlgCtl::Frame, "", 6, 125, 258, 106},
    };
}

std::string Format1(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*lf", 1, v);
    return b;
}

}  // namespace

CHistogramWndBase::CHistogramWndBase(IDisplayToolOwner* owner) : m_owner(owner) {}
CHistogramWndBase::~CHistogramWndBase() { DestroyWindow(); }

BOOL CHistogramWndBase::Create(CWnd* parent) { return CreateFromToolTemplate(*this, parent, m_dlgTemplate, FillTemplate); }

BOOL CHistogramWndBase::OnInitDialog() {
    CDialog::OnInitDialog();
    m_baseTitle = GetWindowText();
    GetDlgItem(kFrame)->GetWindowRect(&m_frame);
    ScreenToClient(&m_frame);
    GetDlgItem(kFrame)->ShowWindow(SW_HIDE);  // painted by the window itself
    // One sixth of the first frame height, kept when the window grows, so a larger plot gets more
    // grid lines. The floor of 1 keeps the grid loops in DrawPicture advancing.
    m_gridStep = std::max(1, static_cast<int>(m_frame.bottom - m_frame.top) / 6);
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kChannel));
    // List position doubles as m_channel: 0 is all channels, 1 to 3 are red, green and blue.
    for (int id : {kStrAllChannels, kStrRedChannel, kStrGreenChannel, kStrBlueChannel})
        combo->AddString(ToolString(id).c_str());
    combo->SetCurSel(0);
    m_channel = 0;
    CheckDlgButton(kFill, 1);
    m_fill = true;
    OnCommandId(kChannel, CBN_SELCHANGE, [this, combo] {
        m_channel = std::clamp(combo->GetCurSel(), 0, 3);
        Invalidate(FALSE);
    });
    OnCommandId(kFill, BN_CLICKED, [this] {
        m_fill = IsDlgButtonChecked(kFill) != 0;
        Invalidate(FALSE);
    });
    RECT c;
    GetClientRect(&c);
    m_prevCx = c.right;
    m_prevCy = c.bottom;
    // Never smaller than at first.
    plat::ui::SetMinimumClientSize(this, c.right, c.bottom);
    return TRUE;
}

// Refreshes caption and texts whenever the window is being shown (nonzero wParam), since the
// active image may have changed while it was hidden.
LRESULT CHistogramWndBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
    if (message == WM_SHOWWINDOW && wParam) {
        SetWindowText(CaptionWithTitle(m_baseTitle, m_owner->GetActiveTitle()).c_str());
        FillTexts();
    }
    return r;
}

void CHistogramWndBase::SetText(int id, const char* format, double v) {
    char b[128];
    std::snprintf(b, sizeof b, format, v);
    SetDlgItemText(id, b);
}

void CHistogramWndBase::CreateAxisFont(CFont& font) {
    font.CreateFont(13, 0, 0, 0, 300, 0, 0, 0, 204, 0, 0, 0, 0, "Tahoma");
}

// Plot area relative to the frame's corner, not to the client area. The margins hold the count
// labels on the left and the level labels below: a 300 x 200 frame gives a plot from (60, 10) to
// (290, 164).
RECT CHistogramWndBase::PlotRect() const {
    const int fw = m_frame.right - m_frame.left, fh = m_frame.bottom - m_frame.top;
    return RECT{60, 10, fw - 10, fh - 36};
}

void CHistogramWndBase::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    if (m_prevCx < 0 || !GetDlgItem(kFrame)) return;
    // The frame grows by the change in client size. The floors of 80 and 60 still leave a plot of
    // 10 x 14 pixels, so m_ppb and m_ppc, by which ReadOut divides, stay above zero.
    m_frame.right = std::max(m_frame.left + 80, m_frame.right + (cx - m_prevCx));
    m_frame.bottom = std::max(m_frame.top + 60, m_frame.bottom + (cy - m_prevCy));
    m_prevCx = cx;
    m_prevCy = cy;
    Invalidate(FALSE);
}

// Draws with the frame's corner as origin and updates dialog state on the way: enabled boxes, the
// texts of a single colour channel, and the members ReadOut relies on. The order is fixed by the
// data: counts must be gathered before the largest one is known, and that one is needed for the
// labels and scales.
void CHistogramWndBase::DrawPicture(CDC* dc) {
    const int fw = m_frame.right - m_frame.left, fh = m_frame.bottom - m_frame.top;
    const RECT p = PlotRect();
    const int L = p.left, T = p.top, R = p.right, B = p.bottom;
    dc->FillSolidRect(0, 0, fw, fh, 0);
    // This bin is left out of the largest count, so that a dominant background doesn't flatten the
    // other bars. It is still drawn.
    const int bg = HistBackgroundIndex();
    CPen cyan(PS_SOLID, 1, kCyan);
    CGdiObject* oldPen = dc->SelectObject(&cyan);
    dc->MoveTo(L, T);
    dc->LineTo(L, B + 1);
    dc->LineTo(R + 1, B + 1);
    for (int x = L + m_gridStep; x < R; x += m_gridStep)
        for (int y = T; y <= B; y += 4) dc->SetPixel(x, y, kCyan);
    for (int y = B - m_gridStep; y >= T; y -= m_gridStep)
        for (int x = L; x <= R; x += 4) dc->SetPixel(x, y, kCyan);
    CFont font;
    CreateAxisFont(font);
    CGdiObject* oldFont = dc->SelectObject(&font);

    CViewVirtual* view = m_owner->GetActiveView();
    // Without a view the mode is 0, which matches neither branch below, so the colour branch can
    // use view without testing it.
    m_colourMode = view ? view->GetColorMode() : 0;
    const uint32_t* hists[3] = {nullptr, nullptr, nullptr};
    int count = 0;
    const bool colour = m_colourMode == 2 || m_colourMode == 6;
    GetDlgItem(kChannel)->EnableWindow(colour);
    if (m_colourMode == 1) {
        for (int id : kStatsIds) GetDlgItem(id)->EnableWindow(TRUE);
        hists[0] = SingleHistogram(m_low, m_high);
        count = hists[0] ? 1 : 0;
    } else if (colour) {
        for (int id : kStatsIds) GetDlgItem(id)->EnableWindow(m_channel != 0);
        // The colour planes have view indices 3 to 5. A single channel lands in slot 0: green
        // (m_channel 2) passes only at k = 1, which reads index 4. Later code can therefore test
        // hists[0] alone.
        for (int k = 0; k < 3; ++k)
            if (m_channel == 0 || m_channel == k + 1) hists[count++] = view->GetHistAddr(k + 3);
        if (m_channel != 0) {
            const int c = m_channel + 2;
            m_low = view->GetPseudoMin(c);
            m_high = view->GetPseudoMax(c);
            SetText(kMin, " %f", m_low);
            SetText(kMax, " %f", m_high);
            SetText(kMean, " %f", view->Mean(c));
            SetText(kStDev, " %f", view->StDev(c));
            SetDlgItemText(kDataType, (" " + view->GetStringTypeData(c).str()).c_str());
            char b[256];
            std::snprintf(b, sizeof b, " %d x %d x %s", view->ImageWidth(), view->ImageHeight(),
                          view->GetStringSizePixel(c).GetString());
            SetDlgItemText(kSize, b);
        } else {
            for (int id : kStatsIds) SetDlgItemText(id, "");
        }
    }
    // Counts are unsigned and are limited to INT32_MAX before the cast; a larger one could turn
    // negative and be missed.
    m_maxCount = 0;
    for (int k = 0; k < 3; ++k)
        if (hists[k])
            for (int i = 0; i < 256; ++i)
                if (i != bg) m_maxCount = std::max<int>(m_maxCount, static_cast<int>(std::min<uint32_t>(hists[k][i], INT32_MAX)));
    dc->SetBkColor(0);
    dc->SetTextColor(kCyan);
    dc->SetBkMode(OPAQUE);
    auto text = [&](int x, int y, const std::string& s, UINT align) {
        const CSize e = dc->GetTextExtent(s.c_str(), static_cast<int>(s.size()));
        const int left = align == DT_RIGHT ? x - e.cx : align == DT_CENTER ? x - e.cx / 2 : x;
        dc->TextOut(left, y, s.c_str(), static_cast<int>(s.size()));
    };
    const bool any = hists[0] != nullptr;
    if (any) {
        text(L - 4, T, Format1(m_maxCount), DT_RIGHT);
        text(L, B + 4, m_channel == 0 && colour ? std::string() : Format1(m_low), DT_LEFT);
        text(R, B + 4, m_channel == 0 && colour ? std::string() : Format1(m_high), DT_RIGHT);
    }
    const CSize zh = dc->GetTextExtent("0", 1);
    text(L - 4, B - zh.cy, Format1(0), DT_RIGHT);
    text((R + L) / 2, B + 4, ToolString(kStrLevelAxis), DT_CENTER);
    plat::ui::DrawTurnedText(dc, L / 2, (T + B) / 2, ToolString(kStrRepetitionAxis).c_str(), 900);
    if (oldFont) dc->SelectObject(oldFont);

    // Scales: a largest count of 0 draws flat bars instead of dividing by zero.
    m_ppb = (R - L) / 256.0;
    m_ppc = (B - T) / static_cast<double>(std::max(1, m_maxCount));
    // Number of pixel columns. Column i shows bin Round(i / m_ppb): in a plot 768 pixels wide
    // m_ppb is 3, column 300 shows bin 100, and column 767 rounds to 256, which the k >= 256 test
    // skips.
    const int n = Round(m_ppb * 256);
    // The background bin may exceed m_maxCount, hence the cap. At 2 pixels per count and a height
    // of 200, a background count of 500 would reach 1000 and is cut to 200.
    auto height = [&](uint32_t c) { return std::min(Round(c * m_ppc), B - T); };
    auto draw = [&](const uint32_t* h) {
        if (m_fill) {
            for (int i = 0; i < n; ++i) {
                const int k = Round(i / m_ppb);
                if (k >= 256) continue;
                dc->MoveTo(L + i, B);
                dc->LineTo(L + i, B - height(h[k]));
            }
        } else {
            dc->MoveTo(L, B);
            for (int i = 1; i < n; ++i) {
                const int k = Round(i / m_ppb), kp = Round((i - 1) / m_ppb);
                if (k >= 256) continue;
                const int c = height(h[k]), pv = height(h[std::min(kp, 255)]);
                // A rise runs level to column i and then up; a fall drops in column i - 1 and then
                // runs level. The outline thus has square steps and no slanted lines.
                if (c > pv)
                    dc->LineTo(L + i, B - pv + 1);
                else
                    dc->LineTo(L + i - 1, B - c + 1);
                dc->LineTo(L + i, B - c + 1);
            }
        }
    };
    CPen pens[5] = {CPen(PS_SOLID, 1, kPens[0]), CPen(PS_SOLID, 1, kPens[1]), CPen(PS_SOLID, 1, kPens[2]),
                    CPen(PS_SOLID, 1, kPens[3]), CPen(PS_SOLID, 1, kPens[4])};
    // Cleared first, so ReadOut does nothing if this pass draws no histogram. Once it is set, the
    // scales above are already valid for it.
    m_shown = nullptr;
    if (m_colourMode == 1 && hists[0]) {
        dc->SelectObject(&pens[0]);
        draw(hists[0]);
        m_shown = hists[0];
    } else if (colour && m_channel != 0 && hists[0]) {
        dc->SelectObject(&pens[1 + m_channel]);
        draw(hists[0]);
        m_shown = hists[0];
    } else if (colour && m_channel == 0) {
        if (m_fill && hists[0] && hists[1] && hists[2]) {
            // A black silhouette as high as the tallest of the three bars covers the grid dots,
            // which would otherwise show through, because the mode below merges each pen with what
            // is already there.
            dc->SelectObject(&pens[1]);
            for (int i = 0; i < n; ++i) {
                const int k = Round(i / m_ppb);
                if (k >= 256) continue;
                const int top = std::max({height(hists[0][k]), height(hists[1][k]), height(hists[2][k])});
                dc->MoveTo(L + i, B);
                dc->LineTo(L + i, B - top);
            }
        }
        // R2_MERGEPEN ORs the pen with the screen, so overlaps mix like light: red and green give
        // yellow, all three give white.
        const int old = dc->SetROP2(R2_MERGEPEN);
        for (int k = 0; k < 3; ++k)
            if (hists[k]) {
                dc->SelectObject(&pens[2 + k]);
                draw(hists[k]);
                m_shown = hists[k];
            }
        dc->SetROP2(old);
    }
    if (oldPen)
        dc->SelectObject(oldPen);
    else
        dc->SelectStockObject(BLACK_PEN);
}

void CHistogramWndBase::OnPaint() {
    CPaintDC dc(this);
    // DrawPicture and PlotRect take the frame's corner as (0, 0). The clip keeps the drawing off
    // the controls around the frame.
    dc.SetViewportOrg(m_frame.left, m_frame.top);
    plat::ui::IntersectClip(&dc, RECT{0, 0, m_frame.right - m_frame.left, m_frame.bottom - m_frame.top});
    DrawPicture(&dc);
}

void CHistogramWndBase::OnMouseMove(UINT flags, CPoint p) {
    if (InsideGrown(m_frame, 0, p)) ReadOut(p);
    CDialog::OnMouseMove(flags, p);
}

void CHistogramWndBase::ReadOut(CPoint p) {
    if (!m_shown) return;
    const RECT plot = PlotRect();
    // Undoes the drawing scales: k is the bin under the pointer, l the counts between the top edge
    // and the pointer. At 2 pixels per count and a largest count of 100, 50 pixels down gives l =
    // 25 and a level of 75.
    const int k = Round((p.x - plot.left - m_frame.left) / m_ppb);
    const int l = Round((p.y - plot.top - m_frame.top) / m_ppc);
    const bool all = (m_colourMode == 2 || m_colourMode == 6) && m_channel == 0;
    if (k < 0 || k > 255) {
        for (int id : {kValue, kOccurrences, kPercentage, kLevel}) SetDlgItemText(id, "0");
        return;
    }
    SetDlgItemText(kOccurrences, std::to_string(m_shown[k]).c_str());
    if (all) {
        for (int id : {kValue, kPercentage, kLevel}) SetDlgItemText(id, "0");
        return;
    }
    SetDlgItemText(kLevel, std::to_string(std::max(0, m_maxCount - l)).c_str());
    const int64_t total = TotalPixels();
    char b[64];
    // No pixels: no share (rather than a division by zero).
    std::snprintf(b, sizeof b, "%.1lf%s", total > 0 ? m_shown[k] / (total / 100.0) : 0.0, "%");
    SetDlgItemText(kPercentage, b);
    // Lower edge of bin k: with m_low 0 and m_high 512 each bin is 2 wide, so bin 64 gives 128.0.
    std::snprintf(b, sizeof b, "%.1lf", m_low + (m_high - m_low) / 256 * k);
    SetDlgItemText(kValue, b);
}

// ---- image histogram window --------------------------------------------------------------

void CHistDialog::OnClose() {
    CWnd* owner = GetParent();
    if (owner) owner->SendMessage(kToolClosedMessage, 4, 0);
}

void CHistDialog::OnCancel() {
    // OnClose only notifies a parent and does nothing without one, so a window with no parent
    // takes the base class route.
    if (GetParent())
        OnClose();  // the owner hides the window and turns its tool off
    else
        CHistogramWndBase::OnCancel();
}

// Hands out a copy, so the counts the base class keeps in m_shown between paints stay those that
// were drawn. low and high are set even if the view has no histogram; the null result then stops
// the drawing.
const uint32_t* CHistDialog::SingleHistogram(double& low, double& high) {
    CViewVirtual* view = m_owner->GetActiveView();
    if (!view) return nullptr;
    const unsigned int* h = view->GetHistAddr(1);
    low = view->GetPseudoMin(1);
    high = view->GetPseudoMax(1);
    if (!h) return nullptr;
    std::memcpy(m_copy, h, sizeof m_copy);
    return m_copy;
}

// Widened before multiplying: 50000 x 50000 is 2.5 billion, more than a 32-bit int holds. The 0
// without a view becomes a share of 0.0 in ReadOut.
int64_t CHistDialog::TotalPixels() {
    CViewVirtual* view = m_owner->GetActiveView();
    return view ? static_cast<int64_t>(view->ImageWidth()) * view->ImageHeight() : 0;
}

void CHistDialog::FillTexts() {
    CViewVirtual* view = m_owner->GetActiveView();
    if (!view) return;
    char b[256];
    std::snprintf(b, sizeof b, " %d x %d x %s", view->ImageWidth(), view->ImageHeight(),
                  view->GetStringSizePixel(1).GetString());
    SetDlgItemText(kSize, b);
    SetDlgItemText(kDataType, (" " + view->GetStringTypeData(1).str()).c_str());
    SetText(kMin, " %f", view->Min(1));
    SetText(kMax, " %f", view->Max(1));
    SetText(kMean, " %f", view->Mean(1));
    SetText(kStDev, " %f", view->StDev(1));
}

// ---- AOI statistics window ---------------------------------------------------------------

void CHistAoiDlg::SetStatisticInfo(const AOIStatisticInfo* info) {
    // Only the first non-null info is accepted and copied; later calls change nothing, so a window
    // keeps the same statistics for its whole life.
    if (m_info || !info) return;
    m_info = std::make_unique<AOIStatisticInfo>(*info);
    // A negative count would become a huge unsigned number (-1 turns into 4294967295) and squash
    // the scale of the whole plot, so it is raised to 0.
    for (int i = 0; i < 256; ++i) m_counts[i] = static_cast<uint32_t>(std::max(0, m_info->channel[0].hist[i]));
}

void CHistAoiDlg::LoadInfoFile() { FillTexts(); }

const uint32_t* CHistAoiDlg::SingleHistogram(double& low, double& high) {
    if (!m_info) return nullptr;
    low = m_info->channel[0].minimum;
    high = m_info->channel[0].maximum;
    return m_counts;
}

int64_t CHistAoiDlg::TotalPixels() {
    return m_info ? static_cast<int64_t>(m_info->width) * m_info->height : 0;
}

void CHistAoiDlg::FillTexts() {
    if (!m_info) return;
    CViewVirtual* view = m_owner->GetActiveView();
    char b[256];
    // Size and numbers come from the stored area. Only the pixel size and data type are asked from
    // the view, and they stay blank without one.
    std::snprintf(b, sizeof b, " %d x %d x %s", m_info->width, m_info->height,
                  view ? view->GetStringSizePixel(1).GetString() : "");
    SetDlgItemText(kSize, b);
    SetDlgItemText(kDataType, (" " + (view ? view->GetStringTypeData(1).str() : std::string())).c_str());
    SetText(kMin, " %f", m_info->channel[0].minimum);
    SetText(kMax, " %f", m_info->channel[0].maximum);
    SetText(kMean, " %f", m_info->channel[0].mean);
    SetText(kStDev, " %f", m_info->channel[0].deviation);
}
