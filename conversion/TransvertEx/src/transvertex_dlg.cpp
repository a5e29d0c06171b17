// CTransvertExDlg and its pages.
#include <algorithm>

#include "BXMLElement.h"
#include "HelpSystem.h"
#include "LibAllMgr.h"
#include "ProductPicture.h"
#include "ResourceStrings.h"
#include "SheetIdsB.h"
#include "SheetRulesB.h"
#include "TransvertExPages.h"
#include "TransvertExPictures.h"
#include "TransvertExStrings.h"
#include "plat/module.h"
#include "plat/files.h"
#include "plat/resources.h"

using namespace transvertex;

namespace {

// Asked afresh on each call, while the templates below are built once and kept, so the language in
// force when a dialog is constructed decides its texts. Any language other than Russian gets the
// English ones.
bool Russian() {
    return plat::UiLanguage() == plat::kLangRussian;
}

// The coordinates stack three bands that must not overlap: the tab strip from y 4 to 20, the page
// area from 22 to 244, the buttons from 250 to 264. The page area is an empty group box that
// InsertTab later makes the parent of the pages.
DlgTemplate SheetTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Преобразование" : "Conversion";
    t.cx = 370;
    t.cy = 268;
    t.fontName = "MS Sans Serif";
    t.items = {
        {CTransvertExDlg::kTab, DlgCtl::TabCtrl, "", 4, 4, 362, 16, WS_TABSTOP},
        {CTransvertExDlg::kPageArea, DlgCtl::GroupBox, "", 4, 22, 362, 222},
        {IDOK, DlgCtl::DefButton, ru ? "Применить" : "Apply", 198, 250, 52, 14, WS_TABSTOP},
        {CTransvertExDlg::kHelp, DlgCtl::Button, ru ? "Помощь" : "Help", 254, 250, 52, 14,
         WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, ru ? "Отменить" : "Cancel", 310, 250, 52, 14, WS_TABSTOP},
    };
    return t;
}

// Labels and group boxes carry the id -1 because nothing looks them up. The Subset check box
// shares y 30 with the untitled group box around the four edits, so it sits on that box's top edge
// like a title. ES_NUMBER keeps typed input in those edits to digits, so no minus sign can be
// typed.
DlgTemplate MainTemplate(bool ru) {
    DlgTemplate t;
    t.cx = 340;
    t.cy = 196;
    t.style = WS_CHILD;
    t.fontName = "MS Sans Serif";
    const DWORD num = WS_TABSTOP | ES_NUMBER;
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Имя файла" : "File name", 2, 0, 336, 26},
        {CParamDlg::kName, DlgCtl::Static, "", 8, 12, 324, 10},
        {-1, DlgCtl::GroupBox, "", 2, 30, 120, 76},
        {CParamDlg::kSubset, DlgCtl::CheckBox, ru ? "Фрагмент" : "Subset", 8, 30, 56, 10,
         WS_TABSTOP},
        {-1, DlgCtl::Static, "X", 8, 46, 40, 8},
        {CParamDlg::kX, DlgCtl::Edit, "", 52, 44, 64, 12, num},
        {-1, DlgCtl::Static, "Y", 8, 60, 40, 8},
        {CParamDlg::kY, DlgCtl::Edit, "", 52, 58, 64, 12, num},
        {-1, DlgCtl::Static, ru ? "Ширина" : "Width", 8, 74, 40, 8},
        {CParamDlg::kWidth, DlgCtl::Edit, "", 52, 72, 64, 12, num},
        {-1, DlgCtl::Static, ru ? "Высота" : "Height", 8, 88, 40, 8},
        {CParamDlg::kHeight, DlgCtl::Edit, "", 52, 86, 64, 12, num},
        // The orientation: satellite over or under the flight arrow, the look arrow and
        // the antenna beside it.
        {-1, DlgCtl::GroupBox, "", 2, 110, 120, 84},
        {CPageMainDlg::kSatelliteUp, DlgCtl::Static, "", 40, 117, 16, 16},
        {CPageMainDlg::kFlight, DlgCtl::Static, "", 45, 134, 8, 40},
        {CPageMainDlg::kSatelliteDown, DlgCtl::Static, "", 40, 175, 16, 16},
        {CPageMainDlg::kLook, DlgCtl::Static, "", 58, 150, 42, 8},
        {CPageMainDlg::kAntennaRight, DlgCtl::Static, "", 102, 146, 16, 16},
        {CPageMainDlg::kAntennaLeft, DlgCtl::Static, "", 14, 146, 16, 16},
        {CParamDlg::kFrame, DlgCtl::Custom, "", 128, 32, 210, 102, SS_SUNKEN},
        {CPageMainDlg::kPicture, DlgCtl::Static, "", 128, 138, 210, 56, SS_SUNKEN},
    };
    return t;
}

// One control fills the whole page, 340 by 196, the same size as the main page.
DlgTemplate PageTemplate(int id, DlgCtl kind, DWORD style) {
    DlgTemplate t;
    t.cx = 340;
    t.cy = 196;
    t.style = WS_CHILD;
    t.fontName = "MS Sans Serif";
    t.items = {{id, kind, "", 0, 0, 340, 196, style}};
    return t;
}

DlgTemplate OutTemplate(bool ru) {
    // Taken for the page size and style; its single item is replaced below by a titled group box
    // with the list inside it.
    DlgTemplate t = PageTemplate(CPageOutDlg::kList, DlgCtl::ListCtrl, WS_TABSTOP);
    t.items = {{-1, DlgCtl::GroupBox, ru ? "Изображения" : "Images", 2, 0, 336, 194},
               {CPageOutDlg::kList, DlgCtl::ListCtrl, "", 8, 12, 324, 176, WS_TABSTOP}};
    return t;
}

// Both languages are built on the first call and live as long as the module, so the pointer handed
// to CDialog stays valid; only the choice between them is made per call.
const DlgTemplate* Sheet() {
    static const DlgTemplate en = SheetTemplate(false), ru = SheetTemplate(true);
    return Russian() ? &ru : &en;
}
const DlgTemplate* MainPage() {
    static const DlgTemplate en = MainTemplate(false), ru = MainTemplate(true);
    return Russian() ? &ru : &en;
}
// This page has no text of its own in the template, so one template serves both languages. The
// column titles come from the string table in OnInitDialog.
const DlgTemplate* TablePage() {
    static const DlgTemplate t = PageTemplate(CPageTableDlg::kList, DlgCtl::ListCtrl, WS_TABSTOP);
    return &t;
}
const DlgTemplate* XmlPage() {
    static const DlgTemplate t = PageTemplate(CPageXmlDlg::kTree, DlgCtl::TreeCtrl, WS_TABSTOP);
    return &t;
}
const DlgTemplate* OutPage() {
    static const DlgTemplate en = OutTemplate(false), ru = OutTemplate(true);
    return Russian() ? &ru : &en;
}

// The hook lives in a function-local static, null until SetTestHook writes through this reference.
// OnInitDialog reads it through the same reference.
CTransvertExDlg::Hook& TestHook() {
    static CTransvertExDlg::Hook hook = nullptr;
    return hook;
}

// Pages ignore Enter and Escape: they belong to the dialog around them.
bool PageKey(WPARAM wParam) {
    // Pages return TRUE for these two clicks without calling CDialog::OnCommand, so the base
    // handling never sees them. Any other command goes on to the base.
    const int id = LOWORD(wParam);
    return (id == IDOK || id == IDCANCEL) && HIWORD(wParam) == BN_CLICKED;
}

}  // namespace

// ---- pages ----

void CSubsetCtrl::SetPreview(std::shared_ptr<const CTransvertExDlg::PreviewImage> preview) {
    // The page shares ownership of the preview, so the pixels handed to SetPicture last as long as
    // m_preview holds them. A null preview is shown as an empty picture of 0 by 0.
    m_preview = std::move(preview);
    static const std::vector<unsigned char> none;
    if (m_preview)
        SetPicture(m_preview->pixels, m_preview->width, m_preview->height);
    else
        SetPicture(none, 0, 0);
}

// The cast of Frame() to CSubsetCtrl holds because the control passed to CParamDlg here is one;
// passing another type would break it. The base is constructed first, so Frame() is ready when
// m_subsetCtrl is set.
CPageMainDlg::CPageMainDlg(const CTransvertExDlg::Data& data, CWnd* parent)
    : CParamDlg(MainPage(), std::make_unique<CSubsetCtrl>(), data.name, nullptr, parent),
      m_subsetCtrl(static_cast<CSubsetCtrl*>(&Frame())),
      m_picture(data.picture),
      m_fixed(std::make_unique<FixedSize>()),
      m_name(data.name),
      m_subsetAllowed(data.subsetAllowed) {
    m_fixed->width = data.width;
    m_fixed->height = data.height;
    // The base receives a bare pointer, so m_fixed has to stay alive and in place for as long as
    // the base may ask for the size. That is why the page owns it on the heap.
    SetSizeProvider(m_fixed.get());
    m_subsetCtrl->SetPreview(data.preview);
}

void CPageMainDlg::DoDataExchange(CDataExchange* dx) {
    CParamDlg::DoDataExchange(dx);
    // The order fixes what each index of m_statics means: 0 to 5 are the orientation pictures and
    // 6 is the large picture. ShowPictograms repeats the first six ids and OnInitDialog uses index
    // 6, so a change here must be made there too.
    const int ids[7] = {kSatelliteUp, kAntennaLeft, kAntennaRight, kSatelliteDown,
                        kFlight,      kLook,        kPicture};
    for (int i = 0; i < 7; ++i) DDX_Control(dx, ids[i], m_statics[i]);
}

BOOL CPageMainDlg::OnInitDialog() {
    CParamDlg::OnInitDialog();
    SetDlgItemText(kName, m_name.c_str());
    // Where a subset is not allowed, the box is cleared as well as disabled, so it cannot stay
    // ticked out of the user's reach.
    if (!m_subsetAllowed) {
        CheckDlgButton(kSubset, 0);
        GetDlgItem(kSubset)->EnableWindow(FALSE);
    }
    CStatic& picture = m_statics[6];
    if (m_picture && m_picture->GetSafeHandle()) {
        // The template creates a plain text static; its type bits must be swapped for SS_BITMAP
        // before it can show a bitmap.
        picture.ModifyStyle(SS_TYPEMASK, SS_BITMAP);
        picture.SetBitmap(m_picture->GetSafeHandle());
    } else {
        // Without a usable bitmap in the data, the product picture is shown instead, with
        // m_drawnPicture as a member so that it outlives this method.
        ShowProductPicture(picture, m_drawnPicture, 0);
    }
    ShowPictograms();
    return TRUE;
}

// The ids must run without gaps from kArrowUp to kAntennaTurned, since the offset from kArrowUp is
// the index into m_pictograms. An id outside that range, or a picture that could not be drawn,
// gives null.
const CBitmap* CPageMainDlg::Pictogram(unsigned id) const {
    if (id < kArrowUp || id > kAntennaTurned) return nullptr;
    const CBitmap& b = m_pictograms[id - kArrowUp];
    return b.GetSafeHandle() ? &b : nullptr;
}

// Draws the eight pictograms, empties the six statics, then fills four of them from the two flags.
// The drawn ones get the button face colour as ground, to match the dialog behind them.
void CPageMainDlg::ShowPictograms() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (unsigned i = 0; i < 8; ++i)
        if (DrawPictogram(m_pictograms[i], kArrowUp + i)) PaintGround(m_pictograms[i], face);
    // Each of the pairs up/down and left/right gets a picture on one side only, so both sides are
    // emptied first.
    for (int i = 0; i < 6; ++i) {
        m_statics[i].ModifyStyle(SS_TYPEMASK, SS_BITMAP);
        m_statics[i].SetBitmap(nullptr);
    }
    // Finds the static by its control id and leaves it empty if the pictogram is not available.
    const auto show = [this](int staticId, unsigned id) {
        const int ids[6] = {kSatelliteUp,   kAntennaLeft, kAntennaRight,
                            kSatelliteDown, kFlight,      kLook};
        for (int i = 0; i < 6; ++i)
            if (ids[i] == staticId)
                if (const CBitmap* b = Pictogram(id)) m_statics[i].SetBitmap(b->GetSafeHandle());
    };
    // With m_flag1 set and m_flag2 clear, for example, the arrow points down, the turned satellite
    // stands in the upper place and the plain antenna on the left. The look arrow is the same in
    // each case.
    show(kFlight, m_flag1 ? kArrowDown : kArrowUp);
    show(m_flag1 ? kSatelliteUp : kSatelliteDown, m_flag1 ? kSatelliteTurned : kSatellite);
    show(kLook, kLookRight);
    show(m_flag2 ? kAntennaRight : kAntennaLeft, m_flag2 ? kAntennaTurned : kAntenna);
}

CPageTableDlg::CPageTableDlg(std::vector<std::pair<std::string, std::string>> rows, CWnd* parent)
    : CDialog(TablePage(), parent), m_rows(std::move(rows)) {}

void CPageTableDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kList, m_list);
}

BOOL CPageTableDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Held in named locals so that the texts behind GetString() are still there when SetColumns
    // reads the columns.
    const CString name = GetResourceString(1551), value = GetResourceString(1552);
    const CGridEdit::Column columns[2] = {{name.GetString(), 170}, {value.GetString(), 330}};
    m_list.SetColumns(columns, 2);
    m_list.SetExtendedStyle(0x0800 | 0x0040 | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (const auto& [n, v] : m_rows) {
        // Ownership of each row passes to the list, which is why the row is filled before it is
        // moved in.
        auto row = std::make_unique<GridRow>();
        row->name = n;
        row->value = v;
        row->colour = kRowValueColour;
        m_list.InsertRow(std::move(row));
    }
    return TRUE;
}

BOOL CPageTableDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Row colouring gets the first look at a notification and, if it takes it, has already set the
    // result. A right click in the list is then answered with 0 and stops here; the rest goes to
    // the base.
    if (ColourGridRows(m_list, hdr, result)) return TRUE;
    if (hdr && hdr->hwndFrom == m_list.m_hWnd && hdr->code == NM_RCLICK) {
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CPageTableDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    return PageKey(wParam) ? TRUE : CDialog::OnCommand(wParam, lParam);
}

// The element is read when the window is created, not here, so it must still exist at that time. A
// null root leaves the tree empty.
CPageXmlDlg::CPageXmlDlg(const BXMLElement* root, CWnd* parent)
    : CDialog(XmlPage(), parent), m_root(root) {}

void CPageXmlDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kTree, m_tree);
}

BOOL CPageXmlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Emptied first, so that filling starts from nothing and items are not doubled.
    m_tree.DeleteAllItems();
    if (m_root) FillXmlTree(TVI_ROOT, m_root, m_tree);
    return TRUE;
}

BOOL CPageXmlDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    return PageKey(wParam) ? TRUE : CDialog::OnCommand(wParam, lParam);
}

CPageOutDlg::CPageOutDlg(std::vector<std::shared_ptr<ITransvertExOutput>> outputs, CWnd* parent)
    : CDialog(OutPage(), parent), m_outputs(std::move(outputs)) {}

void CPageOutDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kList, m_list);
}

BOOL CPageOutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 480);
    // Row i has to stay m_outputs[i], because Collect turns row numbers back into outputs. Sorting
    // the list or inserting rows elsewhere would tick the wrong ones.
    for (size_t i = 0; i < m_outputs.size(); ++i) {
        const int row = m_list.InsertItem(static_cast<int>(i), m_outputs[i]->Name().c_str());
        m_list.SetCheck(row, m_outputs[i]->InitiallyTicked() ? TRUE : FALSE);
    }
    return TRUE;
}

// Copies the ticked outputs into m_ticked while the list window exists. Without a window it
// returns early and keeps the last result, which is what Ticked() gives after the dialog has
// closed. The result is rebuilt from empty, so the repeated calls from Apply, the test hook and
// OnDestroy add no duplicates.
void CPageOutDlg::Collect() {
    if (!m_list.GetSafeHwnd()) return;
    m_ticked.clear();
    for (size_t i = 0; i < m_outputs.size(); ++i)
        if (m_list.GetCheck(static_cast<int>(i))) m_ticked.push_back(m_outputs[i]);
}

void CPageOutDlg::OnDestroy() {
    // Has to come before the base call, while the list can still be asked for its ticks.
    Collect();
    CDialog::OnDestroy();
}

BOOL CPageOutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    return PageKey(wParam) ? TRUE : CDialog::OnCommand(wParam, lParam);
}

// ---- the dialog ----

void CTransvertExDlg::SetTestHook(Hook hook) {
    // Holds for every dialog opened afterwards until it is replaced; null switches it off.
    TestHook() = hook;
}

// Goes by position: the first three tabs get 0, 1 and 2, later ones 3, and the last tab 4 whatever
// its index. Selected tabs use a second set five places on. With four tabs the plain icons are 0,
// 1, 2, 4, and selecting the last one gives 9.
int CTransvertExDlg::TabIcon(int index, int count, bool selected) {
    int icon = index <= 2 ? index : 3;
    if (index == count - 1) icon = 4;
    return icon + (selected ? 5 : 0);
}

// Creates the page objects but no windows; those follow in OnInitDialog. The order of m_pages is
// the tab order. The table page is added only if there are rows and the XML page only if there is
// a root, while the output page comes last and so gets the last-tab icon. m_owned owns the pages;
// m_pages, m_main and m_out merely point to them.
CTransvertExDlg::CTransvertExDlg(const Data& data, CWnd* parent) : CDialog(Sheet(), parent) {
    auto main = std::make_unique<CPageMainDlg>(data, this);
    m_main = main.get();
    m_pages.emplace_back(GetResourceString(1659).GetString(), main.get());
    m_owned.push_back(std::move(main));
    if (!data.table.empty()) {
        auto table = std::make_unique<CPageTableDlg>(data.table, this);
        m_pages.emplace_back(GetResourceString(1660).GetString(), table.get());
        m_owned.push_back(std::move(table));
    }
    if (data.xml) {
        auto xml = std::make_unique<CPageXmlDlg>(data.xml, this);
        m_pages.emplace_back(GetResourceString(1661).GetString(), xml.get());
        m_owned.push_back(std::move(xml));
    }
    auto out = std::make_unique<CPageOutDlg>(data.outputs, this);
    m_out = out.get();
    m_pages.emplace_back(GetResourceString(1662).GetString(), out.get());
    m_owned.push_back(std::move(out));
}

CTransvertExDlg::~CTransvertExDlg() {
    // The page windows are destroyed here, before the members, and with them the page objects, are
    // released.
    for (auto& page : m_owned)
        if (page->GetSafeHwnd()) page->DestroyWindow();
}

void CTransvertExDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kTab, m_tab);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, kHelp, m_help);
    DDX_Control(dx, IDCANCEL, m_cancel);
}

// Works in two phases. Before OnInitDialog there is no tab control, so the page is just noted in
// m_pages. Afterwards the tab is added, the page window created if it has none, moved into the
// page area and sized. Tab and m_pages entry are appended together, which keeps their indexes
// equal, as SelectTab needs.
void CTransvertExDlg::InsertTab(const char* title, CDialog* page) {
    if (!m_tabsInserted) {
        m_pages.emplace_back(title ? title : "", page);
        return;
    }
    m_tab.InsertItem(m_tab.GetItemCount(), title ? title : "");
    m_pages.emplace_back(title ? title : "", page);
    if (!page) return;
    if (!page->GetSafeHwnd()) page->Create(static_cast<CWnd*>(this));
    CWnd* area = GetDlgItem(kPageArea);
    CRect client(0, 0, 0, 0);
    if (area) {
        area->GetClientRect(&client);
        page->SetParent(area);
    }
    // Leaves a margin of 10 at the left, right and bottom and 15 at the top: the width loses 10 +
    // 10, the height 15 + 10.
    page->MoveWindow(client.left + 10, client.top + 15, client.Width() - 20, client.Height() - 25);
    // The first page inserted becomes the visible one; later pages start hidden until SelectTab
    // shows them.
    if (!m_current) {
        m_current = page;
        page->ShowWindow(SW_SHOW);
    } else {
        page->ShowWindow(SW_HIDE);
    }
}

BOOL CTransvertExDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tabsInserted = true;
    // InsertTab appends to m_pages again, so the noted pages are moved out first. Looping over
    // m_pages itself would grow it during the loop and enter each page twice.
    auto pages = std::move(m_pages);
    m_pages.clear();
    for (auto& [title, page] : pages) InsertTab(title.c_str(), page);
    // The import sheet's tab strip and button images, by the desktop's button face.
    const frontb::TabStrip strip = frontb::TabStripFor(GetSysColor(COLOR_BTNFACE));
    m_face = strip.face;
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
    const unsigned stripId = strip.strip == frontb::IDB_TAB_STRIP_CLASSIC ? 1665 : 1666;
    // If the strip cannot be loaded, the image list stays empty and the dialog opens all the same.
    if (m_strip.LoadPNG(plat::ThisModule(), stripId)) m_images.Add(&m_strip, strip.mask);
    m_tab.SetImageList(&m_images);
    CButton* const buttons[3] = {&m_ok, &m_help, &m_cancel};
    // The array order must follow the resource ids: button i takes 1667 + i and 1670 + i, so Help,
    // at 1, gets 1668 and 1671.
    for (unsigned i = 0; i < 3; ++i) {
        buttons[i]->SetIcons(LoadIcon(plat::ThisModule(), "PNG", 1667 + i),
                             LoadIcon(plat::ThisModule(), "PNG", 1670 + i));
        buttons[i]->SetFaceColor(m_face);
    }
    m_helpFile = HelpPagePath(help::kConversion, GetResourceString(387).GetString());
    // InsertTab has already made the first page current, so this sets the tab and its icons and
    // returns before the page switch.
    SelectTab(0);
    // Runs last, when the pages have their windows and can be driven. The hook's answer becomes
    // the result of DoModal, and the ticks are collected before the dialog ends.
    if (Hook hook = TestHook()) {
        const INT_PTR answer = hook(*this);
        m_out->Collect();
        EndDialog(static_cast<int>(answer));
    }
    return TRUE;
}

// Sets the icons of all tabs, since a change of selection affects two of them and a new tab
// changes which one is last.
void CTransvertExDlg::SetTabIcons() {
    const int count = m_tab.GetItemCount(), sel = m_tab.GetCurSel();
    for (int i = 0; i < count; ++i) m_tab.SetItemImage(i, TabIcon(i, count, i == sel));
}

// An index out of range is ignored. Icons are updated even if the page stays the same; an entry
// with a null page leaves the former page showing.
void CTransvertExDlg::SelectTab(int index) {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return;
    if (m_tab.GetCurSel() != index) m_tab.SetCurSel(index);
    SetTabIcons();
    CDialog* page = m_pages[static_cast<size_t>(index)].second;
    if (!page || page == m_current) return;
    if (m_current) m_current->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    page->SetFocus();
    m_current = page;
}

BOOL CTransvertExDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(hdr->idFrom) == kTab && hdr->code == TCN_SELCHANGE) {
        // The control has already moved its selection when this arrives, so the new index is read
        // back from it.
        SelectTab(m_tab.GetCurSel());
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CTransvertExDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Ticks are read before the base class handles the click and ends the dialog. There is no
    // return here: the command must still reach the base.
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) m_out->Collect();
    if (LOWORD(wParam) == kHelp && HIWORD(wParam) == BN_CLICKED) {
        ShowHelpPage(m_helpFile);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

CRect CTransvertExDlg::Subset() const {
    // Turns position and size into corners, with right and bottom just past the subset: x 10 and
    // width 90 give a right edge of 100.
    const SubsetChoice c = m_main->Choice();
    return CRect(c.x, c.y, c.x + c.width, c.y + c.height);
}

std::vector<std::shared_ptr<ITransvertExOutput>> CTransvertExDlg::Ticked() const {
    return m_out->Ticked();
}

// The dialog object outlives its window, so subset and ticks are read after DoModal has returned.
// Only IDOK converts; the outputs then run one after another, in list order, with the same subset
// and progress meter.
INT_PTR CTransvertExDlg::Launch(const Data& data, CMeterInfoBase* progress) {
    CTransvertExDlg dlg(data, nullptr);
    const INT_PTR answer = dlg.DoModal();
    const CRect subset = dlg.Subset();
    if (answer != IDOK) return answer;
    for (const auto& out : dlg.Ticked()) out->Convert(subset, progress);
    return answer;
}
