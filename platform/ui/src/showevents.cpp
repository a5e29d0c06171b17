#include "plat/ui/showevents.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "plat/ui/wnd.h"

namespace plat::ui {

namespace {

// Forwards the widget's show and hide events to its window, looked up by handle so that a
// window object that went away is simply not called.
class ShowForwarder : public QObject {
public:
    ShowForwarder(QWidget* widget, HWND hwnd) : QObject(widget), m_hwnd(hwnd) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Only what ShowWindow did: a minimised or restored top-level window is left out.
        if (watched == parent() && !e->spontaneous() && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
            if (CWnd* w = CWnd::FromHandle(m_hwnd))
                w->SendMessage(WM_SHOWWINDOW, e->type() == QEvent::Show ? TRUE : FALSE, 0);
        }
        return false;
    }

private:
    HWND m_hwnd;
};

}  // namespace

void SendShowMessages(CWnd* window) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w) return;
    for (QObject* c : w->children())
        if (dynamic_cast<ShowForwarder*>(c)) return;
    w->installEventFilter(new ShowForwarder(w, window->GetSafeHwnd()));
}

}  // namespace plat::ui
