#pragma once
// Private state of the windowing layer shared by its sources.
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QRegion>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <future>
#include <map>
#include <memory>
#include <utility>

#include "plat/ui/wnd.h"

class CBitmap;

namespace plat::ui {

// Posted and sent messages travel as this event to the window's sink on the UI thread.
struct MessageEvent : QEvent {
    static QEvent::Type type();
    MessageEvent(UINT m, WPARAM w, LPARAM l, std::shared_ptr<std::promise<LRESULT>> r)
        : QEvent(type()), message(m), wParam(w), lParam(l), reply(std::move(r)) {}
    ~MessageEvent() override {
        if (reply) reply->set_value(0);  // dropped with its window: the sender gets 0
    }
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<std::promise<LRESULT>> reply;
};

class Sink : public QObject {
public:
    explicit Sink(CWnd* w) : owner(w) {}
    bool event(QEvent* e) override;
    CWnd* owner;
};

class WindowState {
public:
    explicit WindowState(CWnd* w) : owner(w) {}
    ~WindowState();

    CWnd* owner;
    QPointer<QWidget> widget;
    Sink* sink = nullptr;            // deleted later: it may be in its own event
    std::map<UINT_PTR, int> timers;  // our id -> Qt timer id
    std::map<UINT, CWnd::MessageHandler> handlers;
    std::map<std::pair<UINT, UINT>, std::function<void()>> commands;
    QMetaObject::Connection destroyedConn;
    CFont* font = nullptr;
    QImage surface;           // what custom painting draws on
    bool customPaint = true;  // cleared when OnPaint is the default one
    bool inPaint = false;
    QRegion paintRegion;      // while in paint: what it shows (window DCs are clipped to it)

    // The window object of a widget of the layer, or null.
    static CWnd* of(const QWidget* w);
    // Sends a notification of control `from` to its parent (after OnChildNotify).
    static LRESULT notify(const QWidget* from, UINT code);
    static LRESULT notifyEx(const QWidget* from, NMHDR* hdr);
    // Gives `w` the widget and a new handle; registers it.
    static void bind(CWnd* w, QWidget* widget, CWnd* parent, UINT id, DWORD style);
    // Forgets the widget (unregisters the handle, stops timers) without deleting it.
    static void unbind(CWnd* w);
    static WindowState& get(CWnd* w);
    static void setHandle(CWnd* w, HWND h) { w->m_hWnd = h; }
    static void destroy(CWnd* w, bool finalCall);
};

// Converts between the system's colour values and Qt's.
QColor toQColor(COLORREF c);
COLORREF fromQColor(const QColor& c);
QString toQ(const char* s);
// The picture of an icon handle (an empty icon for null).
QIcon iconOf(HICON icon);
CString fromQ(const QString& s);
QWidget* widgetOf(const CWnd* w);
QWidget* widgetOf(HWND h);

// The picture of a bitmap; null for another object or none.
const QImage* bitmapImage(const CBitmap* bitmap);

// Pumps events of the UI thread including deferred deletions.
void flushDeferredDeletes();
// Installs or removes the translation of Qt's own texts to match the interface language of
// the moment (UI thread); the standard dialogs call it before they are shown.
void followUiLanguage();

}  // namespace plat::ui
