#pragma once
// Printing: the default printer's page, the page-setup and print dialogs, and a print job
// whose pages are drawn through a CDC. Sizes are in 1/100 mm. Test hooks answer the
// dialogs and send the job to a PDF file instead of a printer.
#include <functional>
#include <memory>
#include <string>

#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

constexpr int MM_TEXT = 1;
constexpr int MM_HIMETRIC = 3;
constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;

namespace plat::ui {

struct PrinterPage {
    int paperWidth = 0;  // as oriented
    int paperHeight = 0;
    RECT margins{};
    int orientation = DMORIENT_PORTRAIT;
    int paperCode = 0;  // 9 A4, 8 A3, 1 Letter, 5 Legal, 11 A5, 0 other
};

// The default printer's page with zero margins; false when there is no printer.
bool GetDefaultPrinterPage(PrinterPage& page);

// What a dialog hook sees and answers.
struct PrintDialogRequest {
    bool pageSetup = false;  // the page-setup dialog (else the print dialog)
    PrinterPage page;        // in: the preset; out (page setup): the choice
    int copies = 1;          // out (print dialog)
    std::string outputFile;  // out (print dialog): a PDF file to print into; empty: refuse
};
using PrintDialogHook = std::function<bool(PrintDialogRequest&)>;
void SetPrintDialogHook(PrintDialogHook hook);

// Shows the page-setup dialog (CPageSetupDialog) preset with page; true and page changed
// on OK. With a hook set, the hook answers in its place.
bool ShowPageSetupDialog(CWnd* parent, PrinterPage& page);

// A document on the printer the user chooses.
class PrintJob {
public:
    PrintJob();
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The print dialog for a page of that orientation; false when cancelled or no printer.
    bool Choose(CWnd* parent, int orientation);
    int Copies() const;
    // Printer resolution (dots per inch), the printable area's offset from the paper corner
    // and its size, in device pixels.
    int Dpi() const;
    POINT PhysicalOffset() const;
    SIZE PrintableSize() const;

    bool StartDoc(const char* title);
    // The DC of the current page, in MM_TEXT with (0, 0) at the paper corner.
    CDC* StartPage();
    bool EndPage();
    bool EndDoc();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace plat::ui
