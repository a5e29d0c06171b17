// The import sheet: pages in a tab control, tab pictures, image buttons and help.
#include <algorithm>

#include "HelpSystem.h"
#include "ImportPagesB.h"
#include "PropertyDlg.h"
#include "ResourceStrings.h"
#include "SheetIdsB.h"
#include "SheetRulesB.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace frontb {

namespace {

// A function-local static is built on first use, so the hook can be set from other static
// initialisers without depending on their order.
std::function<void(CPropertyDlg&)>& testHook() {
    static std::function<void(CPropertyDlg&)> hook;
    return hook;
}

std::string& programFolder() {
    static std::string folder;
    return folder;
}

constexpr UINT kRunTestHook = WM_USER + 0x7A1;

}  // namespace

void CPropertyDlg::SetTestHook(std::function<void(CPropertyDlg&)> hook) {
    testHook() = std::move(hook);
}

void CPropertyDlg::SetProgramFolder(const std::string& folder) {
    programFolder() = folder;
}

// Takes over the page objects: the list is copied, and the pointers in it are deleted by the
// destructor. A caller may read results from its pages after DoModal(), but only while the sheet
// object exists.
CPropertyDlg::CPropertyDlg(const SheetPageListB& pages, CWnd* parent, const char* caption)
    : CDialog(nullptr, parent), m_pages(pages) {
    RegisterSheetPictures();
    const bool ru = plat::UiLanguage() == plat::kLangRussian;
    m_tmpl.caption = caption ? caption : ru ? "Импорт Sentinel-1" : "Import Sentinel-1";
    m_tmpl.cx = 392;
    m_tmpl.cy = 300;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {
        {IDC_TAB, DlgCtl::TabCtrl, "", 7, 7, 378, 15},
        {IDC_PAGE_AREA, DlgCtl::GroupBox, "", 7, 24, 378, 252},
        {IDOK, DlgCtl::DefButton, ru ? "Применить" : "Apply", 104, 281, 56, 14},
        {IDHELP, DlgCtl::Button, ru ? "Справка" : "Help", 168, 281, 56, 14},
        {IDCANCEL, DlgCtl::Button, ru ? "Отмена" : "Cancel", 232, 281, 56, 14},
    };
    SetTemplate(&m_tmpl);
    m_icon = LoadIcon(plat::ThisModule(), IDI_SHEET);
}

CPropertyDlg::~CPropertyDlg() {
    for (auto& p : m_pages) {
        if (!p.page) continue;
        // The window goes first, while the page is still a complete object, so its own OnDestroy()
        // runs and can save its state. Deleting first would lose that override.
        if (p.page->m_hWnd) p.page->DestroyWindow();
        delete p.page;
        p.page = nullptr;
    }
}

void CPropertyDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_TAB, m_tab);
    DDX_Control(dx, IDOK, m_apply);
    DDX_Control(dx, IDCANCEL, m_cancel);
    DDX_Control(dx, IDHELP, m_help);
}

// The pages are expected to have their windows already; this method moves them into the page area
// and shows the first one.
BOOL CPropertyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_icon, TRUE);
    SetIcon(m_icon, FALSE);

    CWnd* area = GetDlgItem(IDC_PAGE_AREA);
    CRect client(0, 0, 0, 0);
    if (area) area->GetClientRect(&client);
    for (const auto& p : m_pages) {
        m_tab.InsertItem(m_tab.GetItemCount(), p.title);
        // The tab is inserted before this check, so tab numbers and m_pages indexes match even for
        // a page without a window. SelectTab() depends on that.
        if (!p.page || !p.page->m_hWnd) continue;
        if (area) p.page->SetParent(area);
        // Coordinates are relative to the parent, so SetParent() has to come first. The margins
        // are 10 at the left, right and bottom and 15 at the top: a 500x300 area gives a 480x275
        // page at (10, 15).
        p.page->MoveWindow(client.left + 10, client.top + 15, client.Width() - 20, client.Height() - 25);
        if (!m_shown) {
            m_shown = p.page;
            p.page->ShowWindow(SW_SHOW);
        } else {
            p.page->ShowWindow(SW_HIDE);
        }
    }

    // Tab pictures and button faces by the desktop's button face.
    const TabStrip strip = TabStripFor(GetSysColor(COLOR_BTNFACE));
    m_face = strip.face;
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
    // If the picture cannot be loaded, the image list stays empty and the tabs still work by their
    // titles.
    if (m_strip.LoadPNG(plat::ThisModule(), strip.strip)) m_images.Add(&m_strip, strip.mask);
    m_tab.SetImageList(&m_images);
    const struct {
        CButton& button;
        unsigned normal, highlighted;
    } buttons[] = {{m_apply, IDB_APPLY, IDB_APPLY_HOT},
                   {m_help, IDB_HELP, IDB_HELP_HOT},
                   {m_cancel, IDB_CANCEL, IDB_CANCEL_HOT}};
    for (const auto& b : buttons) {
        b.button.SetIcons(LoadIcon(plat::ThisModule(), "PNG", b.normal),
                          LoadIcon(plat::ThisModule(), "PNG", b.highlighted));
        b.button.SetFaceColor(m_face);
    }

    std::string folder = programFolder();
    // Quotes are dropped because the folder becomes part of a longer path, where a quote in the
    // middle would spoil it.
    folder.erase(std::remove(folder.begin(), folder.end(), '"'), folder.end());
    // The page of this sheet in "Auxiliary Data/Help" beside the program.
    m_helpFile =
        HelpPagePath(help::kFormatProperties, GetResourceString(387).GetString(), folder);

    if (m_tab.GetItemCount() > 0) m_tab.SetCurSel(0);
    // SetCurSel() sends no TCN_SELCHANGE, so the selection is applied by hand. When the first page
    // is already the visible one, this call just sets the tab pictures.
    SelectTab(0);
    if (testHook()) {
        // The hook is posted rather than called, so it runs from the message loop after
        // initialisation has returned. It is tested again on arrival because it may have been
        // cleared in between.
        OnMessage(kRunTestHook, [this](WPARAM, LPARAM) -> LRESULT {
            if (testHook()) testHook()(*this);
            return 0;
        });
        PostMessage(kRunTestHook);
    }
    return TRUE;
}

void CPropertyDlg::SelectTab(int index) {
    // Also rejects the -1 that GetCurSel() returns when no tab is selected.
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return;
    // Brings the tab control in line when the call comes from code. After a user's click the
    // indexes are already equal.
    if (m_tab.m_hWnd && m_tab.GetCurSel() != index) m_tab.SetCurSel(index);
    CDialog* page = m_pages[static_cast<size_t>(index)].page;
    // m_shown is the one visible page. It is hidden before being replaced, so two pages never
    // overlap in the area.
    if (page && page != m_shown) {
        if (m_shown) m_shown->ShowWindow(SW_HIDE);
        page->ShowWindow(SW_SHOW);
        page->SetFocus();
        m_shown = page;
    }
    updateTabImages();
}

// A picture depends on the tab's position, the tab count and whether it is selected, so a change
// of selection means setting them all again.
void CPropertyDlg::updateTabImages() {
    const int n = m_tab.GetItemCount(), selected = m_tab.GetCurSel();
    for (int p = 0; p < n; ++p) m_tab.SetItemImage(p, TabImage(p, n, p == selected));
}

BOOL CPropertyDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(hdr->idFrom) == IDC_TAB && hdr->code == TCN_SELCHANGE) {
        SelectTab(m_tab.GetCurSel());
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CPropertyDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
        OnHelp();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPropertyDlg::OnHelp() {
    ShowHelpPage(m_helpFile);
}

}  // namespace frontb
