/*
 * Turns file drops on a Qt widget into WM_DROPFILES for its window. AcceptDroppedFiles installs an
 * event filter on the widget; the filter accepts drags that carry local files and hands their
 * paths to WindowProc on the drop.
 */
#include "plat/ui/dropfiles.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include "plat/ui/wnd.h"

namespace plat::ui {

namespace {

DroppedFiles localFiles(const QMimeData* data) {
    DroppedFiles files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    return files;
}

// Looks the window up by handle, so a window object that went away is not called.
class DropForwarder : public QObject {
public:
    DropForwarder(QWidget* widget, HWND hwnd) : QObject(widget), m_hwnd(hwnd) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != parent()) return false;
        switch (e->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* de = static_cast<QDropEvent*>(e);
                // The test matches the drop's, so the cursor promises only what a drop will take.
                if (localFiles(de->mimeData()).empty())
                    de->ignore();
                else
                    de->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* de = static_cast<QDropEvent*>(e);
                const DroppedFiles files = localFiles(de->mimeData());
                if (files.empty()) {
                    de->ignore();
                    return true;
                }
                de->acceptProposedAction();
                // The message carries the address of a local list, so a handler must copy the
                // paths it wants to keep before it returns.
                if (CWnd* w = CWnd::FromHandle(m_hwnd))
                    w->WindowProc(WM_DROPFILES, reinterpret_cast<WPARAM>(&files), 0);
                return true;
            }
            default:
                return false;
        }
    }

private:
    HWND m_hwnd;
};

}  // namespace

bool AcceptDroppedFiles(CWnd* window) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w) return false;
    w->setAcceptDrops(true);
    // A second call finds the filter already there; two filters would otherwise compete for each
    // drop. The class has no Q_OBJECT, hence dynamic_cast.
    for (QObject* c : w->children())
        if (dynamic_cast<DropForwarder*>(c)) return true;
    // The widget is the filter's parent and deletes it.
    w->installEventFilter(new DropForwarder(w, window->GetSafeHwnd()));
    return true;
}

}  // namespace plat::ui
