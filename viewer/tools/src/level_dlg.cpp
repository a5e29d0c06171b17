/*
 * Edits input and output levels, per colour channel or for all of them together, and sends
 * accepted changes straight to the active view. Two setting arrays carry the state: m_saved holds
 * what the view had when RefreshFromView read it, m_work holds the edits, and RestoreView writes
 * m_saved back. Edit boxes and dragged markers both end in SetLevel, which has ApplyTables store
 * the settings, rebuild the tables and pass them on. Histograms are fetched from the view, kept as
 * counts and as ready-made bars, and painted from the bars.
 */
#include <algorithm>
#include <cstring>

#include "DisplayTables.h"
#include "GlobalSettings.h"
#include "LevelDlg.h"
#include "SpinButtonCtrl32.h"
#include "ToolDialogs.h"
#include "ToolStrings.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"

namespace {

void FillTemplate(ToolTemplate& tt) {
    TemplateTexts& texts = tt.texts;
    DlgTemplate& t = tt.t;
    t.caption = texts(kStrHistogramCaption);
    t.cx = 196;
    t.cy = 196;
    t.items = {
        {-1, DlgCtl::GroupBox, texts(kStrChannel), 4, 4, 188, 170},
        {CLevelDlg::kChannelCombo, DlgCtl::DropList, "", 56, 16, 64, 84, WS_TABSTOP},
        {2074, DlgCtl::Static, texts(kStrInputHistogram), 10, 33, 96, 9},
        {CLevelDlg::kInputLowEdit, DlgCtl::Edit, "0", 108, 31, 38, 12, WS_TABSTOP},
        {CLevelDlg::kInputHighEdit, DlgCtl::Edit, "255", 150, 31, 38, 12, WS_TABSTOP},
        {CLevelDlg::kHistogramArea, DlgCtl::Frame, "", 12, 48, 172, 60},
        {2075, DlgCtl::Static, texts(kStrOutputHistogram), 10, 117, 96, 9},
        {CLevelDlg::kOutputLowEdit, DlgCtl::Edit, "0", 108, 115, 38, 12, WS_TABSTOP},
        {CLevelDlg::kOutputHighEdit, DlgCtl::Edit, "255", 150, 115, 38, 12, WS_TABSTOP},
        {CLevelDlg::kOutputBar, DlgCtl::Frame, "", 12, 131, 172, 12},
        {CLevelDlg::kEqualization, DlgCtl::CheckBox, texts(kStrEqualization), 12, 156, 84, 10, WS_TABSTOP},
        {CLevelDlg::kLogarithmic, DlgCtl::CheckBox, texts(kStrLogarithmic), 100, 156, 86, 10, WS_TABSTOP},
        {IDOK, DlgCtl::DefButton, texts(kStrApply), 90, 178, 48, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, texts(kStrCancel), 142, 178, 48, 14, WS_TABSTOP},
    };
}

CComboBox* Combo(CWnd* d) { return dynamic_cast<CComboBox*>(d->GetDlgItem(CLevelDlg::kChannelCombo)); }

}  // namespace

CLevelDlg::CLevelDlg(IDisplayToolOwner* owner) : CDisplayToolDlg(owner, kToolLevels, FillTemplate) {
    InitBrightnessSet(m_saved);
    InitBrightnessSet(m_work);
}

CLevelDlg::~CLevelDlg() { DestroyWindow(); }

BOOL CLevelDlg::OnInitDialog() {
    CDisplayToolDlg::OnInitDialog();
    m_levels[kInLow] = m_levels[kOutLow] = 0;
    m_levels[kInHigh] = m_levels[kOutHigh] = 255;
    GetDlgItem(kHistogramArea)->GetWindowRect(&m_area);
    ScreenToClient(&m_area);
    GetDlgItem(kOutputBar)->GetWindowRect(&m_barWindow);
    ScreenToClient(&m_barWindow);
    m_barClient = RECT{m_barWindow.left + 2, m_barWindow.top + 2, m_barWindow.right - 2, m_barWindow.bottom - 2};
    m_inStrip = RECT{m_area.left + 1, m_area.bottom + 1, m_area.right - 1, m_area.bottom + 8};
    m_outStrip = RECT{m_barWindow.left + 1, m_barWindow.bottom + 1, m_barWindow.right - 1, m_barWindow.bottom + 8};
    // Levels per pixel inside the frame's border: an inner width of 512 pixels gives 0.5. Markers,
    // mouse positions and the output bar all convert through it.
    m_scale = 256.0 / std::max(1, static_cast<int>(m_area.right - m_area.left - 2));
    GetDlgItem(kHistogramArea)->ShowWindow(SW_HIDE);
    GetDlgItem(kOutputBar)->ShowWindow(SW_HIDE);
    const int edits[4] = {kInputLowEdit, kInputHighEdit, kOutputLowEdit, kOutputHighEdit};
    // m_levels, the first four settings and this list share one order, so i means the same level
    // in each. The change handler is attached after its box is filled, so the first number doesn't
    // count as an edit.
    for (int i = 0; i < 4; ++i) {
        SetEditNumber(this, edits[i], m_levels[i]);
        AddSpin(edits[i], 0, 255)->SetPos(m_levels[i]);
        OnCommandId(edits[i], EN_CHANGE, [this, i] { OnChangeEdit(i); });
    }
    OnCommandId(kChannelCombo, CBN_SELCHANGE, [this] { OnSelchangeChannel(); });
    OnCommandId(kEqualization, BN_CLICKED, [this] { OnCurveSwitch(true); });
    OnCommandId(kLogarithmic, BN_CLICKED, [this] { OnCurveSwitch(false); });
    return TRUE;
}

// Inverse of the mouse conversion: at 0.5 levels per pixel, level 100 lies 200 pixels from the
// strip's left end. Output markers use it too, since both frames have the same x and width in the
// template.
int CLevelDlg::MarkerX(int value) const { return m_inStrip.left + static_cast<int>(value / m_scale); }

// Takes the view's settings as the new starting point. The order matters: m_trueColour decides
// which channels are loaded, and m_work must be filled before the histograms, because the master
// histogram is combined with its settings. Without a view that has kInfoLevels, the level controls
// stay as they were.
void CLevelDlg::RefreshFromView() {
    CViewVirtual* view = m_owner->GetActiveView();
    SetWindowText(CaptionWithTitle(m_caption, m_owner->GetActiveTitle()).c_str());
    if (view && (view->GetInfoEx() & kInfoLevels)) {
        CComboBox* combo = Combo(this);
        combo->ResetContent();
        m_trueColour = view->GetColorMode() == 2;
        if (m_trueColour) {
            for (int id = 312; id <= 315; ++id) combo->AddString(ToolString(id).c_str());
        } else {
            // The single band is named as in the brightness tool.
            combo->AddString(ToolString(316).c_str());
        }
        combo->SetCurSel(0);
        combo->EnableWindow(m_trueColour);
        // The last argument gives the direction: 1 reads the settings from the view, while the 0
        // in ApplyTables and RestoreView writes them.
        view->ViewProc(0, m_saved, 1);
        std::memcpy(m_work, m_saved, sizeof m_work);
        BuildToolCurves(view, m_work, 0, m_trueColour ? 4 : 1, m_curves);
        LoadImageHistograms();
        LoadDisplayHistograms();
        m_channel = -1;
        OnSelchangeChannel();
    }
    m_modified = 0;
}

void CLevelDlg::RestoreView() {
    if (CViewVirtual* view = m_owner->GetActiveView()) {
        view->ViewProc(0, m_saved, 0);
        m_modified = 0;
        m_owner->RedrawNow();
    }
}

// Loads the controls from m_work for the chosen channel. Channel 0 is the single band or, in true
// colour, the master; the master histograms are combined anew here, because edits to the channels
// change the settings they depend on.
void CLevelDlg::OnSelchangeChannel() {
    CComboBox* combo = Combo(this);
    m_channel = std::clamp(combo ? combo->GetCurSel() : 0, 0, m_trueColour ? 3 : 0);
    const int32_t* s = m_work[m_channel].settings;
    for (int i = 0; i < 4; ++i) m_levels[i] = std::clamp(static_cast<int>(s[i]), 0, 255);
    // OnChangeEdit ignores the change notices these writes raise.
    m_updating = 1;
    const int edits[4] = {kInputLowEdit, kInputHighEdit, kOutputLowEdit, kOutputHighEdit};
    for (int i = 0; i < 4; ++i) SetEditNumber(this, edits[i], m_levels[i]);
    m_updating = 0;
    CheckDlgButton(kEqualization, s[kBrEqualize] ? 1 : 0);
    CheckDlgButton(kLogarithmic, s[kBrLogarithmic] ? 1 : 0);
    const bool master = m_trueColour && m_channel == 0;
    if (master) {
        CombineMaster(false);
        CombineMaster(true);
    }
    CViewVirtual* view = m_owner->GetActiveView();
    GetDlgItem(kLogarithmic)->EnableWindow(!master);
    // Equalization is offered only if the view can deliver an image histogram; the master gets
    // neither curve.
    GetDlgItem(kEqualization)->EnableWindow(!master && view && (view->GetInfoEx() & kInfoImageHistogram));
    Invalidate(FALSE);
}

// The two curves exclude each other: ticking one clears the other, and both may be off. Settings
// are stored first because BuildToolCurves takes them from m_work; it is asked for the selected
// channel only.
void CLevelDlg::OnCurveSwitch(bool equalization) {
    if (!m_owner->IsViewerFree()) return;
    const int clicked = equalization ? kEqualization : kLogarithmic;
    if (IsDlgButtonChecked(clicked)) CheckDlgButton(equalization ? kLogarithmic : kEqualization, 0);
    StoreChannelSettings();
    BuildToolCurves(m_owner->GetActiveView(), m_work, Selected(), 1, m_curves);
    ApplyTables();
}

void CLevelDlg::OnChangeEdit(int which) {
    if (m_updating || !m_owner->IsViewerFree()) return;
    static const int edits[4] = {kInputLowEdit, kInputHighEdit, kOutputLowEdit, kOutputHighEdit};
    const int v = std::clamp(EditNumber(this, edits[which]), 0, 255);
    // While the flag is set, SetLevel doesn't write to the box, so the text isn't replaced under
    // the user's typing: entering 300 sets level 255 and leaves the text alone.
    m_updating = 1;
    SetLevel(which, v);
    m_updating = 0;
}

void CLevelDlg::SetLevel(int which, int value) {
    // Mouse moves that stay within one level end here, without rebuilding the tables and redrawing
    // the image.
    if (m_levels[which] == value) return;
    m_levels[which] = value;
    static const int edits[4] = {kInputLowEdit, kInputHighEdit, kOutputLowEdit, kOutputHighEdit};
    if (!m_updating) {
        m_updating = 1;
        SetEditNumber(this, edits[which], value);
        m_updating = 0;
    }
    ApplyTables();
    Invalidate(FALSE);
}

// Writes to the selected channel only; the other channels keep their settings in m_work.
void CLevelDlg::StoreChannelSettings() {
    int32_t* s = m_work[Selected()].settings;
    for (int i = 0; i < 4; ++i) s[i] = m_levels[i];
    s[kBrEqualize] = IsDlgButtonChecked(kEqualization) ? 1 : 0;
    s[kBrLogarithmic] = IsDlgButtonChecked(kLogarithmic) ? 1 : 0;
}

void CLevelDlg::ApplyTables() {
    CViewVirtual* view = m_owner->GetActiveView();
    if (!view) return;
    StoreChannelSettings();
    m_modified = 1;
    if (m_trueColour)
        BuildTrueColourTables(m_work, m_curves);
    else
        BuildSingleBandTable(m_work[0], m_curves[0]);
    view->ViewProc(0, m_work, 0);
    m_owner->RedrawNow();
    Invalidate(FALSE);
}

// Slot 0 is the single band or the combined master; slots 1 to 3 are the colour channels, read
// from view indices 3 to 5. Bars are computed even without data, from zeroed counts, so that none
// of an earlier image remain.
void CLevelDlg::LoadImageHistograms() {
    std::memset(m_imageCounts, 0, sizeof m_imageCounts);
    CViewVirtual* view = m_owner->GetActiveView();
    m_imageAvailable = view && (view->GetInfoEx() & kInfoImageHistogram);
    if (m_imageAvailable) {
        if (m_trueColour) {
            for (int k = 1; k <= 3; ++k) view->ViewProc(1, m_imageCounts[k], k + 2);
        } else {
            view->ViewProc(1, m_imageCounts[0], 1);
        }
    }
    const int h = static_cast<int>(m_area.bottom - m_area.top) - 2;
    for (int k = 0; k < 4; ++k) HistogramBars(m_imageCounts[k], h, HistBackgroundIndex(), m_imageBars[k]);
    if (m_trueColour) CombineMaster(false);
}

void CLevelDlg::LoadDisplayHistograms() {
    std::memset(m_displayCounts, 0, sizeof m_displayCounts);
    CViewVirtual* view = m_owner->GetActiveView();
    m_displayAvailable = view && (view->GetInfoEx() & kInfoDisplayHistogram);
    if (m_displayAvailable) {
        int counts[3][256] = {};
        HistogramRequest r{};
        r.hist[0] = counts[0];
        if (m_trueColour) {
            r.hist[1] = counts[1];
            r.hist[2] = counts[2];
        }
        m_owner->GetClientSize(r.width, r.height);
        view->ViewProc(2, &r, 0);
        // The request holds signed counts. A negative one would turn into a huge unsigned value,
        // so it is raised to 0.
        for (int k = 0; k < (m_trueColour ? 3 : 1); ++k)
            for (int i = 0; i < 256; ++i)
                m_displayCounts[m_trueColour ? k + 1 : 0][i] = static_cast<uint32_t>(std::max(counts[k][i], 0));
    }
    const int h = static_cast<int>(m_area.bottom - m_area.top) - 2;
    for (int k = 0; k < 4; ++k) HistogramBars(m_displayCounts[k], h, HistBackgroundIndex(), m_displayBars[k]);
    if (m_trueColour) CombineMaster(true);
}

// Rebuilds slot 0 from the three channels. For a single band it must do nothing, because slot 0
// then holds the band's own counts.
void CLevelDlg::CombineMaster(bool display) {
    if (!m_trueColour || !(display ? m_displayAvailable : m_imageAvailable)) return;
    uint32_t (*counts)[256] = display ? m_displayCounts : m_imageCounts;
    const uint32_t* channels[3] = {counts[1], counts[2], counts[3]};
    CombineHistograms(counts[0], channels, m_work);
    HistogramBars(counts[0], static_cast<int>(m_area.bottom - m_area.top) - 2, HistBackgroundIndex(),
                  display ? m_displayBars[0] : m_imageBars[0]);
}

void CLevelDlg::RefreshDisplayHistogram() {
    LoadDisplayHistograms();
    Invalidate(FALSE);
}

// ---- drawing -----------------------------------------------------------------------------

void CLevelDlg::DrawMarkers(CDC* dc) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Repaints are requested without erasing the background, so old markers must be wiped here.
    // The area reaches 4 pixels past the strip on the left and 5 on the right, for markers at its
    // ends.
    for (const RECT* s : {&m_inStrip, &m_outStrip})
        dc->FillSolidRect(s->left - 4, s->top, s->right - s->left + 9, 8, face);
    DrawLevelMarker(dc, MarkerX(m_levels[kInLow]), m_inStrip.top, true, false);
    DrawLevelMarker(dc, MarkerX(m_levels[kInHigh]), m_inStrip.top, false, false);
    DrawLevelMarker(dc, MarkerX(m_levels[kOutLow]), m_outStrip.top, true, false);
    DrawLevelMarker(dc, MarkerX(m_levels[kOutHigh]), m_outStrip.top, false, false);
}

void CLevelDlg::DrawOutputBar(CDC* dc) {
    const int c = Selected();
    const int h = static_cast<int>(m_barClient.bottom - m_barClient.top);
    // Half-level steps leave no gaps between columns while m_scale is at least 0.5. At 0.5, i = 3
    // lands on pixel 3 and shows curve entry 1.
    for (int i = 0; i < 512; ++i) {
        const int x = m_barClient.left + static_cast<int>(i * 0.5 / m_scale);
        if (x >= m_barClient.right) break;
        const int b = m_curves[c][i / 2];
        const COLORREF colour = c == 0 ? RGB(b, b, b) : c == 1 ? RGB(b, 0, 0) : c == 2 ? RGB(0, b, 0) : RGB(0, 0, b);
        dc->FillSolidRect(x, m_barClient.top, 1, h, colour);
    }
    SunkenEdge(dc, m_barWindow);
}

void CLevelDlg::DrawHistograms(CDC* dc) {
    static const COLORREF kColours[4] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000};
    const int c = Selected();
    DrawHistogramPlot(dc, m_area, m_scale, m_imageBars[c], m_displayAvailable ? m_displayBars[c] : nullptr,
                      kColours[c]);
}

void CLevelDlg::OnPaint() {
    CPaintDC dc(this);
    DrawMarkers(&dc);
    DrawOutputBar(&dc);
    DrawHistograms(&dc);
}

// ---- markers by mouse --------------------------------------------------------------------

void CLevelDlg::OnLButtonDown(UINT flags, CPoint p) {
    const bool input = InsideGrown(m_inStrip, 6, p);
    if ((input || InsideGrown(m_outStrip, 6, p)) && m_owner->IsViewerFree()) {
        // Pixels to level: 60 pixels into the strip at 0.5 levels per pixel is 30. m_drag.marker
        // is read only after Press has handled the click.
        const int v = static_cast<int>((p.x - (input ? m_inStrip : m_outStrip).left) * m_scale);
        // Input levels keep low <= high; output levels may cross.
        const int value = input ? m_drag.Press(1, v, m_levels, kInLow, kInHigh, true)
                                : m_drag.Press(2, v, m_levels, kOutLow, kOutHigh, false);
        SetLevel(m_drag.marker, value);
        // With the capture, moves and the button release still arrive when the pointer leaves the
        // window.
        SetCapture();
    }
    CDialog::OnLButtonDown(flags, p);
}

void CLevelDlg::OnMouseMove(UINT flags, CPoint p) {
    // A nonzero strip means a drag is running. The input strip's left edge serves both strips, as
    // they start at the same x.
    if (m_drag.strip) SetLevel(m_drag.marker, m_drag.Value(static_cast<int>((p.x - m_inStrip.left) * m_scale), m_levels));
    CDialog::OnMouseMove(flags, p);
}

void CLevelDlg::OnLButtonUp(UINT flags, CPoint p) {
    if (m_drag.strip) {
        m_drag.Release();
        ReleaseCapture();
    }
    CDialog::OnLButtonUp(flags, p);
}
