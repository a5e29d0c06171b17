#pragma once
// The import sheet of the SAFE-style plug-ins: a modal dialog with a tab control whose pages
// are child dialogs made before it. The sheet keeps a copy of the page list and owns the
// pages: its destructor destroys each page's window and deletes the page, in list order.
//
// Its start moves every page into the page area and shows the first; the tabs show the
// pictures of the tab strip (chosen by the desktop's button-face colour), and the tab image
// of each position follows the selection (TabImage). Help opens the sheet's page in
// "Auxiliary Data/Help" beside the program (HelpSystem.h), or says that it is missing.
#include <functional>
#include <string>
#include <vector>

#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

namespace frontb {

struct SheetPageB {
    CString title;
    CDialog* page = nullptr;
};
using SheetPageListB = std::vector<SheetPageB>;

class CPropertyDlg : public CDialog {
public:
    explicit CPropertyDlg(const SheetPageListB& pages, CWnd* parent = nullptr,
                          const char* caption = nullptr);
    ~CPropertyDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Shows the page of tab index as a tab change by the user does.
    void SelectTab(int index);
    CDialog* ShownPage() const { return m_shown; }
    const SheetPageListB& Pages() const { return m_pages; }
    template <typename Page>
    Page* FindPage() const {
        for (const auto& p : m_pages)
            if (auto* page = dynamic_cast<Page*>(p.page)) return page;
        return nullptr;
    }
    CTabCtrl& Tab() { return m_tab; }
    const CImageList& TabImages() const { return m_images; }
    COLORREF ButtonFace() const { return m_face; }
    const std::string& HelpFile() const { return m_helpFile; }
    // The address Help opens for the selected tab.
    void OnHelp();

    // Runs once the modal sheet is up, its first page shown (tests drive the sheet from here
    // and end it).
    static void SetTestHook(std::function<void(CPropertyDlg&)> hook);
    // The folder of the program, where "On-line Help" lies (the executable's by default).
    static void SetProgramFolder(const std::string& folder);

private:
    void updateTabImages();
    DlgTemplate m_tmpl;
    SheetPageListB m_pages;
    std::string m_helpFile;
    CString m_second;
    CImageList m_images;
    CBitmap m_strip;
    CTabCtrl m_tab;
    CButton m_apply, m_cancel, m_help;
    CDialog* m_shown = nullptr;
    HICON m_icon = nullptr;
    COLORREF m_face = 0;
};

}  // namespace frontb
