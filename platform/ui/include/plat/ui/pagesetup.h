#pragma once
// CPageSetupDialog: the page-setup dialog of the windowing layer (paper size, orientation,
// margins) with a sample page. Sizes are in 1/100 mm, the paper as oriented.
//
// The sample page draws the paper and asks OnDrawPage for its parts, in this order:
// WM_PSD_FULLPAGERECT (the paper), WM_PSD_MARGINRECT (the paper inside the margins) and
// WM_PSD_GREEKTEXTRECT (the text area, the same rectangle). Before each call the DC is in
// MM_TEXT with its origin at the sample paper's top-left corner; the rectangle is given in
// those device pixels. An answer of 0 lets the dialog draw that part itself (a dotted margin
// frame, grey lines of text). The sample is redrawn whenever a choice changes.
//
// OK is refused (with a message) while the margins leave no room on the paper; a margin
// typed as no number keeps its earlier value.
#include <functional>

#include "plat/ui/dialog.h"
#include "plat/ui/messages.h"
#include "plat/ui/print.h"

constexpr UINT WM_PSD_FULLPAGERECT = WM_USER + 1;
constexpr UINT WM_PSD_MINMARGINRECT = WM_USER + 2;
constexpr UINT WM_PSD_MARGINRECT = WM_USER + 3;
constexpr UINT WM_PSD_GREEKTEXTRECT = WM_USER + 4;

// Controls of the dialog.
constexpr int IDC_PSD_PAPER = 1137;
constexpr int IDC_PSD_PORTRAIT = 1056;
constexpr int IDC_PSD_LANDSCAPE = 1057;
constexpr int IDC_PSD_LEFT = 1155;
constexpr int IDC_PSD_TOP = 1156;
constexpr int IDC_PSD_RIGHT = 1157;
constexpr int IDC_PSD_BOTTOM = 1158;
constexpr int IDC_PSD_SAMPLE = 1080;

class CPageSetupDialog : public CDialog {
public:
    explicit CPageSetupDialog(CWnd* parent = nullptr);
    ~CPageSetupDialog() override;

    // The preset before DoModal; the choice after IDOK.
    plat::ui::PrinterPage m_page;

    // The current choice while the dialog is open (the preset before it opens).
    CSize GetPaperSize() const;
    void GetMargins(LPRECT margins, LPRECT minMargins) const;
    int GetOrientation() const { return m_page.orientation; }
    int GetPaperCode() const { return m_page.paperCode; }

    // Draws a part of the sample page; 0 leaves it to the dialog.
    virtual UINT OnDrawPage(CDC* dc, UINT message, LPRECT rect);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The sample page window (null until the dialog is open).
    CWnd* Sample() const;
    // Paper and text area of the sample in its client pixels.
    CRect SamplePaperRect() const;
    CRect SampleMarginRect() const;

    // Called at the end of every page-setup dialog's start (tests drive the dialog from here).
    using StartHook = std::function<void(CPageSetupDialog&)>;
    static void SetStartHook(StartHook hook);

private:
    class SampleWnd;
    void readChoice();
    void showMargins();
    void paintSample(CDC& dc);
    DlgTemplate m_tmpl;
    std::unique_ptr<SampleWnd> m_sample;
    bool m_filling = false;
};
