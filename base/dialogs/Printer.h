#pragma once
// CPrinter: printing and print preview for a window that draws pages. The owner registers
// a print function that draws one page into a DC in MM_HIMETRIC mapping (y up, the page at
// negative y) at a scale, given the printable width and height (paper minus margins) and
// the position of the printable area's top-left corner, all in 1/100 mm at scale 1; the
// margins are painted white after it returns.
//
// The page settings (margins, paper size, orientation, paper code) live per owner under
// <AppRegKey>\Viewer\Printer\<name> as the DWORDs "LEFT", "TOP", "RIGHT", "BOTTOM",
// "WIDTH", "HEIGHT", "ORIENTATION", "PAPERSIZE".
//
// Load: 1 when all eight values were read; 0 when the key is missing (the default
// printer's page is taken) or a value is missing (the values before it stay).
// Save: 1 when written or when there is nothing to write (no path, no paper); 0 when the
// key cannot be created or a value cannot be written (after the message "Error of data
// writing to register !", caption "PRINT").
//
// PageSetup: the page-setup dialog preset with the stored page, whose sample is drawn by the
// print function (CPageSetupDlg); OK stores the choice.
//
// Without an installed printer the default page is the PDF page of the platform and Print
// prints into a PDF file chosen in the print dialog. Where nothing can print (no page can be
// had, the print dialog refuses for a reason of its own, the output cannot be opened) page
// setup, preview and printing say so in a message box captioned "PRINT".
#include "plat/mfc/cstring.h"
#include "plat/mfc/geometry.h"
#include "plat/ui/dc.h"
#include "plat/ui/pagesetup.h"
#include "plat/ui/wnd.h"

using PrintPageProc = void (*)(CDC* dc, int page, double scale, int width, int height, int originX,
                               int originY, void* data);

class CPrinter {
public:
    explicit CPrinter(CWnd* owner = nullptr);
    CPrinter(const CPrinter&) = default;
    CPrinter& operator=(const CPrinter&) = default;
    ~CPrinter() = default;

    void SetRegistryPath(const char* name);
    const CString& GetRegistryPath() const { return m_registryPath; }
    void SetPrintFunction(PrintPageProc fn, void* data, const char* title);
    void SetNumPage(int count) { m_pageCount = count; }
    int GetNumPage() const { return m_pageCount; }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    int GetOrientation() const { return m_orientation; }

    int Load();
    int Save();
    int SetDefault();
    void PageSetup();
    void PreView();
    void Print();
    void Draw(CDC* dc, int page, double scale, int width, int height, int originX, int originY);
    CSize GetPageSize() const;

    int PaperWidth() const { return m_paperWidth; }
    int PaperHeight() const { return m_paperHeight; }
    const RECT& Margins() const { return m_margins; }
    int PaperCode() const { return m_paperCode; }
    void SetPaper(int width, int height, const RECT& margins) {
        m_paperWidth = width;
        m_paperHeight = height;
        m_margins = margins;
    }
    CWnd* Owner() const { return m_owner; }

    // Paints the four margin bands white in MM_HIMETRIC for a page whose corner lies at
    // (x, y) (1/100 mm, y up) at zoom.
    void PaintMargins(CDC* dc, int x, int y, double zoom) const;

private:
    CString m_registryPath;
    CWnd* m_owner;
    int m_pageCount = 0;
    int m_paperWidth = 0;
    int m_paperHeight = 0;
    RECT m_margins{0, 0, 0, 0};
    int m_orientation = 0;
    int m_paperCode = 0;
    void* m_data = nullptr;
    PrintPageProc m_print = nullptr;
    CString m_title;
};

// The page-setup dialog of a CPrinter: its sample page shows page 0 drawn by the printer's
// print function, scaled so that the printable height fills the sample's text area.
class CPageSetupDlg : public CPageSetupDialog {
public:
    CPageSetupDlg(CPrinter* printer, CWnd* parent) : CPageSetupDialog(parent), m_printer(printer) {}
    UINT OnDrawPage(CDC* dc, UINT message, LPRECT rect) override;

private:
    CPrinter* m_printer;
};
