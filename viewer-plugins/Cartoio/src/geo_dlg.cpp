/*
 * Runs the modeless dialog that switches and styles the coordinate grid, edits the list of named
 * points and starts the build of their layer. Controls write straight into the GridSettings shared
 * with the layer, which are then stored, while point edits go through m_points to the point file.
 * Apply hands BuildJob to a worker, whose end comes back as a posted message, so that the controls
 * are touched on the dialog's own thread. m_running covers that time: it makes the same button a
 * stop button and holds back the destructor. The window must be created before ShowDialog, which
 * fills the list control.
 */
#include "GeoDlg.h"

#include <algorithm>

#include "GridLines.h"
#include "MapGeo.h"
#include "MeterInfo.h"
#include "PointEditDlg.h"
#include "PointStyleDlg.h"
#include "ResourceStrings.h"
#include "ThreadList.h"
#include "ViewRect.h"
#include "plat/resources.h"
#include "plat/ui/app.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/dc.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"

namespace {

// The first two are the captions the IDOK button changes between: the stop text during a build,
// the calculate text after it.
constexpr int kCalculateString = 109, kStopString = 114, kDeleteQuestion = 241;

// Filled by position in Template(), so the order of the members is the order of the strings there.
struct Texts {
    const char *caption, *grid, *objects, *style, *edit, *add, *remove, *apply, *close, *list, *step, *color;
};

// Both languages share this one layout, so a control's width has to suit the longer of its two
// texts.
DlgTemplate MakeTemplate(const Texts& t) {
    using D = CGeoDlg;
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 248;
    d.cy = 137;
    d.fontName = "MS Sans Serif";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The two Frame items only mark places: OnInitDialog takes their rectangles and hides them.
    // LBS_SORT makes list rows independent of the order in m_points, which is why rows carry an
    // index as item data.
    d.items = {
        {D::IDC_GRID, DlgCtl::CheckBox, t.grid, 8, 8, 60, 10, WS_TABSTOP},
        {D::IDC_STEP_LABEL, DlgCtl::Static, t.step, 8, 24, 76, 8},
        {D::IDC_STEP, DlgCtl::DropList, "", 8, 34, 60, 90, WS_TABSTOP},
        {D::IDC_COLOR_LABEL1, DlgCtl::Static, t.color, 76, 9, 30, 8},
        {D::IDC_SWATCH_GRID, DlgCtl::Frame, "", 76, 20, 30, 12},
        {D::IDC_OBJECTS, DlgCtl::CheckBox, t.objects, 8, 56, 60, 10, WS_TABSTOP},
        {D::IDC_COLOR_LABEL2, DlgCtl::Static, t.color, 76, 57, 30, 8},
        {D::IDC_SWATCH_OBJECTS, DlgCtl::Frame, "", 76, 68, 30, 12},
        {D::IDC_STYLE, DlgCtl::Button, t.style, 8, 70, 60, 14, WS_TABSTOP},
        {D::IDC_GROUP_POINTS, DlgCtl::GroupBox, t.list, 110, 4, 136, 96},
        {D::IDC_POINTS, DlgCtl::ListBox, "", 114, 16, 128, 60, WS_TABSTOP | WS_VSCROLL | LBS_SORT},
        {D::IDC_ADD, DlgCtl::Button, t.add, 114, 80, 36, 14, WS_TABSTOP},
        {D::IDC_EDIT, DlgCtl::Button, t.edit, 151, 80, 54, 14, WS_TABSTOP},
        {D::IDC_DELETE, DlgCtl::Button, t.remove, 206, 80, 36, 14, WS_TABSTOP},
        {D::IDC_PROGRESS, DlgCtl::Progress, "", 8, 104, 236, 8},
        {D::IDC_PROGRESS_TEXT, DlgCtl::Static, "", 8, 114, 120, 8},
        {IDOK, DlgCtl::DefButton, t.apply, 138, 118, 52, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, t.close, 192, 118, 52, 14, WS_TABSTOP},
    };
    return d;
}

// The templates are static because the dialog is given a pointer to one; each is built on the
// first call, and the language is asked on every call.
const DlgTemplate* Template() {
    static const DlgTemplate en = MakeTemplate({"Coordinate grid and objects", "Grid", "Objects", "Style", "Edit", "Add",
                                                "Delete", "Apply", "Close", "Object list", "Grid step (degr.)", "Color"});
    static const DlgTemplate ru =
        MakeTemplate({"Координатная сетка и объекты", "Сетка", "Объекты", "Стиль", "Редактировать", "Добавить", "Удалить",
                      "Рассчитать", "Закрыть", "Список пунктов", "Шаг сетки (град.)", "Цвет"});
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

}  // namespace

CGeoDlg::CGeoDlg(CMapGeo* layer, GridSettings* settings)
    : CDialog(Template(), nullptr), m_layer(layer), m_settings(settings) {}

// The wait has to process events, since m_running is cleared only by message handlers of this
// dialog; a plain wait would block the very message it waits for.
CGeoDlg::~CGeoDlg() {
    // A running build refers to this dialog: stop it and wait for its end.
    m_meter.Stop(1);
    while (m_running) plat::ui::ProcessEvents();
}

void CGeoDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRID, m_grid);
    DDX_Control(dx, IDC_OBJECTS, m_objects);
    DDX_Control(dx, IDC_STEP, m_step);
    DDX_Control(dx, IDC_POINTS, m_list);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
}

BOOL CGeoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The rectangles are turned into client coordinates because painting and mouse clicks use
    // those. The frames are hidden so that they do not cover the swatches drawn in their place.
    for (auto [id, rect] : {std::pair{int(IDC_SWATCH_GRID), &m_gridRect}, std::pair{int(IDC_SWATCH_OBJECTS), &m_objectsRect}}) {
        if (CWnd* w = GetDlgItem(id)) {
            w->GetWindowRect(rect);
            ScreenToClient(rect);
            w->ShowWindow(SW_HIDE);
        }
    }
    // Items are added in code order, so the selected index is itself the step code: index 2 is the
    // label 15' and 0.25 degrees.
    for (int code = 0; code < 8; ++code) m_step.AddString(GridStepLabel(code));
    m_step.SetCurSel(0);
    m_grid.SetCheck(m_settings->GridActive ? 1 : 0);
    m_objects.SetCheck(m_settings->PointActive ? 1 : 0);
    // A code without item (8 and more: one second) leaves the list without selection.
    m_step.SetCurSel(m_settings->StepGridCode >= 0 && m_settings->StepGridCode < 8 ? m_settings->StepGridCode : -1);
    m_meter.Create(&m_progress, GetDlgItem(IDC_PROGRESS_TEXT));
    return TRUE;
}

// Showing rereads the point file each time and rebuilds the rows, so m_points and the item data
// start afresh together; hiding leaves both alone.
void CGeoDlg::ShowDialog(bool show) {
    m_shown = show;
    ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (!show) return;
    m_points = ReadPointList(m_layer ? m_layer->PointListPath() : ::PointListPath());
    m_list.ResetContent();
    // The item data is the point's index in m_points, not its row. With "B" and "A" read in that
    // order, "A" stands in row 0 with data 1.
    for (size_t i = 0; i < m_points.size(); ++i) m_list.SetItemData(m_list.AddString(m_points[i].name), DWORD_PTR(i));
    m_modified = false;
    m_list.SetCurSel(0);
}

// Writes all settings, not just the changed one. The result can be ignored because
// SaveGridSettings shows its own message on failure.
void CGeoDlg::Store() { SaveGridSettings(*m_settings); }

// The raster flag is cleared before the repaint is forced, as UpdateWindow paints at once.
void CGeoDlg::Redraw() {
    CViewRect* window = m_layer ? m_layer->GetViewRect() : nullptr;
    if (!window) return;
    window->ClearRasterDataReady();
    window->Invalidate(TRUE);
    window->UpdateWindow();
}

// Control id and notification code are tested together because the codes repeat between control
// classes: a list box and a combo box both use 1 for a changed selection.
BOOL CGeoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED || code == 0) {
        switch (id) {
        case IDC_GRID:
            m_settings->GridActive = m_grid.GetCheck();
            Store();
            // Switches the painting of a built layer without building it again. Before the first
            // build SetPaintModes returns false, and only the stored setting changes.
            if (m_layer && m_layer->SetPaintModes(m_settings->GridActive, m_settings->PointActive)) Redraw();
            return TRUE;
        case IDC_OBJECTS:
            m_settings->PointActive = m_objects.GetCheck();
            Store();
            if (m_layer && m_layer->SetPaintModes(m_settings->GridActive, m_settings->PointActive)) Redraw();
            return TRUE;
        case IDC_STYLE: {
            // Without a built layer StyleImage() is null, and the style dialog then has only the
            // settings to work on.
            CPointStyleDlg style(this, m_settings, m_layer ? m_layer->GetViewRect() : nullptr,
                                 m_layer ? m_layer->StyleImage() : nullptr);
            if (style.DoModal() == IDOK) {
                Invalidate();
                Store();
            }
            return TRUE;
        }
        case IDC_ADD: EditPoint(true); return TRUE;
        case IDC_EDIT: EditPoint(false); return TRUE;
        case IDC_DELETE: DeletePoint(); return TRUE;
        default: break;
        }
    }
    if (id == IDC_POINTS && code == LBN_DBLCLK) {
        EditPoint(false);
        return TRUE;
    }
    if (id == IDC_STEP && code == CBN_SELCHANGE) {
        // The new step is only stored; lines already built keep their spacing until the next build
        // reads the code.
        if (m_step.GetCurSel() >= 0) {
            m_settings->StepGridCode = m_step.GetCurSel();
            Store();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Serves both Add and Edit. The dialog works on a copy, so cancelling leaves m_points and the list
// as they were. A new point takes the index m_points.size(), which is where push_back puts it:
// with three points stored, the fourth gets index 3.
void CGeoDlg::EditPoint(bool add) {
    int row = m_list.GetCurSel();
    if (!add && row < 0) return;
    PunktRecord p;
    size_t index = m_points.size();
    if (!add) {
        index = size_t(m_list.GetItemData(row));
        // Also catches a failed item query, whose -1 becomes a huge index.
        if (index >= m_points.size()) return;
        p = m_points[index];
    }
    CPointEditDlg edit(this, &p.name, &p.longitude, &p.latitude);
    if (edit.DoModal() != IDOK) return;
    if (add) {
        m_points.push_back(p);
    } else {
        m_points[index] = p;
        // The row is removed and added again instead of being changed in place, so that a renamed
        // point moves to its sorted position.
        m_list.DeleteString(UINT(row));
    }
    row = m_list.AddString(p.name);
    m_list.SetItemData(row, DWORD_PTR(index));
    m_list.SetCurSel(row);
    m_modified = true;
    WritePoints();
}

void CGeoDlg::DeletePoint() {
    const int row = m_list.GetCurSel();
    if (row < 0) return;
    if (MessageBox(GetResourceString(kDeleteQuestion), "MAP", MB_YESNO) != IDYES) return;
    // Read before the row is deleted, since the index goes with it. When index 2 of five points is
    // removed, the rows holding 3 and 4 get 2 and 3, while those holding 0 and 1 stay.
    const size_t index = size_t(m_list.GetItemData(row));
    if (index < m_points.size()) m_points.erase(m_points.begin() + long(index));
    m_list.DeleteString(UINT(row));
    // Rows after the removed point refer to positions one lower now.
    for (int r = 0; r < m_list.GetCount(); ++r)
        if (size_t(m_list.GetItemData(r)) > index) m_list.SetItemData(r, m_list.GetItemData(r) - 1);
    const int count = m_list.GetCount();
    // Selects the row that moved up, or the new last one: deleting row 4 of five leaves four rows,
    // and min(4, 3) selects row 3.
    if (count > 0) m_list.SetCurSel(std::min(row, count - 1));
    m_modified = true;
    WritePoints();
}

// Only the file is put in name order; m_points keeps its own order, so the indexes held by the
// rows stay valid. The layer reads this file again at its next build, which is how edits reach the
// map.
void CGeoDlg::WritePoints() {
    if (!m_modified) return;
    // In list order, which is by name.
    std::vector<PunktRecord> ordered;
    for (int r = 0; r < m_list.GetCount(); ++r) {
        const size_t i = size_t(m_list.GetItemData(r));
        if (i < m_points.size()) ordered.push_back(m_points[i]);
    }
    const std::string path = m_layer ? m_layer->PointListPath() : ::PointListPath();
    if (!WritePointList(path, ordered))  // "Error of file writing !"
        MessageBox((GetResourceString(208) + "\n" + path.c_str()).GetString(), "MAP", MB_OK | MB_ICONERROR);
    m_modified = false;
}

// Apply and Stop are the same button. A press during a build only asks it to stop, and m_running
// stays set until the end message arrives, so two builds of this dialog never overlap.
void CGeoDlg::OnOK() {
    if (m_running) {
        m_meter.Stop(1);
        return;  // the worker reports its end
    }
    CViewRect* window = m_layer ? m_layer->GetViewRect() : nullptr;
    if (window && !window->IsViewerFree()) return;
    m_running = true;
    // Withdraws a stop request of an earlier run before the worker starts; the WM_THREAD_STOPPED
    // path ends a run without doing so.
    m_meter.Stop(0);
    SetDlgItemText(IDOK, GetResourceString(kStopString));
    Run(CString(""), &CGeoDlg::BuildJob, this, static_cast<CDialog*>(this));
}

// Runs on the worker with the dialog as its data, which is why the destructor waits for it. The
// viewer stays locked while the layer is replaced.
void CGeoDlg::BuildJob(void* data) {
    auto* d = static_cast<CGeoDlg*>(data);
    CViewRect* window = d->m_layer ? d->m_layer->GetViewRect() : nullptr;
    if (window) window->LockViewer();
    if (d->m_layer) {
        try {
            d->m_layer->LoadDefaultMap(&d->m_meter);
        } catch (CException* e) {
            // A CException ends here, so the viewer is still unlocked and the end still posted.
            // DestroyMap drops what was built so far, after which ShowMap finds no image and
            // returns 0.
            e->Delete();
            d->m_layer->DestroyMap();
        }
        d->m_layer->ShowMap(1);
    }
    if (window) window->UnLockViewer();
    // The dialog's controls belong to its own thread.
    d->PostMessage(kBuildEnded, 0, 0);
}

// Called from WindowProc on the dialog's thread, so it may use the meter and the button. Clearing
// the stop request here leaves the meter ready for the next run.
void CGeoDlg::BuildEnded() {
    m_meter.Stop(0);
    m_meter.SetPos(0);
    m_meter.SetText("");
    if (CViewRect* window = m_layer ? m_layer->GetViewRect() : nullptr) {
        window->SendMessage(1524, 0, 6);
        Redraw();
    }
    m_running = false;
    SetDlgItemText(IDOK, GetResourceString(kCalculateString));
}

LRESULT CGeoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kBuildEnded) {
        BuildEnded();
        return 0;
    }
    // A stopped thread gets just its state and caption reset; the meter and the map window are
    // left as they are.
    if (message == WM_THREAD_STOPPED) {
        m_running = false;
        SetDlgItemText(IDOK, GetResourceString(kCalculateString));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// The dialog is hidden, not destroyed, and a running build goes on. m_shown is cleared first so
// that the menu update can already find the dialog closed.
void CGeoDlg::OnCancel() {
    m_shown = false;
    if (m_layer) m_layer->UpdateMenuItems();
    ShowWindow(SW_HIDE);
}

// The swatches are not controls, so clicks are matched against their rectangles, here with the
// right and bottom edges included. The colour is a reference into the shared settings, so the
// assignment changes them directly; a built layer keeps its colours until it is built again.
void CGeoDlg::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    auto inside = [&](const CRect& r) {
        return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
    };
    const bool grid = inside(m_gridRect);
    if (!grid && !inside(m_objectsRect)) return;
    COLORREF& color = grid ? m_settings->ColorGrid : m_settings->ColorText;
    CColorDialog dlg(color, CC_FULLOPEN, this);
    if (dlg.DoModal() != IDOK) return;
    color = dlg.GetColor();
    Invalidate();
    Store();
}

void CGeoDlg::OnPaint() {
    CPaintDC dc(this);
    PaintSwatches(&dc);
}

// Fills both swatches and draws a sunken two-pixel edge around each: light and face colour below
// and to the right, shadow and dark above and to the left.
void CGeoDlg::PaintSwatches(CDC* dc) {
    dc->FillSolidRect(&m_gridRect, m_settings->ColorGrid);
    dc->FillSolidRect(&m_objectsRect, m_settings->ColorText);
    CPen light(PS_SOLID, 0, RGB(255, 255, 255)), face(PS_SOLID, 0, GetSysColor(COLOR_BTNFACE)),
        shadow(PS_SOLID, 0, RGB(128, 128, 128)), dark(PS_SOLID, 0, RGB(64, 64, 64));
    CPen* old = dc->SelectObject(&light);
    for (const CRect* r : {&m_gridRect, &m_objectsRect}) {
        auto edge = [&](CPen* pen, int inset, bool lower) {
            dc->SelectObject(pen);
            // For a rectangle from 10,20 to 40,32, inset 0 gives l=9, t=19, rr=40, b=32 and inset
            // 1 gives 10, 20, 39, 31, one pixel further in on each side.
            const int l = r->left - 1 + inset, t = r->top - 1 + inset, rr = r->right - inset, b = r->bottom - inset;
            dc->MoveTo(l, b);
            if (lower) {
                dc->LineTo(rr, b);
                // LineTo leaves out its end pixel, so going to t - 1 is what paints the corner at
                // t.
                dc->LineTo(rr, t - 1);
            } else {
                dc->LineTo(l, t);
                dc->LineTo(rr, t);
            }
        };
        edge(&light, 0, true);
        edge(&face, 1, true);
        edge(&shadow, 0, false);
        edge(&dark, 1, false);
    }
    // The local pens are destroyed on return and must not be selected in the device context then.
    dc->SelectObject(old);
}
