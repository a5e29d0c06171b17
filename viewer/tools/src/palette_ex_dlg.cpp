/*
 * Lets the user reshape a view's palette with six markers (input, output and range ends) that can
 * be typed, spun or dragged, and with colours that can be generated, painted or loaded. Markers
 * live in m_markers, palette entries in m_work.reference. Changes to levels or entries end in
 * ApplyTables, which copies the markers into m_work, rebuilds its tables and hands the block to
 * the active view. RefreshFromView keeps the block it read in m_saved, and RestoreView sends that
 * back. m_updating breaks the loop between edits and markers, since filling an edit raises the
 * same notice as typing.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "DisplayTables.h"
#include "FileDialogSettings.h"
#include "GlobalSettings.h"
#include "PaletteExDlg.h"
#include "PaletteFile.h"
#include "Palettes.h"
#include "ResourceStrings.h"
#include "SpinButtonCtrl32.h"
#include "ToolDialogs.h"
#include "ToolStrings.h"
#include "plat/ui/winmetrics.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr const char* kFolderKey = "\\Viewer\\Palette";
// The position in this table is the marker number, shared with m_markers and the first six
// settings. The four levels come first and the two range ends last, which the tests on `which < 4`
// rely on.
constexpr int kEdits[6] = {CPaletteExDlg::kInputLowEdit,  CPaletteExDlg::kInputHighEdit,
                           CPaletteExDlg::kOutputLowEdit, CPaletteExDlg::kOutputHighEdit,
                           CPaletteExDlg::kRangeStartEdit, CPaletteExDlg::kRangeEndEdit};

void FillTemplate(ToolTemplate& tt) {
    TemplateTexts& texts = tt.texts;
    DlgTemplate& t = tt.t;
    t.caption = texts(kStrHistogramCaption);
    t.cx = 188;
    t.cy = 204;
    // The frames for the histogram, colour box and palette bar just reserve space: OnInitDialog
    // measures and then hides them, and OnPaint draws there. Histogram and bar have the same left
    // edge and width, so one scale serves both.
    t.items = {
        {2083, DlgCtl::Static, texts(kStrInputHistogram), 8, 6, 94, 9},
        {CPaletteExDlg::kInputLowEdit, DlgCtl::Edit, "0", 104, 4, 38, 12, WS_TABSTOP},
        {CPaletteExDlg::kInputHighEdit, DlgCtl::Edit, "255", 146, 4, 38, 12, WS_TABSTOP},
        {CPaletteExDlg::kHistogramArea, DlgCtl::Frame, "", 8, 20, 172, 60},
        {2087, DlgCtl::Static, texts(kStrColour), 8, 88, 36, 9},
        {2095, DlgCtl::Static, texts(kStrHistogramInterval), 48, 88, 136, 9},
        {CPaletteExDlg::kColourBox, DlgCtl::Frame, "", 8, 99, 24, 12},
        {CPaletteExDlg::kPaintRangeStart, DlgCtl::Button, texts(kStrMin), 40, 98, 30, 14, WS_TABSTOP},
        {CPaletteExDlg::kRangeStartEdit, DlgCtl::Edit, "0", 72, 99, 38, 12, WS_TABSTOP},
        {CPaletteExDlg::kPaintRangeEnd, DlgCtl::Button, texts(kStrMax), 112, 98, 30, 14, WS_TABSTOP},
        {CPaletteExDlg::kRangeEndEdit, DlgCtl::Edit, "255", 146, 99, 38, 12, WS_TABSTOP},
        {2094, DlgCtl::Static, texts(kStrPalette), 8, 116, 80, 9},
        {2105, DlgCtl::Static, texts(kStrBins), 92, 116, 92, 9},
        {CPaletteExDlg::kPaletteCombo, DlgCtl::DropList, "", 8, 126, 80, 120, WS_TABSTOP},
        {CPaletteExDlg::kBinsEdit, DlgCtl::Edit, "255", 92, 126, 38, 12, WS_TABSTOP},
        {CPaletteExDlg::kUpdate, DlgCtl::Button, texts(kStrUpdate), 134, 125, 50, 14, WS_TABSTOP},
        {CPaletteExDlg::kPaletteBar, DlgCtl::Frame, "", 8, 150, 172, 12},
        {2090, DlgCtl::Static, texts(kStrOutputHistogram), 8, 170, 94, 9},
        {CPaletteExDlg::kOutputLowEdit, DlgCtl::Edit, "0", 104, 168, 38, 12, WS_TABSTOP},
        {CPaletteExDlg::kOutputHighEdit, DlgCtl::Edit, "255", 146, 168, 38, 12, WS_TABSTOP},
        {CPaletteExDlg::kLoad, DlgCtl::Button, texts(kStrLoad), 4, 186, 44, 14, WS_TABSTOP},
        {CPaletteExDlg::kSave, DlgCtl::Button, texts(kStrSave), 50, 186, 44, 14, WS_TABSTOP},
        {IDOK, DlgCtl::DefButton, texts(kStrApply), 96, 186, 44, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, texts(kStrCancel), 142, 186, 44, 14, WS_TABSTOP},
    };
}

CComboBox* Combo(CWnd* d) { return dynamic_cast<CComboBox*>(d->GetDlgItem(CPaletteExDlg::kPaletteCombo)); }

// Gives the rectangle in the dialog's client coordinates, the system that mouse points and
// painting use. The id must belong to an existing control.
RECT ChildRect(CWnd* d, int id) {
    RECT r{};
    d->GetDlgItem(id)->GetWindowRect(&r);
    d->ScreenToClient(&r);
    return r;
}

// Folder of a chosen path: the text before the last separator of either kind.
std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    // "a\b/c.pal" gives "a\b", while a bare "c.pal" gives an empty string.
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

// Both blocks get defined contents here because RefreshFromView leaves them as they are when no
// view is active.
CPaletteExDlg::CPaletteExDlg(IDisplayToolOwner* owner) : CDisplayToolDlg(owner, kToolPalette, FillTemplate) {
    InitPaletteBlock(m_saved);
    InitPaletteBlock(m_work);
}

// The window goes first, while the members that the handlers from OnInitDialog reach through
// `this` are still alive.
CPaletteExDlg::~CPaletteExDlg() { DestroyWindow(); }

BOOL CPaletteExDlg::OnInitDialog() {
    CDisplayToolDlg::OnInitDialog();
    const int initial[6] = {0, 255, 0, 255, 0, 255};
    std::copy(initial, initial + 6, m_markers);
    m_area = ChildRect(this, kHistogramArea);
    m_colourBox = ChildRect(this, kColourBox);
    m_barWindow = ChildRect(this, kPaletteBar);
    m_barClient = RECT{m_barWindow.left + 2, m_barWindow.top + 2, m_barWindow.right - 2, m_barWindow.bottom - 2};
    // Markers for the input levels sit in a strip below the histogram, those for the output levels
    // below the bar, and those for the range above the bar.
    m_inStrip = RECT{m_area.left + 1, m_area.bottom + 1, m_area.right - 1, m_area.bottom + 8};
    m_outStrip = RECT{m_barWindow.left + 1, m_barWindow.bottom + 1, m_barWindow.right - 1, m_barWindow.bottom + 8};
    m_rangeStrip = RECT{m_barWindow.left + 1, m_barWindow.top - 8, m_barWindow.right - 1, m_barWindow.top - 1};
    // Palette values per pixel, measured inside the one-pixel border: a histogram 130 pixels wide
    // has 128 inner pixels and a scale of 2.0. The lower bound of 1 prevents a division by zero.
    m_scale = 256.0 / std::max(1, static_cast<int>(m_area.right - m_area.left - 2));
    for (int id : {kHistogramArea, kColourBox, kPaletteBar}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    for (int i = 0; i < 7; ++i) {
        const int edit = i < 6 ? kEdits[i] : kBinsEdit;
        SetEditNumber(this, edit, i < 6 ? m_markers[i] : 255);
        AddSpin(edit, i < 6 ? 0 : 1, 255)->SetPos(i < 6 ? m_markers[i] : 255);
        // The handler is attached after the number and spin position are set, so the initial fill
        // does not run OnChangeEdit. The bins edit gets no handler; GeneratePalette reads it when
        // needed.
        if (i < 6) OnCommandId(edit, EN_CHANGE, [this, i] { OnChangeEdit(i); });
    }
    CComboBox* combo = Combo(this);
    // Entries are added in order of kind, because GeneratePalette takes the selected index as the
    // kind.
    for (int k = 0; k < kPaletteKindCount; ++k) combo->AddString(PaletteKindName(k).c_str());
    combo->SetCurSel(kPaletteGrey);
    OnCommandId(kUpdate, BN_CLICKED, [this] {
        if (m_owner->IsViewerFree()) GeneratePalette();
    });
    OnCommandId(kLoad, BN_CLICKED, [this] { OnLoad(); });
    OnCommandId(kSave, BN_CLICKED, [this] { OnSave(); });
    OnCommandId(kPaintRangeStart, BN_CLICKED, [this] {
        if (m_owner->IsViewerFree()) PaintEntry(m_markers[kRangeStart]);
    });
    OnCommandId(kPaintRangeEnd, BN_CLICKED, [this] {
        if (m_owner->IsViewerFree()) PaintEntry(m_markers[kRangeEnd]);
    });
    return TRUE;
}

// Inverse of the mouse mapping: at a scale of 2.0, value 128 lies 64 pixels from the left. The
// result serves all three strips, so their left edges must stay equal.
int CPaletteExDlg::MarkerX(int value) const { return m_inStrip.left + static_cast<int>(value / m_scale); }

void CPaletteExDlg::RefreshFromView() {
    SetWindowText(CaptionWithTitle(m_caption, m_owner->GetActiveTitle()).c_str());
    CViewVirtual* view = m_owner->GetActiveView();
    if (view) {
        // With selector 3, a final 1 fills the block from the view; RestoreView and ApplyTables
        // pass 0 to send a block to it.
        view->ViewProc(3, &m_saved, 1);
        m_work = m_saved;
    }
    LoadHistograms();
    // The clamp matters beyond display: the range markers later index the 256-entry reference
    // array.
    for (int i = 0; i < 6; ++i) m_markers[i] = std::clamp(static_cast<int>(m_work.settings[i]), 0, 255);
    // While this is set OnChangeEdit returns at once, so a half-filled set of levels is not sent
    // to the view.
    m_updating = 1;
    for (int i = 0; i < 6; ++i) SetEditNumber(this, kEdits[i], m_markers[i]);
    SetEditNumber(this, kBinsEdit, std::clamp(static_cast<int>(m_work.settings[kPalBins]), 1, 255));
    m_updating = 0;
    Combo(this)->SetCurSel(std::clamp(static_cast<int>(m_work.settings[kPalKind]), 0, kPaletteKindCount - 1));
    Invalidate(FALSE);
    m_modified = 0;
}

// Puts back the view's palette alone; m_work, the markers and the edits keep their values until
// RefreshFromView reads the view again.
void CPaletteExDlg::RestoreView() {
    if (CViewVirtual* view = m_owner->GetActiveView()) {
        view->ViewProc(3, &m_saved, 0);
        m_modified = 0;
        m_owner->RedrawNow();
    }
}

// Counts are cleared first, so a histogram the view does not offer is passed on as zeros instead
// of the previous view's numbers.
void CPaletteExDlg::LoadHistograms() {
    std::memset(m_imageCounts, 0, sizeof m_imageCounts);
    std::memset(m_displayCounts, 0, sizeof m_displayCounts);
    CViewVirtual* view = m_owner->GetActiveView();
    const int info = view ? view->GetInfoEx() : 0;
    // A set bit implies a view, because info is 0 without one.
    if (info & kInfoImageHistogram) view->ViewProc(1, m_imageCounts, 1);
    m_displayAvailable = (info & kInfoDisplayHistogram) ? 1 : 0;
    if (m_displayAvailable) {
        int counts[256] = {};
        HistogramRequest r{};
        r.hist[0] = counts;
        m_owner->GetClientSize(r.width, r.height);
        view->ViewProc(2, &r, 0);
        // Negative counts become 0 before the change to unsigned, where -1 would turn into
        // 4294967295 and dwarf the other bars.
        for (int i = 0; i < 256; ++i) m_displayCounts[i] = static_cast<uint32_t>(std::max(counts[i], 0));
    }
    const int h = static_cast<int>(m_area.bottom - m_area.top) - 2;
    HistogramBars(m_imageCounts, h, HistBackgroundIndex(), m_imageBars);
    HistogramBars(m_displayCounts, h, HistBackgroundIndex(), m_displayBars);
}

void CPaletteExDlg::RefreshDisplayHistogram() {
    LoadHistograms();
    Invalidate(FALSE);
}

// The combo box follows the request even while the viewer is busy, but the palette is then not
// generated.
void CPaletteExDlg::SelectPalette(int kind) {
    Combo(this)->SetCurSel(std::clamp(kind, 0, kPaletteKindCount - 1));
    if (m_owner->IsViewerFree()) GeneratePalette();
}

void CPaletteExDlg::GeneratePalette() {
    const int first = m_markers[kRangeStart], last = m_markers[kRangeEnd];
    const int kind = std::clamp(Combo(this)->GetCurSel(), 0, kPaletteKindCount - 1);
    // There can be no more bins than entries: a range of 10 to 19 allows 10. If the ends have
    // crossed, as typing permits, the inner maximum keeps the clamp's limits in order, and
    // ResamplePalette then leaves the entries alone.
    const int bins = std::clamp(EditNumber(this, kBinsEdit), 1, std::max(1, last - first + 1));
    // Kind and bins are stored here because ApplyTables copies just the six markers.
    m_work.settings[kPalKind] = kind;
    m_work.settings[kPalBins] = bins;
    COLORREF c[256];
    // Interpolation runs between the entries at the range ends, read before they change.
    GeneratePaletteKind(kind, c, m_work.reference[first], m_work.reference[last], m_colour);
    ResamplePalette(m_work.reference, c, first, last, bins);
    ApplyTables();
}

// Common last step of edits to levels and entries. The markers must be in m_work.settings before
// BuildPaletteTables runs, and the tables must be built before the view receives the block.
// Without a view, changes the caller made to m_work.reference remain but nothing is sent.
void CPaletteExDlg::ApplyTables() {
    CViewVirtual* view = m_owner->GetActiveView();
    if (!view) return;
    for (int i = 0; i < 6; ++i) m_work.settings[i] = m_markers[i];
    m_modified = 1;
    BuildPaletteTables(m_work);
    view->ViewProc(3, &m_work, 0);
    m_owner->RedrawNow();
    Invalidate(FALSE);
}

void CPaletteExDlg::SetMarkerValue(int which, int value) {
    // An unchanged value ends here, so a drag within one value does not rebuild tables and redraw
    // the view on each mouse move.
    if (m_markers[which] == value) return;
    m_markers[which] = value;
    // The edit is rewritten just when the change came from elsewhere. OnChangeEdit sets the flag
    // first, so typed text stays as it is: typing 300 moves the marker to 255 but leaves 300 in
    // the edit.
    if (!m_updating) {
        m_updating = 1;
        SetEditNumber(this, kEdits[which], value);
        m_updating = 0;
    }
    // Levels change the displayed colours at once. The range ends merely select entries for a
    // later generate or paint, so a repaint of the dialog is enough.
    if (which < 4)
        ApplyTables();
    else
        Invalidate(FALSE);
}

void CPaletteExDlg::OnChangeEdit(int which) {
    // A level edit also needs a free viewer because it updates the view; a range edit does not.
    if (which < 4 && (m_updating || !m_owner->IsViewerFree())) return;
    if (which >= 4 && m_updating) return;
    const int v = std::clamp(EditNumber(this, kEdits[which]), 0, 255);
    m_updating = 1;
    SetMarkerValue(which, v);
    m_updating = 0;
}

void CPaletteExDlg::PaintEntry(int index) {
    index = std::clamp(index, 0, 255);
    // Repainting an entry with its own colour is skipped, which spares a rebuild and redraw while
    // the pointer is dragged within one entry.
    if (m_work.reference[index] == m_colour) return;
    m_work.reference[index] = m_colour;
    ApplyTables();
}

// ---- mouse -------------------------------------------------------------------------------

void CPaletteExDlg::OnLButtonDown(UINT flags, CPoint p) {
    const int v = static_cast<int>((p.x - m_outStrip.left) * m_scale);
    const RECT& o = m_outStrip;
    const RECT& r = m_rangeStrip;
    // Input levels and the range keep low <= high; output levels may cross.
    auto press = [&](int strip, int low, int high, bool ordered) {
        const int value = m_drag.Press(strip, v, m_markers, low, high, ordered);
        // Press settles which marker of the pair moves, so m_drag.marker is read after it.
        SetMarkerValue(m_drag.marker, value);
        // With the capture set, moves and the button release still arrive when the pointer leaves
        // the dialog.
        SetCapture();
    };
    // The catch areas reach 6 pixels past the strips, except on the side facing the palette bar,
    // where a larger area would take presses meant for painting.
    if (InsideGrown(m_inStrip, 6, p)) {
        if (m_owner->IsViewerFree()) press(1, kInLow, kInHigh, true);
    } else if (p.x >= o.left - 6 && p.x < o.right + 6 && p.y >= o.top && p.y < o.bottom + 6) {
        if (m_owner->IsViewerFree()) press(2, kOutLow, kOutHigh, false);
    } else if (p.x >= r.left - 6 && p.x < r.right + 6 && p.y >= r.top - 6 && p.y < r.bottom) {
        // No test for a free viewer is needed, since moving a range end sends nothing to the view.
        press(3, kRangeStart, kRangeEnd, true);
    } else if ((p.y < m_barWindow.top || p.y >= m_barWindow.bottom) && InsideGrown(m_colourBox, 0, p)) {
        CColorDialog dlg(m_colour, CC_FULLOPEN, this);
        if (dlg.DoModal() == IDOK) {
            // Keeps the three colour bytes, the form RGB gives, so that PaintEntry can compare
            // whole values.
            m_colour = dlg.GetColor() & 0xFFFFFF;
            Invalidate(FALSE);
        }
    } else if (InsideGrown(m_barWindow, 0, p) && m_owner->IsViewerFree()) {
        PaintEntry(static_cast<int>((p.x - m_rangeStrip.left) * m_scale));
        // Strip 4 stands for painting on the bar, a drag without a marker; OnMouseMove checks for
        // it before using m_drag.marker.
        m_drag.strip = 4;
        SetCapture();
    }
    CDialog::OnLButtonDown(flags, p);
}

void CPaletteExDlg::OnMouseMove(UINT flags, CPoint p) {
    if (m_drag.strip) {
        const int v = static_cast<int>((p.x - m_inStrip.left) * m_scale);
        if (m_drag.strip == 4)
            PaintEntry(std::clamp(v, 0, 255));
        else
            SetMarkerValue(m_drag.marker, m_drag.Value(v, m_markers));
    } else {
        const int over = InsideGrown(m_barWindow, 0, p) ? 1 : 0;
        // The I-beam over the bar, the arrow elsewhere; the shape stays until the flag changes.
        if (over != m_overBar) SetWindowCursor(this, over ? LoadCursorById(IDC_IBEAM) : nullptr);
        m_overBar = over;
    }
    CDialog::OnMouseMove(flags, p);
}

void CPaletteExDlg::OnLButtonUp(UINT flags, CPoint p) {
    // Capture is released only for a drag that began here; a release after a press elsewhere has
    // none to give up.
    if (m_drag.strip) {
        m_drag.Release();
        ReleaseCapture();
    }
    CDialog::OnLButtonUp(flags, p);
}

// ---- files -------------------------------------------------------------------------------

void CPaletteExDlg::OnLoad() {
    if (!m_owner->IsViewerFree()) return;
    const std::string name = GetResourceString(273).GetString();
    const std::string filter = name + ToolString(kStrPaletteFilter);
    // The dialog structure keeps a pointer into this string, so it must live until DoModal
    // returns.
    const CString folder = GetLastDir(kFolderKey);
    CFileDialog dlg(TRUE, "pal", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter.c_str(), this);
    dlg.m_ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.GetString();
    if (dlg.DoModal() != IDOK) return;
    const std::string path = dlg.GetPathName().GetString();
    // The folder is remembered before the file is read, so it sticks even if the file is refused.
    SetLastDir(FolderOf(path).c_str(), kFolderKey);
    PaletteFileData data;
    // A file the reader refuses changes nothing.
    if (!ReadPaletteFile(path, data)) return;
    const int levels[4] = {data.inLow, data.inHigh, data.outLow, data.outHigh};
    // The guard keeps the four edits from each updating the view; the single ApplyTables below
    // sends levels and colours together. The parser has already limited the levels to 0 to 255.
    m_updating = 1;
    for (int i = 0; i < 4; ++i) {
        m_markers[i] = levels[i];
        SetEditNumber(this, kEdits[i], levels[i]);
    }
    m_updating = 0;
    std::memcpy(m_work.reference, data.palette, sizeof m_work.reference);
    ApplyTables();
}

void CPaletteExDlg::OnSave() {
    // Saving needs no free viewer, because it reads the dialog's own state and leaves the view
    // alone.
    const std::string name = GetResourceString(273).GetString();
    const std::string filter = name + ToolString(kStrPaletteFilter);
    const CString folder = GetLastDir(kFolderKey);
    CFileDialog dlg(FALSE, "pal", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter.c_str(), this);
    dlg.m_ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.GetString();
    if (dlg.DoModal() != IDOK) return;
    const std::string path = dlg.GetPathName().GetString();
    SetLastDir(FolderOf(path).c_str(), kFolderKey);
    PaletteFileData data;
    data.inLow = m_markers[kInLow];
    data.inHigh = m_markers[kInHigh];
    data.outLow = m_markers[kOutLow];
    data.outHigh = m_markers[kOutHigh];
    // Stores the reference entries, not the tables derived from them with the levels, so loading
    // the file can rebuild those tables.
    std::memcpy(data.palette, m_work.reference, sizeof data.palette);
    if (!WritePaletteFile(path, data)) AfxMessageBox(GetResourceString(208), MB_OK | MB_ICONERROR);
}

// ---- drawing -----------------------------------------------------------------------------

void CPaletteExDlg::OnPaint() {
    CPaintDC dc(this);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The strips are cleared beyond both ends because a marker at 0 or 255 overhangs its strip.
    // Invalidate(FALSE) does not erase, so old markers would otherwise stay visible.
    for (const RECT* s : {&m_inStrip, &m_outStrip, &m_rangeStrip})
        dc.FillSolidRect(s->left - 4, s->top, s->right - s->left + 9, 8, face);
    DrawLevelMarker(&dc, MarkerX(m_markers[kInLow]), m_inStrip.top, true, false);
    DrawLevelMarker(&dc, MarkerX(m_markers[kInHigh]), m_inStrip.top, false, false);
    DrawLevelMarker(&dc, MarkerX(m_markers[kOutLow]), m_outStrip.top, true, false);
    DrawLevelMarker(&dc, MarkerX(m_markers[kOutHigh]), m_outStrip.top, false, false);
    DrawLevelMarker(&dc, MarkerX(m_markers[kRangeStart]), m_rangeStrip.top, true, true);
    DrawLevelMarker(&dc, MarkerX(m_markers[kRangeEnd]), m_rangeStrip.top, false, true);
    // The bar shows the palette entries, not the displayed colours.
    const int h = static_cast<int>(m_barClient.bottom - m_barClient.top);
    // Half steps fill each column down to a scale of 0.5. At a scale of 2.0, steps 0 to 3 fall on
    // one column and the last, entry 1, is the one left showing.
    for (int i = 0; i < 512; ++i) {
        const int x = m_barClient.left + static_cast<int>(i * 0.5 / m_scale);
        if (x >= m_barClient.right) break;
        dc.FillSolidRect(x, m_barClient.top, 1, h, m_work.reference[i / 2] & 0xFFFFFF);
    }
    SunkenEdge(&dc, m_barWindow);
    DrawHistogramPlot(&dc, m_area, m_scale, m_imageBars, m_displayAvailable ? m_displayBars : nullptr, 0xFFFFFF);
    dc.FillSolidRect(&m_colourBox, m_colour);
    SunkenEdge(&dc, m_colourBox);
}
