#include "plat/ui/print.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <mutex>

#include "internal.h"
#include "plat/ui/app.h"
#include "plat/ui/pagesetup.h"

namespace plat::ui {
namespace {

std::mutex g_hookMutex;
PrintDialogHook g_hook;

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
        default:
            return 0;
    }
}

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

bool GetDefaultPrinterPage(PrinterPage& page) {
    if (currentHook()) {
        // Tests: an A4 portrait printer.
        page = PrinterPage{21000, 29700, {0, 0, 0, 0}, DMORIENT_PORTRAIT, 9};
        return true;
    }
    if (!EnsureApplication()) return false;
    bool ok = false;
    RunOnUiThread([&] {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return;
        QPageLayout layout(info.defaultPageSize(), QPageLayout::Portrait, QMarginsF());
        page = pageOf(layout);
        page.margins = {0, 0, 0, 0};
        ok = true;
    });
    return ok;
}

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

struct PrintJob::Impl {
    std::unique_ptr<QPrinter> printer;
    PrinterDC dc;
    int copies = 1;
    bool pageOpen = false;
    bool docOpen = false;
    bool firstPage = true;
};

PrintJob::PrintJob() : m_impl(std::make_unique<Impl>()) {}
PrintJob::~PrintJob() {
    if (m_impl->docOpen) EndDoc();
}

bool PrintJob::Choose(CWnd* parent, int orientation) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
    if (PrintDialogHook hook = currentHook()) {
        PrintDialogRequest r;
        r.page.orientation = orientation;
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
    if (!EnsureApplication()) return false;
    bool ok = false;
    RunOnUiThread([&] {
        if (QPrinterInfo::defaultPrinter().isNull()) return;
        printer->setFullPage(true);
        QPrintDialog dlg(printer.get(), widgetOf(parent));
        dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dlg.exec() != QDialog::Accepted) return;
        ok = true;
    });
    if (!ok) return false;
    // The copies are printed by the caller, page by page.
    m_impl->copies = std::max(1, printer->copyCount());
    printer->setCopyCount(1);
    m_impl->printer = std::move(printer);
    return true;
}

int PrintJob::Copies() const {
    return m_impl->copies;
}

int PrintJob::Dpi() const {
    return m_impl->printer ? m_impl->printer->resolution() : 0;
}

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
        m_impl->dc.begin(m_impl->printer.get());
        if (!m_impl->dc.painter()) return nullptr;
        m_impl->firstPage = false;
    } else {
        m_impl->printer->newPage();
    }
    m_impl->dc.SetMapMode(MM_TEXT);
    m_impl->pageOpen = true;
    return &m_impl->dc;
}

bool PrintJob::EndPage() {
    const bool was = m_impl->pageOpen;
    m_impl->pageOpen = false;
    return was;
}

bool PrintJob::EndDoc() {
    if (!m_impl->docOpen) return false;
    m_impl->dc.end();
    m_impl->docOpen = false;
    return true;
}

}  // namespace plat::ui
