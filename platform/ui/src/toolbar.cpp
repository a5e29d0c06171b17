/*
 * Builds a toolbar from a plain widget with one QToolButton child per picture in a bitmap strip.
 * m_ids maps command ids to positions, and each button carries its position as a property, which
 * is how the id-based calls find it. A click is sent to the owner as WM_COMMAND, and the owner
 * answers with SetPressed if the button should look pressed. Widget work runs on the UI thread.
 */
#include "plat/ui/toolbar.h"

#include <QToolButton>

#include "internal.h"
#include "plat/ui/app.h"
#include "plat/ui/dc.h"
#include "plat/ui/messages.h"

using plat::ui::RunOnUiThread;
using plat::ui::WindowState;

namespace {
// indexOf gives -1 for an unknown id. Positions start at 0, so that finds no button and callers
// need no check of their own.
QToolButton* buttonAt(const CWnd* bar, int index) {
    QWidget* w = bar->GetWidget();
    if (!w) return nullptr;
    const auto list = w->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    for (QToolButton* b : list)
        if (b->property("darurToolIndex").toInt() == index) return b;
    return nullptr;
}
}  // namespace

BOOL CToolBar::Create(CWnd* parent, const RECT& rect, UINT id) {
    if (!plat::ui::EnsureApplication()) return FALSE;
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        QWidget* pw = parent ? parent->GetWidget() : nullptr;
        auto* w = new QWidget(pw);
        w->setGeometry(rect.left, rect.top, std::max<int>(0, rect.right - rect.left),
                       std::max<int>(0, rect.bottom - rect.top));
        WindowState::bind(this, w, parent, id, WS_VISIBLE | (pw ? WS_CHILD : 0));
        w->show();
        ok = TRUE;
    });
    return ok;
}

BOOL CToolBar::SetButtons(CBitmap* strip, COLORREF mask, int cx, int cy, const UINT* ids,
                          int count) {
    if (!GetWidget() || !ids || count <= 0 || cx <= 0 || cy <= 0) return FALSE;
    const QImage* image = plat::ui::bitmapImage(strip);
    // The strip must hold all cells side by side: 5 buttons of 16 pixels need a width of at least
    // 80.
    if (!image || image->width() < cx * count || image->height() < cy) return FALSE;
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        QWidget* w = GetWidget();
        // The old buttons are deleted at once, so buttonAt cannot find one that has the same index
        // as a new button. findChildren returns a separate list, which makes deleting inside the
        // loop possible.
        for (QToolButton* b : w->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            delete b;
        m_ids.assign(ids, ids + count);
        const QColor key = plat::ui::toQColor(mask);
        const int cellW = cx + 7, cellH = cy + 6;  // picture plus the button's frame
        // At least 1, since the layout divides by it. A bar 100 wide with 16 x 16 pictures has
        // cells of 23 x 22 and 4 per row, so button 5 lands at x = 23, y = 22.
        const int perRow = std::max(1, w->width() / cellW);
        for (int i = 0; i < count; ++i) {
            // The format needs an alpha channel, because pixels of the mask colour are set to 0,
            // fully transparent. The comparison ignores the pixel's own alpha.
            QImage cell = image->copy(i * cx, 0, cx, cy).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < cy; ++y)
                for (int x = 0; x < cx; ++x)
                    if (QColor(cell.pixel(x, y)).rgb() == key.rgb()) cell.setPixel(x, y, 0);
            auto* b = new QToolButton(w);
            b->setAutoRaise(true);
            b->setCheckable(true);
            b->setIcon(QIcon(QPixmap::fromImage(cell)));
            b->setIconSize(QSize(cx, cy));
            b->setGeometry((i % perRow) * cellW, (i / perRow) * cellH, cellW, cellH);
            b->setProperty("darurToolIndex", i);
            b->setProperty("darurPressed", false);
            // Copied for the click handler, which runs long after the caller's ids array may be
            // gone.
            const UINT id = ids[i];
            QObject::connect(b, &QToolButton::clicked, b, [this, b, id] {
                // Qt has already toggled the checkable button by now, so the state last given to
                // SetPressed is put back.
                b->setChecked(b->property("darurPressed").toBool());  // the owner decides
                if (CWnd* owner = GetOwner())
                    owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                                       reinterpret_cast<LPARAM>(m_hWnd));
            });
            b->show();
        }
        ok = TRUE;
    });
    return ok;
}

// With duplicate ids the first one wins, so the id-based calls act on the first such button.
int CToolBar::indexOf(UINT id) const {
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetButtonCount() ? m_ids[static_cast<size_t>(index)] : 0;
}

BOOL CToolBar::GetItemRect(int index, LPRECT rect) const {
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        if (QToolButton* b = buttonAt(this, index); b && rect) {
            // The rectangle is relative to the bar. Width and height are added because
            // QRect::right() and bottom() are one less than the exclusive edges a RECT holds.
            const QRect g = b->geometry();
            *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
            ok = TRUE;
        }
    });
    return ok;
}

BOOL CToolBar::SetButtonTip(UINT id, const char* text) {
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        if (QToolButton* b = buttonAt(this, indexOf(id))) {
            b->setToolTip(plat::ui::toQ(text ? text : ""));
            ok = TRUE;
        }
    });
    return ok;
}

CString CToolBar::GetButtonTip(UINT id) const {
    CString s;
    RunOnUiThread([&] {
        if (QToolButton* b = buttonAt(this, indexOf(id))) s = plat::ui::fromQ(b->toolTip());
    });
    return s;
}

BOOL CToolBar::SetPressed(UINT id, BOOL pressed) {
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        if (QToolButton* b = buttonAt(this, indexOf(id))) {
            // Both are needed: the property is what a click restores, the check is what shows.
            // setChecked does not emit clicked, so the owner gets no WM_COMMAND from this.
            b->setProperty("darurPressed", pressed != FALSE);
            b->setChecked(pressed != FALSE);
            ok = TRUE;
        }
    });
    return ok;
}

BOOL CToolBar::IsPressed(UINT id) const {
    BOOL on = FALSE;
    RunOnUiThread([&] {
        if (QToolButton* b = buttonAt(this, indexOf(id))) on = b->isChecked() ? TRUE : FALSE;
    });
    return on;
}

// Goes through Qt's click(), so the owner receives the same WM_COMMAND as from the mouse. Returns
// FALSE when no button has the id.
BOOL CToolBar::ClickButton(UINT id) {
    QToolButton* b = nullptr;
    RunOnUiThread([&] { b = buttonAt(this, indexOf(id)); });
    if (!b) return FALSE;
    RunOnUiThread([&] { b->click(); });
    return TRUE;
}
