#include "Printer.h"

#include <cstdlib>
#include <string>

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "PreViewDlg.h"
#include "ResourceStrings.h"
#include "plat/resources.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/print.h"

namespace {
constexpr int kErrRegistryWrite = 211;
constexpr int kContinue = 116;
constexpr int kOutOfPrintable = 255;
const char* const kNames[8] = {"LEFT",  "TOP",    "RIGHT",       "BOTTOM",
                               "WIDTH", "HEIGHT", "ORIENTATION", "PAPERSIZE"};

void Tell(const std::string& text) {
    RMessageBox(static_cast<HWND>(nullptr), text.c_str(), "PRINT", MB_OK | MB_ICONEXCLAMATION);
}

std::string Text(const char* english, const char* russian) {
    return plat::UiLanguage() == plat::kLangRussian ? russian : english;
}

void TellNothingCanPrint() {
    Tell(Text("Nothing can print here: no printer is installed, and no PDF file can be made without a windowing system.",
              "Печать здесь невозможна: принтер не установлен, а файл PDF без оконной системы не создать."));
}
}  // namespace

CPrinter::CPrinter(CWnd* owner) : m_owner(owner) {}

void CPrinter::SetRegistryPath(const char* name) {
    m_registryPath = CString(AppRegKey) + "\\Viewer\\Printer\\" + (name ? name : "");
}

void CPrinter::SetPrintFunction(PrintPageProc fn, void* data, const char* title) {
    m_print = fn;
    m_data = data;
    m_title = title ? title : "";
}

int CPrinter::SetDefault() {
    plat::ui::PrinterPage page;
    if (!plat::ui::GetDefaultPrinterPage(page)) return 0;
    m_paperWidth = page.paperWidth;
    m_paperHeight = page.paperHeight;
    m_margins = {0, 0, 0, 0};
    m_orientation = page.orientation;
    m_paperCode = page.paperCode;
    return 1;
}

int CPrinter::Load() {
    CKZRegKey key;
    if (m_registryPath.IsEmpty() || !key.Open(HKEY_CURRENT_USER, m_registryPath.GetString())) {
        SetDefault();
        return 0;
    }
    int* fields[8] = {reinterpret_cast<int*>(&m_margins.left),
                      reinterpret_cast<int*>(&m_margins.top),
                      reinterpret_cast<int*>(&m_margins.right),
                      reinterpret_cast<int*>(&m_margins.bottom),
                      &m_paperWidth,
                      &m_paperHeight,
                      &m_orientation,
                      &m_paperCode};
    for (int i = 0; i < 8; ++i) {
        DWORD* v = key.GetDWORDValue(kNames[i]);
        if (!v) return 0;
        *fields[i] = static_cast<int>(*v);
        delete[] v;
    }
    return 1;
}

int CPrinter::Save() {
    if (m_registryPath.IsEmpty() || m_paperWidth == 0 || m_paperHeight == 0) return 1;
    const auto fail = [] {
        RMessageBox(static_cast<HWND>(nullptr), GetResourceString(kErrRegistryWrite).GetString(),
                    "PRINT", MB_OK);
        return 0;
    };
    CKZRegKey key;
    if (!key.Create(HKEY_CURRENT_USER, m_registryPath.GetString())) return fail();
    const int values[8] = {static_cast<int>(m_margins.left),
                           static_cast<int>(m_margins.top),
                           static_cast<int>(m_margins.right),
                           static_cast<int>(m_margins.bottom),
                           m_paperWidth,
                           m_paperHeight,
                           m_orientation,
                           m_paperCode};
    for (int i = 0; i < 8; ++i) {
        DWORD v = static_cast<DWORD>(values[i]);
        if (!key.SetDWORDValue(&v, kNames[i])) return fail();
    }
    return 1;
}

void CPrinter::Draw(CDC* dc, int page, double scale, int width, int height, int originX,
                    int originY) {
    if (m_print) m_print(dc, page, scale, width, height, originX, originY, m_data);
}

CSize CPrinter::GetPageSize() const {
    return CSize(m_paperWidth - m_margins.right - m_margins.left,
                 m_paperHeight - m_margins.bottom - m_margins.top);
}

void CPrinter::PageSetup() {
    plat::ui::PrinterPage page;
    if (!plat::ui::GetDefaultPrinterPage(page)) {
        TellNothingCanPrint();
        return;
    }
    CPageSetupDlg dlg(this, m_owner);
    if (m_paperWidth > 0 && m_paperHeight > 0) {
        dlg.m_page.paperWidth = m_paperWidth;
        dlg.m_page.paperHeight = m_paperHeight;
        dlg.m_page.margins = m_margins;
        dlg.m_page.paperCode = m_paperCode;
    } else {
        dlg.m_page = page;
    }
    dlg.m_page.orientation = m_orientation ? m_orientation : page.orientation;
    if (dlg.DoModal() != IDOK) return;
    m_paperWidth = dlg.m_page.paperWidth;
    m_paperHeight = dlg.m_page.paperHeight;
    m_margins = dlg.m_page.margins;
    m_orientation = dlg.m_page.orientation;
    m_paperCode = dlg.m_page.paperCode;
}

UINT CPageSetupDlg::OnDrawPage(CDC* dc, UINT message, LPRECT rect) {
    if (message != WM_PSD_GREEKTEXTRECT || !m_printer || !dc || !rect) return 0;
    const CSize paper = GetPaperSize();
    RECT m;
    GetMargins(&m, nullptr);
    const int h = paper.cy - m.top - m.bottom;
    if (h <= 0) return 0;
    const int oldMode = dc->SetMapMode(MM_HIMETRIC);
    CRect area(*rect);
    dc->DPtoLP(&area);
    // The DC's origin lies at the sample paper's corner, so the printable area starts at
    // the margins, scaled.
    m_printer->Draw(dc, 0, std::abs(area.Height()) / static_cast<double>(h),
                    paper.cx - m.right - m.left, h, m.left, m.top);
    dc->SetMapMode(oldMode);
    return 1;
}

void CPrinter::PaintMargins(CDC* dc, int x, int y, double z) const {
    const auto s = [z](int v) { return static_cast<int>(v * z); };
    const COLORREF white = RGB(255, 255, 255);
    const int w = s(m_paperWidth), h = s(m_paperHeight);
    const int l = s(m_margins.left), t = s(m_margins.top), r = s(m_margins.right),
              b = s(m_margins.bottom);
    dc->FillSolidRect(x, y - t, w, t, white);          // top band
    dc->FillSolidRect(x, y - h, l, h, white);          // left band
    dc->FillSolidRect(x, y - h, w, b, white);          // bottom band
    dc->FillSolidRect(x + w - r, y - h, r, h, white);  // right band
}

void CPrinter::Print() {
    plat::ui::PrintJob job;
    if (!job.Choose(m_owner, m_orientation, m_title.GetString(), SIZE{m_paperWidth, m_paperHeight})) {
        if (!job.Refusal().empty()) Tell(job.Refusal());
        return;
    }
    const CSize area = GetPageSize();
    const double k = job.Dpi() / 2540.0;
    const POINT off = job.PhysicalOffset();
    const SIZE printable = job.PrintableSize();
    const double x0 = m_margins.left * k, y0 = m_margins.top * k;
    const double x1 = (m_paperWidth - m_margins.right) * k,
                 y1 = (m_paperHeight - m_margins.bottom) * k;
    if (x0 < off.x || y0 < off.y || x1 > off.x + printable.cx || y1 > off.y + printable.cy) {
        const CString text = GetResourceString(kOutOfPrintable) + "\n" +
                             std::string(25, ' ').c_str() + GetResourceString(kContinue) + " ?";
        if (RMessageBox(static_cast<HWND>(nullptr), text.GetString(), "PRINT", MB_YESNO) != IDYES)
            return;
    }
    if (!job.StartDoc(m_title.GetString())) return;
    for (int copy = 0; copy < job.Copies(); ++copy) {
        for (int page = 0; page < m_pageCount; ++page) {
            CDC* dc = job.StartPage();
            if (!dc) {
                Tell(Text("The page could not be printed: ", "Страницу напечатать не удалось: ") + job.Target() +
                     Text(" cannot be opened for writing.", " не открывается для записи."));
                job.EndDoc();
                return;
            }
            dc->SetMapMode(MM_HIMETRIC);
            Draw(dc, page, 1.0, area.cx, area.cy, m_margins.left, m_margins.top);
            PaintMargins(dc, 0, 0, 1.0);
            dc->SetMapMode(MM_TEXT);
            job.EndPage();
        }
    }
    job.EndDoc();
}

void CPrinter::PreView() {
    if ((m_paperWidth <= 0 || m_paperHeight <= 0) && !SetDefault()) {
        TellNothingCanPrint();
        return;
    }
    CPreViewDlg dlg(m_owner, this);
    dlg.DoModal();
}
