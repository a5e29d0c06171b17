#include "plat/ui/wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "internal.h"
#include "plat/ui/app.h"
#include "plat/ui/dc.h"
#include "plat/ui/msgbox.h"
#include "window_widgets.h"

namespace plat::ui {
namespace {

const char* const kHandleProp = "darurHwnd";

struct Registry {
    std::mutex m;
    std::unordered_map<HWND, CWnd*> windows;
    uintptr_t next = 0x10000;
};
Registry& registry() {
    static Registry* r = new Registry;  // outlives every window, also at exit
    return *r;
}

HWND handleOf(const QWidget* w) {
    return w ? reinterpret_cast<HWND>(w->property(kHandleProp).value<quintptr>()) : nullptr;
}

}  // namespace

QEvent::Type MessageEvent::type() {
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

bool Sink::event(QEvent* e) {
    if (e->type() == MessageEvent::type()) {
        auto* m = static_cast<MessageEvent*>(e);
        if (owner) {
            auto reply = std::move(m->reply);
            LRESULT r = 0;
            try {
                r = owner->WindowProc(m->message, m->wParam, m->lParam);
            } catch (...) {
                // An exception must not unwind through the event loop; the sender gets 0.
            }
            if (reply) reply->set_value(r);
        }
        return true;
    }
    if (e->type() == QEvent::Timer && owner) {
        const int qtId = static_cast<QTimerEvent*>(e)->timerId();
        auto& timers = WindowState::get(owner).timers;
        for (const auto& [id, q] : timers)
            if (q == qtId) {
                owner->WindowProc(WM_TIMER, id, 0);
                break;
            }
        return true;
    }
    return QObject::event(e);
}

WindowState::~WindowState() = default;

WindowState& WindowState::get(CWnd* w) {
    return *w->m_state;
}

CWnd* WindowState::of(const QWidget* w) {
    const HWND h = handleOf(w);
    if (!h) return nullptr;
    std::lock_guard lock(registry().m);
    auto it = registry().windows.find(h);
    return it == registry().windows.end() ? nullptr : it->second;
}

QWidget* widgetOf(const CWnd* w) {
    return w ? w->GetWidget() : nullptr;
}

QWidget* widgetOf(HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    return w ? w->GetWidget() : nullptr;
}

namespace {
// Key presses on the standard controls reach CWnd::OnKeyMessage first (WM_KEYDOWN with the
// virtual key, then WM_CHAR with the typed character); a TRUE answer consumes the press.
UINT bridgeKey(int key);
class KeyBridge : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(obj);
        CWnd* w = widget ? WindowState::of(widget) : nullptr;
        if (!w && widget && widget->parentWidget()) w = WindowState::of(widget->parentWidget());
        if (!w) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        if (const UINT vk = bridgeKey(ke->key()); vk && w->OnKeyMessage(WM_KEYDOWN, vk, 1))
            return true;
        const QString text = ke->text();
        if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F)
            return w->OnKeyMessage(WM_CHAR, text[0].unicode(), MAKELPARAM(1, 1));
        return false;
    }
};
KeyBridge* keyBridge() {
    static KeyBridge* b = new KeyBridge;
    return b;
}
}  // namespace

void WindowState::bind(CWnd* w, QWidget* widget, CWnd* parent, UINT id, DWORD style) {
    if (widget) {
        widget->installEventFilter(keyBridge());
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(keyBridge());
    }
    auto& st = get(w);
    HWND h = handleOf(widget);
    {
        std::lock_guard lock(registry().m);
        auto& reg = registry();
        if (h) {
            // Re-bound (SubclassDlgItem): the old object lets go of the widget.
            if (auto it = reg.windows.find(h); it != reg.windows.end() && it->second != w) {
                CWnd* old = it->second;
                auto& os = get(old);
                QObject::disconnect(os.destroyedConn);
                for (auto& [tid, q] : os.timers) os.sink->killTimer(q);
                os.timers.clear();
                if (os.sink) {
                    os.sink->owner = nullptr;
                    os.sink->deleteLater();
                    os.sink = nullptr;
                }
                os.widget = nullptr;
                old->m_hWnd = nullptr;
            }
        } else {
            reg.next += 0x10;
            h = reinterpret_cast<HWND>(reg.next);
        }
        reg.windows[h] = w;
    }
    widget->setProperty(kHandleProp, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(h)));
    if (parent && parent->GetWidget() && !widget->parentWidget() && (style & WS_CHILD))
        widget->setParent(parent->GetWidget());
    if (id) widget->setObjectName(QString::number(id));
    st.widget = widget;
    w->m_hWnd = h;
    w->m_style = style;
    st.sink = new Sink(w);
    if (auto* app = QCoreApplication::instance(); app && st.sink->thread() != app->thread())
        st.sink->moveToThread(app->thread());
    st.destroyedConn = QObject::connect(widget, &QObject::destroyed, st.sink, [w] { unbind(w); });
    if (style & WS_DISABLED) widget->setEnabled(false);
    if (style & WS_CHILD) widget->setVisible((style & WS_VISIBLE) != 0);
}

void WindowState::unbind(CWnd* w) {
    auto& st = get(w);
    {
        std::lock_guard lock(registry().m);
        if (w->m_hWnd) {
            auto it = registry().windows.find(w->m_hWnd);
            if (it != registry().windows.end() && it->second == w) registry().windows.erase(it);
        }
    }
    QObject::disconnect(st.destroyedConn);
    if (st.sink) {
        for (auto& [id, q] : st.timers) st.sink->killTimer(q);
        st.sink->owner = nullptr;
        st.sink->deleteLater();
        st.sink = nullptr;
    }
    st.timers.clear();
    if (QWidget* wd = st.widget) {
        wd->setProperty(kHandleProp, QVariant());
        wd->setObjectName(QString());
    }
    st.widget = nullptr;
    w->m_hWnd = nullptr;
}

void WindowState::destroy(CWnd* w, bool finalCall) {
    RunOnUiThread([&] {
        auto& st = get(w);
        QPointer<QWidget> widget = st.widget;
        if (!widget && !w->m_hWnd) return;
        if (widget) {
            for (QWidget* child : widget->findChildren<QWidget*>()) {
                if (CWnd* c = of(child)) {
                    if (finalCall) c->WindowProc(WM_DESTROY, 0, 0);
                    unbind(c);
                    if (finalCall) c->PostNcDestroy();
                }
            }
        }
        if (finalCall) w->WindowProc(WM_DESTROY, 0, 0);
        unbind(w);
        if (widget) {
            widget->hide();
            widget->deleteLater();
        }
        if (finalCall) w->PostNcDestroy();
    });
}

LRESULT WindowState::notify(const QWidget* from, UINT code) {
    CWnd* c = of(from);
    if (!c) return 0;
    const WPARAM wp = MAKEWPARAM(static_cast<WORD>(c->GetDlgCtrlID()), static_cast<WORD>(code));
    const auto lp = reinterpret_cast<LPARAM>(c->m_hWnd);
    LRESULT r = 0;
    if (c->OnChildNotify(WM_COMMAND, wp, lp, &r)) return r;
    CWnd* parent = c->GetParent();
    return parent ? parent->SendMessage(WM_COMMAND, wp, lp) : 0;
}

LRESULT WindowState::notifyEx(const QWidget* from, NMHDR* hdr) {
    CWnd* c = of(from);
    if (!c) return 0;
    hdr->hwndFrom = c->m_hWnd;
    hdr->idFrom = static_cast<UINT_PTR>(c->GetDlgCtrlID());
    const auto lp = reinterpret_cast<LPARAM>(hdr);
    LRESULT r = 0;
    if (c->OnChildNotify(WM_NOTIFY, hdr->idFrom, lp, &r)) return r;
    CWnd* parent = c->GetParent();
    return parent ? parent->SendMessage(WM_NOTIFY, hdr->idFrom, lp) : 0;
}

QColor toQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF fromQColor(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()),
               static_cast<BYTE>(c.blue()));
}
QString toQ(const char* s) {
    return QString::fromUtf8(s ? s : "");
}
CString fromQ(const QString& s) {
    return CString(s.toUtf8().toStdString());
}

// Events of the layer's own widgets become messages of their window.
namespace {
UINT keyState(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

UINT virtualKey(int key) {
    static const std::pair<int, UINT> table[] = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    };
    for (const auto& [q, vk] : table)
        if (q == key) return vk;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<UINT>(key);
    return 0;
}

}  // namespace
namespace {
UINT bridgeKey(int key) {
    return virtualKey(key);
}
LPARAM pointParam(const QPoint& p) {
    return MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
}
}  // namespace

QScrollBar* windowBar(const QWidget* w, int bar) {
    if (!w) return nullptr;
    return w->findChild<QScrollBar*>(bar == SB_VERT ? "darurVScroll" : "darurHScroll",
                                     Qt::FindDirectChildrenOnly);
}

// The extents the window's own bars take at the right and the bottom.
QSize barExtents(const QWidget* w) {
    const QScrollBar* v = windowBar(w, SB_VERT);
    const QScrollBar* h = windowBar(w, SB_HORZ);
    return QSize(v && !v->isHidden() ? v->sizeHint().width() : 0,
                 h && !h->isHidden() ? h->sizeHint().height() : 0);
}

// The client area: the widget less its bars (widget pixels).
QRect clientArea(const QWidget* w) {
    const QSize s = w->size() - barExtents(w);
    return QRect(0, 0, std::max(0, s.width()), std::max(0, s.height()));
}

void layoutBars(QWidget* w) {
    const QSize e = barExtents(w);
    if (QScrollBar* v = windowBar(w, SB_VERT))
        v->setGeometry(w->width() - e.width(), 0, e.width(), w->height() - e.height());
    if (QScrollBar* h = windowBar(w, SB_HORZ))
        h->setGeometry(0, w->height() - e.height(), w->width() - e.width(), e.height());
}

void addWindowBars(CWnd* wnd, QWidget* w, DWORD style) {
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
        auto* sb = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, w);
        sb->setObjectName(bar == SB_VERT ? "darurVScroll" : "darurHScroll");
        sb->setRange(0, 100);
        sb->setProperty("darurPos", 0);
        QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [wnd, sb, bar](int action) {
            UINT code = SB_ENDSCROLL;
            switch (action) {
                case QAbstractSlider::SliderSingleStepAdd:
                    code = SB_LINEDOWN;
                    break;
                case QAbstractSlider::SliderSingleStepSub:
                    code = SB_LINEUP;
                    break;
                case QAbstractSlider::SliderPageStepAdd:
                    code = SB_PAGEDOWN;
                    break;
                case QAbstractSlider::SliderPageStepSub:
                    code = SB_PAGEUP;
                    break;
                case QAbstractSlider::SliderMove:
                    code = SB_THUMBTRACK;
                    break;
                default:
                    break;
            }
            const int pos = sb->sliderPosition();
            if (code == SB_ENDSCROLL) return;
            wnd->WindowProc(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                            MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
            if (code != SB_THUMBTRACK) sb->setSliderPosition(sb->property("darurPos").toInt());
        });
        QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [wnd, sb, bar] {
            wnd->WindowProc(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                            MAKEWPARAM(static_cast<WORD>(SB_THUMBPOSITION),
                                       static_cast<WORD>(sb->sliderPosition())),
                            0);
            sb->setValue(sb->property("darurPos").toInt());
        });
    }
    layoutBars(w);
}

bool forwardEvent(QWidget* self, QEvent* e) {
    CWnd* w = WindowState::of(self);
    if (!w) return false;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            const UINT flags = keyState(me->modifiers(), me->buttons());
            const bool right = me->button() == Qt::RightButton;
            UINT msg = WM_MOUSEMOVE;
            if (e->type() == QEvent::MouseButtonPress)
                msg = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
            if (e->type() == QEvent::MouseButtonRelease) msg = right ? WM_RBUTTONUP : WM_LBUTTONUP;
            if (e->type() == QEvent::MouseButtonDblClick)
                msg = right ? WM_RBUTTONDOWN : WM_LBUTTONDBLCLK;
            w->WindowProc(msg, flags, pointParam(me->position().toPoint()));
            return true;
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            const UINT flags = keyState(we->modifiers(), we->buttons());
            const auto delta = static_cast<short>(we->angleDelta().y());
            w->WindowProc(WM_MOUSEWHEEL,
                          MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(delta)),
                          pointParam(we->globalPosition().toPoint()));
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* ke = static_cast<QKeyEvent*>(e);
            const UINT vk = virtualKey(ke->key());
            if (!vk) return false;
            w->WindowProc(e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP, vk, 1);
            return true;
        }
        case QEvent::Resize: {
            layoutBars(self);
            const QSize s = static_cast<QResizeEvent*>(e)->size() - barExtents(self);
            w->WindowProc(WM_SIZE, 0,
                          MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
            return false;
        }
        case QEvent::Paint: {
            auto& st = WindowState::get(w);
            if (!st.customPaint) return false;
            const QSize size = self->size();
            // Only the part to show is cleared and painted (window DCs are clipped to it).
            const QRegion region = static_cast<QPaintEvent*>(e)->region();
            const QColor background = self->palette().color(self->backgroundRole());
            if (st.surface.size() != size) {
                st.surface = QImage(size, QImage::Format_RGB32);
                st.surface.fill(background);
            } else {
                // An opaque window paints every pixel of its client area itself: only what lies
                // outside it (the corner between the bars) is cleared.
                const QRegion clear =
                    self->testAttribute(Qt::WA_OpaquePaintEvent)
                        ? region - QRegion(clientArea(self))
                        : region;
                if (!clear.isEmpty()) {
                    QPainter fill(&st.surface);
                    fill.setClipRegion(clear);
                    fill.fillRect(st.surface.rect(), background);
                }
            }
            st.inPaint = true;
            st.paintRegion = region;
            QPointer<QWidget> guard = self;
            w->WindowProc(WM_PAINT, 0, 0);
            if (!guard) return true;
            st.inPaint = false;
            st.paintRegion = QRegion();
            if (!st.customPaint) return false;
            QPainter p(self);
            p.setClipRegion(region);
            p.drawImage(0, 0, st.surface);
            return true;
        }
        case QEvent::Close: {
            e->ignore();
            w->WindowProc(WM_CLOSE, 0, 0);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace plat::ui

using plat::ui::fromQ;
using plat::ui::toQ;
using plat::ui::WindowState;

CWnd::CWnd() : m_state(std::make_unique<plat::ui::WindowState>(this)) {}

CWnd::~CWnd() {
    WindowState::destroy(this, false);
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id) {
    if (!plat::ui::EnsureApplication()) return FALSE;
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        QWidget* pw = (style & WS_CHILD) && parent ? parent->GetWidget() : nullptr;
        auto* w = new plat::ui::PlainWidget(pw);
        if (!(style & WS_CHILD) && parent && parent->GetWidget()) {
            w->setParent(parent->GetWidget(), Qt::Window);
        }
        w->setGeometry(rect.left, rect.top, std::max<int>(0, rect.right - rect.left),
                       std::max<int>(0, rect.bottom - rect.top));
        if (windowName) w->setWindowTitle(toQ(windowName));
        setClassName(className);
        bindWidget(w, parent, id, style);
        plat::ui::addWindowBars(this, w, style);
        WindowProc(WM_CREATE, 0, 0);
        if (!(style & WS_CHILD) && (style & WS_VISIBLE)) w->show();
        ok = TRUE;
    });
    return ok;
}

void CWnd::notifyParent(UINT code) const {
    if (QWidget* w = GetWidget()) WindowState::notify(w, code);
}

LRESULT CWnd::notifyParentEx(NMHDR* hdr) const {
    QWidget* w = GetWidget();
    return w && hdr ? WindowState::notifyEx(w, hdr) : 0;
}

void CWnd::bindWidget(QWidget* widget, CWnd* parent, UINT id, DWORD style) {
    WindowState::bind(this, widget, parent, id, style);
}

BOOL CWnd::OnKeyMessage(UINT, WPARAM, LPARAM) {
    return FALSE;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    const DWORD style = (m_style & ~remove) | add;
    if (style == m_style) return FALSE;
    m_style = style;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    WindowState::destroy(this, true);
    return TRUE;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& reg = plat::ui::registry();
    std::lock_guard lock(reg.m);
    auto it = reg.windows.find(hwnd);
    return it == reg.windows.end() ? nullptr : it->second;
}

QWidget* CWnd::GetWidget() const {
    return m_state->widget;
}

BOOL CWnd::Attach(QWidget* widget) {
    if (!widget || m_hWnd) return FALSE;
    bindWidget(widget, nullptr, 0,
               (widget->isVisible() ? WS_VISIBLE : 0) | (widget->parentWidget() ? WS_CHILD : 0));
    return TRUE;
}

QWidget* CWnd::Detach() {
    QWidget* w = GetWidget();
    WindowState::unbind(this);
    return w;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    CWnd* current = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!current) return FALSE;
    if (current == this) return TRUE;
    QWidget* w = current->GetWidget();
    const DWORD style = current->m_style;
    setClassName(current->m_className);
    bindWidget(w, nullptr, id, style & ~(WS_CHILD | WS_VISIBLE | WS_DISABLED));
    m_style = style;
    return TRUE;
}

void CWnd::OnMessage(UINT message, MessageHandler handler) {
    m_state->handlers[message] = std::move(handler);
}

void CWnd::OnCommandId(UINT id, UINT code, std::function<void()> handler) {
    m_state->commands[{id, code}] = std::move(handler);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto& st = *m_state;
    if (auto it = st.handlers.find(message); it != st.handlers.end()) {
        const MessageHandler h = it->second;
        return h(wParam, lParam);
    }
    const auto pt = [lParam] {
        return CPoint(static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
                      static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam))));
    };
    const auto flags = static_cast<UINT>(wParam);
    switch (message) {
        case WM_COMMAND: {
            if (auto it = st.commands.find({LOWORD(wParam), HIWORD(wParam)});
                it != st.commands.end()) {
                const auto h = it->second;
                h();
                return 0;
            }
            return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
        }
        case WM_NOTIFY: {
            LRESULT r = 0;
            OnNotify(wParam, lParam, &r);
            return r;
        }
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_SIZE:
            OnSize(flags, LOWORD(static_cast<uintptr_t>(lParam)),
                   HIWORD(static_cast<uintptr_t>(lParam)));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(flags, pt());
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(flags, pt());
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(flags, pt());
            return 0;
        case WM_RBUTTONDOWN:
            OnRButtonDown(flags, pt());
            return 0;
        case WM_RBUTTONUP:
            OnRButtonUp(flags, pt());
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(flags, pt());
            return 0;
        case WM_MOUSEWHEEL: {
            CPoint p = pt();
            return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), p);
        }
        case WM_KEYDOWN:
            OnKeyDown(flags, static_cast<UINT>(lParam & 0xFFFF), 0);
            return 0;
        case WM_KEYUP:
            OnKeyUp(flags, static_cast<UINT>(lParam & 0xFFFF), 0);
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL: {
            CWnd* bar = FromHandle(reinterpret_cast<HWND>(lParam));
            if (message == WM_HSCROLL)
                OnHScroll(LOWORD(wParam), HIWORD(wParam), bar);
            else
                OnVScroll(LOWORD(wParam), HIWORD(wParam), bar);
            return 0;
        }
        case WM_SETTEXT:
            SetWindowText(reinterpret_cast<const char*>(lParam));
            return TRUE;
        case WM_GETTEXT:
            return GetWindowText(reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) {
    return 0;
}

bool CWnd::hasHandler(UINT message) const {
    return m_state->handlers.count(message) != 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = GetWidget();
    if (!w) return;
    for (QWidget* child : w->findChildren<QWidget*>())
        if (CWnd* c = WindowState::of(child)) c->SendMessage(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnPaint() {
    m_state->customPaint = false;
}
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnClose() {
    DestroyWindow();
}
void CWnd::OnDestroy() {}
void CWnd::PostNcDestroy() {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}
void CWnd::OnRButtonUp(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return FALSE;
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnKeyUp(UINT, UINT, UINT) {}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {}

// Text of the kinds of widget the layer builds.
namespace {
QString widgetText(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return w->windowTitle();
}

void setWidgetText(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->setText(t);
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QString plain = t;
        plain.remove(QLatin1Char('\r'));
        return e->setPlainText(plain);
    }
    if (auto* l = qobject_cast<QLabel*>(w)) return l->setText(t);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->setText(t);
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->setTitle(t);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) return c->setEditText(t);
        const int i = c->findText(t);
        if (i >= 0) c->setCurrentIndex(i);
        return;
    }
    w->setWindowTitle(t);
}
}  // namespace

void CWnd::SetWindowText(const char* text) {
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget()) setWidgetText(w, toQ(text));
    });
}

void CWnd::GetWindowText(CString& text) const {
    plat::ui::RunOnUiThread([&] {
        QWidget* w = GetWidget();
        text = w ? fromQ(widgetText(w)) : CString();
    });
}

int CWnd::GetWindowText(char* buffer, int maxCount) const {
    if (!buffer || maxCount <= 0) return 0;
    CString s;
    GetWindowText(s);
    const int n = std::min(s.GetLength(), maxCount - 1);
    std::memcpy(buffer, s.GetString(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

int CWnd::GetWindowTextLength() const {
    return GetWindowText().GetLength();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    BOOL wasDisabled = FALSE;
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget()) {
            wasDisabled = !w->isEnabled();
            w->setEnabled(enable != FALSE);
        }
    });
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    BOOL r = FALSE;
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget()) r = w->isEnabled();
    });
    return r;
}

BOOL CWnd::ShowWindow(int cmdShow) {
    BOOL wasVisible = FALSE;
    plat::ui::RunOnUiThread([&] {
        QWidget* w = GetWidget();
        if (!w) return;
        wasVisible = !w->isHidden();
        switch (cmdShow) {
            case SW_HIDE:
                w->hide();
                break;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
                w->showMinimized();
                break;
            case SW_SHOWMAXIMIZED:
                w->showMaximized();
                break;
            case SW_RESTORE:
                w->showNormal();
                break;
            default:
                w->show();
                break;
        }
    });
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    BOOL r = FALSE;
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget()) r = w->isVisible();
    });
    return r;
}

BOOL CWnd::IsWindow() const {
    return ::IsWindow(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget()) {
            w->setGeometry(x, y, std::max(0, width), std::max(0, height));
            if (repaint) w->update();
        }
    });
}

void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
    if (r) MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        QWidget* w = GetWidget();
        if (!w) return;
        if (!(flags & SWP_NOMOVE)) w->move(x, y);
        if (!(flags & SWP_NOSIZE)) w->resize(std::max(0, cx), std::max(0, cy));
        if (flags & SWP_SHOWWINDOW) w->show();
        if (flags & SWP_HIDEWINDOW) w->hide();
        ok = TRUE;
    });
    return ok;
}

void CWnd::GetClientRect(LPRECT rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget()) {
            const QRect r = plat::ui::clientArea(w);
            *rect = RECT{0, 0, r.width(), r.height()};
        }
    });
}

int CWnd::SetScrollPos(int bar, int pos, BOOL) {
    int old = 0;
    plat::ui::RunOnUiThread([&] {
        if (QScrollBar* sb = plat::ui::windowBar(GetWidget(), bar)) {
            old = sb->property("darurPos").toInt();
            const int p = std::clamp(pos, sb->minimum(), sb->maximum());
            sb->setProperty("darurPos", p);
            sb->setValue(p);
        }
    });
    return old;
}

int CWnd::GetScrollPos(int bar) const {
    int pos = 0;
    plat::ui::RunOnUiThread([&] {
        if (QScrollBar* sb = plat::ui::windowBar(GetWidget(), bar))
            pos = sb->property("darurPos").toInt();
    });
    return pos;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL) {
    plat::ui::RunOnUiThread([&] {
        if (QScrollBar* sb = plat::ui::windowBar(GetWidget(), bar)) {
            sb->setRange(std::min(minPos, maxPos), std::max(minPos, maxPos));
            sb->setProperty("darurMin", sb->minimum());
            sb->setProperty("darurMax", sb->maximum());
            sb->setProperty("darurPage", 0);
            const int p =
                std::clamp(sb->property("darurPos").toInt(), sb->minimum(), sb->maximum());
            sb->setProperty("darurPos", p);
            sb->setValue(p);
        }
    });
}

int CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL) {
    if (!info) return 0;
    int pos = 0;
    plat::ui::RunOnUiThread([&] {
        QScrollBar* sb = plat::ui::windowBar(GetWidget(), bar);
        if (!sb) return;
        int lo =
            sb->property("darurMin").isValid() ? sb->property("darurMin").toInt() : sb->minimum();
        int hi =
            sb->property("darurMax").isValid() ? sb->property("darurMax").toInt() : sb->maximum();
        int page = sb->property("darurPage").toInt();
        if (info->fMask & SIF_RANGE) {
            lo = std::min(info->nMin, info->nMax);
            hi = std::max(info->nMin, info->nMax);
        }
        if (info->fMask & SIF_PAGE)
            page = static_cast<int>(std::min<UINT>(info->nPage, static_cast<UINT>(INT_MAX)));
        const int64_t span = static_cast<int64_t>(hi) - lo + 1;
        page = static_cast<int>(std::min<int64_t>(page, span));
        sb->setProperty("darurMin", lo);
        sb->setProperty("darurMax", hi);
        sb->setProperty("darurPage", page);
        const int last = page > 0 ? static_cast<int>(hi - page + 1) : hi;
        sb->setRange(lo, std::max(lo, last));
        sb->setPageStep(std::max(1, page));
        int p = sb->property("darurPos").toInt();
        if (info->fMask & SIF_POS) p = info->nPos;
        p = std::clamp(p, sb->minimum(), sb->maximum());
        sb->setProperty("darurPos", p);
        sb->setValue(p);
        // Nothing to scroll: the bar goes, or stays greyed.
        const bool idle = page > 0 && page >= span;
        if (info->fMask & SIF_DISABLENOSCROLL) {
            sb->setEnabled(!idle);
            if (sb->isHidden()) sb->show();
        } else if (idle != sb->isHidden()) {
            sb->setVisible(!idle);
        }
        plat::ui::layoutBars(GetWidget());
        pos = p;
    });
    return pos;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) const {
    if (!info) return FALSE;
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        QScrollBar* sb = plat::ui::windowBar(GetWidget(), bar);
        if (!sb) return;
        info->fMask = mask;
        if (mask & SIF_RANGE) {
            info->nMin = sb->property("darurMin").isValid() ? sb->property("darurMin").toInt()
                                                            : sb->minimum();
            info->nMax = sb->property("darurMax").isValid() ? sb->property("darurMax").toInt()
                                                            : sb->maximum();
        }
        if (mask & SIF_PAGE) info->nPage = static_cast<UINT>(sb->property("darurPage").toInt());
        if (mask & SIF_POS) info->nPos = sb->property("darurPos").toInt();
        if (mask & SIF_TRACKPOS) info->nTrackPos = sb->sliderPosition();
        ok = TRUE;
    });
    return ok;
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    int lo = 0, hi = 0;
    plat::ui::RunOnUiThread([&] {
        if (QScrollBar* sb = plat::ui::windowBar(GetWidget(), bar)) {
            lo = sb->property("darurMin").isValid() ? sb->property("darurMin").toInt()
                                                    : sb->minimum();
            hi = sb->property("darurMax").isValid() ? sb->property("darurMax").toInt()
                                                    : sb->maximum();
        }
    });
    if (minPos) *minPos = lo;
    if (maxPos) *maxPos = hi;
}

void CWnd::GetWindowRect(LPRECT rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget()) {
            const QRect f = w->frameGeometry();
            const QPoint tl = w->isWindow() ? f.topLeft() : w->mapToGlobal(QPoint(0, 0));
            *rect = RECT{tl.x(), tl.y(), tl.x() + f.width(), tl.y() + f.height()};
        }
    });
}

void CWnd::ClientToScreen(LPPOINT p) const {
    if (QWidget* w = GetWidget(); w && p) {
        const QPoint g = w->mapToGlobal(QPoint(p->x, p->y));
        *p = POINT{g.x(), g.y()};
    }
}

void CWnd::ClientToScreen(LPRECT r) const {
    if (!r) return;
    ClientToScreen(reinterpret_cast<LPPOINT>(&r->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPPOINT p) const {
    if (QWidget* w = GetWidget(); w && p) {
        const QPoint c = w->mapFromGlobal(QPoint(p->x, p->y));
        *p = POINT{c.x(), c.y()};
    }
}

void CWnd::ScreenToClient(LPRECT r) const {
    if (!r) return;
    ScreenToClient(reinterpret_cast<LPPOINT>(&r->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&r->right));
}

// The bars are widgets of their own that repaint when they change: invalidating and updating
// a window covers its client area only.
void CWnd::Invalidate(BOOL) {
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget()) w->update(plat::ui::clientArea(w));
    });
}

void CWnd::InvalidateRect(LPCRECT r, BOOL erase) {
    if (!r) return Invalidate(erase);
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget())
            w->update(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
    });
}

void CWnd::UpdateWindow() {
    plat::ui::RunOnUiThread([&] {
        if (QWidget* w = GetWidget(); w && !m_state->inPaint) w->repaint(plat::ui::clientArea(w));
    });
}

BOOL CWnd::PrintClient(CDC* dc) const {
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        QWidget* w = GetWidget();
        QPainter* p = dc ? dc->painter() : nullptr;
        if (!w || !p) return;
        w->render(p, QPoint(), QRegion(), QWidget::DrawChildren);
        ok = TRUE;
    });
    return ok;
}

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (QWidget* w = GetWidget()) w->setFocus();
    return old;
}

CWnd* CWnd::GetFocus() {
    return WindowState::of(QApplication::focusWidget());
}

CWnd* CWnd::SetCapture() {
    CWnd* old = GetCapture();
    if (QWidget* w = GetWidget()) w->grabMouse();
    return old;
}

CWnd* CWnd::GetCapture() {
    return WindowState::of(QWidget::mouseGrabber());
}

CWnd* CWnd::GetParent() const {
    QWidget* w = GetWidget();
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (CWnd* c = WindowState::of(p)) return c;
    return nullptr;
}

CWnd* CWnd::SetParent(CWnd* parent) {
    CWnd* previous = GetParent();
    plat::ui::RunOnUiThread([&] {
        QWidget* w = GetWidget();
        if (!w) return;
        const bool visible = !w->isHidden();
        QWidget* pw = parent ? parent->GetWidget() : nullptr;
        if (pw) {
            w->setParent(pw, Qt::Widget);
            m_style = (m_style & ~WS_POPUP) | WS_CHILD;
        } else {
            w->setParent(nullptr, Qt::Window);
            m_style &= ~WS_CHILD;
        }
        if (visible) w->show();
    });
    return previous;
}

CWnd* CWnd::GetTopLevelParent() const {
    QWidget* w = GetWidget();
    return w ? WindowState::of(w->window()) : nullptr;
}

void CWnd::SetFont(CFont* font, BOOL) {
    m_state->font = font;
    if (QWidget* w = GetWidget(); w && font && font->data()) w->setFont(plat::ui::fontOf(font));
}

CFont* CWnd::GetFont() const {
    return m_state->font;
}

CDC* CWnd::GetDC() {
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return 1;
}

CWnd* CWnd::GetDlgItem(int id) const {
    QWidget* w = GetWidget();
    if (!w) return nullptr;
    const QString name = QString::number(id);
    if (CWnd* c = WindowState::of(w->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)))
        return c;
    for (QWidget* child : w->findChildren<QWidget*>(name))
        if (CWnd* c = WindowState::of(child)) return c;
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    QWidget* w = GetWidget();
    bool ok = false;
    const int id = w ? w->objectName().toInt(&ok) : 0;
    return ok ? id : 0;
}

int CWnd::SetDlgCtrlID(int id) {
    const int old = GetDlgCtrlID();
    if (QWidget* w = GetWidget()) w->setObjectName(QString::number(id));
    return old;
}

void CWnd::SetDlgItemText(int id, const char* text) {
    if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    CWnd* c = GetDlgItem(id);
    text = c ? c->GetWindowText() : CString();
    return text.GetLength();
}

int CWnd::GetDlgItemText(int id, char* buffer, int maxCount) const {
    CWnd* c = GetDlgItem(id);
    if (!c) {
        if (buffer && maxCount > 0) *buffer = '\0';
        return 0;
    }
    return c->GetWindowText(buffer, maxCount);
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    CString s;
    if (isSigned)
        s.Format("%d", static_cast<int>(value));
    else
        s.Format("%u", value);
    SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    CString s;
    GetDlgItemText(id, s);
    s.Trim();
    const char* p = s.GetString();
    char* end = nullptr;
    errno = 0;
    const long long v =
        isSigned ? std::strtoll(p, &end, 10) : static_cast<long long>(std::strtoull(p, &end, 10));
    const bool ok =
        end != p && *end == '\0' && errno == 0 &&
        (isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v >= 0 && v <= UINT32_MAX && *p != '-'));
    if (translated) *translated = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
    if (auto* b = qobject_cast<QAbstractButton*>(plat::ui::widgetOf(GetDlgItem(id))))
        plat::ui::RunOnUiThread([&] { b->setChecked(check != BST_UNCHECKED); });
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(plat::ui::widgetOf(GetDlgItem(id)));
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id)) return id;
    return 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    UINT_PTR result = 0;
    plat::ui::RunOnUiThread([&] {
        auto& st = *m_state;
        if (!st.sink) return;
        if (auto it = st.timers.find(id); it != st.timers.end()) st.sink->killTimer(it->second);
        const int q = st.sink->startTimer(static_cast<int>(std::max<UINT>(elapseMs, 1)));
        if (!q) return;
        st.timers[id] = q;
        result = id ? id : 1;
    });
    return result;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        auto& st = *m_state;
        auto it = st.timers.find(id);
        if (it == st.timers.end() || !st.sink) return;
        st.sink->killTimer(it->second);
        st.timers.erase(it);
        ok = TRUE;
    });
    return ok;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption ? caption : plat::ui::ApplicationName(), type);
}

CWnd* CWnd::FindWindow(const char* className, const char* windowName) {
    if (!QCoreApplication::instance()) return nullptr;
    CWnd* found = nullptr;
    plat::ui::RunOnUiThread([&] {
        std::vector<CWnd*> all;
        {
            auto& reg = plat::ui::registry();
            std::lock_guard lock(reg.m);
            for (auto& [h, w] : reg.windows) all.push_back(w);
        }
        for (CWnd* w : all) {
            if (className && w->m_className.Compare(className) != 0) continue;
            QWidget* wd = w->GetWidget();
            if (!wd || !wd->isWindow()) continue;
            if (windowName && fromQ(wd->windowTitle()).Compare(windowName) != 0) continue;
            found = w;
            return;
        }
    });
    return found;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& reg = plat::ui::registry();
    std::lock_guard lock(reg.m);
    auto it = hwnd ? reg.windows.find(hwnd) : reg.windows.end();
    if (it == reg.windows.end()) return FALSE;
    plat::ui::Sink* sink = WindowState::get(it->second).sink;
    if (!sink) return FALSE;
    QCoreApplication::postEvent(sink, new plat::ui::MessageEvent(message, wParam, lParam, nullptr));
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (plat::ui::IsUiThread()) {
        CWnd* w = CWnd::FromHandle(hwnd);
        return w ? w->WindowProc(message, wParam, lParam) : 0;
    }
    auto reply = std::make_shared<std::promise<LRESULT>>();
    auto answer = reply->get_future();
    {
        auto& reg = plat::ui::registry();
        std::lock_guard lock(reg.m);
        auto it = hwnd ? reg.windows.find(hwnd) : reg.windows.end();
        if (it == reg.windows.end()) return 0;
        plat::ui::Sink* sink = WindowState::get(it->second).sink;
        if (!sink) return 0;
        QCoreApplication::postEvent(
            sink, new plat::ui::MessageEvent(message, wParam, lParam, std::move(reply)));
    }
    return answer.get();
}

BOOL IsWindow(HWND hwnd) {
    return CWnd::FromHandle(hwnd) != nullptr;
}

HWND FindWindow(const char* className, const char* windowName) {
    CWnd* w = CWnd::FindWindow(className, windowName);
    return w ? w->m_hWnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    CWnd* w = CWnd::FromHandle(hwnd);
    return w ? w->DestroyWindow() : FALSE;
}

namespace plat::ui {
BOOL SendMouseInput(CWnd* window, UINT message, CPoint client, UINT keyFlags) {
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        QWidget* w = window ? window->GetWidget() : nullptr;
        if (!w) return;
        const QPointF global = w->mapToGlobal(QPointF(client.x, client.y));
        QWidget* target = QWidget::mouseGrabber();
        if (!target) {
            QWidget* under = w->childAt(QPoint(client.x, client.y));
            target = under ? under : w;
        }
        QEvent::Type type = QEvent::MouseMove;
        Qt::MouseButton button = Qt::NoButton;
        if (message == WM_LBUTTONDOWN) {
            type = QEvent::MouseButtonPress;
            button = Qt::LeftButton;
        } else if (message == WM_LBUTTONUP) {
            type = QEvent::MouseButtonRelease;
            button = Qt::LeftButton;
        } else if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
            type = message == WM_RBUTTONDOWN ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease;
            button = Qt::RightButton;
        } else if (message != WM_MOUSEMOVE) {
            return;
        }
        Qt::MouseButtons buttons = (keyFlags & MK_LBUTTON) ? Qt::LeftButton : Qt::NoButton;
        if (type == QEvent::MouseButtonPress) buttons |= button;
        if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        if (keyFlags & MK_CONTROL) mods |= Qt::ControlModifier;
        if (keyFlags & MK_SHIFT) mods |= Qt::ShiftModifier;
        QMouseEvent e(type, target->mapFromGlobal(global), global, button, buttons, mods);
        QApplication::sendEvent(target, &e);
        ok = TRUE;
    });
    return ok;
}
}  // namespace plat::ui

BOOL ReleaseCapture() {
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    return TRUE;
}
