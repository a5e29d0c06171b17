#pragma once
// CPropertyDlg: the modal import properties dialog (tabs "Parameters", "Information" and the
// pages a format adds through ITransvert). CParamDlg chooses the subset on a frame control;
// CPropList lists the format's header rows and copies the selected ones as text.
#include <memory>
#include <string>
#include <vector>

#include "ImportProperties.h"
#include "ImportSheet.h"
#include "PropertyRules.h"
#include "SpinButtonCtrl32.h"
#include "TablePages.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

// The frame control: the shared frame handlers, with drags in whole image units truncated
// toward zero.
class CTransvertFrame : public CFramePreview {
public:
    void SetImage(int width, int height) {
        m_imageWidth = width;
        m_imageHeight = height;
        SetImageSize(width, height);
    }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    CPoint m_press;
    CRect m_atPress;
    int m_imageWidth = 0, m_imageHeight = 0;
};

class CParamDlg : public CDialog {
public:
    enum : int {
        kName = 1564,
        kPicture = 1598,
        kSubset = 1612,
        kX = 1608,
        kY = 1609,
        kWidth = 1610,
        kHeight = 1611,
        kFrame = 1613,
    };
    CParamDlg(const std::string& path, IImageSize* size, CWnd* parent);
    ~CParamDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    SubsetChoice Choice() const { return m_choice; }
    CTransvertFrame& Frame() { return *m_frame; }
    void SetSizeProvider(IImageSize* size) { m_size = size; }

protected:
    // A page of another layout (with the controls above) and frame control.
    CParamDlg(const DlgTemplate* layout, std::unique_ptr<CTransvertFrame> frame,
              const std::string& path, IImageSize* size, CWnd* parent);

private:
    void WriteValues();
    void ApplySubset();
    std::string m_path;
    IImageSize* m_size;
    std::unique_ptr<CTransvertFrame> m_frame;
    SubsetChoice m_choice;
    int m_imageWidth = 0, m_imageHeight = 0;
    CSpinButtonCtrl32 m_spins[4];
    bool m_writing = false;
};

class CPropList : public CDialog {
public:
    enum : int { kList = 1599, kCopy = 1645 };
    explicit CPropList(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void AddRow(const char* name, const char* value);
    // The text of the selected rows, as Copy puts it on the clipboard.
    std::string SelectedText() const;
    void Copy();
    CGridEdit& List() { return m_list; }

private:
    CGridEdit m_list;
};

class CPropertyDlg : public CDialog {
public:
    enum : int { kTab = 1596, kPageArea = 1597, kHelp = 9 };
    CPropertyDlg(TransvertFormatInfoProc proc, int index, const std::string& path, CWnd* parent);
    ~CPropertyDlg() override;

    // Command 17: true when the format gave a size provider.
    bool AskFormat();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void AddPage(const char* caption, CWnd* page);
    // A page a format gave through ITransvert: deleted with the dialog.
    void TakePage(CWnd* page);
    void SelectTab(int index);
    const std::string& HelpFile() const { return m_helpFile; }
    CParamDlg& Parameters() { return *m_params; }
    CPropList& Information() { return *m_info; }
    CTabCtrl& Tabs() { return m_tab; }
    CWnd* CurrentPage() const { return m_current; }

private:
    std::string m_helpFile;
    IImageSize* m_size = nullptr;
    TransvertFormatInfoProc m_proc;
    int m_index;
    std::string m_path;
    std::unique_ptr<CParamDlg> m_params;
    std::unique_ptr<CPropList> m_info;
    CTabCtrl m_tab;
    CWnd* m_current = nullptr;
    std::vector<CWnd*> m_pages;
    std::vector<std::unique_ptr<CWnd>> m_taken;
};
