// CTransvertExDlg and its pages.
#include <algorithm>

#include "BXMLElement.h"
#include "LibAllMgr.h"
#include "ResourceStrings.h"
#include "TransvertExPages.h"
#include "TransvertExStrings.h"
#include "plat/files.h"
#include "plat/process.h"
#include "plat/resources.h"

using namespace transvertex;

namespace {

bool Russian() {
    return plat::UiLanguage() == plat::kLangRussian;
}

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
    DlgTemplate t = PageTemplate(CPageOutDlg::kList, DlgCtl::ListCtrl, WS_TABSTOP);
    t.items = {{-1, DlgCtl::GroupBox, ru ? "Изображения" : "Images", 2, 0, 336, 194},
               {CPageOutDlg::kList, DlgCtl::ListCtrl, "", 8, 12, 324, 176, WS_TABSTOP}};
    return t;
}

const DlgTemplate* Sheet() {
    static const DlgTemplate en = SheetTemplate(false), ru = SheetTemplate(true);
    return Russian() ? &ru : &en;
}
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

CTransvertExDlg::Hook& TestHook() {
    static CTransvertExDlg::Hook hook = nullptr;
    return hook;
}

// Pages ignore Enter and Escape: they belong to the dialog around them.
bool PageKey(WPARAM wParam) {
    const int id = LOWORD(wParam);
    return (id == IDOK || id == IDCANCEL) && HIWORD(wParam) == BN_CLICKED;
}

}  // namespace

// ---- pages ----

CPageMainDlg::CPageMainDlg(const CTransvertExDlg::Data& data, CWnd* parent)
    : CParamDlg(data.name, nullptr, parent),
      m_fixed(std::make_unique<FixedSize>()),
      m_name(data.name),
      m_subsetAllowed(data.subsetAllowed) {
    m_fixed->width = data.width;
    m_fixed->height = data.height;
    SetSizeProvider(m_fixed.get());
}

BOOL CPageMainDlg::OnInitDialog() {
    CParamDlg::OnInitDialog();
    SetDlgItemText(kName, m_name.c_str());
    if (!m_subsetAllowed) {
        CheckDlgButton(kSubset, 0);
        GetDlgItem(kSubset)->EnableWindow(FALSE);
    }
    return TRUE;
}

CPageTableDlg::CPageTableDlg(std::vector<std::pair<std::string, std::string>> rows, CWnd* parent)
    : CDialog(TablePage(), parent), m_rows(std::move(rows)) {}

void CPageTableDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kList, m_list);
}

BOOL CPageTableDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString name = GetResourceString(1551), value = GetResourceString(1552);
    const CGridEdit::Column columns[2] = {{name.GetString(), 170}, {value.GetString(), 330}};
    m_list.SetColumns(columns, 2);
    m_list.SetExtendedStyle(0x0800 | 0x0040 | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (const auto& [n, v] : m_rows) {
        auto row = std::make_unique<GridRow>();
        row->name = n;
        row->value = v;
        row->colour = kRowValueColour;
        m_list.InsertRow(std::move(row));
    }
    return TRUE;
}

BOOL CPageTableDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    return PageKey(wParam) ? TRUE : CDialog::OnCommand(wParam, lParam);
}

CPageXmlDlg::CPageXmlDlg(const BXMLElement* root, CWnd* parent)
    : CDialog(XmlPage(), parent), m_root(root) {}

void CPageXmlDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kTree, m_tree);
}

BOOL CPageXmlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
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
    for (size_t i = 0; i < m_outputs.size(); ++i) {
        const int row = m_list.InsertItem(static_cast<int>(i), m_outputs[i]->Name().c_str());
        m_list.SetCheck(row, m_outputs[i]->InitiallyTicked() ? TRUE : FALSE);
    }
    return TRUE;
}

void CPageOutDlg::Collect() {
    if (!m_list.GetSafeHwnd()) return;
    m_ticked.clear();
    for (size_t i = 0; i < m_outputs.size(); ++i)
        if (m_list.GetCheck(static_cast<int>(i))) m_ticked.push_back(m_outputs[i]);
}

void CPageOutDlg::OnDestroy() {
    Collect();
    CDialog::OnDestroy();
}

BOOL CPageOutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    return PageKey(wParam) ? TRUE : CDialog::OnCommand(wParam, lParam);
}

// ---- the dialog ----

void CTransvertExDlg::SetTestHook(Hook hook) {
    TestHook() = hook;
}

int CTransvertExDlg::TabIcon(int index, int count, bool selected) {
    int icon = index <= 2 ? index : 3;
    if (index == count - 1) icon = 4;
    return icon + (selected ? 5 : 0);
}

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
    for (auto& page : m_owned)
        if (page->GetSafeHwnd()) page->DestroyWindow();
}

void CTransvertExDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kTab, m_tab);
}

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
    page->MoveWindow(client.left + 10, client.top + 15, client.Width() - 20, client.Height() - 25);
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
    auto pages = std::move(m_pages);
    m_pages.clear();
    for (auto& [title, page] : pages) InsertTab(title.c_str(), page);
    char dir[4096];
    const std::string folder = GetAppDir(sizeof dir, dir) ? dir : plat::ProgramFolder();
    m_helpFile = folder + (GetResourceString(kStrHelpLanguage) == "eng"
                               ? "/On-line Help/ImportExportHelpEng.chm"
                               : "/On-line Help/ImportExportHelpRus.chm");
    m_helpFile.erase(std::remove(m_helpFile.begin(), m_helpFile.end(), '"'), m_helpFile.end());
    GetDlgItem(kHelp)->EnableWindow(plat::FileExists(m_helpFile));
    SelectTab(0);
    if (Hook hook = TestHook()) {
        const INT_PTR answer = hook(*this);
        m_out->Collect();
        EndDialog(static_cast<int>(answer));
    }
    return TRUE;
}

void CTransvertExDlg::SetTabIcons() {
    const int count = m_tab.GetItemCount(), sel = m_tab.GetCurSel();
    for (int i = 0; i < count; ++i) m_tab.SetItemImage(i, TabIcon(i, count, i == sel));
}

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
        SelectTab(m_tab.GetCurSel());
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

std::string CTransvertExDlg::HelpAddress() const {
    static const char* const kTopics[] = {"/AUX_ParametersTab.htm", "/AUX_InformationTab.htm",
                                          "/AUX_MPHTab.htm", "/AUX_SPHTab.htm"};
    const int tab = m_tab.GetCurSel();
    if (tab < 0 || tab > 3) return m_helpFile;
    return m_helpFile + "::/" + GetResourceString(kStrHelpLanguage).GetString() + kTopics[tab];
}

BOOL CTransvertExDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) m_out->Collect();
    if (LOWORD(wParam) == kHelp && HIWORD(wParam) == BN_CLICKED) {
        if (plat::FileExists(m_helpFile)) {
            plat::Process viewer;
            plat::ProcessOptions options;
            options.captureStdout = false;
            viewer.Start({"xdg-open", m_helpFile}, options);
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

CRect CTransvertExDlg::Subset() const {
    const SubsetChoice c = m_main->Choice();
    return CRect(c.x, c.y, c.x + c.width, c.y + c.height);
}

std::vector<std::shared_ptr<ITransvertExOutput>> CTransvertExDlg::Ticked() const {
    return m_out->Ticked();
}

INT_PTR CTransvertExDlg::Launch(const Data& data, CMeterInfoBase* progress) {
    CTransvertExDlg dlg(data, nullptr);
    const INT_PTR answer = dlg.DoModal();
    const CRect subset = dlg.Subset();
    if (answer != IDOK) return answer;
    for (const auto& out : dlg.Ticked()) out->Convert(subset, progress);
    return answer;
}
