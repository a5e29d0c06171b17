// The tie-point tool: list, point shapes, files and tag.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "CoordText.h"
#include "GCPPointList.h"
#include "GCPToolDlg.h"
#include "RDPPixelTypes.h"
#include "ShapePoint.h"
#include "VectorStrings.h"
#include "plat/resources.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/filedialog.h"

using namespace gcptool;
using gcplist::FileNameOf;
using gcplist::ToolText;

namespace {

constexpr int kPlaceholder = IDC_LIST;
constexpr const char* kCoordMask = "900__90__90_00___$";
constexpr const char* kCoordLiteral = "___° __' __.__'' _";
constexpr const char* kFilter = "GCP (*.gcp)|*.gcp||";

struct Captions {
    const char *title, *add, *del, *load, *save, *loadTag, *saveTag, *centre, *close;
};

DlgTemplate makeTemplate(const Captions& c) {
    DlgTemplate t;
    t.caption = c.title;
    t.cx = 383;
    t.cy = 150;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    t.items = {
        {kPlaceholder, DlgCtl::Frame, "", 4, 4, 376, 104},
        {IDC_ADD, DlgCtl::Button, c.add, 4, 112, 70, 14},
        {IDC_DELETE, DlgCtl::Button, c.del, 4, 131, 70, 14},
        {IDC_LOAD, DlgCtl::Button, c.load, 79, 112, 85, 14},
        {IDC_SAVE, DlgCtl::Button, c.save, 79, 131, 85, 14},
        {IDC_LOAD_TAG, DlgCtl::Button, c.loadTag, 169, 112, 85, 14},
        {IDC_SAVE_TAG, DlgCtl::Button, c.saveTag, 169, 131, 85, 14},
        {IDC_CENTER, DlgCtl::Button, c.centre, 295, 112, 85, 14},
        {IDCANCEL, DlgCtl::Button, c.close, 295, 131, 85, 14},
    };
    return t;
}

}  // namespace

const DlgTemplate* GCPToolTemplate(int language) {
    static const DlgTemplate english = makeTemplate(
        {"Tie points", "Add", "Delete", "Load", "Save", "Load from tag", "Save to tag", "Set to centre", "Close"});
    static const DlgTemplate russian =
        makeTemplate({"Опорные точки", "Добавить", "Удалить", "Загрузить из файла", "Сохранить в файл",
                      "Загрузить из тега", "Сохранить в тег", "Поставить в центр", "Закрыть диалог"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

CGCPToolDlg::CGCPToolDlg(CGCPViewerLink* viewer, const char* path)
    : CDialog(GCPToolTemplate()), m_owned(0), m_viewer(viewer), m_path(path ? path : "") {}

CGCPToolDlg::CGCPToolDlg(CWnd* parent, CGCPViewerLink* viewer, const char* path)
    : CDialog(GCPToolTemplate(), parent), m_owned(1), m_viewer(viewer), m_path(path ? path : "") {}

CGCPToolDlg::~CGCPToolDlg() {
    // The shapes outlive a caller-owned dialog in their manager: they must not report here.
    for (CShapePoint* s : m_shapes)
        if (s) s->SetParentDlg(nullptr);
}

int CGCPToolDlg::GetGCPdata(GCPData& out, int index) const {
    if (index < 0 || index >= m_count) return 0;
    if (!m_owned && !GetSafeHwnd()) return 0;
    out = m_points[index];
    return 1;
}

BOOL CGCPToolDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    gcplist::CreateListInPlace(*this, m_list, kPlaceholder, IDC_LIST, RECT{4, 4, 380, 108}, 10);
    const struct {
        unsigned id;
        int width;
    } columns[10] = {{0, 20}, {102, 60}, {1828, 56}, {311, 40}, {1830, 40},
                     {1833, 40}, {1835, 40}, {268, 100}, {267, 100}, {294, 50}};  // room for the whole texts
    for (int c = 0; c < 10; ++c)
        m_list.SetColName(c, c == 0 ? "№" : ToolText(columns[c].id).c_str(), columns[c].width);
    m_list.SetSettingsPath("Vistakit", "GCPTool");
    for (int c : {1, 4, 5, 9}) m_list.SetMask(c, 1, nullptr, nullptr, nullptr);
    m_list.SetMask(7, 1, kCoordMask, kCoordLiteral, "NSns");
    m_list.SetMask(8, 1, kCoordMask, kCoordLiteral, "WEwe");
    RECT client;
    GetClientRect(&client);
    m_clientW = client.right;
    m_clientH = client.bottom;
    m_caption = GetWindowText();
    setTitle(CString(ToolText(1810).c_str()));
    if (!m_path.IsEmpty() && LoadGTPData(m_path.GetString(), 0)) setTitle(FileNameOf(m_path));
    return TRUE;
}

void CGCPToolDlg::setTitle(const CString& tail) {
    CString title = m_caption;
    title += " ( ";
    if (m_viewer) title += m_viewer->GetActiveTitle();
    title += " ). ";
    title += tail;
    SetWindowText(title);
}

gcplist::Points CGCPToolDlg::points() {
    return {this, m_viewer, m_points, m_shapes, m_count, m_list};
}

void CGCPToolDlg::fillRow(int row) {
    const GCPData& p = m_points[row];
    char buffer[64];
    gcplist::FillCommonCells(m_list, row, p);
    LatitudeDoubleToChar(buffer, sizeof buffer, p.coord2);
    m_list.SetItem(7, row, buffer);
    LongitudeDoubleToChar(buffer, sizeof buffer, p.coord1);
    m_list.SetItem(8, row, buffer);
    std::snprintf(buffer, sizeof buffer, "%g", p.height);
    m_list.SetItem(9, row, buffer);
}

void CGCPToolDlg::releaseAll() {
    gcplist::ReleaseShapes(m_shapes);
}

int CGCPToolDlg::LoadGTPData(const char* path, int source) {
    GCPArray loaded;
    int n = 0;
    const int ok = source == 0 ? LoadGCPArray(loaded, &n, path) : LoadGCPArrayFromTag(loaded, &n, path);
    if (!ok) return 0;
    gcplist::ReplacePoints(points(), loaded, n, [this](int row) { fillRow(row); });
    if (m_serial < m_count) m_serial = m_count;
    update();
    return 1;
}

void CGCPToolDlg::onAdd() {
    const int n = m_count;
    GCPData p;
    if (m_serial < n) m_serial = n;
    p.name = "GCP " + std::to_string(++m_serial);
    p.active = 1;
    p.color = 255;
    m_points.Add(p);
    m_shapes.push_back(gcplist::NewShape(this, m_viewer, p));
    m_list.AddRow();
    fillRow(n);
    m_list.SetActiveIndex(n);
    m_count = n + 1;
    m_shapes.back()->SetCenterView();
    update();
}

void CGCPToolDlg::onDelete() {
    gcplist::DeleteActive(points());
}

void CGCPToolDlg::onCenter() {
    const int a = m_list.GetActiveIndex();
    if (a < 0 || a >= m_count) return;
    m_shapes[static_cast<size_t>(a)]->SetCenterView();
    update();
}

void CGCPToolDlg::update() {
    gcplist::RefreshPositions(points());
}

void CGCPToolDlg::listEdit() {
    const int row = m_editRow, col = m_editCol;
    if (row < 0 || row >= m_count || gcplist::EditNameOrPosition(points(), row, col)) return;
    GCPData& p = m_points[row];
    const CString cell = m_list.GetItem(col, row);
    switch (col) {
        case 7:
            LatitudeCharToDouble(&p.coord2, cell.GetString());
            break;
        case 8:
            LongitudeCharToDouble(&p.coord1, cell.GetString());
            break;
        case 9:
            p.height = std::atof(cell.GetString());
            break;
        default:
            break;
    }
}

void CGCPToolDlg::colourChange() {
    gcplist::ChangeActiveColour(points());
}

void CGCPToolDlg::onListKey(WPARAM key) {
    switch (key) {
        case VK_RETURN: {
            if (m_list.GetActiveIndex() < 0) return;
            const int col = m_list.GetLastActiveColIndex();
            if ((col == 1 || col == 4 || col == 5) && m_editRow >= 0) listEdit();
            if (col == 3) colourChange();
            break;
        }
        case VK_INSERT:
            onAdd();
            break;
        case VK_DELETE:
            onDelete();
            break;
        default:
            break;
    }
}

void CGCPToolDlg::onLoadFile() {
    CFileDialog d(TRUE, "gcp", nullptr, OFN_HIDEREADONLY, kFilter, this);
    if (d.DoModal() != IDOK) return;
    if (LoadGTPData(d.GetPathName().GetString(), 0)) setTitle(d.GetFileName());
}

void CGCPToolDlg::onSaveFile() {
    CFileDialog d(FALSE, "gcp", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    if (d.DoModal() != IDOK) return;
    if (SaveGCPArray(d.GetPathName().GetString(), m_points, m_count)) setTitle(d.GetFileName());
}

void CGCPToolDlg::onLoadTag() {
    const CString path = m_viewer ? m_viewer->GetFileName(1) : CString();
    if (LoadGTPData(path.GetString(), 1)) setTitle(path);
}

void CGCPToolDlg::onSaveTag() {
    const CString path = m_viewer ? m_viewer->GetFileName(1) : CString();
    if (path.IsEmpty()) return;
    SaveGCPArrayToTag(path.GetString(), m_points, m_count);
}

BOOL CGCPToolDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_ADD: onAdd(); return TRUE;
            case IDC_DELETE: onDelete(); return TRUE;
            case IDC_CENTER: onCenter(); return TRUE;
            case IDC_LOAD: onLoadFile(); return TRUE;
            case IDC_SAVE: onSaveFile(); return TRUE;
            case IDC_LOAD_TAG: onLoadTag(); return TRUE;
            case IDC_SAVE_TAG: onSaveTag(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CGCPToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case 1524:
            if (lParam == 1) {
                // The image window is deleting the shapes: none of them may be touched now.
                m_shapes.clear();
                DestroyWindow();
            } else if (lParam == 4) {
                update();
            }
            return 0;
        case WM_LIST_NOTIFY:
            onListKey(wParam);
            return 0;
        case WM_LIST_EDIT_OPEN:
            m_list.GetEditItem(&m_editCol, &m_editRow);
            return 0;
        case WM_LIST_EDIT_CLOSE:
            listEdit();
            m_editRow = m_editCol = -1;
            return 0;
        default:
            return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CGCPToolDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    CWnd* close = GetDlgItem(IDCANCEL);
    if (!close || m_clientW == 0) return;
    const int dx = cx - m_clientW, dy = cy - m_clientH;
    auto move = [&](CWnd* w, int mx, int my, int gx, int gy) {
        if (!w) return;
        RECT r;
        w->GetWindowRect(&r);
        ScreenToClient(&r);
        w->MoveWindow(r.left + mx, r.top + my, r.right - r.left + gx, r.bottom - r.top + gy);
    };
    move(close, dx, dy, 0, 0);
    for (int id : {IDC_CENTER, IDC_SAVE, IDC_LOAD, IDC_SAVE_TAG, IDC_LOAD_TAG, IDC_DELETE, IDC_ADD})
        move(GetDlgItem(id), 0, dy, 0, 0);
    move(&m_list, 0, 0, dx, dy);
    m_clientW = cx;
    m_clientH = cy;
}

void CGCPToolDlg::OnCancel() {
    releaseAll();
    if (m_owned) {
        EndDialog(IDCANCEL);
        return;
    }
    DestroyWindow();
}

void CGCPToolDlg::PostNcDestroy() {
    for (CShapePoint* s : m_shapes)
        if (s) s->SetParentDlg(nullptr);
    m_shapes.clear();
    if (!m_owned) delete this;
}
