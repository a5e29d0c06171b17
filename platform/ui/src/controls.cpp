/*
 * Implements the standard controls, icons and image lists on Qt widgets. Create goes through
 * createControl, which builds the widget on the UI thread and binds it to its C++ object; later
 * calls mostly reach the widget through with or as and fall back to a default when there is none.
 * User actions arrive as Qt signals or filtered events and leave as command, notify or scroll
 * messages to the parent. Setters that must stay silent block the widget's signals. Bitmaps, icons
 * and image lists are remembered in widget properties as bare pointers, which the widget does not
 * own.
 */
#include "plat/ui/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QPalette>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QImage>
#include <QPointer>
#include <QStyle>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

#include "internal.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/app.h"

using plat::ui::fromQ;
using plat::ui::RunOnUiThread;
using plat::ui::toQ;
using plat::ui::WindowState;

namespace {
// Item role of the caller's DWORD_PTR in list boxes, combo boxes, lists and trees. The roles
// further down use other offsets, so that they do not overwrite it.
constexpr int kDataRole = Qt::UserRole + 1;

// Creates widget W for control c on the UI thread, placed at rect inside parent.
template <typename W, typename Setup>
BOOL createControl(CWnd* c, const char* className, DWORD style, const RECT& rect, CWnd* parent,
                   UINT id, Setup setup) {
    // Without a QApplication no widget can be built, so the control stays without a window.
    if (!plat::ui::EnsureApplication()) return FALSE;
    BOOL ok = FALSE;
    RunOnUiThread([&] {
        QWidget* pw = parent ? parent->GetWidget() : nullptr;
        W* w = new W(pw);
        // A rectangle turned inside out gives size 0 instead of a negative one: left 50 and right
        // 40 make width 0.
        w->setGeometry(rect.left, rect.top, std::max<int>(0, rect.right - rect.left),
                       std::max<int>(0, rect.bottom - rect.top));
        // The setup comes before the binding, so the widget already has its look and its signal
        // connections when it is tied to the control object.
        setup(w);
        // WS_CHILD is added whenever there is a parent widget, whatever style the caller passed.
        WindowState::bind(c, w, parent, id, style | (pw ? WS_CHILD : 0));
        ok = TRUE;
    });
    (void)className;
    return ok;
}

template <typename W>
W* as(const CWnd* c) {
    // qobject_cast gives null for a null widget and for one of another class, so a single test
    // covers both cases.
    return qobject_cast<W*>(c->GetWidget());
}

// Runs fn with the widget on the UI thread; the default result when the control has none.
template <typename W, typename R, typename Fn>
R with(const CWnd* c, R fallback, Fn fn) {
    // The caller waits until fn has run, so fn may capture locals by reference. The fallback also
    // comes back when the widget is of another class than W: GetLineCount on a single-line edit
    // gives 1 that way.
    R r = fallback;
    RunOnUiThread([&] {
        if (W* w = as<W>(c)) r = fn(w);
    });
    return r;
}
}  // namespace

// Static.
BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl<QLabel>(this, "Static", style, rect, parent, id, [&](QLabel* l) {
        l->setText(toQ(text));
        l->setAlignment((style & SS_CENTER)  ? Qt::AlignHCenter | Qt::AlignTop
                        : (style & SS_RIGHT) ? Qt::AlignRight | Qt::AlignTop
                                             : Qt::AlignLeft | Qt::AlignTop);
        if (style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    });
}

// Works only on a label whose style has the type SS_BITMAP; otherwise it returns null and changes
// nothing. The label gets its own copy of the picture, and the handle is kept just so that
// GetBitmap and the next SetBitmap can return it. A handle without an image clears the label and
// is remembered as null.
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    if ((m_style & SS_TYPEMASK) != SS_BITMAP) return nullptr;
    return with<QLabel>(this, HBITMAP{nullptr}, [bitmap](QLabel* l) {
        auto* previous = static_cast<HBITMAP>(l->property("darurBitmap").value<void*>());
        const QImage* image =
            plat::ui::bitmapImage(static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)));
        if (image) {
            l->setPixmap(QPixmap::fromImage(*image));
        } else {
            l->setPixmap(QPixmap());
            l->setText(QString());
        }
        l->setProperty("darurBitmap",
                       QVariant::fromValue(static_cast<void*>(image ? bitmap : nullptr)));
        return previous;
    });
}

HBITMAP CStatic::GetBitmap() const {
    return with<QLabel>(this, HBITMAP{nullptr}, [](QLabel* l) {
        return static_cast<HBITMAP>(l->property("darurBitmap").value<void*>());
    });
}

// Button.
BOOL CButton::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateKind(Push, text, style, rect, parent, id);
}

// The kind picks the Qt class, and that decides which later calls work. The check methods need a
// QAbstractButton, so on a Group GetCheck gives 0 and SetCheck does nothing; the icon and colour
// methods need a QPushButton.
BOOL CButton::CreateKind(Kind kind, const char* text, DWORD style, const RECT& rect, CWnd* parent,
                         UINT id) {
    // Qt emits clicked for the user's click and for Click(), but not for setChecked, so SetCheck
    // sends no BN_CLICKED.
    const auto clicked = [](QAbstractButton* b) {
        QObject::connect(b, &QAbstractButton::clicked, b,
                         [b] { WindowState::notify(b, BN_CLICKED); });
    };
    switch (kind) {
        case Group:
            return createControl<QGroupBox>(this, "Button", style, rect, parent, id,
                                            [&](QGroupBox* g) { g->setTitle(toQ(text)); });
        case Check:
            return createControl<QCheckBox>(this, "Button", style, rect, parent, id,
                                            [&](QCheckBox* b) {
                                                b->setText(toQ(text));
                                                clicked(b);
                                            });
        case Radio:
            return createControl<QRadioButton>(
                this, "Button", style, rect, parent, id, [&](QRadioButton* b) {
                    b->setText(toQ(text));
                    // Qt's own exclusion would join all radio buttons under one parent, while a
                    // dialog may hold several groups side by side.
                    b->setAutoExclusive(false);
                    // Exclusive within its group of the table (radios sharing the group number).
                    QObject::connect(b, &QAbstractButton::clicked, b, [b] {
                        // With auto-exclusion off, a click on a checked radio button switches it
                        // off; this puts it back on.
                        b->setChecked(true);
                        // Siblings with an equal darurRadioGroup value are cleared. Buttons
                        // without the property compare equal to each other and so form one group.
                        if (QWidget* p = b->parentWidget())
                            for (auto* o :
                                 p->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                                if (o != b && o->property("darurRadioGroup") ==
                                                  b->property("darurRadioGroup"))
                                    o->setChecked(false);
                        // Sent after the group is settled, so that a handler reading the checks
                        // sees the new state.
                        WindowState::notify(b, BN_CLICKED);
                    });
                });
        default:
            return createControl<QPushButton>(this, "Button", style, rect, parent, id,
                                              [&](QPushButton* b) {
                                                  b->setText(toQ(text));
                                                  // An auto-default button becomes the dialog's
                                                  // default as soon as it gets the focus. With this
                                                  // off, a DefPush button keeps that part.
                                                  b->setAutoDefault(false);
                                                  b->setDefault(kind == DefPush);
                                                  clicked(b);
                                              });
    }
}

int CButton::GetCheck() const {
    return with<QAbstractButton>(this, 0,
                                 [](QAbstractButton* b) { return b->isChecked() ? 1 : 0; });
}

void CButton::SetCheck(int check) {
    with<QAbstractButton>(this, 0, [check](QAbstractButton* b) {
        // Any value but 0 checks the button, so there is no separate third state.
        b->setChecked(check != 0);
        return 0;
    });
}

void CButton::Click() {
    with<QAbstractButton>(this, 0, [](QAbstractButton* b) {
        b->click();
        return 0;
    });
}

namespace {
// Every value besides Stop and Ok gets the cancel picture; SetImage deals with None before it asks
// here.
QStyle::StandardPixmap StockPixmap(CButton::Image image) {
    switch (image) {
        case CButton::Image::Stop:
            return QStyle::SP_BrowserStop;
        case CButton::Image::Ok:
            return QStyle::SP_DialogOkButton;
        default:
            return QStyle::SP_DialogCancelButton;
    }
}
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF FromQColor(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()),
               static_cast<BYTE>(c.blue()));
}
}  // namespace

// What an HICON points to. The size is kept beside the QIcon because a QIcon may hold several
// pixmaps and has no single size of its own.
struct HICON__ {
    QIcon icon;
    int width = 0, height = 0;
};

HICON LoadIcon(HINSTANCE module, UINT id) {
    return LoadIcon(module, "ICON", id);
}

// Gives the same handle each time for the same resource. The cache is keyed by the address of the
// resource record and the id, and its entries are never erased, so a handle lasts as long as the
// process and callers do not free it. Null for a null type, a missing or empty resource, or data
// that does not decode as PNG.
HICON LoadIcon(HINSTANCE module, const char* type, UINT id) {
    static std::mutex mutex;
    static std::map<std::pair<const void*, UINT>, std::unique_ptr<HICON__>> cache;
    if (!type) return nullptr;
    const plat::BinaryResource* res =
        module ? module->FindResource(type, id) : plat::FindResourceData(type, id);
    if (!res || res->bytes.empty()) return nullptr;
    std::lock_guard lock(mutex);
    auto& slot = cache[{res, id}];
    // The lookup above has already made an empty slot. If decoding fails the slot stays null, and
    // the next call tries again.
    if (!slot) {
        QPixmap pixmap;
        if (!pixmap.loadFromData(res->bytes.data(), static_cast<uint>(res->bytes.size()), "PNG"))
            return nullptr;
        slot = std::make_unique<HICON__>();
        slot->icon = QIcon(pixmap);
        slot->width = pixmap.width();
        slot->height = pixmap.height();
    }
    return slot.get();
}

// Renders a drawing once for each combination of text, size and grey flag and hands out the cached
// icon afterwards. Null for an empty text, for a size outside 1 to 1024 and for a drawing the
// renderer does not accept.
HICON IconFromSvg(std::string_view svg, int size, bool grey) {
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, bool>, std::unique_ptr<HICON__>> cache;
    if (svg.empty() || size <= 0 || size > 1024) return nullptr;
    std::lock_guard lock(mutex);
    auto& slot = cache[{std::string(svg), size, grey}];
    if (!slot) {
        QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
        if (!renderer.isValid()) return nullptr;
        QImage image(size, size, QImage::Format_ARGB32);
        // A new QImage has undefined pixels and the renderer paints only where the drawing has
        // shapes, so the ground is cleared first.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixels are rewritten and the image is
            // turned into a pixmap.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
        if (grey)
            for (int y = 0; y < size; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < size; ++x) {
                    // qGray weighs red, green and blue 11 : 16 : 5 out of 32, so pure red (255, 0,
                    // 0) becomes (87, 87, 87). The alpha is carried over, which keeps soft edges
                    // and transparent ground as they were.
                    const int g = qGray(line[x]);
                    line[x] = qRgba(g, g, g, qAlpha(line[x]));
                }
            }
        slot = std::make_unique<HICON__>();
        slot->icon = QIcon(QPixmap::fromImage(image));
        slot->width = slot->height = size;
    }
    return slot.get();
}

QIcon plat::ui::iconOf(HICON icon) {
    return icon ? icon->icon : QIcon();
}

bool GetIconSize(HICON icon, int& width, int& height) {
    // Without an icon both outputs keep the values the caller had in them.
    if (!icon) return false;
    width = icon->width;
    height = icon->height;
    return true;
}

BOOL DrawIcon(CDC* dc, int x, int y, HICON icon) {
    // A DC that has no painter at the moment is refused like a null one.
    QPainter* painter = dc ? dc->painter() : nullptr;
    if (!painter || !icon) return FALSE;
    painter->drawPixmap(x, y, icon->icon.pixmap(icon->width, icon->height));
    return TRUE;
}

// Needs no particular style, unlike SetBitmap. A null icon removes the picture, and the handle set
// before goes back to the caller, who still owns it.
HICON CStatic::SetIcon(HICON icon) {
    return with<QLabel>(this, HICON{nullptr}, [icon](QLabel* l) {
        auto* previous = static_cast<HICON>(l->property("darurIcon").value<void*>());
        if (icon) {
            // Replaces the alignment Create derived from the style; it is not put back when the
            // icon is removed.
            l->setAlignment(Qt::AlignCenter);
            l->setPixmap(icon->icon.pixmap(icon->width, icon->height));
        } else {
            l->setPixmap(QPixmap());
        }
        l->setProperty("darurIcon", QVariant::fromValue(static_cast<void*>(icon)));
        return previous;
    });
}

HICON CStatic::GetIcon() const {
    return with<QLabel>(this, HICON{nullptr}, [](QLabel* l) {
        return static_cast<HICON>(l->property("darurIcon").value<void*>());
    });
}

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

// Has to come before Add, which refuses until m_created is set. A second call empties the list of
// handles, but pictures made from strips stay owned by m_made, so handles given out earlier last
// as long as the list. The initial count only reserves room; it adds no pictures.
BOOL CImageList::Create(int cx, int cy, UINT, int initial, int) {
    if (cx <= 0 || cy <= 0) return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_icons.clear();
    m_icons.reserve(static_cast<size_t>(std::max(0, initial)));
    m_created = true;
    return TRUE;
}

namespace {
// The picture being dragged: one at a time, on the UI thread.
struct DragImage {
    // Set from BeginDrag until EndDrag. Null means that no drag is running, and DragEnter,
    // DragMove and DragShowNolock then return FALSE.
    CImageList* list = nullptr;
    // Offset of the pointer from the top left corner of the picture.
    QPoint hotspot;
    QPoint at;  // the hotspot's screen point
    // A QPointer becomes null by itself when the label is destroyed, so it is tested before each
    // use.
    QPointer<QLabel> window;
};
DragImage g_drag;

QPoint dragScreenPoint(CWnd* lock, CPoint point) {
    // Without a window the point is taken to be in screen coordinates already.
    if (!lock) return QPoint(point.x, point.y);
    lock->ClientToScreen(&point);
    return QPoint(point.x, point.y);
}
}  // namespace

// Prepares the floating picture but leaves it hidden until DragEnter places and shows it. FALSE
// when the list has no picture of that index.
BOOL CImageList::BeginDrag(int image, CPoint hotspot) {
    HICON icon = GetIcon(image);
    if (!icon) return FALSE;
    BOOL ok = FALSE;
    plat::ui::RunOnUiThread([&] {
        // There is one g_drag for all lists, so a drag still running, even one of another list,
        // ends here first.
        EndDrag();
        // The label lets mouse input through and takes no focus, so the windows under the picture
        // go on receiving the pointer.
        auto* w =
            new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                    Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setPixmap(icon->icon.pixmap(icon->width, icon->height));
        w->resize(icon->width, icon->height);
        w->setWindowOpacity(0.7);
        g_drag.list = this;
        g_drag.hotspot = QPoint(hotspot.x, hotspot.y);
        g_drag.window = w;
        ok = TRUE;
    });
    return ok;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point) {
    if (!g_drag.list) return FALSE;
    const QPoint at = dragScreenPoint(lock, point);
    plat::ui::RunOnUiThread([&] {
        g_drag.at = at;
        if (g_drag.window) {
            // Puts the hotspot under the pointer: at screen point (300, 200) with hotspot (8, 8)
            // the label's corner goes to (292, 192).
            g_drag.window->move(at - g_drag.hotspot);
            g_drag.window->show();
        }
    });
    return TRUE;
}

// Takes screen coordinates, whereas DragEnter takes them relative to the window it is given.
BOOL CImageList::DragMove(CPoint point) {
    if (!g_drag.list) return FALSE;
    plat::ui::RunOnUiThread([&] {
        g_drag.at = QPoint(point.x, point.y);
        if (g_drag.window) g_drag.window->move(g_drag.at - g_drag.hotspot);
    });
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL show) {
    if (!g_drag.list) return FALSE;
    plat::ui::RunOnUiThread([&] {
        if (g_drag.window) g_drag.window->setVisible(show);
    });
    return TRUE;
}

// Hides the picture and no more: the drag goes on, and DragEnter or DragShowNolock(TRUE) brings
// the picture back until EndDrag.
BOOL CImageList::DragLeave(CWnd*) {
    return DragShowNolock(FALSE);
}

void CImageList::EndDrag() {
    plat::ui::RunOnUiThread([] {
        // deleteLater leaves the label alive until control is back in the event loop, so a drag
        // may be ended from inside an event handler.
        if (g_drag.window) g_drag.window->deleteLater();
        g_drag = DragImage{};
    });
}

// Without a running drag the result is null and both points are (0, 0), the defaults EndDrag puts
// back.
CImageList* CImageList::GetDragImage(POINT* location, POINT* hotspot) {
    if (location) *location = POINT{g_drag.at.x(), g_drag.at.y()};
    if (hotspot) *hotspot = POINT{g_drag.hotspot.x(), g_drag.hotspot.y()};
    return g_drag.list;
}

BOOL CImageList::IsDragImageShown() {
    BOOL shown = FALSE;
    plat::ui::RunOnUiThread([&] { shown = g_drag.window && g_drag.window->isVisible(); });
    return shown;
}

// Keeps only the handle, so the icon must outlive its use in this list. Returns the new index, or
// -1 before Create and for a null icon.
int CImageList::Add(HICON icon) {
    if (!m_created || !icon) return -1;
    m_icons.push_back(icon);
    return static_cast<int>(m_icons.size()) - 1;
}

// Cuts the strip from the left into pictures m_cx wide and returns the index of the first. A rest
// narrower than a picture is dropped: 70 pixels at width 16 give 4 pictures and leave 6 pixels
// unused. A strip lower than m_cy gives lower pictures. A strip narrower than one picture adds
// nothing and returns -1.
int CImageList::Add(CBitmap* strip, COLORREF mask) {
    const QImage* image = plat::ui::bitmapImage(strip);
    if (!m_created || !image || image->width() < m_cx || image->height() <= 0) return -1;
    const int first = GetImageCount();
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int left = 0; left + m_cx <= image->width(); left += m_cx) {
        QImage part = image->copy(left, 0, m_cx, std::min(m_cy, image->height()))
                          .convertToFormat(QImage::Format_ARGB32);
        // CLR_NONE means that no colour is transparent. Otherwise pixels whose red, green and blue
        // equal the mask become 0, which is fully transparent; alpha is left out of the
        // comparison.
        if (mask != CLR_NONE)
            for (int y = 0; y < part.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = 0; x < part.width(); ++x)
                    if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) row[x] = 0;
            }
        auto icon = std::make_shared<HICON__>();
        icon->icon = QIcon(QPixmap::fromImage(part));
        icon->width = part.width();
        icon->height = part.height();
        // m_made owns the new icon, while m_icons holds its bare pointer in index order, next to
        // icons owned elsewhere.
        m_made.push_back(icon);
        m_icons.push_back(icon.get());
    }
    return first;
}

HICON CImageList::GetIcon(int index) const {
    // An index outside the list gives null, which the tree and tab code takes as no picture.
    return index >= 0 && index < GetImageCount() ? m_icons[static_cast<size_t>(index)] : nullptr;
}

// Remembers the handle for GetIcon and returns the one before. The icon is shown at the size it
// was loaded with, not at the style's default button icon size.
HICON CButton::SetIcon(HICON icon) {
    return with<QPushButton>(this, HICON{nullptr}, [icon](QPushButton* b) {
        auto* previous = static_cast<HICON>(b->property("darurIcon").value<void*>());
        b->setIcon(icon ? icon->icon : QIcon());
        if (icon) b->setIconSize(QSize(icon->width, icon->height));
        b->setProperty("darurIcon", QVariant::fromValue(static_cast<void*>(icon)));
        // 0 is what SetImage stores for None, so GetImage no longer reports an earlier stock
        // picture.
        b->setProperty("darurButtonImage", 0);
        return previous;
    });
}

namespace {
// Shows the highlighted image while the mouse is over the button.
class HighlightFilter : public QObject {
public:
    // Holds its own copies of both icons, so the handles are not needed again. Being a child of
    // the button, it is deleted together with it.
    HighlightFilter(QObject* parent, QIcon normal, QIcon highlighted)
        : QObject(parent), m_normal(std::move(normal)), m_high(std::move(highlighted)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (auto* b = qobject_cast<QPushButton*>(o)) {
            if (e->type() == QEvent::Enter) b->setIcon(m_high);
            if (e->type() == QEvent::Leave) b->setIcon(m_normal);
        }
        // False lets the button handle the enter and leave events as usual.
        return false;
    }

private:
    QIcon m_normal, m_high;
};
}  // namespace

// The normal icon is set first and is what GetIcon reports. The swap under the mouse is installed
// only when both icons are given; the highlighted handle is remembered in either case.
void CButton::SetIcons(HICON normal, HICON highlighted) {
    SetIcon(normal);
    with<QPushButton>(this, 0, [normal, highlighted](QPushButton* b) {
        delete b->findChild<HighlightFilter*>(QString(), Qt::FindDirectChildrenOnly);
        b->setProperty("darurHighlightIcon", QVariant::fromValue(static_cast<void*>(highlighted)));
        if (normal && highlighted) {
            auto* f = new HighlightFilter(b, normal->icon, highlighted->icon);
            b->installEventFilter(f);
            // A pointer that already rests on the button brings no Enter event, so the highlighted
            // picture is put on at once.
            if (b->underMouse()) b->setIcon(highlighted->icon);
        }
        return 0;
    });
}

HICON CButton::GetHighlightIcon() const {
    return with<QPushButton>(this, HICON{nullptr}, [](QPushButton* b) {
        return static_cast<HICON>(b->property("darurHighlightIcon").value<void*>());
    });
}

// Qt has one window icon that holds many sizes. Both handles are therefore kept in properties and
// the window icon is built anew from the two on each call, so setting one of them to null leaves
// the other's sizes in place.
HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    HICON previous = nullptr;
    RunOnUiThread([&] {
        QWidget* w = GetWidget();
        if (!w) return;
        const char* name = bigIcon ? "darurBigIcon" : "darurSmallIcon";
        previous = static_cast<HICON>(w->property(name).value<void*>());
        w->setProperty(name, QVariant::fromValue(static_cast<void*>(icon)));
        QIcon shown;
        for (const char* n : {"darurBigIcon", "darurSmallIcon"})
            if (auto* i = static_cast<HICON>(w->property(n).value<void*>()))
                for (const QSize& size : i->icon.availableSizes())
                    shown.addPixmap(i->icon.pixmap(size));
        w->setWindowIcon(shown);
    });
    return previous;
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
    HICON icon = nullptr;
    RunOnUiThread([&] {
        if (QWidget* w = GetWidget())
            icon = static_cast<HICON>(
                w->property(bigIcon ? "darurBigIcon" : "darurSmallIcon").value<void*>());
    });
    return icon;
}

HICON CButton::GetIcon() const {
    return with<QPushButton>(this, HICON{nullptr}, [](QPushButton* b) {
        return static_cast<HICON>(b->property("darurIcon").value<void*>());
    });
}

// None takes any icon off the button, including one set by SetIcon. FALSE, with the button
// unchanged, when the style offers no such picture or there is no push button.
BOOL CButton::SetImage(Image image) {
    return with<QPushButton>(this, FALSE, [image](QPushButton* b) -> BOOL {
        if (image == Image::None) {
            b->setIcon(QIcon());
            b->setProperty("darurButtonImage", 0);
            return TRUE;
        }
        const QIcon icon = b->style()->standardIcon(StockPixmap(image), nullptr, b);
        if (icon.isNull()) return FALSE;
        b->setIcon(icon);
        b->setProperty("darurButtonImage", static_cast<int>(image));
        return TRUE;
    });
}

CButton::Image CButton::GetImage() const {
    return with<QPushButton>(this, Image::None, [](QPushButton* b) {
        return static_cast<Image>(b->property("darurButtonImage").toInt());
    });
}

// Looks at the icon now on the button, so it is TRUE after SetIcon as well as after SetImage.
BOOL CButton::HasImage() const {
    return with<QPushButton>(this, FALSE,
                             [](QPushButton* b) -> BOOL { return !b->icon().isNull(); });
}

void CButton::SetFaceColor(COLORREF face) {
    with<QPushButton>(this, 0, [face](QPushButton* b) {
        QPalette p = b->palette();
        p.setColor(QPalette::Button, ToQColor(face));
        b->setPalette(p);
        // Has Qt fill the button's area with the palette's Button colour before the style draws on
        // top of it.
        b->setAutoFillBackground(true);
        return 0;
    });
}

COLORREF CButton::GetFaceColor() const {
    return with<QPushButton>(this, COLORREF{0}, [](QPushButton* b) {
        return FromQColor(b->palette().color(QPalette::Button));
    });
}

// Reads the palette of the application, so the colours follow the desktop theme instead of fixed
// values. An index not handled here gives 0, which is black.
COLORREF GetSysColor(int index) {
    const QPalette p = QApplication::palette();
    switch (index) {
        case COLOR_BTNFACE:
            return FromQColor(p.color(QPalette::Button));
        case COLOR_BTNTEXT:
        case COLOR_INACTIVECAPTIONTEXT:
            return FromQColor(p.color(QPalette::ButtonText));
        case COLOR_ACTIVECAPTION:
            return FromQColor(p.color(QPalette::Active, QPalette::Highlight));
        case COLOR_CAPTIONTEXT:
            return FromQColor(p.color(QPalette::Active, QPalette::HighlightedText));
        case COLOR_INACTIVECAPTION:
            return FromQColor(p.color(QPalette::Mid));
        default:
            return 0;
    }
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::WindowProc(message, wParam, lParam);
}

// Edit: a line edit, or a plain-text edit for ES_MULTILINE; framed only with WS_BORDER.
BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Two widget classes stand behind one CEdit. The methods below therefore either try both casts
    // or serve just one of the two.
    if (style & ES_MULTILINE)
        return createControl<QPlainTextEdit>(
            this, "Edit", style, rect, parent, id, [&](QPlainTextEdit* e) {
                e->setReadOnly(style & ES_READONLY);
                if (!(style & WS_BORDER)) e->setFrameStyle(QFrame::NoFrame);
                // With a horizontal scroll bar long lines run on past the edge; without one they
                // wrap at the width of the control.
                e->setLineWrapMode((style & WS_HSCROLL) ? QPlainTextEdit::NoWrap
                                                        : QPlainTextEdit::WidgetWidth);
                QObject::connect(e, &QPlainTextEdit::textChanged, e,
                                 [e] { WindowState::notify(e, EN_CHANGE); });
            });
    return createControl<QLineEdit>(this, "Edit", style, rect, parent, id, [&](QLineEdit* e) {
        e->setReadOnly(style & ES_READONLY);
        e->setFrame(style & WS_BORDER);
        if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
        e->setAlignment((style & ES_CENTER)  ? Qt::AlignHCenter
                        : (style & ES_RIGHT) ? Qt::AlignRight
                                             : Qt::AlignLeft);
        // textChanged also fires for changes made by the program, so ReplaceSel, for one, leads to
        // EN_CHANGE too.
        QObject::connect(e, &QLineEdit::textChanged, e, [e] { WindowState::notify(e, EN_CHANGE); });
        // editingFinished comes with Return as well as with the loss of focus, so EN_KILLFOCUS can
        // arrive while the edit still has the focus.
        QObject::connect(e, &QLineEdit::editingFinished, e,
                         [e] { WindowState::notify(e, EN_KILLFOCUS); });
    });
}

void CEdit::SetReadOnly(BOOL ro) {
    RunOnUiThread([&] {
        // The widget is of one class or the other, so at most one of the two casts succeeds.
        if (auto* e = as<QLineEdit>(this)) e->setReadOnly(ro);
        if (auto* e = as<QPlainTextEdit>(this)) e->setReadOnly(ro);
    });
}

// Applies to the single-line edit; a multi-line one is left without a limit. 0 stands for the
// usual 32767 characters, and larger values are cut to the greatest int because Qt takes a signed
// length.
void CEdit::SetLimitText(UINT max) {
    with<QLineEdit>(this, 0, [max](QLineEdit* e) {
        e->setMaxLength(max ? static_cast<int>(std::min<UINT>(max, 0x7FFFFFFF)) : 32767);
        return 0;
    });
}

// Positions count QString's UTF-16 units, not bytes of UTF-8 text. Without a selection start and
// end are both the cursor position; without a widget both are 0.
void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    RunOnUiThread([&] {
        if (auto* e = as<QLineEdit>(this)) {
            start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            end = e->hasSelectedText() ? e->selectionEnd() : start;
        } else if (auto* t = as<QPlainTextEdit>(this)) {
            start = t->textCursor().selectionStart();
            end = t->textCursor().selectionEnd();
        }
    });
}

// A negative start or end means the end of the text, and larger values are cut to it. With the
// text "hello", SetSel(0, -1) gives s = 0 and f = 5 and selects everything; SetSel(-1, -1) gives s
// = 5 with length 0 and just puts the cursor at the end.
void CEdit::SetSel(int start, int end, BOOL) {
    RunOnUiThread([&] {
        if (auto* e = as<QLineEdit>(this)) {
            const int len = static_cast<int>(e->text().size());
            const int s = start < 0 ? len : std::min(start, len);
            const int f = (end < 0 || end > len) ? len : end;
            // An end before the start makes the length negative, which Qt takes as a selection
            // running backwards.
            e->setSelection(s, f - s);
        } else if (auto* t = as<QPlainTextEdit>(this)) {
            QTextCursor c = t->textCursor();
            const int len = static_cast<int>(t->toPlainText().size());
            // The first position sets both anchor and cursor; the second, with KeepAnchor, moves
            // the cursor alone and so spans the selection.
            c.setPosition(start < 0 ? len : std::min(start, len));
            c.setPosition((end < 0 || end > len) ? len : end, QTextCursor::KeepAnchor);
            t->setTextCursor(c);
        }
    });
}

// Puts the text in place of the selection, or at the cursor when nothing is selected. For the
// multi-line edit carriage returns are dropped, so CR LF goes in as LF alone.
void CEdit::ReplaceSel(const char* text, BOOL) {
    RunOnUiThread([&] {
        if (auto* e = as<QLineEdit>(this)) e->insert(toQ(text));
        if (auto* t = as<QPlainTextEdit>(this))
            t->insertPlainText(toQ(text).remove(QLatin1Char('\r')));
    });
}

// Counts the paragraphs of the text: a long line that wraps on the screen counts once. A
// single-line edit gives the fallback 1.
int CEdit::GetLineCount() const {
    return with<QPlainTextEdit>(this, 1,
                                [](QPlainTextEdit* t) { return t->document()->blockCount(); });
}

void CEdit::LineScroll(int lines, int chars) {
    with<QPlainTextEdit>(this, 0, [=](QPlainTextEdit* t) {
        auto* v = t->verticalScrollBar();
        // Added up in 64 bits and then clamped to the bar's range, so a huge line count scrolls to
        // the end instead of overflowing int.
        v->setValue(static_cast<int>(std::clamp<long long>(
            static_cast<long long>(v->value()) + lines, v->minimum(), v->maximum())));
        t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->value() + chars);
        return 0;
    });
}

// List box.
BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl<QListWidget>(
        this, "ListBox", style, rect, parent, id, [&](QListWidget* l) {
            // Both multiple-selection styles get the same behaviour, in which Ctrl and Shift
            // extend the selection.
            l->setSelectionMode((style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
                                    ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
            l->setSortingEnabled(style & LBS_SORT);
            // Unlike a click, this signal also comes when the program changes the selection. That
            // is why the methods below that can change it block the list's signals first.
            QObject::connect(l, &QListWidget::itemSelectionChanged, l,
                             [l] { WindowState::notify(l, LBN_SELCHANGE); });
            QObject::connect(l, &QListWidget::itemDoubleClicked, l,
                             [l] { WindowState::notify(l, LBN_DBLCLK); });
        });
}

int CListBox::AddString(const char* text) {
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        auto* item = new QListWidgetItem(toQ(text));
        l->addItem(item);
        // Asked for after the insertion, because a sorted list may have put the item somewhere
        // other than the end.
        return l->row(item);
    });
}

int CListBox::InsertString(int index, const char* text) {
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        // An index out of range, -1 included, appends.
        const int at = (index < 0 || index > l->count()) ? l->count() : index;
        l->insertItem(at, toQ(text));
        return at;
    });
}

// Returns how many items are left, or LB_ERR. An index of -1 arrives as 4294967295 and fails the
// unsigned comparison.
int CListBox::DeleteString(UINT index) {
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        if (index >= static_cast<UINT>(l->count())) return LB_ERR;
        // Removing the selected row changes the selection, which would otherwise reach the parent
        // as LBN_SELCHANGE.
        const QSignalBlocker block(l);
        // takeItem only detaches the item and hands it over, so it has to be deleted here.
        delete l->takeItem(static_cast<int>(index));
        return l->count();
    });
}

void CListBox::ResetContent() {
    with<QListWidget>(this, 0, [](QListWidget* l) {
        // Keeps the loss of the selection from being reported, as in DeleteString.
        const QSignalBlocker block(l);
        l->clear();
        return 0;
    });
}

int CListBox::GetCount() const {
    return with<QListWidget>(this, 0, [](QListWidget* l) { return l->count(); });
}

// In a single-selection list this is the selected row or LB_ERR. In a multiple-selection list it
// is the first item of Qt's selection and, with nothing selected, the row that has the focus, or
// -1 if none has.
int CListBox::GetCurSel() const {
    return with<QListWidget>(this, LB_ERR, [](QListWidget* l) {
        const auto sel = l->selectedItems();
        return sel.isEmpty()
                   ? (l->selectionMode() == QAbstractItemView::SingleSelection ? LB_ERR
                                                                               : l->currentRow())
                   : l->row(sel.first());
    });
}

// Selects one row and deselects the rest, without a notification. LB_ERR comes back for any index
// out of range, and so also after the ordinary request to clear the selection with -1.
int CListBox::SetCurSel(int index) {
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        const QSignalBlocker block(l);
        if (index < 0 || index >= l->count()) {
            l->clearSelection();
            // The current row goes too, since GetCurSel falls back on it in a multiple-selection
            // list.
            l->setCurrentRow(-1);
            return LB_ERR;
        }
        l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        return index;
    });
}

// Returns the length of the text as CString counts it. The output is emptied first, so it is ""
// when the index is wrong.
int CListBox::GetText(int index, CString& text) const {
    text.Empty();
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        QListWidgetItem* item = l->item(index);
        if (!item) return LB_ERR;
        text = fromQ(item->text());
        return text.GetLength();
    });
}

int CListBox::GetTextLen(int index) const {
    CString s;
    // LB_ERR from GetText passes through, so a wrong index can be told from an empty item, which
    // gives 0.
    return GetText(index, s);
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        QListWidgetItem* item = l->item(index);
        if (!item) return LB_ERR;
        // Stored as a 64-bit integer, which is wide enough for a pointer.
        item->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
        return 0;
    });
}

// 0 stands for a wrong index and for an item that never got data, as well as for a stored 0.
DWORD_PTR CListBox::GetItemData(int index) const {
    return with<QListWidget>(this, DWORD_PTR{0}, [&](QListWidget* l) {
        QListWidgetItem* item = l->item(index);
        return item ? static_cast<DWORD_PTR>(item->data(kDataRole).toULongLong()) : DWORD_PTR{0};
    });
}

// Searches without regard to case, starting behind startAfter and wrapping round to end at
// startAfter itself. With 5 items and startAfter 3 the order is 4, 0, 1, 2, 3; with -1 it is 0 to
// 4. In an empty list the loop is not entered, so the remainder by n is never taken with n = 0.
int CListBox::FindStringExact(int startAfter, const char* text) const {
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        const QString t = toQ(text);
        const int n = l->count();
        for (int k = 1; k <= n; ++k) {
            const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
            if (l->item(i)->text().compare(t, Qt::CaseInsensitive) == 0) return i;
        }
        return LB_ERR;
    });
}

int CListBox::GetSel(int index) const {
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        QListWidgetItem* item = l->item(index);
        return item ? (item->isSelected() ? 1 : 0) : LB_ERR;
    });
}

// Changes one row and leaves the others to the selection mode; index -1 applies the change to
// every row. No notification is sent.
int CListBox::SetSel(int index, BOOL select) {
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        const QSignalBlocker block(l);
        if (index == -1) {
            for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(select);
            return 0;
        }
        QListWidgetItem* item = l->item(index);
        if (!item) return LB_ERR;
        item->setSelected(select);
        return 0;
    });
}

int CListBox::GetSelCount() const {
    return with<QListWidget>(
        this, LB_ERR, [](QListWidget* l) { return static_cast<int>(l->selectedItems().size()); });
}

// Writes the selected rows in ascending order and stops after maxItems, so the array needs room
// for that many. Returns the number written, which may be less than GetSelCount.
int CListBox::GetSelItems(int maxItems, int* items) const {
    return with<QListWidget>(this, LB_ERR, [&](QListWidget* l) {
        int n = 0;
        for (int i = 0; i < l->count() && n < maxItems; ++i)
            if (l->item(i)->isSelected()) items[n++] = i;
        return n;
    });
}

// Combo box.
BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, bool dropList) {
    // The open list shows as many rows as the font's height fits into the rectangle, but at least
    // 5: 200 pixels at a font height of 16 give 12 rows.
    return createControl<QComboBox>(this, "ComboBox", style, rect, parent, id, [&](QComboBox* c) {
        c->setEditable(!dropList);
        // The table gives the height of the open list; the closed box keeps its own height.
        c->setMaxVisibleItems(std::max(
            5, static_cast<int>(rect.bottom - rect.top) / std::max(1, c->fontMetrics().height())));
        // The rectangle's height was meant for the open list, so the closed box is brought back to
        // its natural height.
        c->resize(c->width(), c->sizeHint().height());
        // activated is raised by the user's choice and not by setCurrentIndex; textEdited below
        // likewise leaves out text set by the program.
        QObject::connect(c, &QComboBox::activated, c,
                         [c] { WindowState::notify(c, CBN_SELCHANGE); });
        // Only an editable box has a line edit.
        if (c->lineEdit())
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c,
                             [c] { WindowState::notify(c, CBN_EDITCHANGE); });
    });
}

int CComboBox::AddString(const char* text) {
    return with<QComboBox>(this, CB_ERR, [&](QComboBox* c) {
        const QSignalBlocker block(c);
        // A QComboBox makes the first item put into an empty box the current one. Restoring the
        // old index leaves a box without a choice as it was, at -1.
        const int keep = c->currentIndex();
        c->addItem(toQ(text));
        c->setCurrentIndex(keep);
        return c->count() - 1;
    });
}

int CComboBox::InsertString(int index, const char* text) {
    return with<QComboBox>(this, CB_ERR, [&](QComboBox* c) {
        const QSignalBlocker block(c);
        const int at = (index < 0 || index > c->count()) ? c->count() : index;
        const int keep = c->currentIndex();
        c->insertItem(at, toQ(text));
        // The choice stays on the same item, which moves down when the new one goes in at or above
        // it: with item 2 current, inserting at 1 makes it 3, inserting at 3 leaves it 2.
        c->setCurrentIndex(keep < 0 ? -1 : (keep >= at ? keep + 1 : keep));
        return at;
    });
}

// Returns the number of items left. The unsigned comparison also turns away a negative index.
int CComboBox::DeleteString(UINT index) {
    return with<QComboBox>(this, CB_ERR, [&](QComboBox* c) {
        if (index >= static_cast<UINT>(c->count())) return CB_ERR;
        const QSignalBlocker block(c);
        c->removeItem(static_cast<int>(index));
        return c->count();
    });
}

void CComboBox::ResetContent() {
    with<QComboBox>(this, 0, [](QComboBox* c) {
        const QSignalBlocker block(c);
        c->clear();
        return 0;
    });
}

int CComboBox::GetCount() const {
    return with<QComboBox>(this, 0, [](QComboBox* c) { return c->count(); });
}
int CComboBox::GetCurSel() const {
    return with<QComboBox>(this, CB_ERR, [](QComboBox* c) { return c->currentIndex(); });
}

// Changes the choice without telling the parent. An index out of range, -1 included, clears the
// choice and returns CB_ERR.
int CComboBox::SetCurSel(int index) {
    return with<QComboBox>(this, CB_ERR, [&](QComboBox* c) {
        const QSignalBlocker block(c);
        if (index < 0 || index >= c->count()) {
            c->setCurrentIndex(-1);
            return CB_ERR;
        }
        c->setCurrentIndex(index);
        return index;
    });
}

// A wrong index gives an empty text, and GetLBTextLen then gives 0 where the list box's GetTextLen
// reports an error.
void CComboBox::GetLBText(int index, CString& text) const {
    text = with<QComboBox>(this, CString(), [&](QComboBox* c) {
        return index >= 0 && index < c->count() ? fromQ(c->itemText(index)) : CString();
    });
}

int CComboBox::GetLBTextLen(int index) const {
    CString s;
    GetLBText(index, s);
    return s.GetLength();
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return with<QComboBox>(this, CB_ERR, [&](QComboBox* c) {
        if (index < 0 || index >= c->count()) return CB_ERR;
        c->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
        return 0;
    });
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    // Needs no error value of its own: a wrong index and an item without data both read as 0.
    return with<QComboBox>(this, DWORD_PTR{0}, [&](QComboBox* c) {
        return index >= 0 && index < c->count()
                   ? static_cast<DWORD_PTR>(c->itemData(index, kDataRole).toULongLong())
                   : DWORD_PTR{0};
    });
}

// The same wrapping, case-blind walk as in the list box: with 3 items and startAfter 0 it tries 1,
// 2, 0.
int CComboBox::FindStringExact(int startAfter, const char* text) const {
    return with<QComboBox>(this, CB_ERR, [&](QComboBox* c) {
        const QString t = toQ(text);
        const int n = c->count();
        for (int k = 1; k <= n; ++k) {
            const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
            if (c->itemText(i).compare(t, Qt::CaseInsensitive) == 0) return i;
        }
        return CB_ERR;
    });
}

// Looks for an item that begins with prefix, in the order FindStringExact uses; an empty prefix
// matches the first item tried. The choice is made through SetCurSel and so sends no notification,
// and it stays as it was when nothing matches.
int CComboBox::SelectString(int startAfter, const char* prefix) {
    const int found = with<QComboBox>(this, CB_ERR, [&](QComboBox* c) {
        const QString t = toQ(prefix);
        const int n = c->count();
        for (int k = 1; k <= n; ++k) {
            const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
            if (c->itemText(i).startsWith(t, Qt::CaseInsensitive)) return i;
        }
        return CB_ERR;
    });
    if (found != CB_ERR) SetCurSel(found);
    return found;
}

namespace {

// The custom-draw notifications of a list control: the painting's answer is asked for when
// the viewport starts to paint, each row's when it is first painted in that pass.
class CustomDrawDelegate : public QStyledItemDelegate {
public:
    // Watches the viewport because that is the widget whose paint event starts a pass. The
    // delegate is a child of the tree and goes with it.
    explicit CustomDrawDelegate(QTreeWidget* tree)
        : QStyledItemDelegate(tree), m_tree(tree), m_viewport(tree->viewport()) {
        m_viewport->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && watched == m_viewport) {
            // The answers hold for one pass only, so the parent can colour a row differently the
            // next time it is painted.
            m_rows.clear();
            NMCUSTOMDRAW cd{};
            cd.hdr.code = NM_CUSTOMDRAW;
            cd.dwDrawStage = CDDS_PREPAINT;
            const QRect r = m_tree->viewport()->rect();
            // QRect's right and bottom are the last pixels inside, while RECT's lie one past them:
            // a viewport 100 wide has right() 99 and gives 100.
            cd.rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            // The parent's answer for the whole control. Unless it has the bit
            // CDRF_NOTIFYITEMDRAW, rowAnswer does not ask about single rows.
            m_answer = plat::ui::WindowState::notifyEx(m_tree, &cd.hdr);
        }
        return false;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const Row& row = rowAnswer(index, option->rect);
        // The colours count only when the answer has CDRF_NEWFONT. A colour left at CLR_DEFAULT
        // keeps what the base class chose.
        if (!(row.answer & CDRF_NEWFONT)) return;
        if (row.back != CLR_DEFAULT) option->backgroundBrush = QBrush(plat::ui::toQColor(row.back));
        if (row.text != CLR_DEFAULT)
            option->palette.setColor(QPalette::Text, plat::ui::toQColor(row.text));
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // With CDRF_SKIPDEFAULT nothing is drawn for the cell. When the cell is drawn, the base
        // paint calls initStyleOption, which finds this row's answer already stored.
        if (rowAnswer(index, option.rect).answer & CDRF_SKIPDEFAULT) return;
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    struct Row {
        LRESULT answer = CDRF_DODEFAULT;
        COLORREF text = CLR_DEFAULT, back = CLR_DEFAULT;
    };
    // Asks the parent once for each row of a pass; the cells of the other columns reuse the stored
    // answer. The rectangle sent spans the viewport's whole width, since the question concerns the
    // row and not the cell that happened to come first.
    const Row& rowAnswer(const QModelIndex& index, const QRect& rect) const {
        static const Row none;
        if (!(m_answer & CDRF_NOTIFYITEMDRAW)) return none;
        auto it = m_rows.find(index.row());
        if (it != m_rows.end()) return it->second;
        NMLVCUSTOMDRAW cd{};
        cd.nmcd.hdr.code = NM_CUSTOMDRAW;
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index.row());
        cd.nmcd.rc = RECT{0, rect.top(), m_tree->viewport()->width(), rect.bottom() + 1};
        // The caller's item data lives in column 0, whichever column is being painted.
        const QModelIndex first = index.sibling(index.row(), 0);
        cd.nmcd.lItemlParam = static_cast<LPARAM>(first.data(kDataRole).toULongLong());
        // Preset so that a parent that leaves a colour alone can be told from one that sets it.
        cd.clrText = CLR_DEFAULT;
        cd.clrTextBk = CLR_DEFAULT;
        Row row;
        row.answer = plat::ui::WindowState::notifyEx(m_tree, &cd.nmcd.hdr);
        row.text = cd.clrText;
        row.back = cd.clrTextBk;
        // A std::map does not move its elements, so the returned reference holds while more rows
        // are added, until the next pass clears the map.
        return m_rows.emplace(index.row(), row).first->second;
    }
    QTreeWidget* m_tree;
    QWidget* m_viewport;
    LRESULT m_answer = CDRF_DODEFAULT;
    // Mutable because Qt's paint and initStyleOption are const, yet they are what fills this
    // store.
    mutable std::map<int, Row> m_rows;
};

// A right click on a list's rows: NM_RCLICK with the item under the release (-1 when none)
// and the point in the list's client coordinates, as the system's list view sends it.
class ListRightClick : public QObject {
public:
    explicit ListRightClick(QTreeWidget* list) : QObject(list), m_list(list) {}
    // Returns false on every path, so the list goes on to handle the release itself.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::RightButton) return false;
        // Relative to the viewport, which is what itemAt and columnAt expect.
        const QPoint at = me->position().toPoint();
        QTreeWidgetItem* item = m_list->itemAt(at);
        NMLISTVIEW nm{};
        nm.hdr.code = NM_RCLICK;
        nm.iItem = item ? m_list->indexOfTopLevelItem(item) : -1;
        nm.iSubItem = item ? m_list->columnAt(at.x()) : 0;
        // The viewport lies below the header, so its coordinates differ from those of the list.
        // Going through the global point gives the position in the list itself.
        const QPoint client = m_list->mapFromGlobal(me->globalPosition().toPoint());
        nm.ptAction = POINT{client.x(), client.y()};
        WindowState::notifyEx(m_list, &nm.hdr);
        return false;
    }

private:
    QTreeWidget* m_list;
};

}  // namespace

// List control: a report view of rows (items) and columns (subitems).
BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl<QTreeWidget>(
        this, "SysListView32", style, rect, parent, id, [&](QTreeWidget* t) {
            // A tree widget without branches serves as the table: the rows are its top-level
            // items. It starts without columns, and InsertColumn adds them.
            t->setRootIsDecorated(false);
            t->setItemsExpandable(false);
            t->setColumnCount(0);
            t->setHeaderHidden(style & LVS_NOCOLUMNHEADER);
            t->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            // The view does not take ownership of a delegate; it lives as long as the tree because
            // it was made its child.
            t->setItemDelegate(new CustomDrawDelegate(t));
            // Fires once for a change of the selection, however many rows it touched, and also
            // when the program makes the change, as in SetItemState. iItem is the row with the
            // focus, or -1, which need not be a row whose selection changed.
            QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [t] {
                NMLISTVIEW nm{};
                nm.hdr.code = LVN_ITEMCHANGED;
                nm.iItem = t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
                nm.uChanged = 8;  // state
                WindowState::notifyEx(t, &nm.hdr);
            });
            // Makes a slot for a given notification code, so that the single and the double click
            // share one body.
            const auto click = [t](UINT code) {
                return [t, code](QTreeWidgetItem* item, int column) {
                    NMLISTVIEW nm{};
                    nm.hdr.code = code;
                    nm.iItem = t->indexOfTopLevelItem(item);
                    nm.iSubItem = column;
                    WindowState::notifyEx(t, &nm.hdr);
                };
            };
            QObject::connect(t, &QTreeWidget::itemClicked, t, click(NM_CLICK));
            QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, click(NM_DBLCLK));
            // Right clicks are taken from the viewport, where the rows' mouse events arrive.
            t->viewport()->installEventFilter(new ListRightClick(t));
        });
}

// Keeps the bits in a property of the widget, changes nothing in its look and returns the former
// bits, 0 at first.
DWORD CListCtrl::SetExtendedStyle(DWORD ex) {
    return with<QTreeWidget>(this, DWORD{0}, [&](QTreeWidget* t) {
        const DWORD old = t->property("darurExStyle").toUInt();
        t->setProperty("darurExStyle", ex);
        return old;
    });
}

DWORD CListCtrl::GetExtendedStyle() const {
    return with<QTreeWidget>(this, DWORD{0}, [](QTreeWidget* t) {
        return static_cast<DWORD>(t->property("darurExStyle").toUInt());
    });
}

// Qt can only add columns at the end, so one is appended and the texts from the new place on move
// one to the right. With 3 columns and col 1, text 2 goes to 3 and text 1 to 2, and column 1 is
// emptied. A position out of range appends. Returns the column's index.
int CListCtrl::InsertColumn(int col, const char* heading, int format, int width, int) {
    return with<QTreeWidget>(this, -1, [&](QTreeWidget* t) {
        const int n = t->columnCount();
        const int at = (col < 0 || col > n) ? n : col;
        QTreeWidgetItem* header = t->headerItem();
        t->setColumnCount(n + 1);
        // Runs from right to left; the other way round the first text copied would overwrite all
        // those after it.
        for (int i = n; i > at; --i) header->setText(i, header->text(i - 1));
        for (int r = 0; r < t->topLevelItemCount(); ++r) {
            QTreeWidgetItem* item = t->topLevelItem(r);
            for (int i = n; i > at; --i) item->setText(i, item->text(i - 1));
            item->setText(at, QString());
        }
        header->setText(at, toQ(heading));
        header->setTextAlignment(at, format == LVCFMT_RIGHT    ? Qt::AlignRight
                                     : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                               : Qt::AlignLeft);
        // A negative width leaves the column at Qt's width.
        if (width >= 0) t->setColumnWidth(at, width);
        return at;
    });
}

// The reverse of InsertColumn: the texts behind col move one to the left and the last column is
// cut off. With 4 columns and col 1, text 2 goes to 1 and text 3 to 2, and column 3 disappears.
BOOL CListCtrl::DeleteColumn(int col) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        const int n = t->columnCount();
        if (col < 0 || col >= n) return FALSE;
        QTreeWidgetItem* header = t->headerItem();
        // From left to right here, so that each text is read before it is overwritten.
        for (int i = col; i + 1 < n; ++i) header->setText(i, header->text(i + 1));
        for (int r = 0; r < t->topLevelItemCount(); ++r) {
            QTreeWidgetItem* item = t->topLevelItem(r);
            for (int i = col; i + 1 < n; ++i) item->setText(i, item->text(i + 1));
        }
        t->setColumnCount(n - 1);
        return TRUE;
    });
}

int CListCtrl::GetColumnCount() const {
    return with<QTreeWidget>(this, 0, [](QTreeWidget* t) { return t->columnCount(); });
}

// A negative width counts as 0. FALSE for a column that does not exist.
BOOL CListCtrl::SetColumnWidth(int col, int width) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        if (col < 0 || col >= t->columnCount()) return FALSE;
        t->setColumnWidth(col, std::max(0, width));
        return TRUE;
    });
}

int CListCtrl::GetColumnWidth(int col) const {
    return with<QTreeWidget>(this, 0, [&](QTreeWidget* t) {
        return col >= 0 && col < t->columnCount() ? t->columnWidth(col) : 0;
    });
}

// Returns the row's index. A position out of range, -1 included, appends; the other columns stay
// empty until SetItemText fills them.
int CListCtrl::InsertItem(int item, const char* text) {
    return with<QTreeWidget>(this, -1, [&](QTreeWidget* t) {
        const int n = t->topLevelItemCount();
        const int at = (item < 0 || item > n) ? n : item;
        auto* row = new QTreeWidgetItem;
        row->setText(0, toQ(text));
        // From here on the tree owns the row.
        t->insertTopLevelItem(at, row);
        return at;
    });
}

// Signals are not blocked, so deleting a selected row can send LVN_ITEMCHANGED to the parent while
// the call is still running.
BOOL CListCtrl::DeleteItem(int item) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        QTreeWidgetItem* row = t->topLevelItem(item);
        if (!row) return FALSE;
        // Taking the row out hands it over to the caller, who has to delete it.
        delete t->takeTopLevelItem(item);
        return TRUE;
    });
}

BOOL CListCtrl::DeleteAllItems() {
    return with<QTreeWidget>(this, FALSE, [](QTreeWidget* t) {
        t->clear();
        return TRUE;
    });
}

int CListCtrl::GetItemCount() const {
    return with<QTreeWidget>(this, 0, [](QTreeWidget* t) { return t->topLevelItemCount(); });
}

BOOL CListCtrl::SetItemText(int item, int sub, const char* text) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        QTreeWidgetItem* row = t->topLevelItem(item);
        // Column 0 can be written even before the first InsertColumn; other columns must exist.
        if (!row || sub < 0 || sub >= std::max(1, t->columnCount())) return FALSE;
        row->setText(sub, toQ(text));
        return TRUE;
    });
}

CString CListCtrl::GetItemText(int item, int sub) const {
    return with<QTreeWidget>(this, CString(), [&](QTreeWidget* t) {
        QTreeWidgetItem* row = t->topLevelItem(item);
        // A wrong row or a negative column reads as "".
        return row && sub >= 0 ? fromQ(row->text(sub)) : CString();
    });
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        QTreeWidgetItem* row = t->topLevelItem(item);
        if (!row) return FALSE;
        // Kept in column 0 under its own role. InsertColumn and DeleteColumn move texts only, so
        // the value stays with the row.
        row->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
        return TRUE;
    });
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    return with<QTreeWidget>(this, DWORD_PTR{0}, [&](QTreeWidget* t) {
        QTreeWidgetItem* row = t->topLevelItem(item);
        return row ? static_cast<DWORD_PTR>(row->data(0, kDataRole).toULongLong()) : DWORD_PTR{0};
    });
}

// Only the bits named in mask are touched: state 0 with mask LVIS_SELECTED deselects, while a
// state bit missing from mask has no effect. Item -1 means every row.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        const auto apply = [&](QTreeWidgetItem* row) {
            if (mask & LVIS_SELECTED) row->setSelected(state & LVIS_SELECTED);
            // The focus can be given but not taken away. NoUpdate moves it without altering the
            // selection, which setCurrentItem would otherwise do.
            if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
                t->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        };
        if (item == -1) {
            for (int i = 0; i < t->topLevelItemCount(); ++i) apply(t->topLevelItem(i));
            return TRUE;
        }
        QTreeWidgetItem* row = t->topLevelItem(item);
        if (!row) return FALSE;
        apply(row);
        return TRUE;
    });
}

// Builds the state from the live widget and returns the bits asked for; a wrong row gives 0.
UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return with<QTreeWidget>(this, 0u, [&](QTreeWidget* t) {
        QTreeWidgetItem* row = t->topLevelItem(item);
        if (!row) return 0u;
        UINT s = 0;
        if (row->isSelected()) s |= LVIS_SELECTED;
        if (t->currentItem() == row) s |= LVIS_FOCUSED;
        return s & mask;
    });
}

BOOL CListCtrl::GetCheck(int item) const {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        QTreeWidgetItem* row = t->topLevelItem(item);
        // A row that never got a check state reads as unchecked.
        return row && row->checkState(0) == Qt::Checked ? TRUE : FALSE;
    });
}

BOOL CListCtrl::SetCheck(int item, BOOL check) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        QTreeWidgetItem* row = t->topLevelItem(item);
        if (!row) return FALSE;
        // Qt draws a check box only on items that have a check state, so the first call, even with
        // FALSE, makes the box appear.
        row->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
        return TRUE;
    });
}

// Searches downwards behind start, which itself is not tested, so -1 begins at row 0. To visit the
// selected rows, pass each result back as the next start until -1 comes. With both flags set a row
// has to satisfy both; with none the next row is returned.
int CListCtrl::GetNextItem(int start, UINT flags) const {
    return with<QTreeWidget>(this, -1, [&](QTreeWidget* t) {
        for (int i = std::max(-1, start) + 1; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = t->topLevelItem(i);
            if ((flags & LVNI_SELECTED) && !row->isSelected()) continue;
            if ((flags & LVNI_FOCUSED) && t->currentItem() != row) continue;
            return i;
        }
        return -1;
    });
}

UINT CListCtrl::GetSelectedCount() const {
    return with<QTreeWidget>(
        this, 0u, [](QTreeWidget* t) { return static_cast<UINT>(t->selectedItems().size()); });
}

// The row with the focus stands for the selection mark; it may itself be unselected.
int CListCtrl::GetSelectionMark() const {
    return with<QTreeWidget>(this, -1, [](QTreeWidget* t) {
        return t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
    });
}

// Scrolls only as far as needed to show the row. FALSE when there is no such row.
BOOL CListCtrl::EnsureVisible(int item, BOOL) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        QTreeWidgetItem* row = t->topLevelItem(item);
        if (!row) return FALSE;
        t->scrollToItem(row);
        return TRUE;
    });
}

// Tree control: HTREEITEM is the item's address.
namespace {
// A handle is good only while its item exists. TVI_ROOT is a marker and not the address of an
// item, so it has to be ruled out before the result is dereferenced.
QTreeWidgetItem* itemOf(HTREEITEM h) {
    return reinterpret_cast<QTreeWidgetItem*>(h);
}
HTREEITEM handleOf(QTreeWidgetItem* i) {
    return reinterpret_cast<HTREEITEM>(i);
}
}  // namespace

namespace {
constexpr int kDropRole = Qt::UserRole + 22;

QTreeWidgetItem* dropTargetOf(QTreeWidget* t) {
    return static_cast<QTreeWidgetItem*>(t->property("darurDropTarget").value<void*>());
}

// The drop target is drawn in the colours of a selection.
void setDropTarget(QTreeWidget* t, QTreeWidgetItem* item) {
    QTreeWidgetItem* old = dropTargetOf(t);
    // A drag reports the same target many times over, and this spares the repainting.
    if (old == item) return;
    if (old) {
        // An invalid QVariant removes the role, so the item returns to the tree's own colours.
        old->setData(0, Qt::BackgroundRole, QVariant());
        old->setData(0, Qt::ForegroundRole, QVariant());
        old->setData(0, kDropRole, QVariant());
    }
    if (item) {
        item->setData(0, Qt::BackgroundRole, t->palette().brush(QPalette::Highlight));
        item->setData(0, Qt::ForegroundRole, t->palette().brush(QPalette::HighlightedText));
        item->setData(0, kDropRole, true);
    }
    // A bare address, so it must be cleared before the item goes away; DeleteItem and
    // DeleteAllItems do that.
    t->setProperty("darurDropTarget", QVariant::fromValue(static_cast<void*>(item)));
}
}  // namespace

namespace {
// Follows the left button over a tree's items and reports the start and the drop of a drag.
class TreeDragTracker : public QObject {
public:
    explicit TreeDragTracker(QTreeWidget* tree) : QObject(tree), m_tree(tree) {}

protected:
    // Sees the mouse events of the viewport before the tree does. A press notes the item, a move
    // far enough from it asks the parent with TVN_BEGINDRAG, later moves report TVN_DRAGOVER, and
    // the release ends with TVN_ENDDRAG. Returning true keeps an event from the tree.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(e);
                if (m->button() != Qt::LeftButton) break;
                m_press = m->position().toPoint();
                // Null over empty space, and then no drag can start from this press.
                m_item = m_tree->itemAt(m_press);
                m_dragging = false;
                break;
            }
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(e);
                if (m_dragging && m_item) {
                    dragOver(m->position().toPoint(), m->modifiers() & Qt::ControlModifier);
                    return true;
                }
                if (!m_item || m_dragging || !(m->buttons() & Qt::LeftButton)) break;
                // The distance is the sum of both axes, so 6 across and 5 down count as 11.
                // Smaller movements belong to an ordinary click.
                if ((m->position().toPoint() - m_press).manhattanLength() <
                    QApplication::startDragDistance())
                    break;
                NMTREEVIEW nm{};
                nm.hdr.code = TVN_BEGINDRAG;
                nm.hItem = handleOf(m_item);
                // The point of the press, not the present one, because that is where the item was
                // taken hold of.
                nm.ptDrag = POINT{m_press.x(), m_press.y()};
                // Any answer but 0 refuses the drag. Dropping the item keeps the question from
                // being asked again before the next press.
                if (WindowState::notifyEx(m_tree, &nm.hdr) != 0) {
                    m_item = nullptr;
                    break;
                }
                m_dragging = true;
                return true;  // the tree's own selection by dragging stays off
            }
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(e);
                if (m->button() != Qt::LeftButton) break;
                // The state is copied and reset before the parent is told, so the tracker is
                // already at rest when the handler runs.
                const bool was = m_dragging;
                QTreeWidgetItem* dragged = m_item;
                m_dragging = false;
                m_item = nullptr;
                if (!was || !dragged) break;
                // Any marking of a target and the drag cursor are removed before the drop is
                // reported.
                setDropTarget(m_tree, nullptr);
                m_tree->viewport()->unsetCursor();
                const QPoint at = m->position().toPoint();
                NMTREEVIEW nm{};
                nm.hdr.code = TVN_ENDDRAG;
                nm.hItem = handleOf(dragged);
                // Null when the button was released over empty space. The message is sent even
                // then, and also over a target that TVN_DRAGOVER refused, so the handler has to
                // judge the drop itself.
                nm.hTarget = handleOf(m_tree->itemAt(at));
                nm.ptDrag = POINT{at.x(), at.y()};
                nm.copy = (m->modifiers() & Qt::ControlModifier) ? TRUE : FALSE;
                WindowState::notifyEx(m_tree, &nm.hdr);
                // The tree saw the press but does not get this release.
                return true;
            }
            default:
                break;
        }
        return false;
    }

private:
    void dragOver(QPoint at, bool copy) {
        // Near an edge the view scrolls a line towards it.
        const int margin = std::max(4, m_tree->fontMetrics().height());
        QScrollBar* bar = m_tree->verticalScrollBar();
        if (at.y() < margin)
            bar->setValue(bar->value() - bar->singleStep());
        else if (at.y() > m_tree->viewport()->height() - margin)
            bar->setValue(bar->value() + bar->singleStep());
        NMTREEVIEW nm{};
        nm.hdr.code = TVN_DRAGOVER;
        nm.hItem = handleOf(m_item);
        nm.hTarget = handleOf(m_tree->itemAt(at));
        nm.ptDrag = POINT{at.x(), at.y()};
        nm.copy = copy ? TRUE : FALSE;
        // Over empty space the parent is not asked and the place counts as refused. Otherwise, in
        // contrast to TVN_BEGINDRAG, an answer other than 0 means yes.
        const bool accepted = nm.hTarget && WindowState::notifyEx(m_tree, &nm.hdr) != 0;
        m_tree->viewport()->setCursor(!accepted ? Qt::ForbiddenCursor
                                      : copy    ? Qt::DragCopyCursor
                                                : Qt::DragMoveCursor);
    }

    QTreeWidget* m_tree;
    // The item pressed on; null when none was hit, after a refusal and after the release.
    QTreeWidgetItem* m_item = nullptr;
    // In viewport coordinates, like the positions it is compared with.
    QPoint m_press;
    bool m_dragging = false;
};
}  // namespace

// Takes a point of the tree's viewport and gives null where there is no item.
HTREEITEM CTreeCtrl::HitTest(POINT pt) const {
    return with<QTreeWidget>(this, HTREEITEM{nullptr}, [&](QTreeWidget* t) {
        return handleOf(t->itemAt(QPoint(pt.x, pt.y)));
    });
}

// Coordinates are those of the viewport. FALSE for no handle, for TVI_ROOT and for an item that
// has no place in the view, such as one under a collapsed parent.
BOOL CTreeCtrl::GetItemRect(HTREEITEM h, LPRECT rect, BOOL textOnly) const {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        QTreeWidgetItem* item = h && h != TVI_ROOT ? itemOf(h) : nullptr;
        if (!item || !rect) return FALSE;
        QRect r = t->visualItemRect(item);
        if (r.isEmpty()) return FALSE;
        // The whole row runs from 0 to the viewport's width. The text form is cut to icon, gap,
        // text and margin: an icon 16 wide and a text of 40 give 16 + 3 + 40 + 6 = 65, but never
        // more than the item's own rectangle.
        if (!textOnly)
            r = QRect(0, r.top(), t->viewport()->width(), r.height());
        else  // the picture and the text only
            r.setWidth(
                std::min(r.width(), (item->icon(0).isNull() ? 0 : t->iconSize().width() + 3) +
                                        t->fontMetrics().horizontalAdvance(item->text(0)) + 6));
        *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return TRUE;
    });
}

// Returns a new list with one picture, which the tree does not keep, so the caller has to delete
// it. It can be handed to BeginDrag with index 0. Null for no handle or TVI_ROOT.
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM h) {
    return with<QTreeWidget>(this, static_cast<CImageList*>(nullptr), [&](QTreeWidget* t) {
        QTreeWidgetItem* item = h && h != TVI_ROOT ? itemOf(h) : nullptr;
        if (!item) return static_cast<CImageList*>(nullptr);
        // The item's picture and text as the tree draws them, unselected.
        const QRect r = t->visualItemRect(item);
        const int iconWidth = item->icon(0).isNull() ? 0 : t->iconSize().width() + 3;
        // The width is reckoned as in GetItemRect. An item without a place in the view still gets
        // a picture, with a height taken from the font.
        const QSize size(iconWidth + t->fontMetrics().horizontalAdvance(item->text(0)) + 6,
                         r.isEmpty() ? t->fontMetrics().height() + 4 : r.height());
        QPixmap picture(size);
        // A new pixmap has undefined content, so it is filled with the tree's background first.
        picture.fill(t->palette().color(QPalette::Base));
        {
            QPainter p(&picture);
            const QIcon icon = item->icon(0);
            int x = 2;
            if (!icon.isNull()) {
                const QSize is = t->iconSize();
                icon.paint(&p,
                           QRect(x, (size.height() - is.height()) / 2, is.width(), is.height()));
                x += is.width() + 3;
            }
            p.setPen(t->palette().color(QPalette::Text));
            p.setFont(t->font());
            p.drawText(QRect(x, 0, size.width() - x, size.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, item->text(0));
        }
        auto* list = new CImageList;
        list->Create(size.width(), size.height(), 0, 1, 0);
        auto made = std::make_shared<HICON__>();
        made->icon = QIcon(picture);
        made->width = size.width();
        made->height = size.height();
        // Added by hand because Add(HICON) would not take ownership; m_made keeps the icon alive
        // as long as the list.
        list->m_made.push_back(made);
        list->m_icons.push_back(made.get());
        return list;
    });
}

// Marks the item as the place of a drop without changing the selection or sending a notification.
// Null and TVI_ROOT both take the mark away.
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM h) {
    return with<QTreeWidget>(this, FALSE, [h](QTreeWidget* t) {
        setDropTarget(t, h == TVI_ROOT ? nullptr : itemOf(h));
        return TRUE;
    });
}

HTREEITEM CTreeCtrl::GetDropHilightItem() const {
    return with<QTreeWidget>(this, HTREEITEM{nullptr},
                             [](QTreeWidget* t) { return handleOf(dropTargetOf(t)); });
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl<QTreeWidget>(
        this, "SysTreeView32", style, rect, parent, id, [&](QTreeWidget* t) {
            // Mouse events over the items go to the viewport and not to the tree itself, so the
            // tracker has to be installed there.
            t->viewport()->installEventFilter(new TreeDragTracker(t));
            t->setHeaderHidden(true);
            t->setColumnCount(1);
            t->setRootIsDecorated(style & (TVS_HASBUTTONS | TVS_LINESATROOT));
            // Fires whenever the current item changes, by the user or by the program, so
            // SelectItem also leads to TVN_SELCHANGED.
            QObject::connect(t, &QTreeWidget::currentItemChanged, t, [t] {
                NMHDR hdr{};
                hdr.code = TVN_SELCHANGED;
                WindowState::notifyEx(t, &hdr);
            });
            QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [t] {
                NMHDR hdr{};
                hdr.code = NM_DBLCLK;
                WindowState::notifyEx(t, &hdr);
            });
        });
}

// A null parent means the top level. The item goes to the front for TVI_FIRST, to the end for
// TVI_LAST or null, and otherwise right behind the sibling given: behind child 2 means index 3. If
// after is no child of this parent, indexOfChild gives -1 and the item goes to the front.
HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
    return with<QTreeWidget>(this, HTREEITEM{nullptr}, [&](QTreeWidget* t) {
        auto* item = new QTreeWidgetItem(QStringList{toQ(text)});
        QTreeWidgetItem* p =
            (parent == TVI_ROOT || !parent) ? t->invisibleRootItem() : itemOf(parent);
        int at = p->childCount();
        if (after == TVI_FIRST)
            at = 0;
        else if (after != TVI_LAST && after)
            at = std::max(0, p->indexOfChild(itemOf(after)) + 1);
        p->insertChild(at, item);
        return handleOf(item);
    });
}

namespace {
// The items keep picture numbers, not pictures, so that their icons can be made anew when another
// list is set.
constexpr int kImageRole = Qt::UserRole + 20;
constexpr int kSelectedImageRole = Qt::UserRole + 21;

CImageList* treeImages(QTreeWidget* t) {
    return static_cast<CImageList*>(t->property("darurImageList").value<void*>());
}

// The item's pictures from the tree's list: one for the normal state, one when selected.
void paintItemImage(QTreeWidget* t, QTreeWidgetItem* item) {
    CImageList* list = treeImages(t);
    // An item that never got a number has an invalid value here and stays without an icon, unlike
    // one with number 0.
    const QVariant image = item->data(0, kImageRole);
    if (!list || !image.isValid()) {
        item->setIcon(0, QIcon());
        return;
    }
    QIcon icon;
    const QSize size(list->Width(), list->Height());
    // A number outside the list yields null and adds nothing. Without a picture of its own for the
    // selected state, Qt derives one from the normal picture.
    if (HICON normal = list->GetIcon(image.toInt()))
        icon.addPixmap(normal->icon.pixmap(size), QIcon::Normal);
    if (HICON selected = list->GetIcon(item->data(0, kSelectedImageRole).toInt()))
        icon.addPixmap(selected->icon.pixmap(size), QIcon::Selected);
    item->setIcon(0, icon);
}
}  // namespace

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    HTREEITEM h = InsertItem(text, parent, after);
    // The pictures go on after the item is in the tree; if the insertion failed there is nothing
    // to mark.
    if (h) SetItemImage(h, image, selectedImage);
    return h;
}

// Serves the kind TVSIL_NORMAL only; others return null. The tree keeps a bare pointer, so the
// list must live as long as it is set here. Returns the list set before.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
    if (kind != TVSIL_NORMAL) return nullptr;
    return with<QTreeWidget>(this, static_cast<CImageList*>(nullptr), [list](QTreeWidget* t) {
        CImageList* previous = treeImages(t);
        t->setProperty("darurImageList", QVariant::fromValue(static_cast<void*>(list)));
        if (list) t->setIconSize(QSize(list->Width(), list->Height()));
        // Walks through items of every level, since each icon was made from the former list.
        for (QTreeWidgetItemIterator it(t); *it; ++it) paintItemImage(t, *it);
        return previous;
    });
}

CImageList* CTreeCtrl::GetImageList(int kind) const {
    if (kind != TVSIL_NORMAL) return nullptr;
    return with<QTreeWidget>(this, static_cast<CImageList*>(nullptr),
                             [](QTreeWidget* t) { return treeImages(t); });
}

// Works without an image list as well: the numbers are stored, and SetImageList shows the pictures
// later.
BOOL CTreeCtrl::SetItemImage(HTREEITEM h, int image, int selectedImage) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        QTreeWidgetItem* item = itemOf(h);
        if (!item || h == TVI_ROOT) return FALSE;
        item->setData(0, kImageRole, image);
        item->setData(0, kSelectedImageRole, selectedImage);
        paintItemImage(t, item);
        return TRUE;
    });
}

// Reads the stored numbers, not the icon, so it succeeds without an image list too. FALSE, with
// both outputs untouched, for an item that never got any.
BOOL CTreeCtrl::GetItemImage(HTREEITEM h, int& image, int& selectedImage) const {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget*) {
        QTreeWidgetItem* item = itemOf(h);
        if (!item || h == TVI_ROOT || !item->data(0, kImageRole).isValid()) return FALSE;
        image = item->data(0, kImageRole).toInt();
        selectedImage = item->data(0, kSelectedImageRole).toInt();
        return TRUE;
    });
}

// Deleting an item takes its whole subtree along, so handles of its descendants are invalid
// afterwards. TVI_ROOT empties the tree.
BOOL CTreeCtrl::DeleteItem(HTREEITEM h) {
    if (h == TVI_ROOT) return DeleteAllItems();
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        if (!h) return FALSE;
        // The marked item may be this one or lie below it, so the mark is cleared in any case
        // while the item still exists.
        if (dropTargetOf(t)) setDropTarget(t, nullptr);
        delete itemOf(h);
        return TRUE;
    });
}

BOOL CTreeCtrl::DeleteAllItems() {
    return with<QTreeWidget>(this, FALSE, [](QTreeWidget* t) {
        // Has to come before clear, because removing the mark writes to the item.
        setDropTarget(t, nullptr);
        t->clear();
        return TRUE;
    });
}

// Counts the items of every level, collapsed ones included, by walking the tree, so its cost grows
// with the size.
UINT CTreeCtrl::GetCount() const {
    return with<QTreeWidget>(this, 0u, [](QTreeWidget* t) {
        UINT n = 0;
        for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
        return n;
    });
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    return with<QTreeWidget>(this, HTREEITEM{nullptr},
                             [](QTreeWidget* t) { return handleOf(t->topLevelItem(0)); });
}

// Null and TVI_ROOT stand for the top level, so GetChildItem(TVI_ROOT) starts a walk that
// GetNextSiblingItem carries on. Null when the item has no children.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const {
    if (!h || h == TVI_ROOT) return GetRootItem();
    return handleOf(itemOf(h)->child(0));
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const {
    return with<QTreeWidget>(this, HTREEITEM{nullptr}, [&](QTreeWidget* t) {
        if (!h) return HTREEITEM{nullptr};
        QTreeWidgetItem* i = itemOf(h);
        // parent() is null for a top-level item, whose siblings hang on the invisible root. Behind
        // the last sibling child() gives null, which ends a walk.
        QTreeWidgetItem* p = i->parent() ? i->parent() : t->invisibleRootItem();
        return handleOf(p->child(p->indexOfChild(i) + 1));
    });
}

// Finds the parent as GetNextSiblingItem does and steps one back; the first child gives null.
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM h) const {
    return with<QTreeWidget>(this, HTREEITEM{nullptr}, [&](QTreeWidget* t) {
        if (!h) return HTREEITEM{nullptr};
        QTreeWidgetItem* i = itemOf(h);
        QTreeWidgetItem* p = i->parent() ? i->parent() : t->invisibleRootItem();
        const int k = p->indexOfChild(i);
        return k > 0 ? handleOf(p->child(k - 1)) : HTREEITEM{nullptr};
    });
}

// Null for a top-level item: the invisible root is not reported as a parent.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const {
    return h && h != TVI_ROOT ? handleOf(itemOf(h)->parent()) : nullptr;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const {
    return h && h != TVI_ROOT && itemOf(h)->childCount() > 0;
}
CString CTreeCtrl::GetItemText(HTREEITEM h) const {
    return h && h != TVI_ROOT ? fromQ(itemOf(h)->text(0)) : CString();
}

// Checks the handle but not the control: the item is reached through its address, and TRUE means
// that the handle was not null or TVI_ROOT.
BOOL CTreeCtrl::SetItemText(HTREEITEM h, const char* text) {
    if (!h || h == TVI_ROOT) return FALSE;
    RunOnUiThread([&] { itemOf(h)->setText(0, toQ(text)); });
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const {
    return h && h != TVI_ROOT ? static_cast<DWORD_PTR>(itemOf(h)->data(0, kDataRole).toULongLong())
                              : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR data) {
    if (!h || h == TVI_ROOT) return FALSE;
    itemOf(h)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM h, UINT code) {
    if (!h || h == TVI_ROOT) return FALSE;
    RunOnUiThread([&] {
        QTreeWidgetItem* i = itemOf(h);
        // Any code other than TVE_EXPAND and TVE_COLLAPSE turns the present state round.
        const bool open = code == TVE_EXPAND     ? true
                          : code == TVE_COLLAPSE ? false
                                                 : !i->isExpanded();
        i->setExpanded(open);
    });
    return TRUE;
}

BOOL CTreeCtrl::IsExpanded(HTREEITEM h) const {
    return h && h != TVI_ROOT && itemOf(h)->isExpanded();
}

// Null and TVI_ROOT leave the tree without a current item. Signals are not blocked, so the parent
// hears of the change as it would of the user's.
BOOL CTreeCtrl::SelectItem(HTREEITEM h) {
    return with<QTreeWidget>(this, FALSE, [&](QTreeWidget* t) {
        t->setCurrentItem(h && h != TVI_ROOT ? itemOf(h) : nullptr);
        return TRUE;
    });
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    return with<QTreeWidget>(this, HTREEITEM{nullptr},
                             [](QTreeWidget* t) { return handleOf(t->currentItem()); });
}

BOOL CTreeCtrl::GetCheck(HTREEITEM h) const {
    // An item that never got a check state counts as unchecked.
    return h && h != TVI_ROOT && itemOf(h)->checkState(0) == Qt::Checked;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM h, BOOL check) {
    if (!h || h == TVI_ROOT) return FALSE;
    // As in the list control, the first call is what makes the check box appear.
    RunOnUiThread([&] { itemOf(h)->setCheckState(0, check ? Qt::Checked : Qt::Unchecked); });
    return TRUE;
}

// Tab control: the tab bar only; the pages are the dialog's own controls.
BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl<QTabBar>(this, "SysTabControl32", style, rect, parent, id,
                                  [&](QTabBar* t) {
                                      // Qt also emits this when tabs come and go or the program
                                      // switches. The methods below block signals, so what reaches
                                      // the parent through here is the user's choice.
                                      QObject::connect(t, &QTabBar::currentChanged, t, [t] {
                                          NMHDR hdr{};
                                          hdr.code = TCN_SELCHANGE;
                                          WindowState::notifyEx(t, &hdr);
                                      });
                                  });
}

int CTabCtrl::InsertItem(int item, const char* text) {
    return with<QTabBar>(this, -1, [&](QTabBar* t) {
        // The first tab put into an empty bar becomes current by itself, which should not look
        // like a user's choice.
        const QSignalBlocker block(t);
        // A negative index appends. Returns the place the tab got.
        return t->insertTab(item < 0 ? t->count() : item, toQ(text));
    });
}

// If the current tab is removed Qt picks another one. That is not reported, so a caller that shows
// pages has to ask GetCurSel afterwards.
BOOL CTabCtrl::DeleteItem(int item) {
    return with<QTabBar>(this, FALSE, [&](QTabBar* t) {
        if (item < 0 || item >= t->count()) return FALSE;
        const QSignalBlocker block(t);
        t->removeTab(item);
        return TRUE;
    });
}

BOOL CTabCtrl::DeleteAllItems() {
    return with<QTabBar>(this, FALSE, [](QTabBar* t) {
        const QSignalBlocker block(t);
        while (t->count()) t->removeTab(0);
        return TRUE;
    });
}

int CTabCtrl::GetItemCount() const {
    return with<QTabBar>(this, 0, [](QTabBar* t) { return t->count(); });
}
int CTabCtrl::GetCurSel() const {
    return with<QTabBar>(this, -1, [](QTabBar* t) { return t->currentIndex(); });
}

// Returns the tab that was current before, -1 if there was none. An index out of range also gives
// -1 and changes nothing. No TCN_SELCHANGE is sent.
int CTabCtrl::SetCurSel(int item) {
    return with<QTabBar>(this, -1, [&](QTabBar* t) {
        if (item < 0 || item >= t->count()) return -1;
        const int old = t->currentIndex();
        const QSignalBlocker block(t);
        t->setCurrentIndex(item);
        return old;
    });
}

CString CTabCtrl::GetItemText(int item) const {
    return with<QTabBar>(this, CString(), [&](QTabBar* t) { return fromQ(t->tabText(item)); });
}

// Sets the list and renews the icon of each tab from the number kept with it; null removes the
// icons but keeps the numbers. The bar does not own the list, which must live while it is set.
// Returns the previous one.
CImageList* CTabCtrl::SetImageList(CImageList* list) {
    return with<QTabBar>(this, static_cast<CImageList*>(nullptr), [list](QTabBar* t) {
        auto* previous = static_cast<CImageList*>(t->property("darurImageList").value<void*>());
        t->setProperty("darurImageList", QVariant::fromValue(static_cast<void*>(list)));
        if (list) t->setIconSize(QSize(list->Width(), list->Height()));
        for (int i = 0; i < t->count(); ++i) {
            const QVariant image = t->tabData(i);
            HICON icon = list && image.isValid() ? list->GetIcon(image.toInt()) : nullptr;
            t->setTabIcon(i, icon ? icon->icon : QIcon());
        }
        return previous;
    });
}

CImageList* CTabCtrl::GetImageList() const {
    return with<QTabBar>(this, static_cast<CImageList*>(nullptr), [](QTabBar* t) {
        return static_cast<CImageList*>(t->property("darurImageList").value<void*>());
    });
}

// Stores the number with the tab, so it may be set before there is an image list. A negative
// number takes the picture away, and GetItemImage then gives -1.
BOOL CTabCtrl::SetItemImage(int item, int image) {
    return with<QTabBar>(this, FALSE, [item, image](QTabBar* t) -> BOOL {
        if (item < 0 || item >= t->count()) return FALSE;
        t->setTabData(item, image >= 0 ? QVariant(image) : QVariant());
        auto* list = static_cast<CImageList*>(t->property("darurImageList").value<void*>());
        HICON icon = list ? list->GetIcon(image) : nullptr;
        t->setTabIcon(item, icon ? icon->icon : QIcon());
        return TRUE;
    });
}

int CTabCtrl::GetItemImage(int item) const {
    return with<QTabBar>(this, -1, [item](QTabBar* t) {
        if (item < 0 || item >= t->count()) return -1;
        const QVariant image = t->tabData(item);
        // -1 tells a tab without a picture from one with picture 0.
        return image.isValid() ? image.toInt() : -1;
    });
}

// Spin button: two arrow buttons.
BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The control is a bare widget with two tool buttons that fill it without gaps, side by side
    // for UDS_HORZ and otherwise one above the other.
    return createControl<QWidget>(
        this, "msctls_updown32", style, rect, parent, id, [&](QWidget* w) {
            QBoxLayout* box = (style & UDS_HORZ) ? static_cast<QBoxLayout*>(new QHBoxLayout(w))
                                                 : new QVBoxLayout(w);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(0);
            const auto arrow = [&](Qt::ArrowType type, int delta) {
                auto* b = new QToolButton(w);
                b->setArrowType(type);
                // Holding an arrow down repeats clicked, and with it ClickArrow.
                b->setAutoRepeat(true);
                b->setObjectName(QString());
                box->addWidget(b);
                // The control object is looked up at each click instead of being captured, so the
                // arrows follow whatever object the widget is bound to and do nothing when that is
                // no spin button.
                QObject::connect(b, &QToolButton::clicked, w, [w, delta] {
                    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(WindowState::of(w)))
                        spin->ClickArrow(delta);
                });
            };
            const bool horz = style & UDS_HORZ;
            // The left or up arrow sends -1 and the right or down arrow +1; ClickArrow sets this
            // against the direction of the range.
            arrow(horz ? Qt::LeftArrow : Qt::UpArrow, -1);
            arrow(horz ? Qt::RightArrow : Qt::DownArrow, +1);
        });
}

// The lower bound may be the greater number, so the position is clamped between the smaller and
// the larger of the two. The buddy's text is not renewed here, even if the position moved.
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
}

DWORD CSpinButtonCtrl::GetRange() const {
    // Upper bound in the low word and lower in the high word, each cut to 16 bits: a range from 1
    // to 100 gives 0x00010064. GetRange32 has the full values.
    return MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower));
}

// Clamps to the range, whichever way round it runs, and returns the former position. In the range
// 0 to 10, SetPos(15) stores 10. With UDS_SETBUDDYINT the buddy shows the clamped number.
int CSpinButtonCtrl::SetPos(int pos) {
    const int old = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    if (m_buddy && (m_style & UDS_SETBUDDYINT))
        m_buddy->SetWindowText(CString(std::to_string(m_pos)));
    return old;
}

int CSpinButtonCtrl::GetPos() const {
    return m_pos;
}

// Keeps a bare pointer and returns the former buddy. With an alignment style the arrows move
// beside the new buddy; m_alignedTo keeps a repeated call with the same window from narrowing it a
// second time.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    CWnd* old = m_buddy;
    m_buddy = buddy;
    // Needs m_buddy set already, as alignToBuddy works on that member.
    if (buddy && buddy != m_alignedTo && (m_style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
        alignToBuddy();
    return old;
}

// Takes the room for the arrows from the buddy itself. A buddy at x 10, 100 wide, with arrows 16
// wide and UDS_ALIGNRIGHT shrinks to 84, and the arrows go to x 94; on the left the arrows take x
// 10 and the buddy moves to 26.
void CSpinButtonCtrl::alignToBuddy() {
    RunOnUiThread([&] {
        QWidget* arrows = GetWidget();
        QWidget* buddy = plat::ui::widgetOf(m_buddy);
        // Both geometries count from the parent's corner, so they can be combined only under the
        // same parent.
        if (!arrows || !buddy || arrows->parentWidget() != buddy->parentWidget()) return;
        const QRect r = buddy->geometry();
        // The width of a scroll bar's arrows, at most half the buddy.
        const int w =
            std::min(arrows->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, arrows),
                     r.width() / 2);
        const bool right = m_style & UDS_ALIGNRIGHT;
        buddy->setGeometry(right ? r.x() : r.x() + w, r.y(), r.width() - w, r.height());
        arrows->setGeometry(right ? r.x() + r.width() - w : r.x(), r.y(), w, r.height());
        // Noted only once the alignment is done, so that after a refusal above a later SetBuddy
        // tries again.
        m_alignedTo = m_buddy;
    });
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
    return m_buddy;
}

void CSpinButtonCtrl::ClickArrow(int delta) {
    // In the default range (lower above upper) the up arrow raises the value.
    NMUPDOWN nm{};
    nm.hdr.code = UDN_DELTAPOS;
    // The position before the step; the handler learns the wish before anything has changed.
    nm.iPos = m_pos;
    nm.iDelta = delta;
    QWidget* w = GetWidget();
    // Any answer but 0 cancels the step. A handler may also change iDelta, since the value is read
    // back from the structure afterwards.
    if (!w || WindowState::notifyEx(w, &nm.hdr) != 0) return;
    const int step = m_lower > m_upper ? nm.iDelta : -nm.iDelta;
    SetPos(m_pos + step);
}

// Slider.
BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl<QSlider>(
        this, "msctls_trackbar32", style, rect, parent, id, [&](QSlider* s) {
            const bool vert = style & TBS_VERT;
            s->setOrientation(vert ? Qt::Vertical : Qt::Horizontal);
            s->setRange(0, 100);
            // Fires for each change of the value that is not blocked, so a drag sends a stream of
            // messages, with TB_THUMBTRACK for keys and clicks as well. The high word holds only
            // 16 bits of the position: 70000 arrives as 4464. GetPos gives the full value.
            QObject::connect(s, &QSlider::valueChanged, s, [s, vert](int v) {
                // Looked up at the time of the signal; without a bound object or a parent nothing
                // is sent.
                CWnd* c = WindowState::of(s);
                CWnd* p = c ? c->GetParent() : nullptr;
                if (p)
                    p->SendMessage(vert ? WM_VSCROLL : WM_HSCROLL,
                                   MAKEWPARAM(TB_THUMBTRACK, static_cast<WORD>(v)),
                                   reinterpret_cast<LPARAM>(c->m_hWnd));
            });
        });
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL) {
    with<QSlider>(this, 0, [&](QSlider* s) {
        // A narrower range can push the value inside it, which would otherwise reach the parent as
        // a scroll message.
        const QSignalBlocker block(s);
        s->setRange(minimum, maximum);
        return 0;
    });
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const {
    return with<QSlider>(this, 0, [](QSlider* s) { return s->minimum(); });
}
int CSliderCtrl::GetRangeMax() const {
    return with<QSlider>(this, 0, [](QSlider* s) { return s->maximum(); });
}

// Sets the position without telling the parent; Qt cuts a value outside the range to its nearer
// end.
void CSliderCtrl::SetPos(int pos) {
    with<QSlider>(this, 0, [&](QSlider* s) {
        const QSignalBlocker block(s);
        s->setValue(pos);
        return 0;
    });
}

int CSliderCtrl::GetPos() const {
    return with<QSlider>(this, 0, [](QSlider* s) { return s->value(); });
}

void CSliderCtrl::SetTicFreq(int freq) {
    with<QSlider>(this, 0, [&](QSlider* s) {
        s->setTickInterval(freq);
        // Qt draws no marks by default, so setting the distance alone would show nothing.
        s->setTickPosition(QSlider::TicksBelow);
        return 0;
    });
}

// The step for a click beside the thumb or Page Up and Page Down. Returns the former one.
int CSliderCtrl::SetPageSize(int size) {
    return with<QSlider>(this, 0, [&](QSlider* s) {
        const int old = s->pageStep();
        s->setPageStep(size);
        return old;
    });
}

// The step of the arrow keys. Returns the former one.
int CSliderCtrl::SetLineSize(int size) {
    return with<QSlider>(this, 0, [&](QSlider* s) {
        const int old = s->singleStep();
        s->setSingleStep(size);
        return old;
    });
}

// Progress bar.
BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl<QProgressBar>(
        this, "msctls_progress32", style, rect, parent, id, [&](QProgressBar* b) {
            b->setOrientation((style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
            b->setTextVisible(false);
            // Range and position come from the members, which hold the state of the bar; the
            // widget only displays it.
            b->setRange(m_lower, m_upper);
            b->setValue(m_pos);
        });
}

void CProgressCtrl::SetRange32(int lower, int upper) {
    // The setters go through messages, so a call and a message sent by a window handle end in the
    // same branch of WindowProc, on the UI thread. The bounds travel as full integers, not as
    // 16-bit halves.
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
}

// Returns the position before the change, as do OffsetPos and StepIt; SetStep returns the former
// step.
int CProgressCtrl::SetPos(int pos) {
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos), 0));
}
int CProgressCtrl::GetPos() const {
    return m_pos;
}
int CProgressCtrl::OffsetPos(int delta) {
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta), 0));
}
int CProgressCtrl::SetStep(int step) {
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step), 0));
}
int CProgressCtrl::StepIt() {
    return static_cast<int>(SendMessage(PBM_STEPIT, 0, 0));
}

// Holds the whole logic of the bar: each message changes the members, clamps the position and then
// shows the result. The answer is the former value, apart from the two queries.
LRESULT CProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto show = [this] {
        if (auto* b = as<QProgressBar>(this)) {
            // Qt wants the smaller bound first, while the members may hold them in either order.
            b->setRange(std::min(m_lower, m_upper), std::max(m_lower, m_upper));
            b->setValue(m_pos);
        }
    };
    // Takes 64 bits so that sums of position and step can be clamped before they are cut to int.
    const auto clampPos = [this](long long p) {
        return static_cast<int>(
            std::clamp<long long>(p, std::min(m_lower, m_upper), std::max(m_lower, m_upper)));
    };
    // Brings back a negative number that was widened into the unsigned wParam, such as the delta
    // -5.
    const int arg = static_cast<int>(static_cast<intptr_t>(wParam));
    int old = m_pos;
    switch (message) {
        case PBM_SETRANGE32:
            // The answer packs the old bounds, lower in the low word and upper in the high word,
            // 16 bits each.
            old = MAKELONG(static_cast<WORD>(m_lower), static_cast<WORD>(m_upper));
            m_lower = arg;
            m_upper = static_cast<int>(lParam);
            // The new range may leave the position outside, so it is pulled to the nearer end.
            m_pos = clampPos(m_pos);
            break;
        case PBM_SETRANGE:
            old = MAKELONG(static_cast<WORD>(m_lower), static_cast<WORD>(m_upper));
            // The bounds come as two 16-bit halves here. The cast to short restores their sign, so
            // 0xFFF6 means -10.
            m_lower = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
            m_upper = static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)));
            m_pos = clampPos(m_pos);
            break;
        case PBM_SETPOS:
            m_pos = clampPos(arg);
            break;
        case PBM_DELTAPOS:
            m_pos = clampPos(static_cast<long long>(m_pos) + arg);
            break;
        case PBM_SETSTEP:
            old = m_step;
            m_step = arg;
            // Leaves at once, since a new step changes nothing that is shown.
            return old;
        case PBM_STEPIT: {
            long long p = static_cast<long long>(m_pos) + m_step;
            const long long span = static_cast<long long>(m_upper) - m_lower;
            // From 95 with step 10 in the range 0 to 100, p is 105 and becomes 0 + 105 % 100 = 5.
            // Exactly 100 is not past the end and stays, so a full bar can be seen. The test of
            // span excludes a zero divisor and a reversed range.
            if (span > 0 && p > m_upper) p = m_lower + (p - m_lower) % span;  // starts over
            m_pos = clampPos(p);
            break;
        }
        case PBM_GETPOS:
            return m_pos;
        case PBM_GETRANGE:
            // A wParam other than 0 asks for the lower bound, 0 for the upper.
            return wParam ? m_lower : m_upper;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
    // Reached by the messages that change range or position, so the widget follows the members
    // after each of them.
    show();
    return old;
}
