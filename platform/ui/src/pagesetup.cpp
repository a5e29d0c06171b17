/*
 * Runs a page setup dialog with a live sample of the sheet. Values start in m_page, are written to
 * the controls by OnInitDialog, and come back through readChoice on each change and again on OK.
 * Each reading invalidates the sample window, whose painting calls paintSample, which offers the
 * parts of the page to OnDrawPage before drawing its own. Sizes and margins are in 1/100 mm, and
 * the paper's width and height in m_page are already turned for the orientation.
 */
#include "plat/ui/pagesetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "plat/resources.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/msgbox.h"

namespace {

// The code is stored as the combo box item's data and ends up in m_page.paperCode, so each must be
// unique and not 0, which marks a paper outside the table.
struct Paper {
    int code;
    int width, height;  // portrait, 1/100 mm
    const char* name;
};
constexpr Paper kPapers[] = {
    {9, 21000, 29700, "A4"},     {8, 29700, 42000, "A3"},    {11, 14800, 21000, "A5"},
    {1, 21590, 27940, "Letter"}, {5, 21590, 35560, "Legal"},
};
constexpr int kSampleBorder = 8;  // pixels between the sample window's edge and the paper

std::mutex g_hookMutex;
CPageSetupDialog::StartHook g_startHook;

// Returns a copy so that the hook runs after the lock is released.
CPageSetupDialog::StartHook startHook() {
    std::lock_guard lock(g_hookMutex);
    return g_startHook;
}

bool russian() {
    return plat::UiLanguage() == plat::kLangRussian;
}

// 1/100 mm as millimetres, without trailing zeros.
std::string millimetres(LONG v) {
    char text[32];
    // %g drops trailing zeros and keeps six significant digits: 21590 becomes "215.9" and 29700
    // "297". Hundredths are therefore exact up to 9999.99 mm.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v) / 100.0);
    return text;
}

// Millimetres typed (a comma is taken as the decimal point) as 1/100 mm; false for no number.
// "A4 (210 x 297 mm)".
std::string paperName(const char* name, int shortSide, int longSide) {
    return std::string(name) + " (" + millimetres(shortSide) + " x " + millimetres(longSide) +
           (russian() ? " мм)" : " mm)");
}

// "12,5" becomes 12.5 and then 1250. Trailing spaces are accepted, but other trailing text, an
// empty string, a negative number or more than 100000 mm fails, and out is then left untouched.
bool parseMillimetres(std::string text, LONG& out) {
    std::replace(text.begin(), text.end(), ',', '.');
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    if (end == s || !std::isfinite(v) || v < 0 || v > 100000) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    out = static_cast<LONG>(std::lround(v * 100));
    return true;
}

}  // namespace

class CPageSetupDialog::SampleWnd : public CWnd {
public:
    explicit SampleWnd(CPageSetupDialog* dlg) : m_dlg(dlg) {}
    void OnPaint() override {
        CPaintDC dc(this);
        m_dlg->paintSample(dc);
    }

private:
    CPageSetupDialog* m_dlg;
};

// The base starts without a template because m_tmpl, a member, is constructed only after it;
// SetTemplate supplies it once filled. Captions are fixed in the language of this moment. Labels
// and frames share the id -1, as no code here looks them up.
CPageSetupDialog::CPageSetupDialog(CWnd* parent) : CDialog(nullptr, parent) {
    const bool ru = russian();
    m_tmpl.caption = ru ? "Параметры страницы" : "Page Setup";
    m_tmpl.cx = 318;
    m_tmpl.cy = 174;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {
        {-1, DlgCtl::GroupBox, ru ? "Бумага" : "Paper", 7, 7, 186, 36},
        {-1, DlgCtl::Static, ru ? "Размер:" : "Size:", 14, 23, 40, 10},
        {IDC_PSD_PAPER, DlgCtl::DropList, "", 58, 20, 128, 80},
        {-1, DlgCtl::GroupBox, ru ? "Ориентация" : "Orientation", 7, 48, 186, 32},
        {IDC_PSD_PORTRAIT, DlgCtl::RadioButton, ru ? "Книжная" : "Portrait", 14, 62, 80, 10,
         WS_GROUP},
        {IDC_PSD_LANDSCAPE, DlgCtl::RadioButton, ru ? "Альбомная" : "Landscape", 100, 62, 86, 10},
        {-1, DlgCtl::GroupBox, ru ? "Поля (мм)" : "Margins (mm)", 7, 85, 186, 56},
        {-1, DlgCtl::Static, ru ? "Левое:" : "Left:", 14, 101, 40, 10},
        {IDC_PSD_LEFT, DlgCtl::Edit, "", 58, 99, 36, 12},
        {-1, DlgCtl::Static, ru ? "Правое:" : "Right:", 102, 101, 44, 10},
        {IDC_PSD_RIGHT, DlgCtl::Edit, "", 150, 99, 36, 12},
        {-1, DlgCtl::Static, ru ? "Верхнее:" : "Top:", 14, 121, 40, 10},
        {IDC_PSD_TOP, DlgCtl::Edit, "", 58, 119, 36, 12},
        {-1, DlgCtl::Static, ru ? "Нижнее:" : "Bottom:", 102, 121, 44, 10},
        {IDC_PSD_BOTTOM, DlgCtl::Edit, "", 150, 119, 36, 12},
        {-1, DlgCtl::GroupBox, ru ? "Образец" : "Sample", 200, 7, 111, 134},
        {IDC_PSD_SAMPLE, DlgCtl::Custom, "", 206, 20, 99, 115},
        {IDOK, DlgCtl::DefButton, ru ? "ОК" : "OK", 200, 152, 52, 14},
        {IDCANCEL, DlgCtl::Button, ru ? "Отмена" : "Cancel", 259, 152, 52, 14},
    };
    SetTemplate(&m_tmpl);
}

CPageSetupDialog::~CPageSetupDialog() = default;

void CPageSetupDialog::SetStartHook(StartHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_startHook = std::move(hook);
}

CSize CPageSetupDialog::GetPaperSize() const {
    return CSize(m_page.paperWidth, m_page.paperHeight);
}

// Either pointer may be null. The minimum margins are reported as zero on all sides.
void CPageSetupDialog::GetMargins(LPRECT margins, LPRECT minMargins) const {
    if (margins) *margins = m_page.margins;
    if (minMargins) *minMargins = RECT{0, 0, 0, 0};
}

// An override returns nonzero to say it has drawn the part itself, which suppresses the default
// margin frame or grey text. The result for the full page is not used.
UINT CPageSetupDialog::OnDrawPage(CDC*, UINT, LPRECT) {
    return 0;
}

// Null before OnInitDialog has attached the sample window and again once its handle is gone.
CWnd* CPageSetupDialog::Sample() const {
    return m_sample && m_sample->GetSafeHwnd() ? m_sample.get() : nullptr;
}

BOOL CPageSetupDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Filling the controls can raise change notifications. If one reached readChoice before the
    // radio buttons are set, neither would be checked and a landscape page would be turned to
    // portrait.
    m_filling = true;
    if (m_page.orientation != DMORIENT_LANDSCAPE) m_page.orientation = DMORIENT_PORTRAIT;
    auto* paper = static_cast<CComboBox*>(GetDlgItem(IDC_PSD_PAPER));
    // Ordered sides make the match independent of orientation: 29700 x 21000 is still found as A4.
    const int shortSide = std::min(m_page.paperWidth, m_page.paperHeight);
    const int longSide = std::max(m_page.paperWidth, m_page.paperHeight);
    int chosen = -1;
    for (const Paper& p : kPapers) {
        const int i = paper->AddString(paperName(p.name, p.width, p.height).c_str());
        paper->SetItemData(i, static_cast<DWORD_PTR>(p.code));
        // Code or size is enough, and the first row that fits wins. A page with the Letter code
        // but A4 measures selects A4, which stands earlier in the table.
        if (p.code == m_page.paperCode || (p.width == shortSide && p.height == longSide))
            if (chosen < 0) chosen = i;
    }
    if (chosen < 0 && shortSide > 0) {
        // A paper of the printer's own: kept as it is.
        chosen = paper->AddString(
            paperName(russian() ? "Другой" : "Other", shortSide, longSide).c_str());
        paper->SetItemData(chosen, 0);
    }
    // With no match and no size to keep, the first paper is selected, and the readChoice below
    // then fills in its measures.
    paper->SetCurSel(chosen < 0 ? 0 : chosen);
    CheckRadioButton(
        IDC_PSD_PORTRAIT, IDC_PSD_LANDSCAPE,
        m_page.orientation == DMORIENT_LANDSCAPE ? IDC_PSD_LANDSCAPE : IDC_PSD_PORTRAIT);
    m_sample = std::make_unique<SampleWnd>(this);
    m_sample->SubclassDlgItem(IDC_PSD_SAMPLE, this);
    showMargins();
    m_filling = false;
    // Notifications were ignored while filling, so the state is read once here to bring m_page in
    // line with the controls.
    readChoice();
    // Comes last, so the hook gets a dialog that is fully filled in.
    if (StartHook hook = startHook()) hook(*this);
    return TRUE;
}

void CPageSetupDialog::showMargins() {
    const std::pair<int, LONG> values[4] = {{IDC_PSD_LEFT, m_page.margins.left},
                                            {IDC_PSD_TOP, m_page.margins.top},
                                            {IDC_PSD_RIGHT, m_page.margins.right},
                                            {IDC_PSD_BOTTOM, m_page.margins.bottom}};
    for (const auto& [id, v] : values) SetDlgItemText(id, millimetres(v).c_str());
}

// Item data that is in no row, such as the 0 of the "Other" entry, leaves the present sides in
// place. The sides are sorted and then laid out anew, so repeated calls don't swap them: A4 in
// landscape gives 29700 x 21000 each time. Margins stay with their named side when the orientation
// changes.
void CPageSetupDialog::readChoice() {
    auto* paper = static_cast<CComboBox*>(GetDlgItem(IDC_PSD_PAPER));
    int shortSide = std::min(m_page.paperWidth, m_page.paperHeight);
    int longSide = std::max(m_page.paperWidth, m_page.paperHeight);
    int code = m_page.paperCode;
    if (paper && paper->GetCurSel() >= 0) {
        code = static_cast<int>(paper->GetItemData(paper->GetCurSel()));
        for (const Paper& p : kPapers)
            if (p.code == code) {
                shortSide = p.width;
                longSide = p.height;
            }
    }
    m_page.paperCode = code;
    m_page.orientation = IsDlgButtonChecked(IDC_PSD_LANDSCAPE) == BST_CHECKED ? DMORIENT_LANDSCAPE
                                                                              : DMORIENT_PORTRAIT;
    const bool land = m_page.orientation == DMORIENT_LANDSCAPE;
    m_page.paperWidth = land ? longSide : shortSide;
    m_page.paperHeight = land ? shortSide : longSide;
    LONG* fields[4] = {&m_page.margins.left, &m_page.margins.top, &m_page.margins.right,
                       &m_page.margins.bottom};
    const int ids[4] = {IDC_PSD_LEFT, IDC_PSD_TOP, IDC_PSD_RIGHT, IDC_PSD_BOTTOM};
    for (int i = 0; i < 4; ++i) {
        CString text;
        GetDlgItemText(ids[i], text);
        LONG v = 0;
        // Text that is no number, such as a field emptied while typing, keeps the last good value.
        if (parseMillimetres(text.GetString(), v)) *fields[i] = v;
    }
    // No erasing is needed, because paintSample fills the whole client area.
    if (CWnd* s = Sample()) s->Invalidate(FALSE);
}

BOOL CPageSetupDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const bool change =
        (id == IDC_PSD_PAPER && code == CBN_SELCHANGE) ||
        ((id == IDC_PSD_PORTRAIT || id == IDC_PSD_LANDSCAPE) && code == BN_CLICKED) ||
        ((id == IDC_PSD_LEFT || id == IDC_PSD_TOP || id == IDC_PSD_RIGHT || id == IDC_PSD_BOTTOM) &&
         code == EN_CHANGE);
    if (change) {
        // Ignored while filling, yet still reported as handled, so the base class doesn't see
        // these notifications.
        if (!m_filling) readChoice();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPageSetupDialog::OnOK() {
    readChoice();
    const RECT& m = m_page.margins;
    // Equality is refused too: 10500 left and 10500 right on 21000 wide A4 would leave no room to
    // print. Returning without the base call keeps the dialog open.
    if (m.left + m.right >= m_page.paperWidth || m.top + m.bottom >= m_page.paperHeight) {
        ::MessageBox(m_hWnd,
                     russian() ? "Поля перекрываются или выходят за край бумаги. "
                                 "Введите другие поля."
                               : "The margins overlap or lie off the paper. Enter "
                                 "other margins.",
                     m_tmpl.caption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDialog::OnOK();
}

CRect CPageSetupDialog::SamplePaperRect() const {
    CWnd* s = Sample();
    if (!s || m_page.paperWidth <= 0 || m_page.paperHeight <= 0) return CRect(0, 0, 0, 0);
    CRect client;
    s->GetClientRect(&client);
    // The smaller scale wins so that both sides fit. A 121 x 200 client gives min(105/21000,
    // 184/29700) = 0.005 pixels per unit, so portrait A4 comes out at about 105 x 148, centred.
    const double room = std::min((client.Width() - 2.0 * kSampleBorder) / m_page.paperWidth,
                                 (client.Height() - 2.0 * kSampleBorder) / m_page.paperHeight);
    if (room <= 0) return CRect(0, 0, 0, 0);
    const int w = static_cast<int>(m_page.paperWidth * room);
    const int h = static_cast<int>(m_page.paperHeight * room);
    const int x = (client.Width() - w) / 2, y = (client.Height() - h) / 2;
    return CRect(x, y, x + w, y + h);
}

CRect CPageSetupDialog::SampleMarginRect() const {
    const CRect paper = SamplePaperRect();
    if (paper.IsRectEmpty()) return paper;
    // The scale is taken from the paper as drawn, after rounding. At 148 pixels for 29700, a
    // margin of 2000 becomes 10 pixels. The empty check above also rules out division by zero.
    const double k = static_cast<double>(paper.Height()) / m_page.paperHeight;
    const auto px = [k](LONG v) { return static_cast<int>(std::lround(v * k)); };
    CRect r(paper.left + px(m_page.margins.left), paper.top + px(m_page.margins.top),
            paper.right - px(m_page.margins.right), paper.bottom - px(m_page.margins.bottom));
    // Overlapping margins can occur while the user types; the rectangle then shrinks to nothing
    // instead of turning inside out.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void CPageSetupDialog::paintSample(CDC& dc) {
    CRect client;
    m_sample->GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    const CRect paper = SamplePaperRect();
    if (paper.IsRectEmpty()) return;
    // The shadow goes first, 3 pixels down and right, so that the white sheet covers all but its
    // edge.
    dc.FillSolidRect(paper.left + 3, paper.top + 3, paper.Width(), paper.Height(),
                     RGB(128, 128, 128));
    dc.FillSolidRect(&paper, RGB(255, 255, 255));
    // The parts, drawn from the paper's corner.
    const int saved = dc.SaveDC();
    // OnDrawPage gets rectangles measured from the sheet's corner, so the origin moves there until
    // the state is restored.
    dc.SetViewportOrg(paper.left, paper.top);
    CRect full(0, 0, paper.Width(), paper.Height());
    OnDrawPage(&dc, WM_PSD_FULLPAGERECT, &full);
    // Set again after each callback, because an override may change the mapping mode while the
    // drawing here counts in pixels.
    dc.SetMapMode(MM_TEXT);
    CRect margin = SampleMarginRect();
    margin.OffsetRect(-paper.left, -paper.top);
    // A copy is passed, as the callback may alter the rectangle and margin is needed again below.
    CRect part = margin;
    if (!OnDrawPage(&dc, WM_PSD_MARGINRECT, &part)) {
        dc.SetMapMode(MM_TEXT);
        CPen dots(PS_DOT, 1, RGB(128, 128, 128));
        CPen* oldPen = dc.SelectObject(&dots);
        CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(margin.left, margin.top, margin.right, margin.bottom);
        // The pen must leave the DC before dots is destroyed; a stock object stands in when there
        // was no former one.
        oldBrush ? dc.SelectObject(oldBrush) : dc.SelectStockObject(WHITE_BRUSH);
        oldPen ? dc.SelectObject(oldPen) : dc.SelectStockObject(BLACK_PEN);
    }
    dc.SetMapMode(MM_TEXT);
    part = margin;
    if (!OnDrawPage(&dc, WM_PSD_GREEKTEXTRECT, &part)) {
        dc.SetMapMode(MM_TEXT);
        // Lines of grey text, the last of each paragraph short.
        int line = 0;
        // Bars are 2 pixels high and 5 apart. Margins from 10 to 40 give y = 13, 18, 23, 28 and
        // 33. Each sixth bar is half as long: 40 instead of 80 for a width of 84.
        for (int y = margin.top + 3; y + 2 <= margin.bottom - 2; y += 5, ++line) {
            const int width = line % 6 == 5 ? (margin.Width() - 4) / 2 : margin.Width() - 4;
            if (width > 0) dc.FillSolidRect(margin.left + 2, y, width, 2, RGB(160, 160, 160));
        }
    }
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    dc.RestoreDC(saved);
    CBrush frame(RGB(0, 0, 0));
    // Drawn last and in window coordinates, so the border stays visible over whatever the
    // callbacks painted.
    dc.FrameRect(&paper, &frame);
}
