/*
 * Manages the owner's list of map layers and the style of the selected one. List row r stands for
 * layer r, and the methods that add or remove layers keep the two in step. A selection passes from
 * OnNotify through SelectRow to ShowLayerStyle, which loads the controls; OnCommand, ChooseFont
 * and OnLButtonDown write edits straight into the layer, and OnPaint draws its colours and font
 * sample. m_current is the row whose style is loaded, with -1 forcing a reload, m_updating mutes
 * edits made by code, and m_folder is the one folder the layers share. Closing hides the window.
 */
#include "ShapeDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CartoioStrings.h"
#include "DBFRead.h"
#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "MapProject.h"
#include "MapShp.h"
#include "ResourceStrings.h"
#include "ShapeManager.h"
#include "ShapeMifReader.h"
#include "ViewRect.h"
#include "plat/resources.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/dc.h"
#include "plat/ui/fontdialog.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"

namespace {

// The first three texts are fetched through CartoioString, the last through GetResourceString.
constexpr int kNoMap = 283, kAutomaticFind = 397, kOneFolder = 166, kRegistryWrite = 211;

std::string KeyPath() { return std::string(AppRegKey) + "\\Viewer\\Map\\Shape"; }

// The text before the last separator.
std::string FolderOf(const std::string& path) {
    // Either separator counts. "maps/road.shp" gives "maps", and a bare file name gives an empty
    // string, which SameFolder would treat as no folder once it is stored in m_folder.
    const auto at = path.find_last_of("\\/");
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string UiText(int id) { return static_cast<const char*>(CartoioString(id)); }

std::string WithoutShp(const std::string& path) {
    // Leaves the stem from which the table name is made: "maps/road.shp" becomes "maps/road". A
    // path without the extension is returned unchanged.
    const auto at = path.rfind(".shp");
    return at == std::string::npos ? path : path.substr(0, at);
}

// Filled by position from two long initialisers, so a new caption needs the same place here and in
// both languages.
struct Texts {
    const char *caption, *text, *font, *background, *apply, *add, *remove, *load, *save, *saveFile, *close, *project,
        *theme, *color, *contour, *style, *size, *field, *backColor, *horz, *vert, *distance;
};

DlgTemplate MakeTemplate(const Texts& t) {
    using D = CShapeDlg;
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 370;
    d.cy = 150;
    d.fontName = "MS Sans Serif";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD num = WS_TABSTOP | WS_BORDER | ES_NUMBER;
    // The list is single-selection because the style controls can show one layer at a time. The
    // four Frame items are placeholders for areas that OnPaint fills.
    d.items = {
        {D::IDC_LABEL_PROJECT, DlgCtl::Static, t.project, 4, 0, 100, 8},
        {D::IDC_PROJECTS, DlgCtl::DropList, "", 4, 9, 100, 124, WS_TABSTOP | WS_VSCROLL},
        {D::IDC_LABEL_THEME, DlgCtl::Static, t.theme, 4, 24, 100, 8},
        {D::IDC_LAYERS, DlgCtl::ListCtrl, "", 4, 33, 100, 95, WS_TABSTOP | WS_BORDER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER},
        {D::IDC_LABEL_COLOR, DlgCtl::Static, t.color, 108, 0, 40, 8},
        {D::IDC_SWATCH_COLOR, DlgCtl::Frame, "", 108, 9, 36, 12},
        {D::IDC_LABEL_CONTOUR, DlgCtl::Static, t.contour, 152, 0, 40, 8},
        {D::IDC_SWATCH_CONTOUR, DlgCtl::Frame, "", 152, 9, 36, 12},
        {D::IDC_LABEL_STYLE, DlgCtl::Static, t.style, 196, 0, 116, 8},
        {D::IDC_STYLE, DlgCtl::DropList, "", 196, 9, 116, 84, WS_TABSTOP},
        {D::IDC_LABEL_SIZE, DlgCtl::Static, t.size, 320, 0, 44, 8},
        {D::IDC_SIZE, DlgCtl::Edit, "", 320, 9, 44, 12, num},
        {D::IDC_GROUP_TEXT, DlgCtl::GroupBox, "", 108, 26, 256, 88},
        {D::IDC_TEXT, DlgCtl::CheckBox, t.text, 112, 26, 60, 10, WS_TABSTOP},
        {D::IDC_LABEL_FIELD, DlgCtl::Static, t.field, 112, 40, 100, 8},
        {D::IDC_FIELD, DlgCtl::DropList, "", 112, 49, 100, 84, WS_TABSTOP},
        {D::IDC_FONT, DlgCtl::Button, t.font, 216, 36, 100, 12, WS_TABSTOP},
        {D::IDC_FONT_SAMPLE, DlgCtl::Frame, "", 216, 49, 100, 12},
        {D::IDC_LABEL_HEIGHT, DlgCtl::Static, t.size, 320, 40, 40, 8},
        {D::IDC_HEIGHT, DlgCtl::Edit, "", 320, 49, 40, 12, num},
        {D::IDC_BACKGROUND, DlgCtl::CheckBox, t.background, 112, 75, 56, 10, WS_TABSTOP},
        {D::IDC_LABEL_BACK, DlgCtl::Static, t.backColor, 172, 64, 40, 8},
        {D::IDC_SWATCH_BACK, DlgCtl::Frame, "", 172, 73, 40, 12},
        {D::IDC_LABEL_HORZ, DlgCtl::Static, t.horz, 216, 64, 100, 8},
        {D::IDC_HORZ_POS, DlgCtl::DropList, "", 216, 73, 100, 84, WS_TABSTOP},
        {D::IDC_LABEL_DIST1, DlgCtl::Static, t.distance, 320, 64, 42, 8},
        {D::IDC_HORZ_DIST, DlgCtl::Edit, "", 320, 73, 40, 12, num},
        {D::IDC_LABEL_VERT, DlgCtl::Static, t.vert, 216, 88, 100, 8},
        {D::IDC_VERT_POS, DlgCtl::DropList, "", 216, 97, 100, 84, WS_TABSTOP},
        {D::IDC_LABEL_DIST2, DlgCtl::Static, t.distance, 320, 88, 42, 8},
        {D::IDC_VERT_DIST, DlgCtl::Edit, "", 320, 97, 40, 12, num},
        {D::IDC_PROGRESS_TEXT, DlgCtl::Static, "", 108, 118, 104, 8},
        {D::IDC_PROGRESS, DlgCtl::Progress, "", 216, 117, 96, 10},
        {IDOK, DlgCtl::Button, t.apply, 316, 116, 48, 13, WS_TABSTOP},
        {D::IDC_ADD, DlgCtl::Button, t.add, 4, 133, 48, 13, WS_TABSTOP},
        {D::IDC_DELETE, DlgCtl::Button, t.remove, 54, 133, 48, 13, WS_TABSTOP},
        {D::IDC_LOAD, DlgCtl::Button, t.load, 104, 133, 68, 13, WS_TABSTOP},
        {D::IDC_SAVE, DlgCtl::Button, t.save, 174, 133, 68, 13, WS_TABSTOP},
        {D::IDC_SAVE_FILE, DlgCtl::Button, t.saveFile, 244, 133, 70, 13, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, t.close, 316, 133, 48, 13, WS_TABSTOP},
    };
    return d;
}

// Both language versions are built on the first call and kept, since the dialog is given a pointer
// to one of them.
const DlgTemplate* Template() {
    static const DlgTemplate en = MakeTemplate(
        {"Vector layer", "Text", "Font", "Background", "Apply", "Add", "Delete", "Load project", "Save project",
         "Save to file ", "Close", "Project", "Theme", "Color", "Contour", "Style", "Size", "Text field", "Color",
         "Hor. position", "Ver. position", "Distance"});
    static const DlgTemplate ru = MakeTemplate(
        {"Векторный слой", "Надписи", "Шрифт", "Фон", "Рассчитать", "Добавить", "Удалить", "Загрузить проект",
         "Сохранить проект", "Сохранить в файл", "Закрыть", "Проект", "Темы", "Цвет", "Контур", "Стиль", "Размер",
         "Текстовое поле", "Цвет фона", "Гор. расположение", "Верт. расположение", "Расстояние"});
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

// The data is attached to the index AddString returns, so it stays with its text even if the list
// places the row elsewhere.
void AddItem(CComboBox& c, int stringId, int data) {
    c.SetItemData(c.AddString(CartoioString(stringId)), DWORD_PTR(data));
}

}  // namespace

// The owner is dereferenced throughout without a check, so it must be valid and outlive the
// dialog.
CShapeDlg::CShapeDlg(CMapShp* owner) : CDialog(Template(), nullptr), m_owner(owner) {}

void CShapeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LAYERS, m_layers);
    DDX_Control(dx, IDC_PROJECTS, m_projects);
    DDX_Control(dx, IDC_STYLE, m_style);
    DDX_Control(dx, IDC_FIELD, m_field);
    DDX_Control(dx, IDC_HORZ_POS, m_horz);
    DDX_Control(dx, IDC_VERT_POS, m_vert);
    DDX_Control(dx, IDC_TEXT, m_text);
    DDX_Control(dx, IDC_BACKGROUND, m_background);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
}

BOOL CShapeDlg::OnInitDialog() {
    // Binds the controls through DoDataExchange, so it has to precede any use of them.
    CDialog::OnInitDialog();
    m_layers.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_layers.InsertColumn(0, "", LVCFMT_LEFT, 140);
    AddItem(m_horz, 318, 0);
    AddItem(m_horz, 320, 1);
    AddItem(m_horz, 319, 2);
    AddItem(m_vert, 321, 8);
    AddItem(m_vert, 320, 4);
    AddItem(m_vert, 322, 0);
    const int frames[4] = {IDC_SWATCH_COLOR, IDC_SWATCH_CONTOUR, IDC_SWATCH_BACK, IDC_FONT_SAMPLE};
    CRect* rects[4] = {&m_colorRect, &m_contourRect, &m_backRect, &m_sampleRect};
    // Takes each frame's place in client coordinates and hides it; OnPaint and OnLButtonDown then
    // work with the stored rectangles.
    for (int i = 0; i < 4; ++i) {
        if (CWnd* w = GetDlgItem(frames[i])) {
            w->GetWindowRect(rects[i]);
            ScreenToClient(rects[i]);
            w->ShowWindow(SW_HIDE);
        }
    }
    // Guards against EN_CHANGE from the spins being set to their lower limits, which would
    // otherwise look like typing.
    m_updating = true;
    // The same indexes are used wherever m_spins is read: 0 size, 1 horizontal distance, 2
    // vertical distance, 3 font height.
    const int buddies[4] = {IDC_SIZE, IDC_HORZ_DIST, IDC_VERT_DIST, IDC_HEIGHT};
    const int lower[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        m_spins[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ARROWKEYS | UDS_ALIGNRIGHT, CRect(10, 10, 50, 50), this, 0);
        m_spins[i].SetBuddy(GetDlgItem(buddies[i]));
        m_spins[i].SetRange32(lower[i], 255);
        m_spins[i].SetPos(lower[i]);
    }
    m_updating = false;
    m_meter.Create(&m_progress, GetDlgItem(IDC_PROGRESS_TEXT));
    FillProjectList();
    const std::string& project = m_owner->ProjectPath();
    // The remembered project is loaded just when the owner has no layers, so layers already
    // present are not replaced by opening the dialog.
    if (m_owner->Layers().empty() && !project.empty() && project != UiText(kNoMap)) {
        m_folder = FolderOf(project);
        m_owner->LoadProject(project.c_str());
    }
    FillRows();
    m_shown = true;
    return TRUE;
}

// Rebuilds the rows in layer order. m_current is reset because row 0 may now be another layer, and
// SelectRow skips the reload when the row number is unchanged.
void CShapeDlg::FillRows() {
    m_layers.DeleteAllItems();
    m_current = -1;
    auto& layers = m_owner->Layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        const int row = m_layers.InsertItem(int(i), layers[i].Theme);
        m_layers.SetItemData(row, DWORD_PTR(i));
        m_layers.SetCheck(row, layers[i].Active ? TRUE : FALSE);
    }
    // With no layer there is nothing to select, so the controls are disabled directly.
    if (layers.empty())
        UpdateStyleControls(-1);
    else
        SelectRow(0);
}

// The list shows short names while m_projectPaths holds the full paths, and each item's data is
// its index there. Index 0 is the "no map" entry; recent files follow if they exist, each once.
void CShapeDlg::FillProjectList() {
    m_projects.ResetContent();
    m_projectPaths.assign(1, UiText(kNoMap));
    m_projects.SetItemData(m_projects.AddString(m_projectPaths[0].c_str()), 0);
    int chosen = m_owner->ProjectPath() == m_projectPaths[0] ? 0 : -1;
    std::vector<std::string> seen;
    for (const std::string& p : ReadRecentProjects()) {
        if (!IsFileExist(p.c_str()) || std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
        seen.push_back(p);
        const int data = int(m_projectPaths.size());
        m_projectPaths.push_back(p);
        m_projects.SetItemData(m_projects.AddString(ProjectName(p).c_str()), DWORD_PTR(data));
        if (p == m_owner->ProjectPath()) chosen = data;
    }
    // The row is searched by its data, not assumed from the order of adding. If the current
    // project is not listed, nothing is selected.
    if (chosen >= 0)
        for (int i = 0; i < m_projects.GetCount(); ++i)
            if (int(m_projects.GetItemData(i)) == chosen) m_projects.SetCurSel(i);
    // Must come after the selection loop: this entry also has data 0, so with "no map" chosen the
    // loop would end up selecting it. ChooseProject tells the two apart by text.
    m_projects.SetItemData(m_projects.AddString(CartoioString(kAutomaticFind)), 0);
}

// Returns null without a valid selection. The pointer leads into the owner's list, so do not keep
// it across adding or removing layers.
MapTema* CShapeDlg::Selected() {
    const int row = m_layers.GetSelectionMark();
    auto& layers = m_owner->Layers();
    return row >= 0 && row < int(layers.size()) ? &layers[size_t(row)] : nullptr;
}

void CShapeDlg::SelectRow(int row) {
    if (row < 0 || row >= m_layers.GetItemCount()) return;
    for (int r = 0; r < m_layers.GetItemCount(); ++r)
        if (r != row) m_layers.SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_layers.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Reloading is skipped for the row already shown. Code that changes what a row number stands
    // for must first set m_current to -1.
    if (row != m_current) {
        ShowLayerStyle(row);
        m_current = row;
    }
}

void CShapeDlg::ShowLayerStyle(int layer) {
    auto& layers = m_owner->Layers();
    if (layer < 0 || layer >= int(layers.size())) return;
    MapTema& t = layers[size_t(layer)];
    m_style.ResetContent();
    // The cases are the shapefile type codes for points and multipoints, polylines, and polygons,
    // each with its Z and M variants. Other types leave the style list empty, which
    // UpdateStyleControls relies on.
    switch (t.shapeType) {
    case 1: case 8: case 11: case 18: case 21: case 28:
        for (int k = 0; k < 5; ++k) AddItem(m_style, 323 + k, k);
        break;
    case 3: case 13: case 23:
        for (int k = 0; k < 5; ++k) AddItem(m_style, 328 + k, k);
        break;
    case 5: case 15: case 25: {
        // Here the data does not follow the row: row 4 carries 3 and row 5 carries 2, so a style
        // must be looked up by data.
        const int data[8] = {-2, -1, 0, 1, 3, 2, 4, 5};
        for (int k = 0; k < 8; ++k) AddItem(m_style, 333 + k, data[k]);
        break;
    }
    default: break;
    }
    // A style no item carries (a new layer's -10) becomes the first item's.
    auto select = [](CComboBox& c, int32_t& field) {
        // An empty list leaves the field untouched, so a layer of another type keeps its style
        // value.
        if (c.GetCount() == 0) return;
        int index = 0;
        for (int i = 0; i < c.GetCount(); ++i)
            if (int(c.GetItemData(i)) == field) index = i, i = c.GetCount();
        c.SetCurSel(index);
        // Written back so that the layer holds what the list shows, which means that merely
        // selecting a layer can change it.
        field = int32_t(c.GetItemData(index));
    };
    select(m_style, t.Style);
    select(m_horz, t.HorzPos);
    select(m_vert, t.VertPos);
    m_field.ResetContent();
    // Field names come from the first feature when the attributes were read with the features,
    // otherwise from the .dbf file beside the shape. If neither yields a name, the list stays
    // empty.
    CDBFRead table;
    if (!t.fromTable && !t.features.empty()) {
        // The attributes of the features, in the order of their map.
        for (const auto& [name, value] : t.features.front().attributes) m_field.AddString(name);
    } else if (table.Open((WithoutShp(static_cast<const char*>(t.path)) + ".dbf").c_str(), 1)) {
        for (int f = 0; f < table.GetNumFields(); ++f) {
            // A dBASE field name has at most ten characters plus its terminator, so it fits.
            char name[16] = {};
            table.GetFieldName(f, name, sizeof name);
            m_field.AddString(name);
        }
    }
    // Has to be set before UpdateStyleControls, which enables the text controls by it.
    t.hasAttributes = m_field.GetCount() > 0;
    // TextValue is a row number in this list, not item data. A value out of range leaves the list
    // without a selection.
    if (t.TextValue >= 0 && t.TextValue < m_field.GetCount()) m_field.SetCurSel(t.TextValue);
    // Without the flag, a value the spin cuts to its range could be stored as an edit: a SizeAll
    // of 0 would come back as 1.
    m_updating = true;
    m_spins[0].SetPos(t.SizeAll);
    m_spins[1].SetPos(t.SizeX);
    m_spins[2].SetPos(t.SizeY);
    m_spins[3].SetPos(std::abs(t.Font.height));
    m_updating = false;
    m_text.SetCheck(t.TextActive ? 1 : 0);
    m_background.SetCheck(t.Background ? 1 : 0);
    UpdateStyleControls(layer);
    // The swatches and the font sample are painted, not controls, so they need a repaint to show
    // the new layer.
    Invalidate();
}

// The controls depend on each other in steps: an inactive layer disables all but Delete, missing
// attributes disable the text box, and an unticked text box disables the label settings. A
// negative or stale index counts as no layer; the tests on t then stop before it is dereferenced.
void CShapeDlg::UpdateStyleControls(int layer) {
    auto& layers = m_owner->Layers();
    const MapTema* t = layer >= 0 && layer < int(layers.size()) ? &layers[size_t(layer)] : nullptr;
    const bool on = t && t->Active;
    const bool polygon = t && (t->shapeType == 5 || t->shapeType == 15 || t->shapeType == 25);
    // Judged by the style list, so ShowLayerStyle must have filled it for this layer first.
    const bool other = t && m_style.GetCount() == 0;
    auto enable = [this](int id, bool state) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(state);
    };
    enable(IDC_STYLE, on);
    enable(IDC_SIZE, on && !polygon && !other);
    enable(IDC_TEXT, on && t->hasAttributes);
    const bool labels = on && t->hasAttributes && t->TextActive;
    for (int id : {int(IDC_FIELD), int(IDC_FONT), int(IDC_HEIGHT), int(IDC_BACKGROUND), int(IDC_HORZ_POS), int(IDC_VERT_POS),
                   int(IDC_HORZ_DIST), int(IDC_VERT_DIST)})
        enable(id, labels);
    // Needs just a layer, so one that is switched off can still be deleted.
    enable(IDC_DELETE, t != nullptr);
}

void CShapeDlg::Redraw() { m_owner->RefreshLayers(); }

// Layers must share one folder. With no layers or no folder known yet, any folder is accepted;
// otherwise the names must be equal. On refusal the user is told here, so callers simply return.
bool CShapeDlg::SameFolder(const std::string& folder) {
    if (m_owner->Layers().empty() || m_folder.empty() || m_folder == folder) return true;
    MessageBox(CartoioString(kOneFolder), "MAP", MB_OK);
    return false;
}

void CShapeDlg::AddLayers() {
    CFileDialog dlg(TRUE, "shp, mif", nullptr, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                    "Shape (*.shp)|*.shp|MapInfo(*.mif)|*.mif||", this);
    // Kept in a named variable because the dialog structure holds a bare pointer to its text while
    // DoModal runs.
    const std::string initial = m_folder.empty() ? ReadLastDir() : m_folder;
    dlg.m_ofn.lpstrInitialDir = initial.c_str();
    if (dlg.DoModal() != IDOK) return;
    std::vector<std::string> paths;
    for (POSITION pos = dlg.GetStartPosition(); pos;) paths.push_back(static_cast<const char*>(dlg.GetNextPathName(pos)));
    if (paths.empty()) return;
    // The first path stands for all of them, as a multiple selection is made within one folder.
    const std::string folder = FolderOf(paths[0]);
    if (!SameFolder(folder)) return;
    m_folder = folder;
    WriteLastDir(folder);
    for (const std::string& p : paths) {
        // A negative result means failure. The error is shown and the remaining files are still
        // tried; no row is added, so rows and layers stay aligned.
        if (m_owner->LoadMap(p.c_str(), m_owner->GetViewRect(), nullptr) < 0) {
            ShowShapeError(this, m_owner->LastError());
            continue;
        }
        // A newly loaded layer is at the back of the list, matching the row appended below.
        MapTema& t = m_owner->Layers().back();
        const int row = m_layers.InsertItem(m_layers.GetItemCount(), t.Theme);
        m_layers.SetItemData(row, DWORD_PTR(row));
        m_layers.SetCheck(row, TRUE);
    }
    // Forces the style controls to load even if the last row number equals the one shown before.
    m_current = -1;
    SelectRow(m_layers.GetItemCount() - 1);
    Redraw();
}

void CShapeDlg::DeleteLayer() {
    const int row = m_layers.GetSelectionMark();
    auto& layers = m_owner->Layers();
    if (row < 0 || row >= int(layers.size())) return;
    // Read before the removal, since afterwards this index belongs to another layer or to none.
    const bool shown = layers[size_t(row)].Active && layers[size_t(row)].image;
    m_owner->RemoveLayer(size_t(row));
    m_layers.DeleteItem(row);
    // The rows after the deleted one moved up, so their data is renumbered to stay equal to the
    // layer index.
    for (int r = 0; r < m_layers.GetItemCount(); ++r) m_layers.SetItemData(r, DWORD_PTR(r));
    if (shown) Redraw();
    m_current = -1;
    if (layers.empty()) {
        // Forgetting the folder lets the next layers come from anywhere.
        m_folder.clear();
        UpdateStyleControls(-1);
    } else {
        // Picks the layer that moved into the gap, or the last one: deleting row 2 of three gives
        // min(2, 1) = 1.
        SelectRow(std::min(row, int(layers.size()) - 1));
    }
}

void CShapeDlg::ToggleRow(int row) {
    auto& layers = m_owner->Layers();
    if (row < 0 || row >= int(layers.size())) return;
    MapTema& t = layers[size_t(row)];
    const int state = t.Active ? 0 : 1;
    // Must precede SetCheck. The box change raises LVN_ITEMCHANGED, and OnNotify toggles a row
    // whose box and Active differ, so the old value would switch the layer back.
    t.Active = state;
    m_layers.SetCheck(row, state ? TRUE : FALSE);
    // This layer only: the others keep what they show.
    t.shown = state && t.image;
    Redraw();
    UpdateStyleControls(row);
    m_owner->UpdateMenuItems();
}

void CShapeDlg::ChooseProject() {
    const int sel = m_projects.GetCurSel();
    if (sel < 0 || sel >= m_projects.GetCount()) return;
    CString text;
    m_projects.GetLBText(sel, text);
    // Compared by text because this entry shares data 0 with "no map".
    if (text == CartoioString(kAutomaticFind)) {
        m_layers.DeleteAllItems();
        m_owner->FindThemeLayers();
        FillRows();
        Redraw();
        return;
    }
    const size_t data = size_t(m_projects.GetItemData(sel));
    if (data >= m_projectPaths.size()) return;
    const std::string path = m_projectPaths[data];
    // Entry 0 has no file behind it and so no folder, which leaves the next added layers free to
    // set one.
    m_folder = data ? FolderOf(path) : std::string();
    // The project is read first, then its map is loaded with progress on the meter, then shown;
    // the rows are rebuilt last so that they match the resulting layers.
    m_owner->LoadProject(path.c_str());
    m_owner->LoadDefaultMap(&m_meter);
    m_owner->ShowMap(1);
    FillRows();
    Redraw();
}

void CShapeDlg::LoadProjectFile() {
    CFileDialog dlg(TRUE, "map", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "MAP (*.map)|*.map||", this);
    const std::string initial = m_folder.empty() ? ReadLastDir() : m_folder;
    dlg.m_ofn.lpstrInitialDir = initial.c_str();
    if (dlg.DoModal() == IDCANCEL) return;
    const std::string path = static_cast<const char*>(dlg.GetPathName());
    m_folder = FolderOf(path);
    WriteLastDir(m_folder);
    m_owner->LoadProject(path.c_str());
    FillRows();
    // Refilled after loading, because the selected entry is found by comparing with the owner's
    // project path.
    FillProjectList();
}

void CShapeDlg::SaveProjectFile() {
    CFileDialog dlg(FALSE, "map", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "MAP (*.map)|*.map||", this);
    const std::string initial = m_folder.empty() ? ReadLastDir() : m_folder;
    dlg.m_ofn.lpstrInitialDir = initial.c_str();
    if (dlg.DoModal() == IDCANCEL) return;
    const std::string path = static_cast<const char*>(dlg.GetPathName());
    const std::string folder = FolderOf(path);
    // The project has to go into the folder of its layers; the check comes before anything is
    // stored or written.
    if (!SameFolder(folder)) return;
    m_folder = folder;
    WriteLastDir(folder);
    m_owner->SaveProject(path.c_str());
    FillProjectList();
}

void CShapeDlg::SaveToFile() {
    auto& layers = m_owner->Layers();
    if (layers.empty()) {
        MessageBox("The shape can't be saved", AppName, MB_OK);
        return;
    }
    // Every layer under its own name: a MapInfo layer is read from its own file.
    std::vector<CString> inputs;
    for (const MapTema& t : layers) {
        const std::string p = static_cast<const char*>(t.path);
        // A layer path with neither extension is taken as a shapefile: "maps/road" is passed on as
        // "maps/road.shp".
        const bool named = p.find(".shp") != std::string::npos || p.find(".mif") != std::string::npos;
        inputs.emplace_back((named ? p : p + ".shp").c_str());
    }
    CFileDialog dlg(FALSE, "shp", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Shape Files(ESRI) (*.shp)|*.shp||",
                    this);
    if (dlg.DoModal() != IDOK) return;
    // Rebuilt from folder and title so that the name ends in one .shp whether or not the user
    // typed it.
    const std::string out = FolderOf(static_cast<const char*>(dlg.GetPathName())) + "/" +
                            static_cast<const char*>(dlg.GetFileTitle()) + ".shp";
    CShapeMifReader writer;
    if (!writer.WriteMultiLayeredShape(inputs, out.c_str(), nullptr)) ShowShapeError(this, kShapeErrorSaveShp);
}

void CShapeDlg::ExportAreas() {
    CArray<ShapeParam> areas;
    CViewRect* window = m_owner->GetViewRect();
    // A missing window or manager leaves the array empty and ends in the same message as having no
    // areas.
    if (window && window->GetManager()) window->GetManager()->GetShapesInfoLastVersion(areas);
    if (areas.GetSize() == 0) {
        AfxMessageBox("There is No Aoi", MB_OK);
        return;
    }
    CFileDialog dlg(FALSE, "Shape", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "ESRI  (*.shp)|*.shp|MapInfo (*.mif)|*.mif||", this);
    const std::string initial = m_folder.empty() ? ReadLastDir() : m_folder;
    dlg.m_ofn.lpstrInitialDir = initial.c_str();
    if (dlg.DoModal() == IDCANCEL) return;
    const CString path = dlg.GetPathName();
    // The format follows the file name: .mif in the path selects MapInfo, anything else a
    // shapefile.
    const bool shapefile = std::string(static_cast<const char*>(path)).find(".mif") == std::string::npos;
    AfxMessageBox(path, MB_OK);
    CShapeMifReader writer;
    if (!writer.WriteAOItoShapeFile(path, areas, 0, m_owner->GetView(), shapefile ? 1 : 0))
        ShowShapeError(this, kShapeErrorSaveShp);
}

// A missing key or value yields an empty string, which the callers pass on as the starting folder.
std::string CShapeDlg::ReadLastDir() {
    CKZRegKey key;
    CString v;
    if (!key.Open(HKEY_CURRENT_USER, KeyPath().c_str()) || !key.GetStringValue(v, "LastDir")) return {};
    return static_cast<const char*>(v);
}

// Create, unlike Open in ReadLastDir, also works when the key does not exist yet. A failure is
// reported, and the caller carries on.
void CShapeDlg::WriteLastDir(const std::string& folder) {
    CKZRegKey key;
    if (!key.Create(HKEY_CURRENT_USER, KeyPath().c_str()) || !key.SetStringValue(folder.c_str(), "LastDir"))
        MessageBox(GetResourceString(kRegistryWrite), "MAP", MB_OK);
}

BOOL CShapeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_LAYERS) {
        if (hdr->code == NM_CLICK) {
            SelectRow(m_layers.GetSelectionMark());
            return TRUE;
        }
        if (hdr->code == NM_DBLCLK) {
            ToggleRow(m_layers.GetSelectionMark());
            return TRUE;
        }
        if (hdr->code == LVN_ITEMCHANGED) {
            const auto* lv = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // This notification follows changes made by code as well as by the user. A box that
            // differs from the layer's Active means the user clicked it; otherwise a moved
            // selection mark means another row was chosen, for instance with the arrow keys.
            auto& layers = m_owner->Layers();
            // A click on a row's box.
            if (lv->iItem >= 0 && lv->iItem < int(layers.size()) &&
                (m_layers.GetCheck(lv->iItem) != 0) != (layers[size_t(lv->iItem)].Active != 0))
                ToggleRow(lv->iItem);
            else if (m_layers.GetSelectionMark() >= 0 && m_layers.GetSelectionMark() != m_current)
                SelectRow(m_layers.GetSelectionMark());
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CShapeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Fetched before the command runs. The cases that may add or remove layers return without
    // touching it again.
    MapTema* t = Selected();
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ADD: AddLayers(); return TRUE;
        case IDC_DELETE: DeleteLayer(); return TRUE;
        case IDC_LOAD: LoadProjectFile(); return TRUE;
        case IDC_SAVE: SaveProjectFile(); return TRUE;
        case IDC_SAVE_FILE: SaveToFile(); return TRUE;
        case IDC_FONT: ChooseFont(); return TRUE;
        case ID_EXPORT_AOI: ExportAreas(); return TRUE;
        case IDC_TEXT:
            if (t) t->TextActive = m_text.GetCheck(), UpdateStyleControls(m_layers.GetSelectionMark());
            return TRUE;
        case IDC_BACKGROUND:
            if (t) t->Background = m_background.GetCheck(), Invalidate();
            return TRUE;
        default: break;
        }
    }
    // Input counts when it comes from the user and a layer is selected. The sizes are just stored,
    // while the height also repaints the font sample.
    if (code == EN_CHANGE && !m_updating && t) {
        switch (id) {
        case IDC_SIZE: t->SizeAll = m_spins[0].GetPos(); return TRUE;
        case IDC_HORZ_DIST: t->SizeX = m_spins[1].GetPos(); return TRUE;
        case IDC_VERT_DIST: t->SizeY = m_spins[2].GetPos(); return TRUE;
        case IDC_HEIGHT: {
            const int h = m_spins[3].GetPos();
            // The sign tells character height from cell height and the edit shows neither, so it
            // is carried over: -11 with 14 entered becomes -14.
            t->Font.height = t->Font.height > 0 ? h : -h;
            Invalidate();
            return TRUE;
        }
        default: break;
        }
    }
    if (code == CBN_SELCHANGE) {
        // Handled before the layer lists, as choosing a project must work without a selected
        // layer.
        if (id == IDC_PROJECTS) {
            ChooseProject();
            return TRUE;
        }
        CComboBox* c = id == IDC_STYLE ? &m_style : id == IDC_HORZ_POS ? &m_horz : id == IDC_VERT_POS ? &m_vert
                                                    : id == IDC_FIELD ? &m_field : nullptr;
        if (c && t && c->GetCurSel() >= 0) {
            const int data = int(c->GetItemData(c->GetCurSel()));
            if (id == IDC_STYLE) t->Style = data;
            if (id == IDC_HORZ_POS) t->HorzPos = data;
            if (id == IDC_VERT_POS) t->VertPos = data;
            if (id == IDC_FIELD) {
                // Field rows carry no data of their own, so the row number is stored, and the
                // labels are read again from the new field.
                t->TextValue = c->GetCurSel();
                m_owner->ReadLabels(*t);
            }
            Redraw();
            return TRUE;
        }
        // One of the layer lists changed with no layer or row selected; the message is consumed
        // without effect.
        if (c) return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Copies the font as raw bytes into the font dialog's record and back, which works as long as the
// asserted sizes match. Cancelling leaves the layer unchanged.
void CShapeDlg::ChooseFont() {
    MapTema* t = Selected();
    if (!t) return;
    FontRecord font;
    static_assert(sizeof font == sizeof t->Font);
    std::memcpy(static_cast<void*>(&font), &t->Font, sizeof font);
    CFontDialog dlg(font, CF_SCREENFONTS | CF_EFFECTS, t->ColorFont, this);
    if (dlg.DoModal() != IDOK) return;
    std::memcpy(static_cast<void*>(&t->Font), &dlg.GetFont(), sizeof t->Font);
    t->ColorFont = dlg.GetColor();
    Redraw();
    // The layer already holds the chosen font, so the spin is set silently; otherwise a height
    // above 255 could be cut and stored.
    m_updating = true;
    m_spins[3].SetPos(std::abs(t->Font.height));
    m_updating = false;
    Invalidate();
}

void CShapeDlg::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    MapTema* t = Selected();
    if (!t) return;
    auto inX = [&](const CRect& r) { return point.x >= r.left && point.x <= r.right; };
    auto inY = [&](const CRect& r) { return point.y >= r.top && point.y <= r.bottom; };
    COLORREF* color = nullptr;
    // The fill and contour swatches stand in one row, so the vertical range of the first serves
    // for both.
    if (inY(m_colorRect) && inX(m_colorRect)) color = &t->ColorAll;
    else if (inY(m_colorRect) && inX(m_contourRect)) color = &t->ColorLimits;
    else if (inY(m_backRect) && inX(m_backRect)) color = &t->ColorBK;
    if (!color) return;
    CColorDialog dlg(*color, CC_FULLOPEN, this);
    if (dlg.DoModal() != IDOK) return;
    *color = dlg.GetColor();
    Redraw();
    Invalidate();
}

void CShapeDlg::OnPaint() {
    CPaintDC dc(this);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const MapTema* t = Selected();
    // Fill colours show for an active layer and label colours just when its text is on too; the
    // rest is painted in the dialog's face colour.
    const bool on = t && t->Active, labels = on && t->TextActive;
    dc.FillSolidRect(&m_colorRect, on ? t->ColorAll : face);
    dc.FillSolidRect(&m_contourRect, on ? t->ColorLimits : face);
    dc.FillSolidRect(&m_backRect, labels ? t->ColorBK : face);
    dc.FillSolidRect(&m_sampleRect, face);
    if (labels && t->Font.faceName[0]) {
        CFont font;
        const MapFont& f = t->Font;
        font.CreateFont(f.height, f.width, f.escapement, f.orientation, f.weight, f.italic, f.underline, f.strikeOut,
                        f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily, f.faceName);
        CFont* old = dc.SelectObject(&font);
        const COLORREF oldText = dc.SetTextColor(t->ColorFont), oldBk = dc.SetBkColor(t->ColorBK);
        // Background set means opaque text, the reverse of the Transparent setting in the point
        // style dialog.
        const int oldMode = dc.SetBkMode(t->Background ? OPAQUE : TRANSPARENT);
        CRect r = m_sampleRect;
        r.DeflateRect(2, 2);
        dc.DrawText(f.faceName, int(strnlen(f.faceName, sizeof f.faceName)), &r, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
        dc.SetBkMode(oldMode);
        dc.SetBkColor(oldBk);
        dc.SetTextColor(oldText);
        // The old font goes back before the local one is destroyed at the end of this block.
        dc.SelectObject(old);
    }
}

// Left empty so that the Apply button or the Enter key does not close the window, as the base
// version would.
void CShapeDlg::OnOK() {}

// Hides the window instead of ending the dialog, so the rows, the folder and the selection are
// still there when it is shown again.
void CShapeDlg::OnCancel() {
    m_shown = false;
    m_owner->UpdateMenuItems();
    ShowWindow(SW_HIDE);
}
