/*
 * Builds a main window with menus, toolbars, a status bar and popup menus on top of Qt, and turns
 * clicks into WM_COMMAND messages for the frame's WindowProc. Each command action carries its id
 * as a decimal object name, and that name is how menus, toolbars and state updates find one
 * another. CreateFrame must succeed first, since most methods do nothing without the frame widget.
 * UpdateCommandStates asks OnUpdateCmdUI about each id, applies the answers to the actions and
 * stores them for the IsCommand queries. Widget work goes through RunOnUiThread.
 */
#include "plat/ui/frame.h"

#include <QAction>
#include <QFontMetrics>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <mutex>

#include "internal.h"
#include "plat/ui/app.h"
#include "plat/ui/dc.h"
#include "window_widgets.h"

namespace plat::ui {
namespace {

// Guards g_popupHook. Callers copy the hook under the lock and run the copy after releasing it.
std::mutex g_hookMutex;
PopupMenuHook g_popupHook;

// Property that marks separators added by InsertSeparatorBefore, so that RemoveInsertedSeparators
// can tell them from the menu's own.
const char* kInsertedSeparator = "darurInserted";

// The frame window: key presses and the close box go to the frame's WindowProc; the rest is
// the main window's own.
class FrameWidget : public QMainWindow {
public:
    // Closing must not delete the widget: Impl and the bound window still point at it.
    FrameWidget() { setAttribute(Qt::WA_DeleteOnClose, false); }

protected:
    // A forwarded event that is reported as handled stops here, so a close the frame's window
    // handles never reaches QMainWindow. Everything else takes the normal Qt path.
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Close:
                if (forwardEvent(this, e)) return true;
                break;
            // Only spontaneous resizes send WM_SIZING; a setGeometry call from the program does
            // not. The result is ignored, and QMainWindow still gets the event to lay out its
            // parts.
            case QEvent::Resize:
                // A size the window manager gave: the user drags the border.
                if (e->spontaneous())
                    if (CWnd* w = WindowState::of(this)) w->WindowProc(WM_SIZING, 0, 0);
                break;
            default:
                break;
        }
        return QMainWindow::event(e);
    }
};

// A status pane: its width when there is room, narrower (its text cut) when the window is.
class PaneLabel : public QLabel {
public:
    explicit PaneLabel(QWidget* parent) : QLabel(parent) {}
    int width = 0;
    bool last = false;
    // The last pane asks for no width of its own, because its stretch factor gives it what is left
    // over.
    QSize sizeHint() const override { return QSize(last ? 0 : width, QLabel::sizeHint().height()); }
    // A zero minimum lets the status bar squeeze panes instead of stopping the window from
    // shrinking.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
};

// Reads the id back from the object name. Null actions, separators, submenu headers and names that
// are not numbers all give 0, so 0 serves as "no command" throughout.
UINT idOf(const QAction* a) {
    bool ok = false;
    const UINT id = a ? a->objectName().toUInt(&ok) : 0;
    return ok ? id : 0;
}

}  // namespace
}  // namespace plat::ui

using plat::ui::fromQ;
using plat::ui::toQ;

struct CFrameWndEx::Impl {
    // Null before CreateFrame and again when WM_CREATE refuses the window.
    plat::ui::FrameWidget* frame = nullptr;
    std::map<UINT, QToolBar*> toolbars;
    // After SetStatusPanes this has the same length as widths, one label per entry.
    std::vector<plat::ui::PaneLabel*> panes;
    std::vector<int> widths;
    // Answers of UpdateCommandStates by command id. The query methods read these maps and do not
    // ask OnUpdateCmdUI again.
    std::map<UINT, bool> enabled;
    std::map<UINT, bool> checked;
    std::map<UINT, std::string> reasons;
    // Attached to the frame's QStatusBar, which it does not own; detach it before the frame widget
    // is deleted.
    CWnd statusWnd;
    CWnd* client = nullptr;
};

namespace {

void fillMenu(CFrameWndEx* owner, QMenu* menu, const std::vector<MenuItem>& items);

// The action is also the context object of the connection, so the link ends when the action is
// deleted. The owner is captured as a plain pointer and must outlive the action.
QAction* makeAction(CFrameWndEx* owner, QObject* parent, UINT id, const std::string& text) {
    auto* a = new QAction(toQ(text.c_str()), parent);
    a->setObjectName(QString::number(id));
    QObject::connect(a, &QAction::triggered, a, [owner, id] {
        owner->WindowProc(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    });
    return a;
}

void fillMenu(CFrameWndEx* owner, QMenu* menu, const std::vector<MenuItem>& items) {
    menu->setToolTipsVisible(true);  // a disabled item tells why
    for (const MenuItem& it : items) {
        // Children are tested first: an item with a popup becomes a submenu header, and its own id
        // is not used.
        if (!it.popup.empty()) {
            QMenu* sub = menu->addMenu(toQ(it.text.c_str()));
            fillMenu(owner, sub, it.popup);
        } else if (it.separator()) {
            menu->addSeparator();
        } else {
            menu->addAction(makeAction(owner, menu, it.id, it.text));
        }
    }
}

// Walks depth first, so the entries of a submenu come before the entry that opens it. Entries
// without an id are left out, but their submenus are still searched.
void collectActions(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* a : actions) {
        if (QMenu* m = a->menu()) collectActions(m->actions(), out);
        if (plat::ui::idOf(a)) out.push_back(a);
    }
}

// Looks at this menu's direct entries only and returns the first match. Id 0 matches the first
// entry that has no id, such as a separator.
QAction* findAction(QMenu* menu, UINT id) {
    for (QAction* a : menu->actions())
        if (plat::ui::idOf(a) == id) return a;
    return nullptr;
}

}  // namespace

bool CMFCPopupMenu::HasItem(UINT id) const {
    return m_menu && findAction(m_menu, id);
}

// Adds a command in front of another one. The owner is found by climbing the menu's parents until
// a widget belongs to a CFrameWndEx; with no such parent nothing is inserted.
void CMFCPopupMenu::InsertItemBefore(UINT before, UINT id, const char* text) {
    if (!m_menu) return;
    auto* owner = static_cast<CFrameWndEx*>(nullptr);
    // The menu's actions were made by the frame; its WindowProc receives the command.
    for (QObject* p = m_menu; p; p = p->parent()) {
        if (auto* w = qobject_cast<QWidget*>(p))
            if (CWnd* cw = plat::ui::WindowState::of(w)) {
                owner = dynamic_cast<CFrameWndEx*>(cw);
                if (owner) break;
            }
    }
    if (!owner) return;
    QAction* a = makeAction(owner, m_menu, id, text ? text : "");
    // When the target id is absent findAction gives null, and Qt then appends the action at the
    // end.
    m_menu->insertAction(findAction(m_menu, before), a);
}

void CMFCPopupMenu::InsertSeparatorBefore(UINT before) {
    if (!m_menu) return;
    auto* sep = new QAction(m_menu);
    sep->setSeparator(true);
    sep->setProperty(plat::ui::kInsertedSeparator, true);
    m_menu->insertAction(findAction(m_menu, before), sep);
}

void CMFCPopupMenu::RemoveItem(UINT id) {
    if (!m_menu) return;
    // Loops so that duplicates of the id go too. removeAction has to come before deleteLater: the
    // deletion waits for the event loop, and an action still listed would be found again without
    // end.
    while (QAction* a = findAction(m_menu, id)) {
        m_menu->removeAction(a);
        a->deleteLater();
    }
}

void CMFCPopupMenu::RemoveInsertedSeparators() {
    if (!m_menu) return;
    // actions() returns a list of its own, so removing entries inside the loop does not disturb
    // the iteration.
    for (QAction* a : m_menu->actions()) {
        if (a->property(plat::ui::kInsertedSeparator).toBool()) {
            m_menu->removeAction(a);
            a->deleteLater();
        }
    }
}

// Hangs a new submenu on an existing command entry. The entry keeps its id, so a later call finds
// it again and replaces the submenu; headers made by fillMenu have no id and can't be reached this
// way.
void CMFCPopupMenu::SetSubMenu(UINT id, const std::vector<MenuItem>& items) {
    QAction* a = m_menu ? findAction(m_menu, id) : nullptr;
    if (!a) return;
    QMenu* old = a->menu();
    auto* sub = new QMenu(m_menu);
    CFrameWndEx* owner = nullptr;
    for (QObject* p = m_menu; p && !owner; p = p->parent())
        if (auto* w = qobject_cast<QWidget*>(p))
            owner = dynamic_cast<CFrameWndEx*>(plat::ui::WindowState::of(w));
    if (!owner) {
        delete sub;
        return;
    }
    fillMenu(owner, sub, items);
    a->setMenu(sub);
    // The old submenu goes only after the entry points at the new one, and by deleteLater in case
    // it is still in use.
    if (old) old->deleteLater();
}

CFrameWndEx::CFrameWndEx() : m_impl(std::make_unique<Impl>()) {}

CFrameWndEx::~CFrameWndEx() {
    // The status bar's object goes with the frame's widgets.
    m_impl->statusWnd.Detach();
    DestroyWindow();
}

BOOL CFrameWndEx::CreateFrame(const char* className, const char* title, DWORD style,
                              const RECT& rect, CWnd* parent) {
    if (!plat::ui::EnsureApplication()) return FALSE;
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        auto* f = new plat::ui::FrameWidget();
        // Setting a parent normally turns a widget into a child; Qt::Window keeps the frame a
        // top-level window that is merely owned by the parent.
        if (parent && parent->GetWidget()) f->setParent(parent->GetWidget(), Qt::Window);
        f->setGeometry(rect.left, rect.top, std::max<int>(1, rect.right - rect.left),
                       std::max<int>(1, rect.bottom - rect.top));
        if (title) f->setWindowTitle(toQ(title));
        // Stored before WM_CREATE is sent, so that a handler can already call SetMenuBar,
        // AddToolBar and the like, which return early while this is null.
        m_impl->frame = f;
        auto* central = new QWidget(f);
        central->setObjectName("darurFrameClient");
        f->setCentralWidget(central);
        auto* sb = new QStatusBar(f);
        sb->setSizeGripEnabled(false);
        f->setStatusBar(sb);
        setClassName(className);
        // WS_CHILD is masked out because the frame is a top-level window even when it has a
        // parent.
        bindWidget(f, parent, 0, style & ~WS_CHILD);
        m_impl->statusWnd.Attach(sb);
        sb->setVisible(true);  // shown with the frame
        // A result of -1 refuses the creation. The status bar is a child of the frame, so its
        // wrapper lets go before the delete, and the pointer is cleared so that later calls see no
        // frame.
        if (WindowProc(WM_CREATE, 0, 0) == static_cast<LRESULT>(-1)) {
            m_impl->statusWnd.Detach();
            m_impl->frame = nullptr;
            delete f;
            return;
        }
        if (style & WS_VISIBLE) {
            f->show();
            // The rectangle is the window's outer one: the window frame comes out of it.
            const QRect outer = f->frameGeometry(), inner = f->geometry();
            // The margins can be measured only once the window is shown. A rectangle of 100,100 to
            // 900,700 with margins 1, 30, 1 and 1 gives a client area at 101,130 of 798 by 569.
            // Margins of zero leave the first geometry in place.
            const int ml = inner.left() - outer.left(), mt = inner.top() - outer.top();
            const int mr = outer.right() - inner.right(), mb = outer.bottom() - inner.bottom();
            if (ml || mt || mr || mb)
                f->setGeometry(rect.left + ml, rect.top + mt,
                               std::max<int>(1, rect.right - rect.left - ml - mr),
                               std::max<int>(1, rect.bottom - rect.top - mt - mb));
        }
        ok = TRUE;
    });
    return ok;
}

void CFrameWndEx::SetMenuBar(const std::vector<MenuItem>& popups) {
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame) return;
        auto* bar = new QMenuBar(m_impl->frame);
        for (const MenuItem& p : popups) {
            // A top-level entry without children becomes a command directly on the bar.
            if (p.popup.empty()) {
                bar->addAction(makeAction(this, bar, p.id, p.text));
                continue;
            }
            QMenu* m = bar->addMenu(toQ(p.text.c_str()));
            fillMenu(this, m, p.popup);
            // Runs each time the popup opens. OnShowPopupMenu may add or remove entries, so the
            // states are updated after it; in the other order new entries would show without their
            // state. The CMFCPopupMenu lives only for this call and must not be kept.
            QObject::connect(m, &QMenu::aboutToShow, m, [this, m] {
                CMFCPopupMenu popup(m);
                OnShowPopupMenu(&popup);
                UpdateCommandStates();
            });
        }
        // Qt deletes the previous menu bar here together with its menus, so pointers into the old
        // one end.
        m_impl->frame->setMenuBar(bar);
    });
}

int CFrameWndEx::MenuBarWidthHint() const {
    int w = 0;
    plat::ui::RunOnUiThread([&] {
        if (m_impl->frame && m_impl->frame->menuBar()) w = m_impl->frame->menuBar()->sizeHint().width();
    });
    return w;
}

int CFrameWndEx::StatusTextWidth(const char* text) const {
    const QString t = toQ(text ? text : "");
    int w = 0;
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame) return;
        const QStatusBar* sb = m_impl->frame->statusBar();
        // Measured with the status bar's own font. A text 50 pixels wide with a frame of 1 gives
        // 50 + 2 + 8 = 60.
        const QFontMetrics fm(sb->font());
        // text, the sunken frame and the label's margins on both sides
        w = fm.horizontalAdvance(t) + 2 * sb->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
    });
    return w;
}

// QMainWindow creates an empty bar on request, so a frame without menus gives 0, as does a missing
// frame.
int CFrameWndEx::MenuBarCount() const {
    int n = 0;
    plat::ui::RunOnUiThread([&] {
        if (m_impl->frame && m_impl->frame->menuBar())
            n = static_cast<int>(m_impl->frame->menuBar()->actions().size());
    });
    return n;
}

// Returns the new popup's position on the bar, the index that ModifyPopupItem and
// RemoveMenuPopupsFrom take. With three entries present the result is 3; without a frame it is -1.
int CFrameWndEx::AppendMenuPopup(const char* caption, const std::vector<MenuItem>& items) {
    int pos = -1;
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame) return;
        QMenuBar* bar = m_impl->frame->menuBar();
        QMenu* m = bar->addMenu(toQ(caption ? caption : ""));
        fillMenu(this, m, items);
        pos = static_cast<int>(bar->actions().size()) - 1;
    });
    return pos;
}

void CFrameWndEx::RemoveMenuPopupsFrom(int first) {
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame) return;
        QMenuBar* bar = m_impl->frame->menuBar();
        const QList<QAction*> acts = bar->actions();
        // Goes from the end down to first; a negative first counts as 0 and empties the bar. The
        // header action belongs to its menu, so it is taken off the bar before the menu is
        // deleted.
        for (int i = static_cast<int>(acts.size()) - 1; i >= std::max(0, first); --i) {
            QAction* a = acts[i];
            bar->removeAction(a);
            if (QMenu* m = a->menu()) m->deleteLater();
        }
    });
}

// Both positions start at 0, and itemIndex counts separators and submenus as well. Positions out
// of range are ignored, and a null text keeps the caption. For an item with an id, gray lasts
// until the next UpdateCommandStates.
void CFrameWndEx::ModifyPopupItem(int popupPosition, int itemIndex, UINT id, const char* text,
                                  bool gray) {
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame) return;
        const QList<QAction*> acts = m_impl->frame->menuBar()->actions();
        if (popupPosition < 0 || popupPosition >= acts.size() || !acts[popupPosition]->menu())
            return;
        const QList<QAction*> items = acts[popupPosition]->menu()->actions();
        if (itemIndex < 0 || itemIndex >= items.size()) return;
        QAction* a = items[itemIndex];
        a->setObjectName(QString::number(id));
        if (text) a->setText(toQ(text));
        a->setEnabled(!gray);
    });
}

BOOL CFrameWndEx::AddToolBar(UINT barId, const char* title, const std::vector<UINT>& commands,
                             ButtonPainter painter, ButtonTip tip) {
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        // One toolbar per barId: a second call with the same id returns FALSE and changes nothing.
        if (!m_impl->frame || m_impl->toolbars.count(barId)) return;
        auto* tb = new QToolBar(toQ(title ? title : ""), m_impl->frame);
        tb->setObjectName(QString::number(barId));
        tb->setIconSize(QSize(16, 16));
        for (UINT id : commands) {
            // The tip serves as both the action's text and its tooltip; without a tip callback the
            // id's number stands in.
            const std::string text = tip ? tip(id) : std::to_string(id);
            QAction* a = makeAction(this, tb, id, text);
            a->setToolTip(toQ(text.c_str()));
            a->setCheckable(false);
            if (painter) {
                CDC dc;
                CBitmap bmp;
                dc.CreateCompatibleDC(nullptr);
                if (bmp.CreateCompatibleBitmap(&dc, 16, 16)) {
                    CBitmap* old = dc.SelectObject(&bmp);
                    const RECT box{0, 0, 16, 16};
                    painter(id, dc, box);
                    // The bitmap is taken out of the device context before its image is read, and
                    // before both objects are destroyed at the end of the block.
                    dc.SelectObject(old);
                    if (const QImage* img = plat::ui::bitmapImage(&bmp))
                        a->setIcon(QIcon(QPixmap::fromImage(*img)));
                }
            }
            tb->addAction(a);
            if (QWidget* w = tb->widgetForAction(a)) w->setObjectName(QString::number(id));
        }
        m_impl->frame->addToolBar(Qt::TopToolBarArea, tb);
        m_impl->toolbars[barId] = tb;
        ok = TRUE;
    });
    return ok;
}

// Two bits are read: 0x40000 disables the button and 0x20000 checks it, so 0x60000 does both and 0
// gives an enabled, unchecked button. FALSE means that the bar or the button was not found.
// UpdateCommandStates later overwrites both states.
BOOL CFrameWndEx::SetButtonStyle(UINT barId, UINT id, UINT style) {
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        auto it = m_impl->toolbars.find(barId);
        if (it == m_impl->toolbars.end()) return;
        for (QAction* a : it->second->actions()) {
            if (plat::ui::idOf(a) != id) continue;
            a->setEnabled(!(style & 0x40000));
            a->setCheckable(true);
            a->setChecked((style & 0x20000) != 0);
            ok = TRUE;
        }
    });
    return ok;
}

// Builds the same two bits from the button's present state. An unknown bar or button also gives 0,
// just like an enabled, unchecked one.
UINT CFrameWndEx::GetButtonStyle(UINT barId, UINT id) const {
    UINT style = 0;
    plat::ui::RunOnUiThread([&] {
        auto it = m_impl->toolbars.find(barId);
        if (it == m_impl->toolbars.end()) return;
        for (QAction* a : it->second->actions()) {
            if (plat::ui::idOf(a) != id) continue;
            if (!a->isEnabled()) style |= 0x40000;
            if (a->isChecked()) style |= 0x20000;
        }
    });
    return style;
}

std::vector<UINT> CFrameWndEx::ToolBarCommands(UINT barId) const {
    std::vector<UINT> ids;
    plat::ui::RunOnUiThread([&] {
        auto it = m_impl->toolbars.find(barId);
        if (it == m_impl->toolbars.end()) return;
        for (QAction* a : it->second->actions())
            if (UINT id = plat::ui::idOf(a)) ids.push_back(id);
    });
    return ids;
}

CWnd* CFrameWndEx::StatusBar() {
    return m_impl->statusWnd.GetSafeHwnd() ? &m_impl->statusWnd : nullptr;
}

void CFrameWndEx::SetStatusPanes(const std::vector<int>& widths) {
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame) return;
        QStatusBar* sb = m_impl->frame->statusBar();
        // Labels are rebuilt only when the number of panes changes. A call that changes widths
        // alone keeps the labels and so their texts; a rebuild starts with empty ones.
        if (m_impl->panes.size() != widths.size()) {
            for (plat::ui::PaneLabel* l : m_impl->panes) {
                sb->removeWidget(l);
                l->deleteLater();
            }
            m_impl->panes.clear();
            for (size_t i = 0; i < widths.size(); ++i) {
                auto* l = new plat::ui::PaneLabel(sb);
                l->setObjectName(QStringLiteral("pane%1").arg(i));
                l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                sb->addWidget(l, i + 1 == widths.size() ? 1 : 0);
                m_impl->panes.push_back(l);
            }
        }
        m_impl->widths = widths;
        for (size_t i = 0; i < widths.size(); ++i) {
            plat::ui::PaneLabel* l = m_impl->panes[i];
            // A width of zero or less hides the pane. With widths 0, 80 and 120 the first is
            // hidden, the second takes at most 80, and the third fills the rest whatever its
            // number.
            l->setVisible(widths[i] > 0);
            // The last pane takes the rest; none holds the window wider than it is.
            l->last = i + 1 == widths.size();
            l->width = std::max(0, widths[i]);
            l->setMinimumWidth(0);
            l->setMaximumWidth(l->last ? QWIDGETSIZE_MAX : l->width);
            l->setSizePolicy(l->last ? QSizePolicy::Ignored : QSizePolicy::Maximum,
                             QSizePolicy::Preferred);
            // The size hint depends on plain fields that Qt does not watch, so the layout has to
            // be told to ask again.
            l->updateGeometry();
        }
    });
}

int CFrameWndEx::StatusPaneCount() const {
    return static_cast<int>(m_impl->widths.size());
}

// Gives the width as passed to SetStatusPanes, not the width on screen, and -1 for a pane that
// does not exist.
int CFrameWndEx::StatusPaneWidth(int pane) const {
    return pane >= 0 && pane < StatusPaneCount() ? m_impl->widths[pane] : -1;
}

void CFrameWndEx::SetStatusPaneText(int pane, const char* text) {
    const QString t = toQ(text ? text : "");
    plat::ui::RunOnUiThread([&] {
        if (pane >= 0 && pane < static_cast<int>(m_impl->panes.size()))
            m_impl->panes[pane]->setText(t);
    });
}

CString CFrameWndEx::GetStatusPaneText(int pane) const {
    CString s;
    plat::ui::RunOnUiThread([&] {
        if (pane >= 0 && pane < static_cast<int>(m_impl->panes.size()))
            s = fromQ(m_impl->panes[pane]->text());
    });
    return s;
}

void CFrameWndEx::SetClientWindow(CWnd* window) {
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame) return;
        m_impl->client = window;
        QWidget* w = window ? window->GetWidget() : nullptr;
        // A null window, or one without a widget, changes only the stored pointer; the present
        // central widget stays.
        if (!w) return;
        // The old placeholder goes; the window itself becomes the central widget.
        m_impl->frame->setCentralWidget(w);
        // Qt hides a widget when it gets a new parent, so it has to be shown again.
        w->show();
    });
}

void CFrameWndEx::GetFreeClientRect(LPRECT rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame || !m_impl->frame->centralWidget()) return;
        // Right and bottom are exclusive, as in a RECT: a widget at 0 that is 800 wide gives 800,
        // where QRect::right() would say 799. The coordinates are relative to the frame widget.
        const QRect g = m_impl->frame->centralWidget()->geometry();
        *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    });
}

void CFrameWndEx::UpdateCommandStates() {
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame) return;
        std::vector<QAction*> acts;
        if (m_impl->frame->menuBar()) collectActions(m_impl->frame->menuBar()->actions(), acts);
        for (auto& [barId, tb] : m_impl->toolbars) collectActions(tb->actions(), acts);
        std::map<UINT, CCmdUI> answers;
        for (QAction* a : acts) {
            const UINT id = plat::ui::idOf(a);
            // OnUpdateCmdUI runs once per id, however many menu entries and buttons share it, so
            // all of them show the same answer.
            auto [it, fresh] = answers.try_emplace(id);
            if (fresh) {
                it->second.m_nID = id;
                OnUpdateCmdUI(&it->second);
            }
            const bool inToolbar = qobject_cast<QToolBar*>(a->parent()) != nullptr;
            a->setEnabled(it->second.enabled());
            // Buttons are always made checkable, menu entries only once they are checked. The flag
            // is never taken back, so a menu entry that loses its check is still reset by the next
            // line.
            if (inToolbar || it->second.checked()) a->setCheckable(true);
            if (a->isCheckable()) a->setChecked(it->second.checked());
            // The reason of a disabled command: the item's tip, after the button's own.
            const QString why =
                it->second.enabled() ? QString() : toQ(it->second.reason().c_str());
            if (inToolbar) {
                // The button's own tip is saved once, before a reason is first added. Without the
                // saved copy each update would append to the result of the last one. An own tip
                // "Save" and a reason "No file" give two lines, and enabling the command brings
                // back "Save" alone.
                if (!a->property("darurTip").isValid()) a->setProperty("darurTip", a->toolTip());
                const QString own = a->property("darurTip").toString();
                a->setToolTip(why.isEmpty() ? own : own.isEmpty() ? why : own + "\n" + why);
            } else {
                a->setToolTip(why);
            }
            a->setStatusTip(why);
        }
        // Only ids seen in this pass are written; an id whose entries have gone keeps its last
        // answer.
        for (auto& [id, ui] : answers) {
            m_impl->enabled[id] = ui.enabled();
            m_impl->checked[id] = ui.checked();
            m_impl->reasons[id] = ui.enabled() ? std::string() : ui.reason();
        }
    });
}

// An id that no update has covered yet counts as disabled.
bool CFrameWndEx::IsCommandEnabled(UINT id) const {
    auto it = m_impl->enabled.find(id);
    return it != m_impl->enabled.end() && it->second;
}

std::string CFrameWndEx::CommandReason(UINT id) const {
    auto it = m_impl->reasons.find(id);
    return it == m_impl->reasons.end() ? std::string() : it->second;
}

bool CFrameWndEx::IsCommandChecked(UINT id) const {
    auto it = m_impl->checked.find(id);
    return it != m_impl->checked.end() && it->second;
}

// Acts like a click: the action sends WM_COMMAND through the owner's WindowProc. Enabled states
// are taken as they stand, without an update first. FALSE means that no enabled action has this
// id; TRUE says only that one was triggered.
BOOL CFrameWndEx::TriggerCommand(UINT id) {
    QAction* found = nullptr;
    plat::ui::RunOnUiThread([&] {
        if (!m_impl->frame) return;
        std::vector<QAction*> acts;
        if (m_impl->frame->menuBar()) collectActions(m_impl->frame->menuBar()->actions(), acts);
        for (auto& [barId, tb] : m_impl->toolbars) collectActions(tb->actions(), acts);
        // There is no break, so the last enabled match wins; toolbars are collected after the
        // menus.
        for (QAction* a : acts)
            if (plat::ui::idOf(a) == id && a->isEnabled()) found = a;
    });
    if (!found) return FALSE;
    plat::ui::RunOnUiThread([&] { found->trigger(); });
    return TRUE;
}

// Shows a popup at a screen position and returns the chosen id, or 0 when nothing was chosen. The
// caller acts on the id; unlike the menu bar's actions, these are not connected to WindowProc.
UINT CFrameWndEx::TrackPopupMenu(const std::vector<MenuItem>& items, CPoint screen,
                                 const std::function<void(CCmdUI&)>& update) {
    UINT chosen = 0;
    plat::ui::RunOnUiThread([&] {
        QMenu menu(m_impl->frame);
        menu.setToolTipsVisible(true);
        // Items carry their id; choosing one does not send the command here.
        std::function<void(QMenu*, const std::vector<MenuItem>&, int,
                           std::vector<plat::ui::PopupItemState>&)>
            build = [&](QMenu* m, const std::vector<MenuItem>& list, int depth,
                        std::vector<plat::ui::PopupItemState>& states) {
                for (const MenuItem& it : list) {
                    if (!it.popup.empty()) {
                        // Depth is 0 for the top level and grows by one per submenu. The states
                        // form one flat list of commands in menu order; headers and separators do
                        // not appear in it.
                        build(m->addMenu(toQ(it.text.c_str())), it.popup, depth + 1, states);
                    } else if (it.separator()) {
                        m->addSeparator();
                    } else {
                        // Without an update callback the item keeps the default state of a new
                        // CCmdUI.
                        CCmdUI ui;
                        ui.m_nID = it.id;
                        if (update) update(ui);
                        QAction* a = m->addAction(toQ(it.text.c_str()));
                        a->setObjectName(QString::number(it.id));
                        a->setEnabled(ui.enabled());
                        const std::string why = ui.enabled() ? std::string() : ui.reason();
                        a->setToolTip(toQ(why.c_str()));
                        if (ui.checked()) {
                            a->setCheckable(true);
                            a->setChecked(true);
                        }
                        states.push_back({it.id, it.text, ui.enabled(), ui.checked(), depth, why});
                    }
                }
            };
        plat::ui::PopupMenuRequest req{screen, {}};
        build(&menu, items, 0, req.items);
        plat::ui::PopupMenuHook hook;
        {
            // The lock covers only the copy, so a hook may itself call SetPopupMenuHook without a
            // deadlock.
            std::lock_guard lock(plat::ui::g_hookMutex);
            hook = plat::ui::g_popupHook;
        }
        if (hook) {
            const UINT id = hook(req);
            // The hook's answer counts only if that id is in the menu and enabled, as with a real
            // click; otherwise the result stays 0.
            for (const auto& s : req.items)
                if (s.id == id && s.enabled) chosen = id;
            return;
        }
        // Blocks until the menu closes. Dismissing it gives null and leaves 0.
        if (QAction* a = menu.exec(QPoint(screen.x, screen.y))) chosen = plat::ui::idOf(a);
    });
    return chosen;
}

// Changes the look of the whole application, not just of one frame. Returns false for an index
// outside 0 to 6, without an application object, or when Qt can't create the style.
bool CFrameWndEx::ApplyStyle(int index) {
    // Style and window colour of each look: 0 plain, 1 flat, 2 classic, 3..6 tinted.
    struct Look {
        const char* style;
        QRgb window;
    };
    static const Look kLooks[] = {{"Fusion", 0},          {"Fusion", qRgb(246, 246, 246)},
                                  {"Windows", 0},         {"Fusion", qRgb(214, 226, 244)},
                                  {"Fusion", qRgb(72, 72, 76)}, {"Fusion", qRgb(212, 238, 240)},
                                  {"Fusion", qRgb(226, 228, 232)}};
    if (index < 0 || index >= static_cast<int>(std::size(kLooks))) return false;
    bool ok = false;
    plat::ui::RunOnUiThread([&] {
        if (!qApp) return;
        QStyle* s = QStyleFactory::create(kLooks[index].style);
        if (!s) return;
        QApplication::setStyle(s);
        QPalette pal = s->standardPalette();
        // 0 stands for the style's own colours. qRgb sets the alpha bits, so a real colour, even
        // black, is never 0.
        if (const QRgb w = kLooks[index].window) {
            const QColor c(w);
            pal.setColor(QPalette::Window, c);
            pal.setColor(QPalette::Button, c);
            // Dark windows need light text. Look 4 (72, 72, 76) has a lightness of 74 and gets
            // white; look 3 (214, 226, 244) has 229 and keeps the palette's text colour.
            if (c.lightness() < 128) {
                pal.setColor(QPalette::WindowText, Qt::white);
                pal.setColor(QPalette::ButtonText, Qt::white);
            }
        }
        QApplication::setPalette(pal);
        ok = true;
    });
    return ok;
}

// Does nothing by default, so commands keep the initial state of CCmdUI; a derived frame overrides
// it to enable, check or give a reason.
void CFrameWndEx::OnUpdateCmdUI(CCmdUI*) {}

// Called just before a popup of SetMenuBar opens; the default leaves the menu unchanged.
void CFrameWndEx::OnShowPopupMenu(CMFCPopupMenu*) {}

namespace plat::ui {
// Replaces the hook for all frames. While one is set TrackPopupMenu shows no menu; an empty hook
// brings the real menu back.
void SetPopupMenuHook(PopupMenuHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_popupHook = std::move(hook);
}
}  // namespace plat::ui
