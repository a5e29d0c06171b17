#include "DialogLayout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "plat/ui/wnd.h"

namespace dialog_layout {
namespace {

// The text as drawn: "&&" is one ampersand, a single '&' marks the mnemonic.
QString shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int widest(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

std::string name(const QWidget* w) {
    const QString id = w->objectName();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    return (QString::fromLatin1(w->metaObject()->className()) + " " + id +
            (text.isEmpty() ? QString() : " \"" + shown(text) + "\""))
        .toStdString();
}

// " at x,y w x h in w x h": where a control lies in its parent.
std::string placed(const QWidget* w) {
    const QRect g = w->geometry();
    const QSize in = w->parentWidget() ? w->parentWidget()->size() : QSize();
    return " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
           std::to_string(g.width()) + " x " + std::to_string(g.height()) + " in " +
           std::to_string(in.width()) + " x " + std::to_string(in.height());
}

std::string size(int need, int have) {
    return " needs " + std::to_string(need) + " px, has " + std::to_string(have);
}

void checkText(const QWidget* w, std::vector<std::string>& out) {
    const QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap()) return;
        const QString t = shown(l->text());
        const int need = widest(fm, t);
        const int have = l->contentsRect().width() - 2 * l->margin();
        if (need > have) out.push_back(name(w) + ": text" + size(need, have));
        const int lines = static_cast<int>(t.count(QLatin1Char('\n'))) + 1;
        if (lines * fm.height() > l->contentsRect().height())
            out.push_back(name(w) + ": height" +
                          size(lines * fm.height(), l->contentsRect().height()));
        return;
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return;
        const int need = fm.horizontalAdvance(shown(g->title())) + fm.averageCharWidth();
        if (need > g->width()) out.push_back(name(w) + ": title" + size(need, g->width()));
        return;
    }
    if (auto* t = qobject_cast<const QTabBar*>(w)) {
        const int need = t->sizeHint().width();
        if (t->count() > 0 && need > t->width())
            out.push_back(name(w) + ": tabs" + size(need, t->width()));
        return;
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* b = static_cast<const QAbstractButton*>(w);
        if (b->text().isEmpty()) return;
        const QSize hint = b->sizeHint();
        if (hint.width() > b->width())
            out.push_back(name(w) + ": text" + size(hint.width(), b->width()));
        if (fm.height() > b->height())
            out.push_back(name(w) + ": height" + size(fm.height(), b->height()));
        return;
    }
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        if (b->text().isEmpty()) return;
        const int need = fm.horizontalAdvance(shown(b->text())) + 4;
        if (need > b->width()) out.push_back(name(w) + ": text" + size(need, b->width()));
        return;
    }
    // An edit shows one line of its font inside its frame.
    bool framed = false;
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        framed = e->hasFrame();
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        framed = c->hasFrame();
    else
        return;
    const int frame =
        framed ? w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) : 0;
    const int need = fm.height() + 2 * frame;
    if (need > w->height()) out.push_back(name(w) + ": height" + size(need, w->height()));
}

// The rows of a list, tree or table that show now: an item whose text needs more room than
// its cell is drawn cut ("..."), and so is a header section narrower than its title.
void checkItems(const QAbstractItemView* v, std::vector<std::string>& out) {
    const QAbstractItemModel* m = v->model();
    if (!m || v->textElideMode() == Qt::ElideNone) return;
    const QRect view = v->viewport()->rect();
    const std::string where = name(v) + ": ";
    const auto check = [&](const QModelIndex& i) {
        const QRect cell = v->visualRect(i);
        if (!cell.isValid() || !view.intersects(cell)) return;
        const QString text = i.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) return;
        const int need = v->sizeHintForIndex(i).width();
        if (need > cell.width())
            out.push_back(where + "item \"" + text.toStdString() + "\"" + size(need, cell.width()));
    };
    const int columns = m->columnCount(v->rootIndex());
    if (auto* t = qobject_cast<const QTreeView*>(v)) {
        int seen = 0;
        for (QModelIndex i = t->indexAt(QPoint(1, 1)); i.isValid() && seen < 500;
             i = t->indexBelow(i), ++seen)
            for (int c = 0; c < columns; ++c)
                if (!t->isColumnHidden(c)) check(i.siblingAtColumn(c));
    } else {
        const int rows = std::min(m->rowCount(v->rootIndex()), 500);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) check(m->index(r, c, v->rootIndex()));
    }
    const QHeaderView* headers[] = {
        qobject_cast<const QTreeView*>(v) ? qobject_cast<const QTreeView*>(v)->header() : nullptr,
        qobject_cast<const QTableView*>(v) ? qobject_cast<const QTableView*>(v)->horizontalHeader()
                                           : nullptr};
    for (const QHeaderView* h : headers) {
        if (!h || h->isHidden()) continue;
        const QFontMetrics fm(h->font());
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
            const QString title = m->headerData(c, h->orientation()).toString();
            if (title.isEmpty()) continue;
            const int need = fm.horizontalAdvance(title) +
                             2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            if (need > h->sectionSize(c))
                out.push_back(where + "heading \"" + title.toStdString() + "\"" +
                              size(need, h->sectionSize(c)));
        }
    }
}

// Controls whose children are their own parts (an edit inside a spin box, the viewport and
// bars of a list): the checker looks at them as one control and does not go inside.
bool whole(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QToolBar*>(w) ||
           qobject_cast<const QStatusBar*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w));
}

// The row of a group box's top frame line as its style draws it, found in a picture of the
// box alone near its right edge (clear of the title); -1 when none shows.
int frameTopLine(QGroupBox* box) {
    if (box->width() < 16 || box->height() < 4) return -1;
    QImage picture(box->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    box->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    const int x = box->width() - 10;
    for (int y = 0; y < picture.height(); ++y)
        if (qAlpha(picture.pixel(x, y)) > 0) return y;
    return -1;
}

std::vector<QWidget*> shownChildren(QWidget* parent) {
    std::vector<QWidget*> out;
    for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isHidden() || c->isWindow()) continue;
        c->ensurePolished();
        out.push_back(c);
    }
    return out;
}

// The controls of one parent, in the parent's coordinates: each text must fit its control,
// each control its parent, and siblings must not cover each other. Then the same inside
// every child that holds controls of its own. `where` names the enclosing controls.
void checkLevel(QWidget* parent, const std::string& where, bool clipsToParent,
                std::vector<std::string>& out) {
    const std::vector<QWidget*> controls = shownChildren(parent);
    std::vector<std::string> found;
    for (QWidget* c : controls) {
        checkText(c, found);
        if (auto* v = qobject_cast<QAbstractItemView*>(c)) checkItems(v, found);
    }
    // Group boxes and tab controls enclose other controls by design; an empty frame marks
    // the place of what is put inside it.
    // A size grip lies over the corner of what it resizes.
    const auto container = [](QWidget* w) {
        return qobject_cast<QGroupBox*>(w) || qobject_cast<QTabBar*>(w) ||
               qobject_cast<QSizeGrip*>(w);
    };
    const auto holds = [](QWidget* frame, QWidget* inner) {
        auto* l = qobject_cast<QLabel*>(frame);
        return l && l->text().isEmpty() && l->geometry().contains(inner->geometry());
    };
    const QRect inside = parent->rect();
    for (size_t i = 0; i < controls.size(); ++i) {
        QWidget* a = controls[i];
        if (clipsToParent && !inside.contains(a->geometry()))
            found.push_back(name(a) + ": outside the window" + placed(a));
        if (container(a)) continue;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            QWidget* b = controls[j];
            if (container(b) || holds(a, b) || holds(b, a)) continue;
            if (a->geometry().intersects(b->geometry()))
                found.push_back(name(a) + " overlaps " + name(b));
        }
    }
    for (std::string& f : found) out.push_back(where + f);
    for (QWidget* c : controls) {
        if (whole(c)) continue;
        const std::string in = where + name(c) + " > ";
        if (auto* s = qobject_cast<QScrollArea*>(c)) {
            // The scrolled widget may be larger than its view: its controls must fit it.
            if (s->widget() && !s->widget()->isHidden())
                checkLevel(s->widget(), in + name(s->widget()) + " > ", true, out);
            continue;
        }
        checkLevel(c, in, true, out);
    }
}

std::vector<std::string> faultsOf(QWidget* root) {
    std::vector<std::string> out;
    if (!root) return {"no window"};
    root->ensurePolished();
    // Drawing a window that is not shown yet lays it out first (layouts, pending resizes):
    // the controls are measured where the picture and the screen show them.
    QPixmap one(1, 1);
    root->render(&one, QPoint(), QRegion(0, 0, 1, 1));
    checkLevel(root, std::string(), true, out);
    return out;
}

QWidget* windowOf(const CWnd& control) {
    QWidget* w = control.GetWidget();
    return w ? w->window() : nullptr;
}

void shot(QWidget* w, const std::string& name) {
    const char* folder = std::getenv("DARUR_SHOTS");
    if (!folder || !*folder || !w) return;
    QDir().mkpath(QString::fromUtf8(folder));
    w->grab().save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
}

std::string joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
}

}  // namespace

std::vector<std::string> Faults(const CWnd& window) {
    return faultsOf(window.GetWidget());
}

std::vector<std::string> WindowFaults(const CWnd& control) {
    return faultsOf(windowOf(control));
}

namespace {
bool waitForRows(QWidget* window, int rows, int timeoutMs) {
    if (!window) return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
            if (v->isVisible() && v->model() && v->model()->rowCount(v->rootIndex()) >= rows)
                return true;
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}
}  // namespace

bool WaitForRows(const CWnd& control, int rows, int timeoutMs) {
    return waitForRows(windowOf(control), rows, timeoutMs);
}

bool WaitForModalRows(int rows, int timeoutMs) {
    return waitForRows(QApplication::activeModalWidget(), rows, timeoutMs);
}

std::string FrameLineFaults(const CWnd& window, int controlId) {
    QWidget* root = window.GetWidget();
    if (!root) return "no window\n";
    root->ensurePolished();
    QPixmap one(1, 1);
    root->render(&one, QPoint(), QRegion(0, 0, 1, 1));
    std::string out;
    for (QGroupBox* box : root->findChildren<QGroupBox*>()) {
        if (!box->isVisibleTo(root) || !box->parentWidget()) continue;
        const int line = frameTopLine(box);
        if (line < 0) continue;
        const int y = box->y() + line;
        const QRect area = box->geometry();
        for (QWidget* c : shownChildren(box->parentWidget())) {
            if (c == box || qobject_cast<QGroupBox*>(c) || qobject_cast<QCheckBox*>(c) ||
                qobject_cast<QRadioButton*>(c))
                continue;
            if (controlId && c->objectName() != QString::number(controlId)) continue;
            const QRect r = c->geometry();
            if (r.contains(area) || r.right() < area.left() || r.left() > area.right()) continue;
            if (r.top() <= y && r.bottom() >= y)
                out += name(c) + " covers the top line of " + name(box) + placed(c) + "\n";
        }
    }
    return out;
}

void Shot(const CWnd& window, const std::string& name) {
    shot(window.GetWidget(), name);
}

void ShotScreen(const std::string& name, const std::vector<const CWnd*>& top) {
    const char* folder = std::getenv("DARUR_SHOTS");
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!folder || !*folder || !screen) return;
    QDir().mkpath(QString::fromUtf8(folder));
    QImage picture(screen->geometry().size(), QImage::Format_RGB32);
    picture.fill(QColor(0, 96, 128));
    QPainter painter(&picture);
    const auto paint = [&](QWidget* w) {
        const QRect frame = w->frameGeometry();
        painter.fillRect(frame, QColor(70, 70, 70));
        painter.drawPixmap(w->geometry().topLeft(), w->grab());
        painter.setPen(QColor(255, 255, 0));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    };
    std::vector<QWidget*> last;
    for (const CWnd* c : top)
        if (QWidget* w = c ? c->GetWidget() : nullptr) last.push_back(w->window());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup &&
            std::find(last.begin(), last.end(), w) == last.end())
            paint(w);
    for (QWidget* w : last)
        if (w->isVisible()) paint(w);
    painter.end();
    picture.save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
}

bool ShootNextModal(const std::string& name) {
    const char* folder = std::getenv("DARUR_SHOTS");
    if (!folder || !*folder) return false;
    const QString path = QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png";
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        timer->stop();
        QTimer::singleShot(300, d, [d, path, timer] {
            d->grab().save(path);
            d->reject();
            timer->deleteLater();
        });
    });
    timer->start(50);
    return true;
}

std::string CheckAndShoot(const CWnd& window, const std::string& name) {
    Shot(window, name);
    return joined(Faults(window));
}

std::string CheckAndShootWindow(const CWnd& control, const std::string& name) {
    shot(windowOf(control), name);
    return joined(WindowFaults(control));
}

std::string CheckAndShootModal(const std::string& name) {
    QWidget* window = QApplication::activeModalWidget();
    shot(window, name);
    return joined(faultsOf(window));
}

}  // namespace dialog_layout
