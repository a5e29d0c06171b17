#pragma once
// CPreViewDlg: the modal "Preview" of a CPrinter's pages (template 108): a zoom box (404)
// with "200 %" ... "10 %", "fit to page width" and "full page", page buttons "<<" (406) and
// ">>" (408), the page text (410, "Page 1 of N") and Close (2). The page is drawn by the
// printer's print function into the view below, centred where it is smaller than the view;
// Enter in the zoom box applies a typed zoom. A page without size closes the dialog at once.
#include "Printer.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

enum PreViewIds {
    IDC_PREVIEW_SCALE = 404,
    IDC_PREVIEW_PREV = 406,
    IDC_PREVIEW_NEXT = 408,
    IDC_PREVIEW_PAGE = 410,
    IDC_PREVIEW_GROUP = 411,
};

class CPreViewDlg;

// The page view: paints the zoomed page of the dialog on a button-shadow background; its
// scroll bars move a page larger than the view (a smaller one is centred).
class CPrinterViewRect : public CWnd {
public:
    explicit CPrinterViewRect(CPreViewDlg* dlg) : m_dlg(dlg) {}
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The page's top-left corner in the view (pixels).
    CPoint PageOffset() const;
    // Sets the bars' ranges for the current page extent and keeps the scroll within them.
    void UpdateScrollBars();

private:
    CPreViewDlg* m_dlg;
    int m_scrollX = 0, m_scrollY = 0;
};

class CPreViewDlg : public CDialog {
public:
    CPreViewDlg(CWnd* parent, CPrinter* printer);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    // Enter: applies the zoom text (the dialog has no OK button).
    void OnOK() override;

    // Applies the zoom box's selection or typed text.
    void ApplyZoom();
    void NextPage();
    void PrevPage();
    int CurrentPage() const { return m_page; }
    double Zoom() const { return m_zoom; }
    double PixelsPerUnit() const { return m_ppu; }
    // The page and its margins in pixels at the current zoom.
    CSize PageExtent() const;
    CPrinter* Printer() const { return m_printer; }
    CPrinterViewRect& View() { return m_view; }
    // Draws the current page into dc (MM_TEXT) with its corner at (x, y) pixels.
    void DrawPage(CDC* dc, int x, int y);

private:
    void updatePageText();
    void layoutView();
    CPrinter* m_printer;
    int m_pageCount;
    int m_page = 0;
    double m_zoom = 1.0;
    double m_ppu = 96.0 / 2540.0;
    CPrinterViewRect m_view;
};
