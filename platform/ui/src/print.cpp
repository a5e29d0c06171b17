/*
 * Runs print jobs through QPrinter and reports the paper of the default printer. A PrintJob goes
 * in a fixed order: Choose settles the printer and copies, StartDoc opens the document, StartPage
 * and EndPage frame the pages on one shared CDC, and EndDoc closes it. With no printer installed,
 * the job is set up to write a PDF file. A hook, guarded by a mutex, can stand in for the dialogs
 * and the printer queries.
 */
#include "plat/ui/print.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>
#include <mutex>

#include "internal.h"
#include "plat/ui/app.h"
#include "plat/ui/pagesetup.h"
#include "plat/resources.h"

namespace plat::ui {
namespace {

std::mutex g_hookMutex;
PrintDialogHook g_hook;

// Returns a copy, so callers run the hook with the mutex released and the hook may install another
// one.
PrintDialogHook currentHook() {
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}

int paperCodeOf(QPageSize::PageSizeId id) {
    switch (id) {
        case QPageSize::A4:
            return 9;
        case QPageSize::A3:
            return 8;
        case QPageSize::A5:
            return 11;
        case QPageSize::Letter:
            return 1;
        case QPageSize::Legal:
            return 5;
        // Any size not listed above is reported as 0; its dimensions still reach the caller
        // through paperWidth and paperHeight.
        default:
            return 0;
    }
}

// Lengths are in hundredths of a millimetre, and adding 0.5 before the cast rounds to the nearest:
// 215.9 mm becomes 21590. fullRect is already turned by the orientation, so landscape A4 gives a
// width of 29700 and a height of 21000.
PrinterPage pageOf(const QPageLayout& layout) {
    PrinterPage p;
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    p.paperWidth = static_cast<int>(mm.width() * 100 + 0.5);
    p.paperHeight = static_cast<int>(mm.height() * 100 + 0.5);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    p.margins = {static_cast<LONG>(m.left() * 100 + 0.5), static_cast<LONG>(m.top() * 100 + 0.5),
                 static_cast<LONG>(m.right() * 100 + 0.5),
                 static_cast<LONG>(m.bottom() * 100 + 0.5)};
    p.orientation =
        layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    p.paperCode = paperCodeOf(layout.pageSize().id());
    return p;
}

// The paper of PDF output: A4, Letter where the locale measures in inches.
QPageSize pdfPageSize() {
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                       : QPageSize::A4);
}

// The PDF file a job without printer offers first: the document's title, made a file name, in
// the user's documents folder (the home folder when there is none).
QString defaultPdfPath(const char* title) {
    // Separators, colons and control characters below become underscores, so the title cannot name
    // another folder: "a/b:c" gives "a_b_c.pdf".
    QString name = QString::fromUtf8(title && *title ? title : "print").trimmed();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            c = QLatin1Char('_');
    // A title of blanks only is empty after trimming and becomes "print". A leading dot would make
    // a hidden file on Unix, so ".x" becomes "print.x.pdf".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("print"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

bool russian() {
    return plat::UiLanguage() == plat::kLangRussian;
}

// Lets PrintJob start and stop painting on the printer through the methods inherited from CDC.
class PrinterDC : public CDC {
public:
    void begin(QPaintDevice* d) { beginOn(d); }
    void end() { endPainting(); }
};

}  // namespace

void SetPrintDialogHook(PrintDialogHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

// Fills page with the default printer's paper, or the PDF paper when there is no default printer.
// The result is upright and without margins. Returns false, with page unchanged, when no
// application can be started.
bool GetDefaultPrinterPage(PrinterPage& page) {
    if (currentHook()) {
        // Tests: an A4 portrait printer.
        page = PrinterPage{21000, 29700, {0, 0, 0, 0}, DMORIENT_PORTRAIT, 9};
        return true;
    }
    if (!EnsureApplication()) return false;
    RunOnUiThread([&] {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        QPageLayout layout(info.isNull() ? pdfPageSize() : info.defaultPageSize(), QPageLayout::Portrait,
                           QMarginsF());
        page = pageOf(layout);
        page.margins = {0, 0, 0, 0};
    });
    return true;
}

// An installed hook counts as a printer, so the answer under test does not depend on the machine.
bool PrinterInstalled() {
    if (currentHook()) return true;
    if (!EnsureApplication()) return false;
    bool installed = false;
    RunOnUiThread([&] { installed = !QPrinterInfo::availablePrinters().isEmpty(); });
    return installed;
}

// The hook and the dialog both work on a copy, so page changes only when the choice is accepted.
bool ShowPageSetupDialog(CWnd* parent, PrinterPage& page) {
    if (PrintDialogHook hook = currentHook()) {
        PrintDialogRequest r;
        r.pageSetup = true;
        r.page = page;
        if (!hook(r)) return false;
        page = r.page;
        return true;
    }
    if (!EnsureApplication()) return false;
    CPageSetupDialog dlg(parent);
    dlg.m_page = page;
    if (dlg.DoModal() != IDOK) return false;
    page = dlg.m_page;
    return true;
}

// State of one job. printer stays null until Choose succeeds, and the methods that need it test
// for that.
struct PrintJob::Impl {
    std::unique_ptr<QPrinter> printer;
    std::string refusal;
    // Declared after printer and therefore destroyed before it, while the device it paints on
    // still exists.
    PrinterDC dc;
    int copies = 1;
    bool pageOpen = false;
    bool docOpen = false;
    bool firstPage = true;
};

PrintJob::PrintJob() : m_impl(std::make_unique<Impl>()) {}
// A document left open is ended here, before the members are destroyed.
PrintJob::~PrintJob() {
    if (m_impl->docOpen) EndDoc();
}

// Returns true once a printer is settled. On false, Refusal tells the cases apart: it is empty
// when the user cancelled and holds a message when printing is impossible. The new printer is
// built locally and moved into the job at the end, so a failed call leaves the earlier choice in
// place.
bool PrintJob::Choose(CWnd* parent, int orientation, const char* title, SIZE paper) {
    m_impl->refusal.clear();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
    if (PrintDialogHook hook = currentHook()) {
        PrintDialogRequest r;
        r.page.orientation = orientation;
        // The hook must accept and also name an output file; otherwise the job counts as
        // cancelled.
        if (!hook(r) || r.outputFile.empty()) return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(r.outputFile));
        printer->setResolution(300);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setFullPage(true);
        m_impl->copies = std::max(1, r.copies);
        m_impl->printer = std::move(printer);
        return true;
    }
    if (!EnsureApplication()) {
        m_impl->refusal = russian() ? "Печать невозможна: нет оконной системы." : "Nothing can print: there is no windowing system.";
        return false;
    }
    bool ok = false;
    RunOnUiThread([&] {
        printer->setFullPage(true);
        const bool noPrinter = QPrinterInfo::availablePrinters().isEmpty();
        if (noPrinter) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            // paper is in hundredths of a millimetre and is used just for PDF output without a
            // printer. Both 21000 x 29700 and 29700 x 21000 give a = 210 and b = 297.
            if (paper.cx > 0 && paper.cy > 0) {
                // QPageSize holds the portrait size; the orientation turns it.
                const double a = std::min(paper.cx, paper.cy) / 100.0, b = std::max(paper.cx, paper.cy) / 100.0;
                printer->setPageSize(QPageSize(QSizeF(a, b), QPageSize::Millimeter));
            } else {
                printer->setPageSize(pdfPageSize());
            }
            printer->setPageOrientation(orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
            printer->setOutputFileName(defaultPdfPath(title));
        }
        QPrintDialog dlg(printer.get(), widgetOf(parent));
        dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
        // Selections and page ranges are not offered because the job never reads them back from
        // the printer.
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (noPrinter)
            dlg.setWindowTitle(QString::fromUtf8(russian() ? "Печать: принтер не установлен, страница будет записана в файл PDF"
                                                           : "Print: no printer is installed, the page goes to a PDF file"));
        // This leaves just the lambda: ok stays false and the refusal stays empty, which marks a
        // cancel.
        if (dlg.exec() != QDialog::Accepted) return;
        if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
            m_impl->refusal = russian() ? "Не задан файл PDF для печати." : "No PDF file was named to print into.";
            return;
        }
        ok = true;
    });
    if (!ok) return false;
    // The copies are printed by the caller, page by page.
    m_impl->copies = std::max(1, printer->copyCount());
    // With the count left at 3, a caller that prints 3 copies itself would get 9.
    printer->setCopyCount(1);
    m_impl->printer = std::move(printer);
    return true;
}

const std::string& PrintJob::Refusal() const {
    return m_impl->refusal;
}

// Names where the output goes: the file for PDF or print-to-file, otherwise the printer. Empty
// until Choose has succeeded.
std::string PrintJob::Target() const {
    if (!m_impl->printer) return {};
    const QPrinter& p = *m_impl->printer;
    return (p.outputFormat() == QPrinter::PdfFormat || !p.outputFileName().isEmpty() ? p.outputFileName()
                                                                                      : p.printerName())
        .toStdString();
}

int PrintJob::Copies() const {
    return m_impl->copies;
}

int PrintJob::Dpi() const {
    return m_impl->printer ? m_impl->printer->resolution() : 0;
}

// In device pixels at the printer's resolution. Choose turns on full page mode, in which Qt's
// paint rectangle is the whole sheet, so the offset is zero and PrintableSize covers the full
// paper.
POINT PrintJob::PhysicalOffset() const {
    if (!m_impl->printer) return {0, 0};
    const QRect paint =
        m_impl->printer->pageLayout().paintRectPixels(m_impl->printer->resolution());
    return {paint.left(), paint.top()};
}

SIZE PrintJob::PrintableSize() const {
    if (!m_impl->printer) return {0, 0};
    const QRect paint =
        m_impl->printer->pageLayout().paintRectPixels(m_impl->printer->resolution());
    return {paint.width(), paint.height()};
}

// Records the name and opens the document without painting yet. The painter starts in the first
// StartPage, so the name is set before Qt begins the job.
bool PrintJob::StartDoc(const char* title) {
    if (!m_impl->printer) return false;
    m_impl->printer->setDocName(QString::fromUtf8(title ? title : ""));
    m_impl->docOpen = true;
    m_impl->firstPage = true;
    return true;
}

CDC* PrintJob::StartPage() {
    if (!m_impl->docOpen) return nullptr;
    if (m_impl->firstPage) {
        // Starting the painter already opens the first sheet, so newPage is kept for later pages;
        // calling it here too would put out a blank one. If painting cannot start, firstPage stays
        // true and the next call tries again.
        m_impl->dc.begin(m_impl->printer.get());
        if (!m_impl->dc.painter()) return nullptr;
        m_impl->firstPage = false;
    } else {
        m_impl->printer->newPage();
    }
    // The CDC is shared by all pages, so a map mode set on one page must not carry over to the
    // next.
    m_impl->dc.SetMapMode(MM_TEXT);
    m_impl->pageOpen = true;
    return &m_impl->dc;
}

// Only clears the flag and tells whether a page was open. The sheet itself is finished by the next
// newPage or by EndDoc.
bool PrintJob::EndPage() {
    const bool was = m_impl->pageOpen;
    m_impl->pageOpen = false;
    return was;
}

bool PrintJob::EndDoc() {
    if (!m_impl->docOpen) return false;
    // Ending the painter is what completes the PDF file or hands the job to the print system.
    m_impl->dc.end();
    m_impl->docOpen = false;
    return true;
}

}  // namespace plat::ui
