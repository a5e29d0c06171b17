// The control-point tool of the rectification workflow.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CoordText.h"
#include "GCPFit.h"
#include "GCPPointList.h"
#include "GCPToolDlgEx.h"
#include "MathRectif.h"
#include "OrderDlg.h"
#include "PrChooseDlg.h"
#include "RDPPixelTypes.h"
#include "ResourceStrings.h"
#include "ShapePoint.h"
#include "VectorStrings.h"
#include "plat/resources.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

using namespace gcptoolex;
using gcplist::FileNameOf;
using gcplist::ToolText;

namespace {

// Filled by position in GCPToolExTemplate, so a new field has to be added at the same place in
// both language lists.
struct Captions {
    const char *title, *add, *del, *load, *save, *centre, *projection, *polynom, *close;
};

// The frame's right and bottom edges, 4 + 468 = 472 and 4 + 104 = 108, match the rectangle
// OnInitDialog uses for the list. The three empty texts at the bottom are filled later: two by
// showSystem, the summary by calc_polynom.
DlgTemplate makeTemplate(const Captions& c) {
    DlgTemplate t;
    t.caption = c.title;
    t.cx = 479;
    t.cy = 144;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    t.items = {
        {IDC_LIST, DlgCtl::Frame, "", 4, 4, 468, 104},
        {IDC_ADD, DlgCtl::Button, c.add, 4, 112, 48, 12},
        {IDC_DELETE, DlgCtl::Button, c.del, 56, 112, 48, 12},
        // Text buttons where the icons would be: a little wider to hold their words.
        {IDC_LOAD, DlgCtl::Button, c.load, 106, 112, 24, 12},
        {IDC_SAVE, DlgCtl::Button, c.save, 131, 112, 24, 12},
        {IDC_CENTER, DlgCtl::Button, c.centre, 156, 112, 76, 12},
        {IDC_PROJECTION, DlgCtl::Button, c.projection, 240, 112, 80, 12},
        {IDC_POLYNOM, DlgCtl::Button, c.polynom, 328, 112, 76, 12},
        {IDCANCEL, DlgCtl::Button, c.close, 421, 112, 52, 12},
        {IDC_PROJECTION_NAME, DlgCtl::Static, "", 8, 131, 129, 8},
        {IDC_DATUM_NAME, DlgCtl::Static, "", 144, 131, 97, 8},
        {IDC_SUMMARY, DlgCtl::Static, "", 248, 131, 220, 8},
    };
    return t;
}

// The file header's system and the parameter record of a coordinate system.
GCPFileSystem fileSystemOf(const CGeoReferenceData& r) {
    GCPFileSystem s;
    s.projection = r.GetProjection();
    s.datum = r.GetDatum();
    // Without a parameter record the numeric fields keep the values GCPFileSystem starts with.
    if (const void* p = r.GetParam()) {
        // GetParam returns an untyped pointer, so the projection number alone decides which record
        // type is copied out. Projections 3 and 4 share the record that has a scale.
        if (s.projection == 3 || s.projection == 4) {
            PrjParamTM tm;
            std::memcpy(&tm, p, sizeof tm);
            s.scale = tm.scale;
            s.centralMeridian = tm.centralMeridian;
            s.latitudeOfOrigin = tm.originLatitude;
            s.falseEasting = tm.falseEasting;
            s.falseNorthing = tm.falseNorthing;
        } else {
            PrjParamMercator m;
            std::memcpy(&m, p, sizeof m);
            s.centralMeridian = m.longitude;
            s.latitudeOfOrigin = m.trueScaleLatitude;
            s.falseEasting = m.falseEasting;
            s.falseNorthing = m.falseNorthing;
        }
    }
    return s;
}

// Counterpart of fileSystemOf for loading. SetParam takes an untyped pointer too, so the record
// built here has to fit the projection just given to CreateGeoInfo.
void applyFileSystem(CGeoReferenceData& r, const GCPFileSystem& s) {
    r.CreateGeoInfo(s.projection, s.datum);
    if (s.projection == 3 || s.projection == 4) {
        // Only projection 4 uses the scale from the file. For projection 3 a stored 0.9996 is
        // replaced by 1.0.
        const PrjParamTM tm{s.projection == 4 ? s.scale : 1.0, s.centralMeridian, s.latitudeOfOrigin,
                            s.falseEasting, s.falseNorthing};
        r.SetParam(&tm);
    } else {
        const PrjParamMercator m{s.centralMeridian, s.latitudeOfOrigin, s.falseEasting, s.falseNorthing};
        r.SetParam(&m);
    }
}

}  // namespace

// Language 0 picks the UI language, and every language but Russian falls back to English. The
// static templates live as long as the program, so callers may hold the pointer.
const DlgTemplate* GCPToolExTemplate(int language) {
    static const DlgTemplate english = makeTemplate({"Control Points", "Add", "Delete", "Load", "Save", "Shift in center",
                                                     "Choose projection", "Calculation of polinom", "Close"});
    static const DlgTemplate russian = makeTemplate({"Контрольные точки", "Добавить", "Удалить", "Загр.", "Сохр.", "Поставить в центр",
                                                     "Выбрать проекцию", "Расчет полинома", "Закрыть"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

// The unnamed UINT is ignored and only sets this overload apart from the one below. The caller
// owns the object, and OnCancel ends it with EndDialog.
CGCPToolDlgEx::CGCPToolDlgEx(UINT, CWnd* owner, CGCPViewerLinkEx* viewer, const char* path, CMathRectif* rectif)
    : CDialog(GCPToolExTemplate(), owner), m_owned(1), m_viewer(viewer), m_owner(owner),
      m_path(path ? path : ""), m_rectif(rectif) {
    m_transform.SetDefault();
    // The rectifier starts from the same default system as the dialog's own transform; LoadNewFile
    // and onChooseSystem later pass it the actual one.
    if (m_rectif) m_rectif->GetTransform()->GetReferenceDataSource()->SetDefault();
}

// The dialog made here deletes itself after its window is destroyed, so it must come from new and
// the caller must not delete it as well.
CGCPToolDlgEx::CGCPToolDlgEx(CDialog* owner, CGCPViewerLinkEx* viewer, const char* path, CMathRectif* rectif)
    : CDialog(GCPToolExTemplate(), owner), m_owned(0), m_viewer(viewer), m_owner(owner),
      m_path(path ? path : ""), m_rectif(rectif) {
    m_transform.SetDefault();
    if (m_rectif) m_rectif->GetTransform()->GetReferenceDataSource()->SetDefault();
}

CGCPToolDlgEx::~CGCPToolDlgEx() {
    gcplist::Disown(m_shapes);
}

// Returns 0 for an index outside the list, and also for a self-deleting dialog that has no window.
// OnCancel zeroes m_count, so points have to be fetched before the dialog closes.
int CGCPToolDlgEx::GetGCPDataEx(GCPData& out, int index) const {
    if (index < 0 || index >= m_count) return 0;
    if (!m_owned && !GetSafeHwnd()) return 0;
    out = m_points[index];
    return 1;
}

// Projection 1 means the coordinates are latitude and longitude; otherwise they are treated as
// plain numbers. The const_cast is needed because GetReferenceDataSource is called on a const
// member, and nothing is changed through it.
bool CGCPToolDlgEx::geographic() const {
    return const_cast<CGeoTransform&>(m_transform).GetReferenceDataSource()->GetProjection() == 1;
}

// The bits are this dialog's kNo flags, not window styles, and the order is set, then clear, the
// reverse of MFC's CWnd::ModifyStyle. Clear wins when a bit is in both: flags 1 with set 2 and
// clear 1 give 3 & ~1 = 2. Before the window exists the flags are only stored.
void CGCPToolDlgEx::ModifyStyle(DWORD set, DWORD clear) {
    m_disabled = (m_disabled | set) & ~clear;
    if (GetSafeHwnd()) enableButtons();
}

// Disabling the buttons is not enough, because list keys reach onAdd and onDelete directly; the
// handlers therefore test the same flags.
void CGCPToolDlgEx::enableButtons() {
    gcplist::EnableButtons(*this, m_disabled, IDC_LOAD, IDC_SAVE, IDC_ADD, IDC_DELETE);
}

BOOL CGCPToolDlgEx::OnInitDialog() {
    CDialog::OnInitDialog();
    gcplist::CreateListInPlace(*this, m_list, IDC_LIST, IDC_LIST, RECT{4, 4, 472, 108}, 12);
    // Columns 7 and 8 begin with the geographic headings 268 and 267; setColumns switches them to
    // 854 and 855 for a projected system. The last three columns are for the residuals.
    const gcplist::Column columns[12] = {{0, 20},    {102, 60},  {1828, 56}, {311, 40},
                                         {1830, 40}, {1833, 40}, {1835, 40}, {268, 100},
                                         {267, 100}, {1943, 50}, {1944, 50}, {1945, 60}};
    gcplist::SetUpList(*this, m_list, columns, 12, {1, 4, 5}, m_clientW, m_clientH, m_caption);
    setTitle(CString(ToolText(1810).c_str()));
    // The default system first, so that the system of an initial file stays.
    m_transform.SetDefault();
    if (!m_path.IsEmpty() && LoadNewFile(m_path.GetString())) setTitle(FileNameOf(m_path));
    // Applies flags that ModifyStyle stored before there was a window.
    enableButtons();
    showSystem();
    return TRUE;
}

void CGCPToolDlgEx::setTitle(const CString& tail) {
    SetWindowText(gcplist::ToolTitle(m_caption, m_viewer ? m_viewer->GetActiveTitle() : CString(), tail));
}

void CGCPToolDlgEx::showSystem() {
    CString name, datum;
    PointSystem()->GetProjectionName(name);
    PointSystem()->GetDatumName(datum);
    SetDlgItemText(IDC_PROJECTION_NAME, name.GetString());
    SetDlgItemText(IDC_DATUM_NAME, datum.GetString());
}

// Headings and input masks both depend on the kind of coordinates, so LoadNewFile calls this once
// the file's system is in place.
void CGCPToolDlgEx::setColumns() {
    const bool geo = geographic();
    m_list.SetColName(7, ToolText(geo ? 268 : 854).c_str(), 100);
    m_list.SetColName(8, ToolText(geo ? 267 : 855).c_str(), 100);
    PointSystem()->SetCoordFieldMaskNum(7, &m_list, 1);
    PointSystem()->SetCoordFieldMaskNum(8, &m_list, 0);
}

// Column 7 holds coord1 and column 8 coord2 in both modes. For geographic systems coord1 is
// therefore the latitude, the opposite of CGCPToolDlg, where coord1 is the longitude. Projected
// values show three decimals, 500000.12345 as 500000.123, while m_points keeps the full number.
void CGCPToolDlgEx::showCoords(int row) {
    const GCPData& p = m_points[row];
    char buffer[64];
    if (geographic()) {
        LatitudeDoubleToChar(buffer, sizeof buffer, p.coord1);
        m_list.SetItem(7, row, buffer);
        LongitudeDoubleToChar(buffer, sizeof buffer, p.coord2);
        m_list.SetItem(8, row, buffer);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.3lf", p.coord1);
        m_list.SetItem(7, row, buffer);
        std::snprintf(buffer, sizeof buffer, "%.3lf", p.coord2);
        m_list.SetItem(8, row, buffer);
    }
}

// Leaves the residual columns 9 to 11 alone; calc_polynom writes them.
void CGCPToolDlgEx::fillRow(int row) {
    gcplist::FillCommonCells(m_list, row, m_points[row]);
    showCoords(row);
}

gcplist::Points CGCPToolDlgEx::points() {
    return {this, m_viewer, m_points, m_shapes, m_count, m_list};
}

void CGCPToolDlgEx::releaseAll() {
    gcplist::ReleaseShapes(m_shapes);
}

// Hides the free function of the same name used by the plain tool: this one also writes the
// coordinate system in front of the points.
int CGCPToolDlgEx::SaveGCPArray(const char* path, GCPArray& points, int count) {
    return SaveGCPArrayEx(path, fileSystemOf(*PointSystem()), points, count);
}

// The point system is replaced only after the file was read and its header found, so a failing
// file leaves the current system as it was. A file with points but no header is refused.
int CGCPToolDlgEx::LoadGCPArray(GCPArray& points, int* count, const char* path) {
    GCPFileSystem system;
    system.projection = -1;  // stays so when the file has no header
    if (!LoadGCPArrayEx(points, count, system, path)) return 0;
    if (system.projection == -1) return 0;
    applyFileSystem(*PointSystem(), system);
    return 1;
}

// The order matters. LoadGCPArray sets the file's system first, because fillRow asks geographic()
// how to format each row. The points are read into a local array, so a failed load returns with
// the list unchanged. The rectifier gets the system last, together with a refresh of the
// positions.
int CGCPToolDlgEx::LoadNewFile(const char* path) {
    GCPArray loaded;
    int n = 0;
    if (!LoadGCPArray(loaded, &n, path)) return 0;
    setColumns();
    gcplist::ReplacePoints(points(), loaded, n, [this](int row) { fillRow(row); });
    // Raised but never lowered: a serial of 9 stays 9 after loading 4 points.
    if (m_serial < m_count) m_serial = m_count;
    showSystem();
    if (m_rectif) m_rectif->GetTransform()->SetReferenceDataSource(PointSystem());
    update();
    return 1;
}

// Index n must mean the same point in m_points, m_shapes and the list, so each gets one entry.
// m_count grows before update, which passes the count on.
void CGCPToolDlgEx::onAdd() {
    if (m_disabled & kNoAdd) return;
    const int n = m_count;
    const GCPData p = gcplist::NewPoint(m_serial, n);
    m_points.Add(p);
    m_shapes.push_back(gcplist::NewShape(this, m_viewer, p));
    m_list.AddRow();
    fillRow(n);
    // Only the two cells are overwritten here; the coordinates stored in m_points[n] stay as
    // NewPoint made them.
    if (!geographic()) {
        m_list.SetItem(7, n, " 0.00");
        m_list.SetItem(8, n, " 0.00");
    }
    showSystem();
    m_list.SetActiveIndex(n);
    m_count = n + 1;
    m_shapes.back()->SetCenterView();
    update();
}

void CGCPToolDlgEx::onDelete() {
    if (m_disabled & kNoDelete) return;
    gcplist::DeleteActive(points());
}

void CGCPToolDlgEx::onCenter() {
    const int a = m_list.GetActiveIndex();
    // The index is checked against m_shapes, which is what is accessed, because the shapes can be
    // dropped separately from the points.
    if (a < 0 || a >= static_cast<int>(m_shapes.size())) return;
    m_shapes[static_cast<size_t>(a)]->SetCenterView();
    update();
}

void CGCPToolDlgEx::update() {
    gcplist::RefreshPositions(points());
}

// Parses a cell back in the way showCoords wrote it, so the two must change together. Columns not
// handled by EditNameOrPosition or the cases below, such as the residuals, leave the point
// unchanged.
void CGCPToolDlgEx::listEdit() {
    const int row = m_editRow, col = m_editCol;
    if (row < 0 || row >= m_count || gcplist::EditNameOrPosition(points(), row, col)) return;
    GCPData& p = m_points[row];
    const CString cell = m_list.GetItem(col, row);
    switch (col) {
        case 7:
            if (geographic())
                LatitudeCharToDouble(&p.coord1, cell.GetString());
            else
                p.coord1 = std::atof(cell.GetString());
            break;
        case 8:
            if (geographic())
                LongitudeCharToDouble(&p.coord2, cell.GetString());
            else
                p.coord2 = std::atof(cell.GetString());
            break;
        default:
            break;
    }
}

void CGCPToolDlgEx::onListKey(WPARAM key) {
    gcplist::ListKey(points(), key, m_editRow >= 0, [this] { listEdit(); }, [this] { onAdd(); },
                     [this] { onDelete(); });
}

void CGCPToolDlgEx::onLoad() {
    // Returns before the file dialog opens, so a blocked load never asks for a name.
    if (m_disabled & kNoLoad) return;
    CString path, name;
    if (gcplist::ChooseFile(this, true, OFN_HIDEREADONLY, path, name) && LoadNewFile(path.GetString()))
        setTitle(name);
}

// The title follows the saved file only when choosing and writing both succeed.
void CGCPToolDlgEx::onSave() {
    if (m_disabled & kNoSave) return;
    CString path, name;
    if (gcplist::ChooseFile(this, false, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, path, name) &&
        SaveGCPArray(path.GetString(), m_points, m_count))
        setTitle(name);
}

void CGCPToolDlgEx::onChooseSystem() {
    // Copied before the chooser runs, because the chooser changes the point system in place and
    // the conversion needs the system the points were in.
    const CGeoReferenceData old(*PointSystem());
    // A cancelled chooser leaves the system and converts nothing.
    if (ModalPrChooseDlg(this, PointSystem(), nullptr) == 2) return;
    showSystem();
    // The transform's source is about to be set to the old system, so the new one is kept here and
    // put back after the loop.
    CGeoReferenceData chosen(*PointSystem());
    m_transform.SetReferenceDataDest(&chosen);
    m_transform.SetReferenceDataSource(const_cast<CGeoReferenceData*>(&old));
    m_transform.GetGeoCoordSource()->SetProjection(old.GetProjection());
    m_transform.GetGeoCoordDest()->SetProjection(chosen.GetProjection());
    setColumns();
    // The conversion needs this setup to succeed, and FreeGeoParam is called only in that case.
    if (m_transform.InitGeoParam()) {
        int zone = 0;
        // Only projection 2 has a zone in its parameters. A record with zone 37 gives every point
        // 37, and other systems pass 0.
        if (old.GetProjection() == 2 && old.GetParam()) {
            PrjParamUTM utm;
            std::memcpy(&utm, old.GetParam(), sizeof utm);
            zone = utm.zone;
        }
        for (int k = 0; k < m_count; ++k) {
            GCPData& p = m_points[k];
            CoordStruct c{p.coord1, p.coord2, p.height, zone};
            m_transform.GetGeoCoordSource()->SetCoord(&c);
            // A point that cannot be converted keeps its numbers, and the loop goes on with the
            // next one.
            if (!m_transform.GeoConvert()) continue;
            const CoordStruct* d = m_transform.GetGeoCoordDest()->GetCoord();
            p.coord1 = d->first;
            p.coord2 = d->second;
            p.height = d->third;
        }
        m_transform.FreeGeoParam();
    }
    // From here on the new system is the source again. This has to precede showCoords, which
    // formats by the source's projection.
    m_transform.SetReferenceDataSource(&chosen);
    m_transform.GetGeoCoordSource()->SetProjection(chosen.GetProjection());
    if (m_rectif) m_rectif->GetTransform()->SetReferenceDataSource(&chosen);
    for (int k = 0; k < m_count; ++k) showCoords(k);
    m_list.Invalidate(FALSE);
}

// Returns 1 when a fit was made and 0 otherwise. FitGCPPolynomials calls back for the order: the
// dialog runs modally, its WM_GCP_ORDER message sets m_order through WindowProc, and the callback
// copies that into order. If no such message arrives, the previous m_order is used together with
// the dialog's answer.
int CGCPToolDlgEx::calc_polynom() {
    if (!m_rectif) return 0;
    const GCPFitResult r = FitGCPPolynomials(m_points, m_count, *m_rectif, m_order, [&](int highest, int& order) {
        COrderDlg dlg(this, highest, order);
        const INT_PTR answer = dlg.DoModal();
        order = m_order;  // the dialog sent the accepted order (6976)
        return static_cast<int>(answer);
    });
    if (!r.fitted) {
        // A result without a message number ends quietly.
        if (r.message)
            RMessageBox(this, VectorString(r.message).c_str(), GetResourceString(278).GetString(), MB_OK);
        return 0;
    }
    // SendMessage waits for the owner, so it has handled the new fit before the residuals are
    // shown.
    if (m_owner && m_owner->GetSafeHwnd()) m_owner->SendMessage(WM_GCP_FITTED, 0, 0);
    // Limited by both the point count and the residuals delivered. The three texts go to columns
    // 9, 10 and 11.
    for (int k = 0; k < m_count && k < static_cast<int>(r.residuals.size()); ++k)
        for (int c = 0; c < 3; ++c) m_list.SetItem(9 + c, k, r.residuals[static_cast<size_t>(k)][static_cast<size_t>(c)].GetString());
    m_list.Invalidate(FALSE);
    SetDlgItemText(IDC_SUMMARY, r.summary.GetString());
    return 1;
}

BOOL CGCPToolDlgEx::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_ADD: onAdd(); return TRUE;
            case IDC_DELETE: onDelete(); return TRUE;
            case IDC_CENTER: onCenter(); return TRUE;
            case IDC_LOAD: onLoad(); return TRUE;
            case IDC_SAVE: onSave(); return TRUE;
            case IDC_PROJECTION: onChooseSystem(); return TRUE;
            case IDC_POLYNOM: calc_polynom(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CGCPToolDlgEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case 1524:
            if (lParam == 1) {
                // The frame's image window is deleting the shapes: none may be touched now.
                m_shapes.clear();
                // Cleared first so that OnCancel does not call CloseViewer on a viewer that is
                // already closing.
                m_viewer = nullptr;
                OnCancel();
            } else if (lParam == 2) {
                if (m_viewer) m_viewer->FitImageToWindow();
            } else if (lParam == 4) {
                update();
            }
            return 0;
        // Arrives while the order dialog is still open in calc_polynom, which reads m_order right
        // afterwards.
        case WM_GCP_ORDER:
            m_order = static_cast<int>(wParam);
            return 0;
        default:
            if (gcplist::ListMessage(message, wParam, m_list, m_editCol, m_editRow,
                                     [this](WPARAM key) { onListKey(key); }, [this] { listEdit(); }))
                return 0;
            return CDialog::WindowProc(message, wParam, lParam);
    }
}

// m_clientW and m_clientH hold the size that SetUpList recorded, from which FollowSize works out
// the change. The three text fields at the bottom are passed along with the buttons.
void CGCPToolDlgEx::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    gcplist::FollowSize(*this, &m_list, m_clientW, m_clientH, cx, cy,
                        {IDC_CENTER, IDC_SAVE, IDC_LOAD, IDC_DELETE, IDC_ADD, IDC_PROJECTION, IDC_POLYNOM,
                         IDC_PROJECTION_NAME, IDC_DATUM_NAME, IDC_SUMMARY});
}

// Takes the same path as Close, so shapes and viewer are released in the same order.
LRESULT CGCPToolDlgEx::OnDeltaClose(WPARAM, LPARAM) {
    OnCancel();
    return 0;
}

// Shapes go first, then the viewer, and the dialog's own window last.
void CGCPToolDlgEx::OnCancel() {
    releaseAll();
    m_count = 0;
    if (CGCPViewerLinkEx* v = m_viewer) {
        // Cleared before the call, so that an OnCancel triggered by closing the viewer does not
        // close it a second time.
        m_viewer = nullptr;
        v->CloseViewer();
    }
    // Without a window there is nothing left to end or destroy.
    if (!GetSafeHwnd()) return;
    if (m_owned) {
        EndDialog(IDCANCEL);
        return;
    }
    DestroyWindow();
}

// Also covers a window destroyed without passing through OnCancel. The object may be gone after
// the delete, so nothing can follow it.
void CGCPToolDlgEx::PostNcDestroy() {
    releaseAll();
    if (!m_owned) delete this;
}
