// Menu bar, tool bar and status bar of a frame window, in a vertical layout of the frame's
// widget.
#include "plat/ui/framebars.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

#include "internal.h"
#include "plat/ui/messages.h"

namespace plat::ui {

// Lives behind d_, which stays null until Install succeeds; the other methods test d_ and do
// nothing before that. The widgets are raw pointers because their Qt parents under the frame own
// them. The two maps are keyed by command id.
struct FrameBars::Impl {
    QPointer<QWidget> frame;
    CWnd* owner = nullptr;
    QVBoxLayout* layout = nullptr;
    QMenuBar* menus = nullptr;
    QToolBar* tools = nullptr;
    QWidget* status = nullptr;
    QHBoxLayout* statusLayout = nullptr;
    std::vector<QLabel*> parts;
    std::vector<int> edges;
    std::map<UINT, QAction*> buttons;
    std::map<UINT, UINT> styles;
    QWidget* client = nullptr;

    // Menu entries, tool buttons and shortcuts all end here. The high word and lParam are 0, as
    // for a menu choice, so the owner's handler can't tell which of the three was used. The
    // QPointer turns null when the frame's widget is destroyed, and then nothing is sent.
    void command(UINT id) {
        if (frame && owner) owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
};

FrameBars::FrameBars() = default;
FrameBars::~FrameBars() = default;

bool FrameBars::Install(CWnd* frame) {
    QWidget* w = frame ? frame->GetWidget() : nullptr;
    if (!w) return false;
    d_ = std::make_unique<Impl>();
    d_->frame = w;
    d_->owner = frame;
    d_->layout = new QVBoxLayout(w);
    d_->layout->setContentsMargins(0, 0, 0, 0);
    d_->layout->setSpacing(0);
    d_->menus = new QMenuBar(w);
    // A layout keeps its menu bar apart from its items, so the tool bar is item 0, the stretch
    // item 1 and the status bar item 2. SetClient counts on these positions.
    d_->layout->setMenuBar(d_->menus);
    d_->tools = new QToolBar(w);
    d_->tools->setIconSize(QSize(17, 16));
    d_->layout->addWidget(d_->tools);
    d_->layout->addStretch(1);
    d_->status = new QWidget(w);
    d_->status->setObjectName("darurStatusBar");
    d_->statusLayout = new QHBoxLayout(d_->status);
    d_->statusLayout->setContentsMargins(2, 1, 2, 1);
    d_->statusLayout->setSpacing(2);
    d_->layout->addWidget(d_->status);
    return true;
}

void FrameBars::AddMenu(const std::string& caption, const std::vector<MenuEntry>& items) {
    if (!d_) return;
    QMenu* menu = d_->menus->addMenu(toQ(caption.c_str()));
    for (const MenuEntry& e : items) {
        // Id 0 marks a separator, and the entry's text is then ignored.
        if (e.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(toQ(e.text.c_str()));
        a->setObjectName(QString::number(e.id));
        const UINT id = e.id;
        Impl* d = d_.get();
        QObject::connect(a, &QAction::triggered, a, [d, id] { d->command(id); });
    }
}

void FrameBars::AddToolButton(UINT id, HICON icon, const std::string& tooltip) {
    if (!d_) return;
    QAction* a = d_->tools->addAction(iconOf(icon), toQ(tooltip.c_str()));
    a->setToolTip(toQ(tooltip.c_str()));
    // Checkable only so that the action can look pressed; whether it is pressed is decided by the
    // flags in styles.
    a->setCheckable(true);
    a->setChecked(false);
    if (QWidget* b = d_->tools->widgetForAction(a)) b->setObjectName(QString::number(id));
    Impl* d = d_.get();
    // Qt flips a checkable action before it emits triggered, so the handler first puts back the
    // mark kept in styles. With flags 0, a click checks the action, the handler unchecks it, and
    // it stays up unless the command sets TBBS_PRESSED through SetButtonStyle.
    QObject::connect(a, &QAction::triggered, a, [d, a, id] {
        // The pressed mark is the command's to set, not the click's.
        a->setChecked((d->styles[id] & TBBS_PRESSED) != 0);
        d->command(id);
    });
    d_->buttons[id] = a;
    d_->styles[id] = 0;
}

void FrameBars::SetToolBarTitle(const std::string& title) {
    if (d_) d_->tools->setWindowTitle(toQ(title.c_str()));
}

void FrameBars::AddShortcut(const Shortcut& key, UINT id) {
    if (!d_) return;
    QKeyCombination combination(Qt::Key_unknown);
    if (key.keypad)
        combination = QKeyCombination(Qt::KeypadModifier, key.key == '+' ? Qt::Key_Plus : Qt::Key_Minus);
    else
        combination = QKeyCombination(key.ctrl ? Qt::ControlModifier : Qt::NoModifier,
                                      static_cast<Qt::Key>(key.key));
    auto* s = new QShortcut(QKeySequence(combination), d_->frame);
    s->setContext(Qt::WindowShortcut);
    Impl* d = d_.get();
    QObject::connect(s, &QShortcut::activated, s, [d, id] { d->command(id); });
}

void FrameBars::SetClient(CWnd* client) {
    if (!d_ || !client || !client->GetWidget()) return;
    QWidget* w = client->GetWidget();
    // The former client only leaves the layout; it is neither deleted nor hidden here.
    if (d_->client) d_->layout->removeWidget(d_->client);
    // The client takes the stretch's place between the tool bar and the status bar.
    for (int i = 0; i < d_->layout->count(); ++i)
        if (d_->layout->itemAt(i)->spacerItem()) {
            // takeAt hands the item over to the caller, so it has to be deleted. Later calls find
            // no spacer and skip this.
            delete d_->layout->takeAt(i);
            break;
        }
    d_->layout->insertWidget(1, w, 1);
    d_->client = w;
}

UINT FrameBars::GetButtonStyle(UINT id) const {
    if (!d_) return 0;
    auto it = d_->styles.find(id);
    return it == d_->styles.end() ? 0 : it->second;
}

void FrameBars::SetButtonStyle(UINT id, UINT style) {
    if (!d_) return;
    auto it = d_->buttons.find(id);
    if (it == d_->buttons.end()) return;
    d_->styles[id] = style;
    it->second->setEnabled((style & TBBS_DISABLED) == 0);
    // setChecked emits toggled but not triggered, so a command may call this for its own button
    // without being sent again.
    it->second->setChecked((style & TBBS_PRESSED) != 0);
}

// Takes right edges, not widths, and a negative edge means the part stretches. With spacing 2,
// {100, 250, -1} gives labels 98 and 148 wide and a third that fills the rest. Existing labels are
// reused, so their text survives a change of edges.
void FrameBars::SetStatusParts(const std::vector<int>& rightEdges) {
    if (!d_) return;
    while (d_->parts.size() < rightEdges.size()) {
        auto* label = new QLabel(d_->status);
        label->setObjectName(QString("darurStatusPart%1").arg(d_->parts.size()));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        d_->statusLayout->addWidget(label);
        d_->parts.push_back(label);
    }
    while (d_->parts.size() > rightEdges.size()) {
        // Deleting the label also takes it out of the status layout.
        delete d_->parts.back();
        d_->parts.pop_back();
    }
    d_->edges = rightEdges;
    int left = 0;
    for (size_t i = 0; i < d_->parts.size(); ++i) {
        QLabel* label = d_->parts[i];
        const int edge = rightEdges[i];
        d_->statusLayout->setStretchFactor(label, edge < 0 ? 1 : 0);
        if (edge < 0) {
            label->setMinimumWidth(0);
            label->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            label->setFixedWidth(std::max(0, edge - left - d_->statusLayout->spacing()));
            left = edge;
        }
    }
    d_->status->update();
}

int FrameBars::StatusPartCount() const {
    return d_ ? static_cast<int>(d_->parts.size()) : 0;
}

void FrameBars::SetStatusText(int part, const std::string& text) {
    if (!d_ || part < 0 || part >= StatusPartCount()) return;
    d_->parts[static_cast<size_t>(part)]->setText(toQ(text.c_str()));
}

std::string FrameBars::StatusText(int part) const {
    if (!d_ || part < 0 || part >= StatusPartCount()) return {};
    return fromQ(d_->parts[static_cast<size_t>(part)]->text()).GetString();
}

int FrameBars::StatusPartRight(int part) const {
    if (!d_ || part < 0 || part >= StatusPartCount()) return 0;
    const QLabel* l = d_->parts[static_cast<size_t>(part)];
    // QRect::right() is the last pixel inside, so 1 is added to get an exclusive edge, relative to
    // the status bar.
    return l->geometry().right() + 1;
}

}  // namespace plat::ui
