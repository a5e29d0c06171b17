#include "plat/ui/winmetrics.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QRegion>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <map>
#include <memory>
#include <mutex>

#include "internal.h"
#include "plat/ui/wnd.h"

struct HCURSOR__ {
    int id;
    QCursor cursor;
};

namespace {

// A 32 x 32 picture of the viewer's own cursors, black lines with a white border.
QCursor DrawnCursor(int id) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    auto stroke = [&](auto&& draw) {
        p.setPen(QPen(Qt::white, 3));
        draw();
        p.setPen(QPen(Qt::black, 1));
        draw();
    };
    int hx = 16, hy = 16;
    switch (id) {
        case 1841:
        case 1844:
            hx = 12;
            hy = 12;
            stroke([&] {
                p.drawEllipse(4, 4, 16, 16);
                p.drawLine(18, 18, 28, 28);
                p.drawLine(8, 12, 16, 12);
                if (id == 1841) p.drawLine(12, 8, 12, 16);
            });
            break;
        case 1846:
            stroke([&] {
                p.drawRoundedRect(8, 12, 16, 14, 4, 4);
                for (int f = 0; f < 4; ++f) p.drawLine(10 + f * 4, 12, 10 + f * 4, 4 + (f == 0 || f == 3 ? 4 : 0));
            });
            break;
        case 1848:
        case 1850: {
            const bool vertical = id == 1848;
            stroke([&] {
                if (vertical) {
                    p.drawLine(16, 2, 16, 30);
                    p.drawEllipse(9, 22, 6, 6);
                    p.drawEllipse(17, 22, 6, 6);
                } else {
                    p.drawLine(2, 16, 30, 16);
                    p.drawEllipse(22, 9, 6, 6);
                    p.drawEllipse(22, 17, 6, 6);
                }
            });
            break;
        }
        case 1858:
            stroke([&] {
                p.drawLine(16, 4, 16, 28);
                p.drawLine(4, 16, 28, 16);
            });
            p.setPen(QPen(Qt::black, 1, Qt::DashLine));
            p.drawRect(19, 19, 10, 10);
            break;
        case 1868:
            stroke([&] {
                p.drawLine(16, 9, 16, 23);
                p.drawLine(9, 16, 23, 16);
            });
            break;
        default:
            break;
    }
    p.end();
    return QCursor(pm, hx, hy);
}

Qt::CursorShape SystemShape(int id, bool& known) {
    known = true;
    switch (id) {
        case IDC_ARROW: return Qt::ArrowCursor;
        case IDC_IBEAM: return Qt::IBeamCursor;
        case IDC_CROSS: return Qt::CrossCursor;
        case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
        case IDC_SIZENESW: return Qt::SizeBDiagCursor;
        case IDC_SIZEWE: return Qt::SizeHorCursor;
        case IDC_SIZENS: return Qt::SizeVerCursor;
        case IDC_SIZEALL: return Qt::SizeAllCursor;
        default: known = false; return Qt::ArrowCursor;
    }
}

bool IsDrawnId(int id) {
    switch (id) {
        case 1841: case 1844: case 1846: case 1848: case 1850: case 1858: case 1868: return true;
        default: return false;
    }
}

}  // namespace

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            const QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
            if (!s) return index == SM_CXSCREEN ? 1920 : 1080;
            return index == SM_CXSCREEN ? s->geometry().width() : s->geometry().height();
        }
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: {
            if (!qApp) return 16;
            QScrollBar bar(index == SM_CXVSCROLL ? Qt::Vertical : Qt::Horizontal);
            const QSize hint = bar.sizeHint();
            return index == SM_CXVSCROLL ? hint.width() : hint.height();
        }
        default: return 0;
    }
}

BOOL RedrawWindow(CWnd* window, UINT flags) {
    if (!window || !window->IsWindow()) return FALSE;
    if (flags & RDW_INVALIDATE) window->Invalidate(FALSE);
    if (flags & RDW_UPDATENOW) window->UpdateWindow();
    return TRUE;
}

BOOL ScrollWindowContent(CWnd* window, int dx, int dy, const RECT& area) {
    QWidget* w = window && window->IsWindow() ? window->GetWidget() : nullptr;
    if (!w) return FALSE;
    const QRect r(area.left, area.top, area.right - area.left, area.bottom - area.top);
    if (r.isEmpty() || (dx == 0 && dy == 0)) return TRUE;
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->scroll(dx, dy, r);
    const QRegion uncovered = QRegion(r) - QRegion(r.translated(dx, dy));
    if (!uncovered.isEmpty()) w->repaint(uncovered);
    return TRUE;
}

BOOL SetOpaquePaint(CWnd* window) {
    QWidget* w = window && window->IsWindow() ? window->GetWidget() : nullptr;
    if (!w) return FALSE;
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    return TRUE;
}

BOOL GetPaintBox(CWnd* window, RECT* box) {
    QWidget* w = window && window->IsWindow() ? window->GetWidget() : nullptr;
    if (!w || !box) return FALSE;
    const auto& st = plat::ui::WindowState::get(window);
    QRect r = st.inPaint && !st.paintRegion.isEmpty() ? st.paintRegion.boundingRect() : w->rect();
    *box = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

HCURSOR LoadCursorById(int id) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<HCURSOR__>> made;
    bool system = false;
    const Qt::CursorShape shape = SystemShape(id, system);
    if (!system && !IsDrawnId(id)) return nullptr;
    if (!qApp) return nullptr;  // pictures need the application
    std::lock_guard<std::mutex> g(lock);
    auto& slot = made[id];
    if (!slot) slot.reset(new HCURSOR__{id, system ? QCursor(shape) : DrawnCursor(id)});
    return slot.get();
}

int CursorId(HCURSOR cursor) {
    return cursor ? cursor->id : 0;
}

void SetWindowCursor(CWnd* window, HCURSOR cursor) {
    QWidget* w = window ? window->GetWidget() : nullptr;
    if (!w) return;
    if (cursor)
        w->setCursor(cursor->cursor);
    else
        w->unsetCursor();
}
