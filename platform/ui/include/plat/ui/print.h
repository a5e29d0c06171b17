#pragma once
// Printing: the default printer's page, the page-setup and print dialogs, and a print job
// whose pages are drawn through a CDC. Sizes are in 1/100 mm. Test hooks answer the
// dialogs and send the job to a PDF file instead of a printer.
//
// Without an installed printer a job prints into a PDF file: the default page is then the
// PDF page of the locale (A4, Letter where the locale measures in inches) and the print dialog
// offers "Print to File (PDF)" with a file in the user's documents folder named after the
// document, its title saying that no printer is installed.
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

// The default printer's page with zero margins, the PDF page when no printer is installed;
// false only when nothing can print (no windowing system).
bool GetDefaultPrinterPage(PrinterPage& page);
// Whether a printer is installed (else jobs print into PDF files).
bool PrinterInstalled();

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

    // The print dialog for a page of that orientation, for the document of that title; false
    // when cancelled or when nothing can print (then Refusal() says why). A PDF file without
    // printer gets the paper given (1/100 mm as oriented), the locale's when none is.
    bool Choose(CWnd* parent, int orientation, const char* title = nullptr, SIZE paper = {0, 0});
    // Why the last Choose chose nothing although the user did not cancel; empty otherwise.
    const std::string& Refusal() const;
    // The printer's name, or the PDF file the job prints into.
    std::string Target() const;
    int Copies() const;
    // Printer resolution (dots per inch), the printable area's offset from the paper corner
    // and its size, in device pixels.
    int Dpi() const;
    POINT PhysicalOffset() const;
    SIZE PrintableSize() const;

    bool StartDoc(const char* title);
    // The DC of the current page, in MM_TEXT with (0, 0) at the paper corner; null when the
    // output cannot be opened (a PDF file that cannot be written).
    CDC* StartPage();
    bool EndPage();
    bool EndDoc();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace plat::ui
