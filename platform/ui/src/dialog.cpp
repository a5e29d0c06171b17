/*
 * Builds dialogs, property pages and tabbed sheets from templates as Qt widgets and drives them
 * with window messages. buildWindow scales a template by the font, binds the widget and fills it
 * with controls the dialog owns; WM_INITDIALOG then loads the fields through UpdateData. Button
 * clicks arrive as WM_COMMAND in OnCommand, whose handlers end in EndDialog, and DoModal returns
 * the result after it destroys the window. A sheet follows the same course but borrows its pages
 * from the caller and builds each page's window when it is first activated.
 */
#include "plat/ui/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "internal.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "window_widgets.h"

namespace plat::ui {

// QDialog calls this on Escape, and event() on the close box. The base is not called, so nothing
// closes here: the owner gets the same command as from a click on Cancel and ends the dialog
// itself.
void DialogWidget::reject() {
    if (CWnd* w = WindowState::of(this))
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

bool DialogWidget::event(QEvent* e) {
    if (e->type() == QEvent::Close) {  // the close box is Cancel
        // Ignored so that Qt leaves the dialog open when the owner declines to cancel.
        e->ignore();
        reject();
        return true;
    }
    // Keys skip forwardEvent so that QDialog's own Enter and Escape handling works; Escape comes
    // back through reject().
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) return QDialog::event(e);
    return forwardEvent(this, e) || QDialog::event(e);
}

namespace {
// Creates the control of one table entry at pixel rectangle r.
std::unique_ptr<CWnd> makeControl(const DlgItem& it, const RECT& r, CWnd* parent, int radioGroup) {
    // Both bits are added to every entry, whether or not the template sets them.
    const DWORD style = it.style | WS_CHILD | WS_VISIBLE;
    const UINT id = static_cast<UINT>(it.id);
    switch (it.kind) {
        case DlgCtl::Static:
        case DlgCtl::Frame: {
            auto c = std::make_unique<CStatic>();
            c->Create(it.kind == DlgCtl::Frame ? "" : it.caption, style, r, parent, id);
            return c;
        }
        case DlgCtl::GroupBox:
        case DlgCtl::Button:
        case DlgCtl::DefButton:
        case DlgCtl::CheckBox:
        case DlgCtl::RadioButton: {
            static constexpr std::pair<DlgCtl, CButton::Kind> kinds[] = {
                {DlgCtl::GroupBox, CButton::Group},
                {DlgCtl::Button, CButton::Push},
                {DlgCtl::DefButton, CButton::DefPush},
                {DlgCtl::CheckBox, CButton::Check},
                {DlgCtl::RadioButton, CButton::Radio}};
            // The five cases above match the five rows, so this default would show only for a case
            // added without its row.
            CButton::Kind kind = CButton::Push;
            for (auto [k, b] : kinds)
                if (k == it.kind) kind = b;
            auto c = std::make_unique<CButton>();
            c->CreateKind(kind, it.caption, style, r, parent, id);
            // DDX_Radio finds the buttons of one group by this number.
            if (kind == CButton::Radio) c->GetWidget()->setProperty("darurRadioGroup", radioGroup);
            return c;
        }
        case DlgCtl::Edit: {
            // A template's edit has a border, as a resource script's EDITTEXT.
            auto c = std::make_unique<CEdit>();
            c->Create(style | WS_BORDER, r, parent, id);
            if (it.caption && *it.caption) c->SetWindowText(it.caption);
            return c;
        }
        case DlgCtl::ListBox: {
            auto c = std::make_unique<CListBox>();
            c->Create(style, r, parent, id);
            return c;
        }
        case DlgCtl::ComboBox:
        case DlgCtl::DropList: {
            auto c = std::make_unique<CComboBox>();
            c->Create(style, r, parent, id, it.kind == DlgCtl::DropList);
            return c;
        }
        case DlgCtl::ListCtrl: {
            auto c = std::make_unique<CListCtrl>();
            c->Create(style, r, parent, id);
            return c;
        }
        case DlgCtl::TreeCtrl: {
            auto c = std::make_unique<CTreeCtrl>();
            c->Create(style, r, parent, id);
            return c;
        }
        case DlgCtl::TabCtrl: {
            auto c = std::make_unique<CTabCtrl>();
            c->Create(style, r, parent, id);
            return c;
        }
        case DlgCtl::Spin: {
            auto c = std::make_unique<CSpinButtonCtrl>();
            c->Create(style, r, parent, id);
            return c;
        }
        case DlgCtl::Slider: {
            auto c = std::make_unique<CSliderCtrl>();
            c->Create(style, r, parent, id);
            return c;
        }
        case DlgCtl::Progress: {
            auto c = std::make_unique<CProgressCtrl>();
            c->Create(style, r, parent, id);
            return c;
        }
        case DlgCtl::Custom: {
            auto c = std::make_unique<CWnd>();
            c->Create("Custom", it.caption, style, r, parent, id);
            return c;
        }
    }
    // Reached for a kind that no case names; buildWindow then skips the entry.
    return nullptr;
}

// Dialog units: a quarter of the average character width, an eighth of the line height.
struct Units {
    int baseX, baseY;
    // Divisions cut towards zero. With baseX 6 and baseY 13, a rectangle of 40 by 14 units at the
    // origin becomes 60 by 22 pixels (14 * 13 / 8 is 22.75).
    RECT map(const RECT& r) const {
        return RECT{r.left * baseX / 4, r.top * baseY / 8, r.right * baseX / 4,
                    r.bottom * baseY / 8};
    }
};

Units unitsOf(const QFont& font) {
    const QFontMetrics fm(font);
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The sample has 52 letters, so its width over 26 is twice the average, and adding 1 before
    // halving rounds: 340 pixels give 13, then 14 / 2 = 7. The lower bound of 1 keeps
    // TextDialogUnits from dividing by zero.
    return Units{std::max(1, (fm.horizontalAdvance(sample) / 26 + 1) / 2),
                 std::max(1, fm.height())};
}
}  // namespace

// Works from the window's present font, or the application's when there is no window.
// CDialog::MapDialogRect instead uses the units kept when the dialog was built.
RECT MapDialogUnits(const CWnd* window, const RECT& units) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    return unitsOf(w ? w->font() : QApplication::font()).map(units);
}

int TextDialogUnits(const CWnd* window, const char* text) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    const QFont font = w ? w->font() : QApplication::font();
    const int px = QFontMetrics(font).horizontalAdvance(toQ(text));
    const int baseX = unitsOf(font).baseX;
    // Rounds up so that the text fits once mapped back. With baseX 7, 50 pixels give 206 / 7 = 29
    // units, which map to 50 pixels; 28 units would map to 49.
    return (px * 4 + baseX - 1) / baseX;
}
}  // namespace plat::ui

using plat::ui::WindowState;

CDialog::CDialog() = default;

CDialog::CDialog(const DlgTemplate* tmpl, CWnd* parent) : m_template(tmpl), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    // The window is taken down while the control objects built for it still exist; they are freed
    // after it.
    WindowState::destroy(this, false);
    m_ownControls.clear();
}

// Creates the window and its controls but neither shows it nor sends WM_INITDIALOG: both are left
// to the caller. Fails without a template, without an application, or while a window already
// exists.
BOOL CDialog::buildWindow(CWnd* parent, bool modal) {
    if (!m_template || m_hWnd || !plat::ui::EnsureApplication()) return FALSE;
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        const DlgTemplate& t = *m_template;
        QWidget* pw = parent ? parent->GetWidget() : nullptr;
        // Pages and child dialogs sit inside their parent; other dialogs are windows.
        const bool embedded = m_asPage || (!modal && pw && (t.style & WS_CHILD));
        QWidget* w = embedded ? static_cast<QWidget*>(new plat::ui::PlainWidget(pw))
                              : static_cast<QWidget*>(new plat::ui::DialogWidget(pw));
        QFont font = QApplication::font();
        if (t.fontName) font.setFamily(QString::fromUtf8(t.fontName));
        if (t.fontPoints > 0) font.setPointSize(t.fontPoints);
        w->setFont(font);
        // A template in pixels gets the units 4 and 8, which cancel the divisors in map() and
        // leave its numbers unchanged.
        const plat::ui::Units u = t.pixels ? plat::ui::Units{4, 8} : plat::ui::unitsOf(font);
        // Kept for MapDialogRect, so that later rectangles scale as the template did.
        m_units[0] = u.baseX;
        m_units[1] = u.baseY;
        const RECT size = u.map(RECT{0, 0, t.cx, t.cy});
        // A page gets only a least size, so the sheet's layout can stretch it; a dialog without a
        // sizing border is fixed.
        if (m_asPage)
            w->setMinimumSize(size.right, size.bottom);
        else if (embedded)
            w->resize(size.right, size.bottom);
        else if (t.style & WS_THICKFRAME)
            w->resize(size.right, size.bottom);  // a sizing border: the user may resize it
        else
            w->setFixedSize(size.right, size.bottom);
        w->setWindowTitle(plat::ui::toQ(t.caption));
        // An embedded window is a PlainWidget, so the cast gives null and modality is left alone.
        if (auto* d = qobject_cast<QDialog*>(w)) d->setModal(modal);
        setClassName(m_asPage ? "PropertyPage" : "#32770");
        // WS_VISIBLE is held back because the controls do not exist yet. Create shows the window
        // after WM_INITDIALOG if the template asks for it, and DoModal shows it through exec().
        bindWidget(w, parent, 0, t.style & ~WS_VISIBLE);
        int group = 0;
        for (const DlgItem& item : t.items) {
            // A radio button with WS_GROUP starts a new group. Four radio buttons of which the
            // first and third have the style get 1, 1, 2, 2; those before the first such button
            // share 0.
            if (item.kind == DlgCtl::RadioButton && (item.style & WS_GROUP)) ++group;
            // Both corners are mapped, not the size, so controls that touch in the template share
            // an edge in pixels despite the rounding.
            const RECT r = u.map(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
            if (auto c = plat::ui::makeControl(item, r, this, group))
                m_ownControls.push_back(std::move(c));
        }
        ok = TRUE;
    });
    return ok;
}

// Returns the value given to EndDialog, or -1 when the window cannot be built or goes away without
// that call. Blocks until then, and the window is gone on return, so handlers must have saved the
// fields before.
INT_PTR CDialog::DoModal() {
    m_nModalResult = -1;
    m_ended = false;
    if (!buildWindow(m_pParentWnd, true)) return -1;
    auto* d = qobject_cast<QDialog*>(GetWidget());
    SendMessage(WM_INITDIALOG, 0, 0);
    // A WM_INITDIALOG handler may already have ended the dialog or destroyed its window. done()
    // before exec() would not stop the loop from starting, hence the m_ended test.
    if (!m_ended && d && m_hWnd) d->exec();
    // Copied before the teardown, during which handlers can still run.
    const INT_PTR r = m_nModalResult;
    DestroyWindow();
    plat::ui::ProcessEvents();
    return r;
}

BOOL CDialog::Create(CWnd* parent) {
    // A null parent keeps the one given earlier, for instance to the constructor.
    if (parent) m_pParentWnd = parent;
    m_ended = false;
    if (!buildWindow(m_pParentWnd, false)) return FALSE;
    SendMessage(WM_INITDIALOG, 0, 0);
    if (m_template->style & WS_VISIBLE) ShowWindow(SW_SHOW);
    // The WM_INITDIALOG handler may have destroyed the window, so the handle is tested again.
    return m_hWnd != nullptr;
}

BOOL CDialog::Create(const DlgTemplate* tmpl, CWnd* parent) {
    m_template = tmpl;
    return Create(parent);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler registered for the message takes precedence; without one the virtual OnInitDialog
    // runs.
    if (message == WM_INITDIALOG && !hasHandler(message)) return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnInitDialog() {
    // This first exchange also attaches the members named in DDX_Control, so an override must call
    // it before it uses them.
    return UpdateData(FALSE);
}
void CDialog::OnOK() {
    // The fields are saved while the controls still exist; DoModal destroys them after the loop
    // ends.
    if (UpdateData(TRUE)) EndDialog(IDOK);
}
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}
void CDialog::DoDataExchange(CDataExchange*) {}

// Records the result for DoModal and ends its loop through done(). A modeless dialog is hidden by
// that call, not destroyed here; an embedded one has no QDialog, so only the result is kept.
void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_ended = true;
    plat::ui::RunOnUiThread([&] {
        if (auto* d = qobject_cast<QDialog*>(GetWidget())) d->done(result);
    });
}

// TRUE copies from the controls to the variables, FALSE the other way. Both directions run the
// same DoDataExchange, so one list of DDX calls serves loading and saving.
BOOL CDialog::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::MapDialogRect(LPRECT r) const {
    if (r) *r = plat::ui::Units{m_units[0], m_units[1]}.map(*r);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) control->SetFocus();
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // DialogWidget::reject() packs this same pair with IDCANCEL, so Escape and the close box reach
    // OnCancel even when the template has no Cancel button.
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CDialog::DestroyWindow() {
    return CWnd::DestroyWindow();
}

// Data exchange.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // The exchange runs at every UpdateData, and the handle test makes the attachment happen once.
    if (!control.m_hWnd) control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (dx->m_bSaveAndValidate)
        dx->m_pDlgWnd->GetDlgItemText(id, value);
    else
        dx->m_pDlgWnd->SetDlgItemText(id, value);
}

namespace {
template <typename T>
void ddxNumber(CDataExchange* dx, int id, T& value, const char* format) {
    if (!dx->m_bSaveAndValidate) {
        CString s;
        s.Format(format, value);
        dx->m_pDlgWnd->SetDlgItemText(id, s);
        return;
    }
    CString s;
    dx->m_pDlgWnd->GetDlgItemText(id, s);
    // Blanks after the number would fail the end test below.
    s.Trim();
    char* end = nullptr;
    if constexpr (std::is_floating_point_v<T>) {
        const double v = std::strtod(s, &end);
        if (end != s.GetString() && *end == '\0') value = v;
    } else {
        const long long v = std::strtoll(s, &end, 10);
        // The first test turns away empty text, the second trailing characters: "42" is stored,
        // while "" and "12px" are not.
        if (end != s.GetString() && *end == '\0') value = static_cast<T>(v);
    }
}
}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) {
    ddxNumber(dx, id, value, "%d");
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    ddxNumber(dx, id, value, "%u");
}
void DDX_Text(CDataExchange* dx, int id, double& value) {
    ddxNumber(dx, id, value, "%g");
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(dx->m_pDlgWnd->IsDlgButtonChecked(id));
    else
        dx->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
}

// Exchanges the 0-based position of the checked button within the group of the radio button id.
// The count follows the parent's child list, so with the second of three checked the value is 1.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    CWnd* first = dx->m_pDlgWnd->GetDlgItem(id);
    QWidget* fw = plat::ui::widgetOf(first);
    if (!fw) return;
    const QVariant group = fw->property("darurRadioGroup");
    QList<QAbstractButton*> radios;
    for (QAbstractButton* b :
         fw->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->property("darurRadioGroup") == group) radios.push_back(b);
    if (dx->m_bSaveAndValidate) {
        // Stays -1 when no button of the group is checked.
        value = -1;
        for (int i = 0; i < radios.size(); ++i)
            if (radios[i]->isChecked()) value = i;
    } else {
        for (int i = 0; i < radios.size(); ++i) radios[i]->setChecked(i == value);
    }
}

// Property pages and sheets.
CPropertyPage::CPropertyPage() {
    // Makes buildWindow use a plain widget inside the sheet's tab instead of a dialog window.
    m_asPage = true;
}

CPropertyPage::CPropertyPage(const DlgTemplate* tmpl, const char* caption)
    : CDialog(tmpl, nullptr), m_caption(caption) {
    m_asPage = true;
}

BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}
BOOL CPropertyPage::OnKillActive() {
    // The sheet calls this before it leaves the page or applies; FALSE from an override keeps the
    // user on the page.
    return UpdateData(TRUE);
}
// FALSE from an override stops the sheet's Apply, and with it the closing by OK.
BOOL CPropertyPage::OnApply() {
    OnOK();
    SetModified(FALSE);
    return TRUE;
}
void CPropertyPage::OnReset() {}
// Replaces CDialog::OnOK, which would end the dialog: a page is closed by its sheet.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {
    OnReset();
}

void CPropertyPage::SetModified(BOOL changed) {
    // Set before anyModified() reads it, so Apply goes grey when the last modified page is cleared
    // but stays enabled while another page has changes.
    m_modified = changed;
    if (m_sheet)
        if (CWnd* apply = m_sheet->GetDlgItem(ID_APPLY_NOW))
            apply->EnableWindow(changed || m_sheet->anyModified());
}

CString CPropertyPage::GetCaption() const {
    if (!m_caption.IsEmpty()) return m_caption;
    return m_template && m_template->caption ? CString(m_template->caption) : CString();
}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_caption(caption), m_pParentWnd(parent), m_active(static_cast<int>(selectPage)) {}

CPropertySheet::~CPropertySheet() {
    WindowState::destroy(this, false);
    // The pages belong to the caller and must still exist here. Clearing the pointer keeps a page
    // that lives on from reaching the sheet in SetModified.
    for (CPropertyPage* p : m_pages) p->m_sheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    page->m_sheet = this;
    m_pages.push_back(page);
    // Before the sheet is built the page just waits in m_pages, and build() adds its tab. Tabs and
    // m_pages keep the same order, since one index serves both.
    if (tabWidget()) addTab(page);
}

void CPropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    CPropertyPage* p = m_pages[static_cast<size_t>(index)];
    if (auto* tabs = tabWidget()) {
        // Removing the current tab selects another, and that signal would run SetActivePage while
        // m_pages still holds the removed page.
        const QSignalBlocker block(tabs);
        tabs->removeTab(index);
    }
    p->DestroyWindow();
    p->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    // With three pages and the last one active, removing it moves 2 to 1; removing the only page
    // leaves -1, for which GetActivePage gives null.
    if (m_active >= GetPageCount()) m_active = GetPageCount() - 1;
}

int CPropertySheet::GetPageCount() const {
    return static_cast<int>(m_pages.size());
}
CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}
CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(m_active);
}
int CPropertySheet::GetActiveIndex() const {
    return m_active;
}
int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == page) return i;
    return -1;
}

bool CPropertySheet::anyModified() const {
    for (CPropertyPage* p : m_pages)
        if (p->IsModified()) return true;
    return false;
}

// Null until build() has run, which other methods use to tell whether the sheet has a window.
QTabWidget* CPropertySheet::tabWidget() const {
    QWidget* w = GetWidget();
    return w ? w->findChild<QTabWidget*>() : nullptr;
}

void CPropertySheet::addTab(CPropertyPage* page) {
    QTabWidget* tabs = tabWidget();
    auto* holder = new QWidget;
    holder->setLayout(new QVBoxLayout);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    // The first tab added becomes current at once; unblocked, that signal could activate a page
    // too early.
    const QSignalBlocker block(tabs);
    tabs->addTab(holder, plat::ui::toQ(page->GetCaption()));
}

// Creates the page's window on its first activation.
bool CPropertySheet::activate(int index) {
    CPropertyPage* page = GetPage(index);
    QTabWidget* tabs = tabWidget();
    if (!page || !tabs) return false;
    if (!page->m_hWnd) {
        QWidget* holder = tabs->widget(index);
        // buildWindow takes a CWnd as parent, so a temporary one borrows the holder. It is
        // detached before it goes out of scope, and the holder stays with the tab widget.
        CWnd holderWnd;
        holderWnd.Attach(holder);
        const bool built = page->buildWindow(&holderWnd, false);
        holderWnd.Detach();
        if (!built) return false;
        holder->layout()->addWidget(page->GetWidget());
        page->GetWidget()->show();
        page->SendMessage(WM_INITDIALOG, 0, 0);
    }
    // A page may refuse to be shown; m_active then still names the previous page.
    if (!page->OnSetActive()) return false;
    m_active = index;
    // Without the block, setCurrentIndex would re-enter SetActivePage through the handler
    // connected in build().
    const QSignalBlocker block(tabs);
    tabs->setCurrentIndex(index);
    // The tab widget leaves the first page's holder hidden when the page is built before the
    // sheet shows; the current page is shown whatever the order.
    if (QWidget* holder = tabs->widget(index)) holder->setVisible(true);
    return true;
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return FALSE;
    // Before the sheet is built only the index is kept; build() activates that page later.
    if (!tabWidget()) {
        m_active = index;
        return TRUE;
    }
    // The page being left may refuse, which cancels the switch. A page that never had a window has
    // no fields to save and is not asked.
    if (CPropertyPage* cur = GetActivePage();
        cur && cur->m_hWnd && index != m_active && !cur->OnKillActive())
        return FALSE;
    return activate(index) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) {
    // A page not in the sheet gives -1, which the index overload rejects.
    return SetActivePage(GetPageIndex(page));
}

void CPropertySheet::SetTitle(const char* title) {
    m_caption = title;
    SetWindowText(title);
}

BOOL CPropertySheet::build(CWnd* parent, bool modal) {
    if (m_hWnd || !plat::ui::EnsureApplication()) return FALSE;
    plat::ui::RunOnUiThread([&] {
        auto* d = new plat::ui::DialogWidget(parent ? parent->GetWidget() : nullptr);
        d->setModal(modal);
        d->setWindowTitle(plat::ui::toQ(m_caption));
        auto* layout = new QVBoxLayout(d);
        auto* tabs = new QTabWidget(d);
        layout->addWidget(tabs);
        auto* row = new QHBoxLayout;
        row->addStretch();
        layout->addLayout(row);
        setClassName("#32770");
        bindWidget(d, parent, 0, WS_POPUP | WS_CAPTION | WS_SYSMENU);
        struct B {
            int id;
            const char* text;
        };
        for (B b : {B{IDOK, "OK"}, B{IDCANCEL, "Cancel"}, B{ID_APPLY_NOW, "&Apply"}}) {
            auto* btn = std::make_unique<CButton>().release();
            // The list owns the button from here on; btn stays usable as a plain pointer.
            m_buttons.emplace_back(btn);
            btn->CreateKind(b.id == IDOK ? CButton::DefPush : CButton::Push, b.text,
                            WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 24}, this,
                            static_cast<UINT>(b.id));
            row->addWidget(btn->GetWidget());
        }
        // Grey until a page calls SetModified(TRUE).
        if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
        for (CPropertyPage* p : m_pages) addTab(p);
        // Qt has already switched tabs when this signal comes, so a refusal must put the old tab
        // back, with signals blocked to keep the handler from running again.
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, tabs](int index) {
            const int old = m_active;
            if (!SetActivePage(index)) {
                const QSignalBlocker block(tabs);
                tabs->setCurrentIndex(old);
            }
        });
    });
    // Sent before the starting page is activated below, so a handler can still add pages or change
    // the selection.
    SendMessage(WM_INITDIALOG, 0, 0);
    // An index past the end is clamped: 5 with three pages gives 2. If that page refuses, the
    // first is tried; with no pages nothing more is done.
    if (!activate(std::clamp(m_active, 0, std::max(0, GetPageCount() - 1))) && GetPageCount() > 0)
        activate(0);
    return TRUE;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG && !hasHandler(message)) return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CPropertySheet::OnInitDialog() {
    return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
    m_result = -1;
    if (!build(m_pParentWnd, true)) return -1;
    // A result already set while the sheet was built means EndDialog has run, so the loop is not
    // entered.
    if (auto* d = qobject_cast<QDialog*>(GetWidget()); d && m_result < 0) d->exec();
    const INT_PTR r = m_result;
    // The page windows lie inside the sheet's, so they go first. The page objects stay, and the
    // caller can read their values afterwards.
    for (CPropertyPage* p : m_pages) p->DestroyWindow();
    DestroyWindow();
    // The next build() creates its own buttons, so the old ones must not pile up in the list.
    m_buttons.clear();
    plat::ui::ProcessEvents();
    return r;
}

BOOL CPropertySheet::Create(CWnd* parent) {
    if (parent) m_pParentWnd = parent;
    if (!build(m_pParentWnd, false)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPropertySheet::Apply() {
    // The current page saves its fields first; the others did so when they were left.
    if (CPropertyPage* cur = GetActivePage(); cur && cur->m_hWnd && !cur->OnKillActive())
        return FALSE;
    // Pages never opened have nothing to apply. A refusal stops the loop, but the pages before it
    // have already been applied.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd && !p->OnApply()) return FALSE;
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
    return TRUE;
}

void CPropertySheet::EndDialog(int result) {
    m_result = result;
    plat::ui::RunOnUiThread([&] {
        if (auto* d = qobject_cast<QDialog*>(GetWidget())) d->done(result);
    });
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED) return CWnd::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
        case IDOK:
            // A page that refuses keeps the sheet open.
            if (Apply()) EndDialog(IDOK);
            return TRUE;
        case IDCANCEL:
            // Each opened page gets the chance to undo through OnReset before the sheet ends.
            for (CPropertyPage* p : m_pages)
                if (p->m_hWnd) p->OnCancel();
            EndDialog(IDCANCEL);
            return TRUE;
        case ID_APPLY_NOW:
            Apply();
            return TRUE;
        default:
            return CWnd::OnCommand(wParam, lParam);
    }
}
