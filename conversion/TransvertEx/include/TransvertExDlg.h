#pragma once
// CTransvertExDlg: a tabbed dialog for a caller that has read a product and wants the user to
// confirm it before conversion: "Main" (name, picture, subset on a frame control), "Format
// table" (header parameters, when given), "Format XML" (the product's XML tree, when given)
// and "Output" (the outputs to produce, ticked as the user leaves them). Launch runs it
// modally and on OK converts every ticked output, in list order, with the chosen subset, on
// the calling thread. The tabs carry the import sheet's icons (chosen by the desktop's
// button face, highlighted on the selected tab) and the buttons its images.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plat/mfc/geometry.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"

class BXMLElement;
class CMeterInfoBase;
class CPageMainDlg;
class CPageOutDlg;

// One output the caller offers.
class ITransvertExOutput {
public:
    virtual ~ITransvertExOutput() = default;
    virtual std::string Name() const = 0;
    virtual bool InitiallyTicked() const = 0;
    virtual void Convert(const CRect& subset, CMeterInfoBase* progress) = 0;
};

class CTransvertExDlg : public CDialog {
public:
    enum : int { kTab = 1596, kPageArea = 1597, kHelp = 9 };

    // A quick-look of the product: rows of blue, green, red bytes padded to four bytes,
    // bottom row first, as a 24-bit bitmap keeps them.
    struct PreviewImage {
        std::vector<unsigned char> pixels;
        int width = 0, height = 0;
    };

    struct Data {
        std::shared_ptr<CBitmap> picture;  // beside the subset; none: the drawn product picture
        std::string name;
        int width = 0, height = 0;
        bool subsetAllowed = true;
        std::shared_ptr<const PreviewImage> preview;  // drawn under the subset
        std::vector<std::pair<std::string, std::string>> table;
        const BXMLElement* xml = nullptr;
        std::vector<std::shared_ptr<ITransvertExOutput>> outputs;
    };

    CTransvertExDlg(const Data& data, CWnd* parent);
    ~CTransvertExDlg() override;

    // Runs the dialog; on OK converts the ticked outputs. The dialog's answer.
    static INT_PTR Launch(const Data& data, CMeterInfoBase* progress);
    void InsertTab(const char* title, CDialog* page);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void SelectTab(int index);

    CTabCtrl& Tabs() { return m_tab; }
    const CImageList& TabImages() const { return m_images; }
    // The face of the image buttons: the button face with each channel raised by 12.
    COLORREF ButtonFace() const { return m_face; }
    CPageMainDlg& Main() { return *m_main; }
    CPageOutDlg& Outputs() { return *m_out; }
    CWnd* CurrentPage() const { return m_current; }
    // The subset rectangle of the Main page.
    CRect Subset() const;
    // The outputs ticked when the Output page closed.
    std::vector<std::shared_ptr<ITransvertExOutput>> Ticked() const;

    // Icon of tab index (of count tabs): 0, 1, 2 for the first three, 3 up to the last but
    // one, 4 for the last (which wins); + 5 while selected.
    static int TabIcon(int index, int count, bool selected);
    // Tests: runs once the modal dialog is up; its answer ends it (IDOK or IDCANCEL).
    using Hook = INT_PTR (*)(CTransvertExDlg&);
    static void SetTestHook(Hook hook);

private:
    void SetTabIcons();
    CPageMainDlg* m_main;
    CPageOutDlg* m_out;
    std::vector<std::pair<std::string, CDialog*>> m_pages;
    std::vector<std::unique_ptr<CDialog>> m_owned;
    std::string m_helpFile;
    CImageList m_images;
    CBitmap m_strip;
    CTabCtrl m_tab;
    CButton m_ok, m_help, m_cancel;
    COLORREF m_face = 0;
    CWnd* m_current = nullptr;
    bool m_tabsInserted = false;
};
