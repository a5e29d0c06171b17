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

// The frame that reserves the list's place has the list's own id; OnInitDialog passes both to
// CreateListInPlace.
constexpr int kPlaceholder = IDC_LIST;

// Filled by position in GCPToolTemplate, so the field order must match both language lists there.
struct Captions {
    const char *title, *add, *del, *load, *save, *loadTag, *saveTag, *centre, *close;
};

// The frame ends at 4 + 376 = 380 and 4 + 104 = 108, the same rectangle OnInitDialog gives the
// list. The buttons sit in two rows below it.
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

// Language 0 stands for the current UI language, and anything other than Russian gets English. The
// templates are built once and stay alive, so the returned pointer remains valid.
const DlgTemplate* GCPToolTemplate(int language) {
    static const DlgTemplate english = makeTemplate(
        {"Tie points", "Add", "Delete", "Load", "Save", "Load from tag", "Save to tag", "Set to centre", "Close"});
    static const DlgTemplate russian =
        makeTemplate({"Опорные точки", "Добавить", "Удалить", "Загрузить из файла", "Сохранить в файл",
                      "Загрузить из тега", "Сохранить в тег", "Поставить в центр", "Закрыть диалог"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

// With m_owned at 0 the dialog deletes itself in PostNcDestroy, so it must be created with new.
CGCPToolDlg::CGCPToolDlg(CGCPViewerLink* viewer, const char* path)
    : CDialog(GCPToolTemplate()), m_owned(0), m_viewer(viewer), m_path(path ? path : "") {}

// With m_owned at 1 the caller keeps the object, and closing goes through EndDialog.
CGCPToolDlg::CGCPToolDlg(CWnd* parent, CGCPViewerLink* viewer, const char* path)
    : CDialog(GCPToolTemplate(), parent), m_owned(1), m_viewer(viewer), m_path(path ? path : "") {}

CGCPToolDlg::~CGCPToolDlg() {
    // The shapes outlive a caller-owned dialog in their manager: they must not report here.
    gcplist::Disown(m_shapes);
}

int CGCPToolDlg::GetGCPdata(GCPData& out, int index) const {
    if (index < 0 || index >= m_count) return 0;
    // A caller-owned dialog still answers after its window has closed, so results can be fetched
    // then. A self-deleting one answers only while its window exists.
    if (!m_owned && !GetSafeHwnd()) return 0;
    out = m_points[index];
    return 1;
}

// The list must be created and given its columns before the initial file is loaded, because
// loading fills rows. Each column pair is a heading text id and a width. The default title stays
// if there is no path or the load fails.
BOOL CGCPToolDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    gcplist::CreateListInPlace(*this, m_list, kPlaceholder, IDC_LIST, RECT{4, 4, 380, 108}, 10);
    // Widths with room for the whole texts.
    const gcplist::Column columns[10] = {{0, 20},    {102, 60},  {1828, 56}, {311, 40},  {1830, 40},
                                         {1833, 40}, {1835, 40}, {268, 100}, {267, 100}, {294, 50}};
    gcplist::SetUpList(*this, m_list, columns, 10, {1, 4, 5, 9}, m_clientW, m_clientH, m_caption);
    setTitle(CString(ToolText(1810).c_str()));
    if (!m_path.IsEmpty() && LoadGTPData(m_path.GetString(), 0)) setTitle(FileNameOf(m_path));
    return TRUE;
}

void CGCPToolDlg::setTitle(const CString& tail) {
    SetWindowText(gcplist::ToolTitle(m_caption, m_viewer ? m_viewer->GetActiveTitle() : CString(), tail));
}

gcplist::Points CGCPToolDlg::points() {
    return {this, m_viewer, m_points, m_shapes, m_count, m_list};
}

// In this tool coord2 is the latitude in column 7 and coord1 the longitude in column 8; listEdit
// must keep the same mapping. %g shows six significant digits, so a height of 1234.567 appears as
// 1234.57 while m_points holds the full number.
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

// Source 0 reads a file and any other value reads the tag. Loading goes into a local array first,
// so a failure returns 0 with the current points and rows untouched.
int CGCPToolDlg::LoadGTPData(const char* path, int source) {
    GCPArray loaded;
    int n = 0;
    const int ok = source == 0 ? LoadGCPArray(loaded, &n, path) : LoadGCPArrayFromTag(loaded, &n, path);
    if (!ok) return 0;
    gcplist::ReplacePoints(points(), loaded, n, [this](int row) { fillRow(row); });
    // The serial is only ever raised here: with a serial of 7, loading 3 points leaves 7 and
    // loading 12 makes it 12.
    if (m_serial < m_count) m_serial = m_count;
    update();
    return 1;
}

// The point, its shape and its row share index n, so all three are appended together. The point
// comes first because fillRow reads it, and m_count must be raised before update hands the list to
// RefreshPositions.
void CGCPToolDlg::onAdd() {
    const int n = m_count;
    const GCPData p = gcplist::NewPoint(m_serial, n);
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

// EditNameOrPosition gets the cell first; only what it does not handle reaches the switch. The row
// check drops edits when no row is being edited or the row no longer exists.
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
            // Text that does not start with a number sets the height to 0.
            p.height = std::atof(cell.GetString());
            break;
        default:
            break;
    }
}

// A negative m_editRow means that no cell is being edited, and ListKey is told so through the
// flag.
void CGCPToolDlg::onListKey(WPARAM key) {
    gcplist::ListKey(points(), key, m_editRow >= 0, [this] { listEdit(); }, [this] { onAdd(); },
                     [this] { onDelete(); });
}

void CGCPToolDlg::onLoadFile() {
    CString path, name;
    if (gcplist::ChooseFile(this, true, OFN_HIDEREADONLY, path, name) && LoadGTPData(path.GetString(), 0))
        setTitle(name);
}

// The title changes only after the file was chosen and written; a cancelled dialog or a failed
// save leaves it alone.
void CGCPToolDlg::onSaveFile() {
    CString path, name;
    if (gcplist::ChooseFile(this, false, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, path, name) &&
        SaveGCPArray(path.GetString(), m_points, m_count))
        setTitle(name);
}

// Without a viewer the path is empty. The title takes the whole path here, not just the file name.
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
    // The Close button's IDCANCEL is not handled above and goes to the base class.
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CGCPToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case 1524:
            if (lParam == 1) {
                // The image window is deleting the shapes: none of them may be touched now.
                m_shapes.clear();
                // This can run PostNcDestroy and delete the dialog, so no member is used after it.
                DestroyWindow();
            } else if (lParam == 4) {
                update();
            }
            return 0;
        default:
            if (gcplist::ListMessage(message, wParam, m_list, m_editCol, m_editRow,
                                     [this](WPARAM key) { onListKey(key); }, [this] { listEdit(); }))
                return 0;
            return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CGCPToolDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    gcplist::FollowSize(*this, &m_list, m_clientW, m_clientH, cx, cy,
                        {IDC_CENTER, IDC_SAVE, IDC_LOAD, IDC_SAVE_TAG, IDC_LOAD_TAG, IDC_DELETE, IDC_ADD});
}

// Shapes are released while the dialog still exists. DestroyWindow comes last, as a dialog that is
// not caller-owned is deleted during it.
void CGCPToolDlg::OnCancel() {
    releaseAll();
    if (m_owned) {
        EndDialog(IDCANCEL);
        return;
    }
    DestroyWindow();
}

// The shapes lose their link to the dialog before the object can go away. The delete must stay the
// last statement.
void CGCPToolDlg::PostNcDestroy() {
    gcplist::Disown(m_shapes);
    m_shapes.clear();
    if (!m_owned) delete this;
}
