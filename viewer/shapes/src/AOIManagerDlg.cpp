/*
 * Runs the dialog that lists a shape manager's areas of interest in a tree, with twelve tool
 * buttons. LoadAOIInfo turns the manager's descriptions into root items whose data is the
 * manager's index plus one; selection, deletion and layer changes hand that index back to the
 * manager. Drawing, selecting, filling, statistics and properties go to the owner window as
 * messages, while delete, layer order and undo call the manager directly. m_treeState separates
 * the user's clicks from caret moves the code causes itself, so code that removes tree items sets
 * kDeleting first.
 */
#include "AOIManagerDlg.h"

#include <stdexcept>

#include "plat/resources.h"
#include "plat/ui/msgbox.h"

namespace {

// The tips stand in the order of kButtons, because OnInitDialog pairs the two by index. A button
// that is added or moved needs the same change in both language tables.
struct Texts {
    const char *caption, *close, *noSelection, *message;
    const char* tips[12];
};

const Texts kEnglish = {"AOI",
                        "Close",
                        "No AOI selected!",
                        "Message",
                        {"Closed line", "Circle", "Rectangle", "Select AOI", "Delete AOI", "Fill",
                         "Move to back", "Move to forward", "UnDo", "ReDo", "Statistic",
                         "Properties"}};
const Texts kRussian = {"AOI",
                        "Закрыть",
                        "AOI не выбрана!",
                        "Сообщение",
                        {"Замкнутая линия", "Круг", "Прямоугольник", "Выбор AOI", "Удалить AOI",
                         "Заливка", "На задний план", "На передний план", "Отменить", "Повторить",
                         "Статистика", "Свойства"}};

// Any interface language other than Russian gets the English texts.
const Texts& texts() {
    return plat::UiLanguage() == plat::kLangRussian ? kRussian : kEnglish;
}

// Toolbar order.
constexpr UINT kButtons[12] = {ID_AOI_CURVE,   ID_AOI_CIRCLE,  ID_AOI_RECTANGLE, ID_AOI_SELECT,
                               ID_AOI_DELETE,  ID_AOI_FILL,    ID_AOI_BACK,      ID_AOI_FORWARD,
                               ID_AOI_UNDO,    ID_AOI_REDO,    ID_AOI_STATISTIC, ID_AOI_PROPERTIES};

DlgTemplate makeTemplate(const Texts& t, bool russian) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = russian ? 131 : 128;
    d.cy = russian ? 198 : 196;
    d.fontName = "MS Sans Serif";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // These boxes are in dialog units and hold only until OnInitDialog moves the tree and the
    // Close button to fixed pixel positions.
    d.items = {
        {IDC_AOI_TREE, DlgCtl::TreeCtrl, "", 3, 6, 107, 92,
         WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT},
        {IDCANCEL, DlgCtl::Button, t.close, 37, 130, 40, 15, WS_TABSTOP},
    };
    return d;
}

// Both templates are built on the first call and live until the program ends, so the pointer given
// to the CDialog constructor stays valid as long as the dialog does.
const DlgTemplate* managerTemplate() {
    static const DlgTemplate en = makeTemplate(kEnglish, false);
    static const DlgTemplate ru = makeTemplate(kRussian, true);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

// The format must contain exactly one conversion, and that one must take an int.
CString format(const char* f, int v) {
    CString s;
    s.Format(f, v);
    return s;
}

}  // namespace

// No parent is passed to CDialog here, so toOwner falls back to GetParent() unless a parent has
// been set.
CAOIManagerDlg::CAOIManagerDlg(CShapeManager* manager)
    : CDialog(managerTemplate(), nullptr), m_manager(manager) {}

// Gives the dialog a parent but no manager. The methods that use m_manager test it for null and
// then leave the shapes alone.
CAOIManagerDlg::CAOIManagerDlg(CWnd* parent) : CDialog(managerTemplate(), parent) {}

CAOIManagerDlg::~CAOIManagerDlg() {
    m_names.clear();
    m_manager = nullptr;
}

void CAOIManagerDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_AOI_TREE, m_tree);
}

BOOL CAOIManagerDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_tree to its control; the tree calls
    // below depend on that.
    CDialog::OnInitDialog();
    m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 10);
    {
        // Icons of the AOI items, the property names and the values.
        CBitmap icons;
        // One strip holds three cells of 16 pixels: x 0 to 15 is image 0 (an area), 16 to 31 image
        // 1 (a property name), 32 to 47 image 2 (a value). LoadAOIInfo passes these numbers to
        // InsertItem.
        icons.CreateCompatibleBitmap(nullptr, 48, 16);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&icons);
        dc.FillSolidRect(0, 0, 48, 16, kAOIToolMask);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 128));
        CBrush yellow(RGB(255, 220, 0)), green(RGB(0, 160, 0)), blue(RGB(60, 110, 220));
        dc.SelectObject(&pen);
        dc.SelectObject(&yellow);
        const POINT area[5] = {{2, 12}, {4, 3}, {10, 2}, {14, 8}, {9, 14}};
        dc.Polygon(area, 5);
        dc.SelectObject(&green);
        dc.Rectangle(19, 4, 29, 12);
        dc.SelectObject(&blue);
        dc.Ellipse(36, 4, 44, 12);
        // The bitmap must leave the DC before Add, since a bitmap that is still selected into a DC
        // cannot be read into an image list.
        dc.SelectObject(old);
        m_images.Add(&icons, kAOIToolMask);
    }
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    // Wide enough for the default names ("Closed curve line AOI 12") below their buttons.
    m_tree.MoveWindow(5, 10, 205, 150);
    m_tree.ShowWindow(SW_SHOW);

    CRect client;
    GetClientRect(&client);
    const RECT barRect{client.left + 10, client.top + 160, client.left + 170, client.top + 210};
    DrawAOIToolStrip(m_strip);
    if (!m_toolBar.Create(this, barRect, IDC_AOI_TOOLBAR) ||
        !m_toolBar.SetButtons(&m_strip, kAOIToolMask, 17, 16, kButtons, 12))
        return TRUE;
    if (CWnd* close = GetDlgItem(IDCANCEL)) close->MoveWindow(55, 210, 60, 25);
    m_toolBar.SetOwner(this);
    const Texts& t = texts();
    for (int i = 0; i < 12; ++i) m_toolBar.SetButtonTip(kButtons[i], t.tips[i]);
    UpdateteToolsItem(0);
    if (m_manager) LoadAOIInfo();
    return TRUE;
}

// Uses the stored parent if there is one, otherwise the window's own parent. With neither, the
// message is dropped and the result is 0.
LRESULT CAOIManagerDlg::toOwner(UINT message, WPARAM w, LPARAM l) {
    CWnd* owner = m_pParentWnd ? m_pParentWnd : GetParent();
    return owner ? owner->SendMessage(message, w, l) : 0;
}

// Appends to the tree without emptying it, so a reload has to go through UpdateTree. m_names gets
// one entry for each description, deleted ones included, which keeps its positions equal to the
// manager's indexes.
void CAOIManagerDlg::LoadAOIInfo() {
    m_names.clear();
    m_aoiCount = 0;
    if (!m_manager) return;
    CArray<ShapeParam> info;
    if (!m_manager->GetShapesInfo(info)) return;
    m_names.resize(static_cast<size_t>(info.GetSize()));
    // Adds a property node with its value as a single child. The value is cut to a whole number,
    // so 12.7 is shown as 12.
    const auto child = [this](HTREEITEM parent, const char* name, double value) {
        HTREEITEM p = m_tree.InsertItem(name, 1, 1, parent);
        m_tree.InsertItem(format("%d", static_cast<int>(value)), 2, 2, p);
    };
    for (int i = 0; i < info.GetSize(); ++i) {
        const ShapeParam& d = info[i];
        CString caption;
        switch (d.type) {
            case TypeCurveLine:
                caption = d.name.IsEmpty() ? format("Closed curve line AOI %d", m_aoiCount) : d.name;
                break;
            case TypeEleptic:
                caption = format("Elleptic AOI %d", m_aoiCount);
                break;
            case TypeRect:
                caption = format("Rectangl AOI %d", m_aoiCount);
                break;
            default:
                continue;
        }
        // Counted before the deleted test, so a deleted area still uses up a number. A rectangle,
        // a deleted ellipse and a rectangle give "Rectangl AOI 0" and "Rectangl AOI 2", with
        // nothing listed between them. A type the switch does not know is not counted and keeps an
        // empty name.
        ++m_aoiCount;
        m_names[static_cast<size_t>(i)] = caption;
        if (d.deleted) continue;
        HTREEITEM item = m_tree.InsertItem(caption, 0, 0);
        // The index is stored plus one so that 0, the data of the property and value nodes, can
        // mean "not an area".
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(i) + 1);  // names may repeat
        if (d.type == TypeCurveLine) {
            CurveLineDescrit c;
            d.GetParameters(&c);
            HTREEITEM v = m_tree.InsertItem("Vertex (x,y)", 1, 1, item);
            for (int k = 0; k < c.vertices.GetSize(); ++k) {
                CString s;
                s.Format("(%d,%d)", static_cast<int>(c.vertices[k].x),
                         static_cast<int>(c.vertices[k].y));
                m_tree.InsertItem(s, 2, 2, v);
            }
            if (!d.attributes.empty()) {
                HTREEITEM f = m_tree.InsertItem("Features", 1, 1, item);
                for (const auto& [name, value] : d.attributes)
                    m_tree.InsertItem(name + ":\t" + value, 2, 2, f);
            }
        } else if (d.type == TypeEleptic) {
            ElepticDescript e{};
            d.GetParameters(&e);
            child(item, "X", e.x);
            child(item, "Y", e.y);
            child(item, "semi minor axis", e.width);
            child(item, "semi major axis", e.height);
        } else {
            RectDescript r{};
            d.GetParameters(&r);
            child(item, "Left X", r.x);
            child(item, "Left Y", r.y);
            child(item, "Width", r.width);
            child(item, "Hight", r.height);
        }
    }
}

// Rebuilds the tree after the manager's list has changed. The item handles die with the old items,
// so m_selectedItem is cleared, while m_selectedIndex is kept.
void CAOIManagerDlg::UpdateTree() {
    if (!m_manager) return;
    const int state = m_treeState;
    m_treeState = kDeleting;  // emptying the tree moves the caret: no selection from that
    m_tree.DeleteAllItems();
    m_selectedItem = nullptr;
    m_treeState = state;
    m_names.clear();
    LoadAOIInfo();
}

// Undoes the plus one of LoadAOIInfo and checks the range. With three names, data 3 gives index 2,
// while data 0 or 4 gives -1.
int CAOIManagerDlg::indexOfItem(HTREEITEM item) const {
    const auto data = static_cast<int>(m_tree.GetItemData(item));
    if (data > 0 && data <= static_cast<int>(m_names.size())) return data - 1;
    return -1;
}

// Carries the selection from the tree to the manager. In kProgram state m_selectedIndex is already
// right and is only passed on; in kDeleting state the caret move is ignored; otherwise the index
// is taken from the caret item.
void CAOIManagerDlg::selectionChanged() {
    if (m_treeState == kProgram) {
        if (m_manager) m_manager->SetShapeSelect(m_selectedIndex);
        return;
    }
    if (m_treeState == kDeleting) return;
    HTREEITEM caret = m_tree.GetSelectedItem();
    if (caret && caret == m_selectedItem) return;
    if (!caret) return;
    if (!m_tree.GetParentItem(caret)) {
        m_selectedItem = caret;
        const int i = indexOfItem(caret);
        if (i >= 0) m_selectedIndex = i;
        m_selectionFlag = 1;
        if (m_manager) m_manager->SetShapeSelect(m_selectedIndex);
    } else {
        // The caret is on a property or value node, which is no area. With the flag cleared,
        // deleteStep removes nothing while the caret stays there.
        m_selectedItem = nullptr;
        m_selectionFlag = 0;
    }
}

// Selects an area by the manager's index, for example when it was picked in the image. An index
// outside m_names throws; the index of a deleted area has no tree item, so the loop ends without
// selecting anything.
void CAOIManagerDlg::SetItemShapeSelect(int index) {
    if (index < 0 || index >= static_cast<int>(m_names.size()))
        throw std::invalid_argument("CAOIManagerDlg::SetItemShapeSelect: index outside the list");
    m_treeState = kNormal;
    for (HTREEITEM it = m_tree.GetRootItem(); it; it = m_tree.GetNextSiblingItem(it)) {
        if (indexOfItem(it) != index) continue;
        m_tree.SelectItem(it);
        m_selectionFlag = 1;
        m_selectedItem = it;
        m_selectedIndex = index;
        // SelectItem may already have reported the change through OnNotify. This state makes
        // selectionChanged pass the index on even though the caret equals m_selectedItem. The
        // state remains until OnNotify or another step resets it.
        m_treeState = kProgram;
        selectionChanged();
        m_toolCode = 7;
        UpdateteToolsItem(1);
        return;
    }
}

// Shows at most one of the four mode buttons as pressed, the one matching m_toolCode, and releases
// the other eight. An argument of 0 releases all twelve. Does nothing before the toolbar has a
// window.
void CAOIManagerDlg::UpdateteToolsItem(DWORD active) {
    if (!m_toolBar.m_hWnd) return;
    const auto on = [&](int code) { return active != 0 && m_toolCode == code; };
    m_toolBar.SetPressed(ID_AOI_CURVE, on(3));
    m_toolBar.SetPressed(ID_AOI_CIRCLE, on(5));
    m_toolBar.SetPressed(ID_AOI_RECTANGLE, on(4));
    m_toolBar.SetPressed(ID_AOI_SELECT, on(7));
    for (UINT id : kButtons)
        if (id != ID_AOI_CURVE && id != ID_AOI_CIRCLE && id != ID_AOI_RECTANGLE &&
            id != ID_AOI_SELECT)
            m_toolBar.SetPressed(id, FALSE);
}

void CAOIManagerDlg::deleteStep() {
    if (!m_manager) return;
    if (m_selectionFlag) {
        // Removing the item makes the tree move its caret to a neighbour. In this state OnNotify
        // ignores that move, which would otherwise change m_selectedIndex in the middle of the
        // step.
        m_treeState = kDeleting;
        m_manager->DeleteShapeByNum(m_selectedIndex);
        if (m_selectedItem) m_tree.DeleteItem(m_selectedItem);
        m_selectedItem = nullptr;
        CArray<ShapeParam> info;
        m_manager->GetShapesInfo(info);
        int next = -1;
        // Looks for the next area to select, first from the deleted position downwards, then
        // upwards. If index 2 of four is now marked deleted, 1 is taken when it is live; if index
        // 0 was deleted, this loop finds nothing and the one below tries 1.
        for (int i = std::min<int>(m_selectedIndex, static_cast<int>(info.GetSize()) - 1);
             i >= 0 && next < 0; --i)
            if (!info[i].deleted) next = i;
        for (int i = m_selectedIndex + 1; i < info.GetSize() && next < 0; ++i)
            if (!info[i].deleted) next = i;
        m_selectionFlag = 0;
        // The test against m_names keeps SetItemShapeSelect from throwing.
        if (next >= 0 && next < static_cast<int>(m_names.size())) SetItemShapeSelect(next);
    } else if (HTREEITEM caret = m_tree.GetSelectedItem(); caret && !m_tree.GetParentItem(caret)) {
        const int i = indexOfItem(caret);
        if (i >= 0) m_selectedIndex = i;
        m_treeState = kDeleting;
        m_tree.DeleteItem(caret);
        m_manager->DeleteShapeByNum(m_selectedIndex);
        m_selectedItem = nullptr;
    }
    m_treeState = kNormal;
    toOwner(aoimsg::kCloseProperties, 1, 0);
}

void CAOIManagerDlg::RemoveAOI(int index) {
    if (m_manager) m_manager->DeleteShapeByNum(index);
}

// Does nothing for the first area or with fewer than two. The index is lowered along with the move
// so that it keeps pointing at the same area.
void CAOIManagerDlg::MoveAOIToBack() {
    if (!m_manager || m_aoiCount < 2 || m_selectedIndex <= 0) return;
    m_manager->ChangeLayerOrder(m_selectedIndex, -1);
    --m_selectedIndex;
}

// The counterpart of MoveAOIToBack. With three areas, index 2 is the last and stays where it is.
void CAOIManagerDlg::MoveAoiToForward() {
    if (!m_manager || m_aoiCount < 2 || m_selectedIndex + 1 >= m_aoiCount) return;
    m_manager->ChangeLayerOrder(m_selectedIndex, 1);
    ++m_selectedIndex;
}

// Codes 3, 4, 5 and 7 have a button that stays pressed. Other codes passed to the lambda, such as
// 6 for fill, match none of the four and so release them all.
void CAOIManagerDlg::onTool(UINT id) {
    const auto tool = [this](int code) {
        m_toolCode = code;
        UpdateteToolsItem(1);
    };
    switch (id) {
        case ID_AOI_CURVE:
            tool(3);
            // The owner gets kNewShape before the message that names the tool; the circle and
            // rectangle cases keep the same order.
            toOwner(aoimsg::kNewShape, 1, 0);
            toOwner(aoimsg::kCurveTool, 1, 0);
            break;
        case ID_AOI_CIRCLE:
            tool(5);
            toOwner(aoimsg::kNewShape, 1, 0);
            toOwner(aoimsg::kCircleTool, 1, 0);
            break;
        case ID_AOI_RECTANGLE:
            tool(4);
            toOwner(aoimsg::kNewShape, 1, 0);
            toOwner(aoimsg::kRectangleTool, 1, 0);
            break;
        case ID_AOI_SELECT:
            tool(7);
            toOwner(aoimsg::kSelectTool, 1, 0);
            break;
        case ID_AOI_DELETE:
            deleteStep();
            break;
        case ID_AOI_FILL:
            tool(6);
            toOwner(aoimsg::kFill, 1, 0);
            break;
        case ID_AOI_BACK:
        case ID_AOI_FORWARD:
            if (!m_manager) break;
            m_toolCode = id == ID_AOI_BACK ? 2 : 1;
            m_manager->ChangeLayerOrder(m_selectedIndex, id == ID_AOI_BACK ? -1 : 1);
            UpdateTree();
            break;
        case ID_AOI_UNDO:
        case ID_AOI_REDO:
            if (!m_manager) break;
            m_toolCode = id == ID_AOI_UNDO ? 8 : 9;
            if (id == ID_AOI_UNDO)
                m_manager->LastShapeModify();
            else
                m_manager->NextShapeModify();
            UpdateTree();
            break;
        case ID_AOI_STATISTIC:
            tool(16);
            // The shape's address travels in wParam here but in lParam for kProperties below, so
            // the owner has to read each message accordingly.
            if (CShapeVirtual* s = m_manager ? m_manager->GetSelShape() : nullptr)
                toOwner(aoimsg::kStatistic, reinterpret_cast<WPARAM>(s), 0);
            else
                ::MessageBox(m_hWnd, texts().noSelection, texts().message, MB_OK);
            break;
        case ID_AOI_PROPERTIES:
            if (CShapeVirtual* s = m_manager ? m_manager->GetSelShape() : nullptr)
                toOwner(aoimsg::kProperties, 0, reinterpret_cast<LPARAM>(s));
            break;
        default:
            break;
    }
}

BOOL CAOIManagerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    for (UINT b : kButtons)
        if (b == id) {
            onTool(id);
            return TRUE;
        }
    // Command 2 (Close, Esc, the close box) hides the dialog; the areas stay.
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAOIManagerDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(IDC_AOI_TREE) &&
        hdr->code == TVN_SELCHANGED) {
        // The state returns to kNormal before the change is handled. Otherwise a kProgram left by
        // SetItemShapeSelect would make a user's click resend the old index.
        if (m_treeState != kDeleting) {
            m_treeState = kNormal;
            selectionChanged();
        }
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
