// The "Tie Points" dialog: the pairs, their shapes and cells, the file, the fit and the job.
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CoregGCPTool.h"
#include "CoregJob.h"
#include "FrameViewer.h"
#include "GCPPointList.h"
#include "GCPToolDlgEx.h"
#include "MathRectif.h"
#include "RDPPixelTypes.h"
#include "ResourceStrings.h"
#include "ShapePoint.h"
#include "VectorStrings.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

using namespace coregtool;

namespace {

// Cells show three decimals, so 12.34567 reads 12.346. listEdit() reads this text back, so editing
// one coordinate also stores its neighbour again from the rounded text.
std::string coordText(double v) {
    if (v == kBlankCoordinate) return " ";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%1.3lf", v);
    return buffer;
}

// The largest n of the names "GCP n" (0 when none).
int largestSerial(const GCPArrayEx& points, int count) {
    int m = 0;
    for (int i = 0; i < count; ++i) {
        const std::string& n = points[i].name;
        if (n.compare(0, 4, "GCP ") == 0) m = std::max(m, std::atoi(n.c_str() + 4));
    }
    return m;
}

// Places a shape at a file position shown on the viewer; a blank or far position (beyond any
// pixel of a window) leaves the shape where it is.
void place(CShapePoint* shape, CFrameViewer* viewer, double x, double y) {
    constexpr double kFar = 1e9;
    // Written as !(a < b) so that NaN is turned away too.
    if (!shape || !viewer || !(std::fabs(x) < kFar) || !(std::fabs(y) < kFar)) return;
    SPoint d{x, y};
    viewer->AffineDirect(d, 0);
    // Tested again because the viewer's transform can carry a near position far away. Below 1e9
    // the rounded values also fit a 32-bit int.
    if (!(std::fabs(d.x) < kFar) || !(std::fabs(d.y) < kFar)) return;
    shape->SetPos(Round(d.x), Round(d.y));
}

}  // namespace

// Joins a complete pair into one record: everything from the master point (side 0), but fXMap,
// fYMap and reserved from the slave (side 1). Returns 0 for a row that either side lacks.
int CCoregGCPTool::GetGCPDataEx(GCPDataEx& out, int row) const {
    if (row < 0 || row >= m_side[0].count || row >= m_side[1].count) return 0;
    if (!m_owned && !GetSafeHwnd()) return 0;
    out = m_side[0].points[row];
    const GCPDataEx& s = m_side[1].points[row];
    out.fXMap = s.fXMap;
    out.fYMap = s.fYMap;
    out.reserved = s.reserved;
    return 1;
}

// The reverse of GetGCPDataEx(): the master point takes the whole record, the slave just fXMap,
// fYMap and reserved. The shapes must move before update(), which copies shape positions into the
// points and would otherwise bring the old ones back.
int CCoregGCPTool::SetGCPDataEx(const GCPDataEx& in, int row) {
    dropGoneViewers();
    if (row < 0 || row >= m_side[0].count || row >= m_side[1].count) return 0;
    m_side[0].points[row] = in;
    GCPDataEx& s = m_side[1].points[row];
    s.fXMap = in.fXMap;
    s.fYMap = in.fYMap;
    s.reserved = in.reserved;
    for (int side = 0; side < 2; ++side) {
        GCPDataEx& p = m_side[side].points[row];
        place(m_side[side].shapes[static_cast<size_t>(row)], m_viewer[side], xOf(side, p), yOf(side, p));
    }
    update();
    return 1;
}

// Makes index count usable in both shapes and points, which must keep the same length. It adds
// spare places: count 0 gives 5 entries, and the next growth comes at count 5 and gives 10.
void CCoregGCPTool::grow(Side& s, int count) {
    if (count < static_cast<int>(s.shapes.size())) return;
    s.shapes.resize(static_cast<size_t>(count) + 5, nullptr);
    s.points.SetSize(count + 5);
}

// The tool becomes the shape's parent dialog, which is why onDelete() detaches a shape before
// destroying it. m_viewer[side] must not be null; onAdd() and LoadNewFile() check it first.
CShapePoint* CCoregGCPTool::newShape(int side, const GCPDataEx& p) {
    auto* s = new CShapePoint(this);
    m_viewer[side]->AddShape(s);
    s->SetText(CString(p.name.c_str()));
    s->SetColor(p.color);
    return s;
}

// Columns 4 and 5 hold the master position, 6 and 7 the slave's. A row past the side's count gets
// empty cells, as in a half-made pair.
void CCoregGCPTool::showPosition(int side, int row) {
    const int col = side == 0 ? 4 : 6;
    if (row >= m_side[side].count) {
        m_list.SetItem(col, row, "");
        m_list.SetItem(col + 1, row, "");
        return;
    }
    GCPDataEx& p = m_side[side].points[row];
    m_list.SetItem(col, row, coordText(xOf(side, p)).c_str());
    m_list.SetItem(col + 1, row, coordText(yOf(side, p)).c_str());
}

// Number, name, flag and colour of a complete pair are those of its slave point.
void CCoregGCPTool::fillRow(int row) {
    const int side = row < m_side[1].count ? 1 : 0;
    if (row >= m_side[side].count) return;
    const GCPDataEx& p = m_side[side].points[row];
    m_list.SetItem(0, row, std::to_string(row + 1).c_str());
    m_list.SetItem(1, row, p.name.c_str());
    m_list.SetItem(2, row, p.active ? "v" : "");
    m_list.SetItemColor(3, row, p.color);
    showPosition(0, row);
    showPosition(1, row);
}

// Adds a point in the side's first free row. If the other side already has that row, the point
// completes the pair and takes its name, flag and colour; otherwise it starts a new pair. With 3
// master and 2 slave points, a new slave point joins row index 2.
void CCoregGCPTool::onAdd(int side) {
    if ((m_disabled & kNoAdd) || !m_viewer[side]) return;
    Side& s = m_side[side];
    const Side& other = m_side[1 - side];
    const int r = s.count;
    grow(s, r);
    GCPDataEx p;
    if (r >= other.count) {
        if (r >= m_list.GetRows()) m_list.AddRow();
        // One above the side's largest serial, so gaps are not filled: after GCP 1 and GCP 3 comes
        // GCP 4.
        p.name = "GCP " + std::to_string(largestSerial(s.points, s.count) + 1);
        p.active = 1;
        p.color = 255;
    } else {
        const GCPDataEx& partner = other.points[r];
        p.name = partner.name;
        p.active = partner.active;
        p.color = partner.color;
    }
    s.points[r] = p;
    s.shapes[static_cast<size_t>(r)] = newShape(side, p);
    // Raised before fillRow(), which takes rows at or past the count as absent.
    s.count = r + 1;
    fillRow(r);
    m_list.SetActiveIndex(r);
    // Comes before update(), which reads the shape's position into the point and its cells.
    s.shapes[static_cast<size_t>(r)]->SetCenterView();
    update();
}

// Removes the active row from whichever sides have it. Shapes and points are erased together, so
// an index keeps meaning the same point in both.
void CCoregGCPTool::onDelete() {
    if (m_disabled & kNoDelete) return;
    const int a = m_list.GetActiveIndex();
    if (a < 0 || a >= GetNumGCP()) return;
    for (Side& s : m_side) {
        if (a >= s.count) continue;
        if (CShapePoint* p = s.shapes[static_cast<size_t>(a)]) {
            p->SetParentDlg(nullptr);  // its destruction must not close the tool
            p->Destroy();
        }
        s.shapes.erase(s.shapes.begin() + a);
        s.points.RemoveAt(a);
        --s.count;
    }
    m_list.DeleteRow(a);
    // Later points moved up one and column 0 holds the row number, so the rows are written again:
    // deleting the first of three leaves 1 and 2.
    for (int r = 0; r < GetNumGCP(); ++r) fillRow(r);
    m_list.Invalidate();
}

void CCoregGCPTool::onCenter() {
    const int a = m_list.GetActiveIndex();
    if (a < 0) return;
    for (Side& s : m_side)
        if (a < s.count && s.shapes[static_cast<size_t>(a)]) s.shapes[static_cast<size_t>(a)]->SetCenterView();
    update();
}

void CCoregGCPTool::centerOn(int side) {
    dropGoneViewers();
    const int a = m_list.GetActiveIndex();
    const Side& s = m_side[side];
    if (a < 0 || a >= s.count || !m_viewer[side] || !s.shapes[static_cast<size_t>(a)]) return;
    GCPDataEx p = s.points[a];
    // The coordinates are cut to whole numbers, not rounded: 100.9 centres on 100.
    m_viewer[side]->CenterOnPoint(CPoint(static_cast<int>(xOf(side, p)), static_cast<int>(yOf(side, p))));
}

void CCoregGCPTool::MasterCenterOnPoint() { centerOn(0); }
void CCoregGCPTool::SlaveCenterOnPoint() { centerOn(1); }

// Copies the shapes' positions, turned back into file coordinates, into the points and their
// cells. A side without a viewer is skipped and keeps its last values.
void CCoregGCPTool::update() {
    if (!m_list.GetSafeHwnd()) return;
    dropGoneViewers();
    for (int side = 0; side < 2; ++side) {
        Side& s = m_side[side];
        for (int i = 0; i < s.count; ++i) {
            CShapePoint* shape = s.shapes[static_cast<size_t>(i)];
            if (!shape || !m_viewer[side]) continue;
            int px = 0, py = 0;
            shape->GetPos(&px, &py);
            SPoint f{double(px), double(py)};
            m_viewer[side]->AffineInverse(f, 0);
            GCPDataEx& p = s.points[i];
            // A typed position within the shape's pixel keeps its fraction; a blank one stays.
            const double dx = std::fabs(px - xOf(side, p)), dy = std::fabs(py - yOf(side, p));
            // With no transform in effect and the shape at 100, a stored 100.4 differs by 0.4 and
            // is kept, while a stored 97 differs by 3 and becomes 100. The two axes are judged
            // separately.
            if (!(dx > 0 && dx < 1) && xOf(side, p) != kBlankCoordinate) xOf(side, p) = f.x;
            if (!(dy > 0 && dy < 1) && yOf(side, p) != kBlankCoordinate) yOf(side, p) = f.y;
            showPosition(side, i);
        }
    }
    m_list.Invalidate(FALSE);
}

// Takes the edited cell into the points: column 1 renames the point on both sides, columns 4 to 7
// set a position on one side, and other columns are ignored.
void CCoregGCPTool::listEdit() {
    const int row = m_editRow, col = m_editCol;
    if (row < 0 || col < 0 || (row >= m_side[0].count && row >= m_side[1].count)) return;
    const CString cell = m_list.GetItem(col, row);
    if (col == 1) {
        for (Side& s : m_side) {
            if (row >= s.count) continue;
            s.points[row].name = cell.str();
            if (CShapePoint* p = s.shapes[static_cast<size_t>(row)]) p->SetText(cell);
        }
        return;
    }
    if (col < 4 || col > 7) return;
    const int side = col < 6 ? 0 : 1, first = side == 0 ? 4 : 6;
    Side& s = m_side[side];
    if (row >= s.count || !m_viewer[side]) return;
    GCPDataEx& p = s.points[row];
    const double x = std::atof(m_list.GetItem(first, row).GetString());
    const double y = std::atof(m_list.GetItem(first + 1, row).GetString());
    // Compares with the old position, so it must stand before the two assignments. A change below
    // one pixel on both axes leaves the shape alone, and update() can then keep the typed
    // fraction.
    if (std::fabs(x - xOf(side, p)) >= 1 || std::fabs(y - yOf(side, p)) >= 1)
        place(s.shapes[static_cast<size_t>(row)], m_viewer[side], x, y);
    xOf(side, p) = x;
    yOf(side, p) = y;
    showPosition(side, row);
}

void CCoregGCPTool::colourChange() {
    const int a = m_list.GetActiveIndex();
    if (a < 0 || a >= GetNumGCP()) return;
    // The chooser starts from the colour the row shows, the slave's in a complete pair, as in
    // fillRow().
    const int side = a < m_side[1].count ? 1 : 0;
    CColorDialog chooser(m_side[side].points[a].color, CC_RGBINIT | CC_FULLOPEN, this);
    if (chooser.DoModal() != IDOK) return;
    const COLORREF c = chooser.GetColor();
    for (Side& s : m_side) {
        if (a >= s.count) continue;
        s.points[a].color = c;
        if (CShapePoint* p = s.shapes[static_cast<size_t>(a)]) p->SetColor(c);
    }
    m_list.SetItemColor(3, a, c);
    m_list.SetActiveIndex(a);
}

void CCoregGCPTool::onListKey(WPARAM key) {
    switch (key) {
        case VK_RETURN: {
            if (m_list.GetActiveIndex() < 0) break;
            const int col = m_list.GetLastActiveColIndex();
            if ((col == 1 || (col >= 4 && col <= 7)) && m_editCol >= 0) listEdit();
            if (col == 3) colourChange();
            break;
        }
        case VK_LEFT:
        case VK_RIGHT: {
            // The previous or the next control of the dialog, in the order of the template.
            static const int order[] = {IDC_LIST, IDC_ADD, IDC_ADD_SLAVE, IDC_DELETE, IDC_LOAD,
                                        IDC_SAVE, IDC_CENTER, IDC_COREG, IDCANCEL};
            constexpr int n = static_cast<int>(std::size(order));
            // Going left means adding n - 1 modulo n: with nine controls the step is 8, so k runs
            // 8, 7, 6 and so on. The search starts from the list, passes over disabled controls
            // and stops on coming back to 0.
            const int step = key == VK_RIGHT ? 1 : n - 1;
            for (int k = step; k != 0 && k < n; k = (k + step) % n) {
                CWnd* w = order[k] == IDC_LIST ? &m_list : GetDlgItem(order[k]);
                if (w && w->IsWindowEnabled()) {
                    GotoDlgCtrl(w);
                    break;
                }
            }
            break;
        }
        case VK_INSERT:
            onAdd(0);
            break;
        case VK_DELETE:
            onDelete();
            break;
        default:
            break;
    }
    // Runs after any key, also one not handled above, so both viewers follow the active row.
    MasterCenterOnPoint();
    SlaveCenterOnPoint();
    update();
}

// Reads into local arrays first, so a file that cannot be loaded leaves the present pairs, the
// list and m_tieFile as they were. Each loaded point is made active.
int CCoregGCPTool::LoadNewFile(const char* path) {
    GCPArrayEx loaded[2];
    int counts[2] = {0, 0};
    if (!path || !LoadCoregGCPArray(loaded[0], loaded[1], &counts[0], &counts[1], path)) return 0;
    m_tieFile = path;
    clearAll();
    m_list.DeleteAllRows();
    for (int side = 0; side < 2; ++side) {
        Side& s = m_side[side];
        if (!m_viewer[side]) continue;  // that side's frame was removed
        for (int k = 0; k < counts[side]; ++k) {
            const int r = s.count;
            grow(s, r);
            s.points[r] = loaded[side][k];
            s.points[r].active = 1;
            s.shapes[static_cast<size_t>(r)] = newShape(side, s.points[r]);
            if (r >= m_list.GetRows()) m_list.AddRow();
            GCPDataEx& p = s.points[r];
            place(s.shapes[static_cast<size_t>(r)], m_viewer[side], xOf(side, p), yOf(side, p));
            s.count = r + 1;
        }
    }
    // Waits until both sides are in, as fillRow() shows the slave's name and colour wherever a
    // slave point exists.
    for (int r = 0; r < GetNumGCP(); ++r) fillRow(r);
    m_list.Invalidate();
    return 1;
}

void CCoregGCPTool::onLoad() {
    if (m_disabled & kNoLoad) return;
    CString path, name;
    if (gcplist::ChooseFile(this, true, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, path, name) &&
        LoadNewFile(path.GetString()) && m_result)
        setTitle(*m_result, name);
}

void CCoregGCPTool::onSave() {
    if (m_disabled & kNoSave) return;
    CString path, name;
    if (!gcplist::ChooseFile(this, false, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, path, name)) return;
    if (!SaveCoregGCPArray(path.GetString(), m_side[0].points, m_side[1].points, m_side[0].count, m_side[1].count))
        return;
    m_tieFile = path;
    if (!m_result) return;
    // An empty m_result stays empty; one already holding text is changed to the saved path. The
    // title is set in both cases.
    if (!m_result->IsEmpty()) *m_result = path;
    setTitle(*m_result, name);
}

void CCoregGCPTool::showFit(const GCPFitResult& fit) {
    for (size_t k = 0; k < fit.residuals.size(); ++k)
        for (int c = 0; c < 3; ++c) m_list.SetItem(8 + c, static_cast<int>(k), fit.residuals[k][static_cast<size_t>(c)].GetString());
    m_list.Invalidate(FALSE);
    SetDlgItemText(IDC_SUMMARY, fit.summary.GetString());
}

int CCoregGCPTool::OnButtonCalculateCoreg() {
    if (!m_rectif) return 0;
    const GCPFitResult fit =
        FitCoregPairs(m_side[0].points, m_side[1].points, m_side[0].count, m_side[1].count, *m_rectif);
    if (!fit.fitted) {
        if (fit.message) RMessageBox(this, VectorString(fit.message).c_str(), GetResourceString(278).GetString(), MB_OK);
        return 0;
    }
    // SendMessage returns after the owner has handled the message, so the owner hears of the fit
    // before the residuals are shown.
    if (m_owner && m_owner->GetSafeHwnd()) m_owner->SendMessage(WM_GCP_FITTED, 0, 0);
    showFit(fit);
    return 1;
}

void CCoregGCPTool::onCoregistration() {
    if (!m_rectif) return;
    // Handed to StartCoregistration() below and not touched here afterwards.
    auto* record = new CoregJobRecord;
    if (CFrameViewer* m = m_viewer[0]) record->masterPath = CString(m->GetFileName(1) ? m->GetFileName(1) : "").str();
    if (CFrameViewer* s = m_viewer[1]) {
        record->slavePath = CString(s->GetFileName(1) ? s->GetFileName(1) : "").str();
        record->slaveWidth = s->ImageWidth();
        record->slaveHeight = s->ImageHeight();
    }
    record->thirdPath = m_thirdPath.str();
    record->fourthPath = m_fourthPath.str();
    record->rectif = m_rectif;
    record->corners = m_corners;
    // Points inside the object of m_rectif, which must therefore live as long as the record's
    // transform is in use.
    record->transform = &m_rectif->m_affine;
    record->owner = m_owner ? m_owner->GetSafeHwnd() : nullptr;
    record->status1 = m_status1;
    record->status2 = m_status2;
    // The fit first: a refused fit starts no job (the object keeps an earlier fit).
    GCPFitResult fit;
    StartCoregistration(record, m_side[0].points, m_side[1].points, m_side[0].count, m_side[1].count, GetSafeHwnd(),
                        &fit);
    if (fit.fitted) showFit(fit);
}
