// Every command of the frame's menu bar, toolbars, context menu and Control keys, on an empty
// frame and on a georeferenced image, in both languages: each one opens a window, changes the
// frame, or is disabled and tells why (the tip of its item). A command that does none of these
// is dead. Every window a command opens (tool windows, dialogs, message boxes, file dialogs)
// is laid out without faults; with DARUR_SHOTS each is pictured
// (walk_<empty|image>_<command>_<n>_<language>.png, and a picture of the screen with it), and
// so are the frame and its menus. The long walks run in slices of their lists, one test each.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ByteRdp.h"
#include "CommandStates.h"
#include "DialogLayout.h"
#include "FormatSupport.h"
#include "FrameImageTools.h"
#include "FrameKeys.h"
#include "FrameLayout.h"
#include "FrameMenus.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "LoadFormats.h"
#include "MagnifFrame.h"
#include "MapFormatSupport.h"
#include "ScopedEnv.h"
#include "ShapeManager.h"
#include "TempDir.h"
#include "UiWait.h"
#include "VisibleWindows.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

// The frame's window: it reports its closing (1524, 1).
class Parent : public CWnd {
public:
    bool closed = false;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == kMsgLayerState && l == kLayerClosed) closed = true;
        return CWnd::WindowProc(m, w, l);
    }
};

// A frame that says when it is deleted (with its window).
class WalkFrame : public CFrameViewer {
public:
    explicit WalkFrame(bool* deleted) : CFrameViewer(true), m_deleted(deleted) { *deleted = false; }
    ~WalkFrame() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// What a command showed outside the frame.
struct Outside {
    std::vector<std::string> boxes, fileDialogs, modals, opened, started, popups;
    std::string Describe() const {
        std::string s;
        for (const auto& b : boxes) s += " message \"" + b + "\"";
        for (const auto& f : fileDialogs) s += " file dialog \"" + f + "\"";
        for (const auto& m : modals) s += " modal \"" + m + "\"";
        for (const auto& o : opened) s += " opened " + o;
        for (const auto& p : started) s += " started " + p;
        for (const auto& p : popups) s += " popup menu of " + p;
        return s;
    }
};

// What can be seen of a frame.
struct Look {
    uint32_t state = 0, menuMode = 0;
    int views = 0, cursor = 0, shapeFrame = 0, showMap = 0, info = 0, shapes = 0, statics = 0;
    std::string title;
    double scale = 0;
    RECT rect{};
    UINT look = 0;
    std::vector<std::string> panes;
    std::vector<bool> checks;

    static Look Of(CFrameViewer& f, const std::vector<UINT>& ids) {
        Look l;
        CViewRect* v = f.GetViewRect();
        l.state = f.GetState();
        l.menuMode = f.GetMenuMode();
        l.views = f.GetNumView();
        l.cursor = v->GetCursorType();
        l.shapeFrame = v->IsShapeFrameVisible();
        l.showMap = v->GetActiveView() ? v->IsShowMap() : 0;
        l.info = v->GetActiveView() ? v->GetInfoEx() : 0;
        l.shapes = v->GetManager() ? v->GetManager()->NumEditableShape() : 0;
        l.statics = v->GetManager() ? v->GetManager()->NumStaticShape() : 0;
        l.title = f.GetWindowText().GetString();
        l.scale = v->GetCurrentScaleDirect();
        f.GetWindowRect(&l.rect);
        l.look = f.GetLookType();
        for (int p = 0; p < f.StatusPaneCount(); ++p) l.panes.push_back(f.GetStatusPaneText(p).GetString());
        for (UINT id : ids) l.checks.push_back(f.IsCommandChecked(id));
        return l;
    }
    std::string Diff(const Look& o) const {
        std::string d;
        auto note = [&](bool differs, const char* what) {
            if (differs) d += std::string(d.empty() ? "" : ", ") + what;
        };
        note(state != o.state, "state");
        note(menuMode != o.menuMode, "menu mode");
        note(views != o.views, "views");
        note(cursor != o.cursor, "cursor");
        note(shapeFrame != o.shapeFrame, "selection frame");
        note(showMap != o.showMap, "maps");
        note(info != o.info, "view display");
        note(shapes != o.shapes || statics != o.statics, "shapes");
        note(title != o.title, "title");
        note(scale != o.scale, "scale");
        note(rect.left != o.rect.left || rect.top != o.rect.top || rect.right != o.rect.right ||
                 rect.bottom != o.rect.bottom,
             "size");
        note(look != o.look, "look");
        note(panes != o.panes, "status");
        note(checks != o.checks, "check marks");
        return d;
    }
};

void Print(const char* format, const char* where, const std::string& what, const std::string& effect) {
    std::printf(format, where, what.c_str(), effect.c_str());
    std::fflush(stdout);
}

void CollectIds(const std::vector<MenuItem>& items, std::vector<UINT>& out) {
    for (const MenuItem& it : items) {
        if (!it.popup.empty())
            CollectIds(it.popup, out);
        else if (!it.separator())
            out.push_back(it.id);
    }
}

void AddOnce(std::vector<UINT>& ids, UINT id) {
    for (UINT i : ids)
        if (i == id) return;
    ids.push_back(id);
}

// Commands of the menu bar and the two toolbars, each once.
std::vector<UINT> MenuAndToolbarIds() {
    std::vector<UINT> all, ids;
    CollectIds(FrameMenuBar(), all);
    for (UINT id : MainToolBarCommands()) all.push_back(id);
    for (UINT id : MapToolBarCommands()) all.push_back(id);
    for (UINT id : all) AddOnce(ids, id);
    return ids;
}

std::vector<UINT> ContextIds() {
    std::vector<UINT> ids;
    CollectIds(FrameContextMenu(), ids);
    return ids;
}

struct Key {
    UINT vk;
    bool shift;
};
std::vector<Key> Keys() {
    std::vector<Key> keys;
    for (UINT vk = '0'; vk <= '9'; ++vk)
        if (CtrlKeyCommandOf(vk, false).command) keys.push_back({vk, false});
    for (UINT vk = 'A'; vk <= 'Z'; ++vk) {
        if (CtrlKeyCommandOf(vk, false).command) keys.push_back({vk, false});
        if (CtrlKeyCommandOf(vk, true).command != CtrlKeyCommandOf(vk, false).command)
            keys.push_back({vk, true});
    }
    return keys;
}

// Choosing the mode or look in force changes nothing: its mark shows it is so.
bool IsChoice(UINT id) {
    switch (id) {
        case 1900: case 1893: case 1902: case 1904: case 1916: case 1919: case 1923: case 2267:
        case 2268:
            return true;
        default:
            return LookStyleIndex(id) >= 0;
    }
}

// The walk's frame, its hooks and checks, in one language ("1033" or "1049").
class WalkBase : public ::testing::Test {
protected:
    explicit WalkBase(const char* language)
        : language(language), languageSetting("DARUR_LANG", language) {}
    void SetUp() override {
        ASSERT_TRUE(LoadFormats());
        // As at start-up: the map formats of the loaded modules (the map-layer plug-in).
        if (GetMapFormatSupport()) GetMapFormatSupport()->Init();
        ASSERT_TRUE(plat::ui::EnsureApplication());
        ASSERT_TRUE(parent.Create("WalkParent", "p", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10},
                                  nullptr, 0));
        image = dir->File("chequer.rdp");
        // File dialogs open in the working folder, then in the last one shown: this one,
        // small and known, for every test of the suite.
        std::filesystem::create_directories(dir->Path() / "products");
        workingFolder = std::filesystem::current_path();
        std::filesystem::current_path(dir->Path());
        ASSERT_TRUE(WriteByteRdp(image, 64, 48, [](int x, int y) {
            return static_cast<BYTE>((x / 8 + y / 8) % 2 ? 180 : 60);
        }));
        // A message box is answered Yes or OK; the box itself is shown for the layout check
        // (the hook set aside meanwhile) and closed by the closer below.
        boxHook = [this](const plat::ui::MessageBoxRequest& r) {
            outside.boxes.push_back(r.text ? r.text : "");
            plat::ui::SetMessageBoxHook({});
            ::MessageBox(r.owner, r.text, r.caption, r.type);
            plat::ui::SetMessageBoxHook(boxHook);
            const UINT kind = r.type & MB_TYPEMASK;
            return kind == MB_YESNO || kind == MB_YESNOCANCEL ? IDYES : IDOK;
        };
        plat::ui::SetMessageBoxHook(boxHook);
        // The real file dialog is up while the hook runs: it is checked, then cancelled.
        CFileDialog::SetTestHook([this](CFileDialog::Request& r) -> INT_PTR {
            outside.fileDialogs.push_back(r.filters.empty() ? "" : r.filters[0].first);
            if (QWidget* d = QApplication::activeModalWidget()) {
                // The folder (the working one: the test's folder with its subfolder) is read
                // in the background; the columns fit its rows once they are in.
                inFileDialog = true;
                dialog_layout::WaitForModalRows(1);
                Settle();
                Check(d);
                inFileDialog = false;
            }
            return IDCANCEL;
        });
        plat::ui::SetDesktopOpenHook([this](const std::string& p) {
            outside.opened.push_back(p);
            return true;
        });
        CFrameViewer::SetMapViewerStarter(
            [this](const std::string& program, const std::vector<std::string>&, const std::string&) {
                outside.started.push_back(program);
                return true;
            });
        // Modal windows other than file dialogs are checked (on the tick after they show,
        // once drawn) and cancelled; those other than message boxes are noted.
        closer = new QTimer(qApp);
        QObject::connect(closer, &QTimer::timeout, closer, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (inFileDialog || !d || !d->isVisible()) return;
            if (d != seen) {
                seen = d;
                return;
            }
            seen = nullptr;
            if (!qobject_cast<QMessageBox*>(d))
                outside.modals.push_back(d->windowTitle().toStdString());
            Check(d);
            d->reject();
        });
        closer->start(20);
        // Menus at the mouse are noted and left without a choice.
        plat::ui::SetPopupMenuHook([this](const plat::ui::PopupMenuRequest& r) -> UINT {
            outside.popups.push_back(std::to_string(r.items.size()) + " items");
            return 0;
        });
    }
    void TearDown() override {
        std::filesystem::current_path(workingFolder);
        Drop();
        closer->stop();
        delete closer;
        plat::ui::SetMessageBoxHook({});
        CFileDialog::SetTestHook({});
        plat::ui::SetDesktopOpenHook({});
        plat::ui::SetPopupMenuHook({});
        CFrameViewer::SetMapViewerStarter({});
        plat::ui::ProcessEvents(10);
    }

    // A new frame, empty or on the chequer, georeferenced (0.01 degree a pixel from 10 E,
    // 50 N), zoomed in once and with its selection frame shown.
    void Make(bool withImage) {
        Drop();
        parent.closed = false;
        // Every command starts from the first look (a look command before leaves its own).
        StoreLookType(2251);
        frame = new WalkFrame(&deleted);
        ASSERT_EQ(frame->Create(&parent, 1, 0, 2.0, 2, "", nullptr), 1);
        if (withImage) {
            CreateViewStruct o{};
            o.pFormat = &GetFormatSupport()->FSGetFormatItem(0);
            o.uOptions = CFrameViewer::kOwnOpenOptions;
            o.iStretchMode = 2;
            o.dK = 2.0;
            frame->LoadLayer(image.c_str(), &o, 1);
            ASSERT_TRUE(Quiet());
            ASSERT_EQ(frame->GetNumView(), 1) << outside.Describe();
            frame->GetViewRect()->GetActiveView()->SetTransFormMatrix(
                TransformMatrix{100, 0, 0, -100, -1000, 5000});
            ASSERT_TRUE(frame->GeoTagExist(0));
            frame->GetViewRect()->IncreaseScale();
            frame->ShowShapeFrame(1);
        }
        ASSERT_TRUE(Quiet());
        outside = {};
        before = VisibleWindows();
    }
    // The frame's window went (the frame with it).
    bool gone() const { return deleted; }
    // Waits until no layer is prepared, no job runs and the events are handled.
    bool Quiet() {
        const bool ok = WaitFor([&] {
            return gone() || (frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
                              !(frame->GetState() & kStProgress));
        });
        Settle();
        return ok;
    }
    // Closes what the last command opened, then the frame.
    void Drop() {
        for (QWidget* w : VisibleWindows())
            if (!before.count(w) && w != parent.GetWidget()) w->close();
        Settle();
        if (frame && !gone() && frame->GetSafeHwnd()) {
            WaitFor([&] { return frame->DestroyWindow() != FALSE; });
        }
        frame = nullptr;
        Settle();
        for (QWidget* w : VisibleWindows())  // viewers the command opened
            if (!before.count(w) && w != parent.GetWidget()) w->close();
        Settle();
        before.clear();
    }

    // Runs the command and says what it did; empty when it did nothing.
    std::string Effect(const std::function<void()>& run) {
        const std::vector<UINT> ids = MenuAndToolbarIds();
        frame->UpdateMenuItems();
        const Look was = Look::Of(*frame, ids);
        outside = {};
        faults.clear();
        pictures = 0;
        run();
        Quiet();
        std::string effect;
        if (gone()) return "closes the frame";
        frame->UpdateMenuItems();
        const std::string changed = Look::Of(*frame, ids).Diff(was);
        if (!changed.empty()) effect += "changes " + changed;
        std::vector<QWidget*> shown{frame->GetWidget()};
        for (QWidget* w : VisibleWindows())
            if (!before.count(w) && w != parent.GetWidget()) {
                effect += " shows \"" + w->windowTitle().toStdString() + "\"";
                Check(w);
                shown.push_back(w);
            }
        if (shown.size() > 1 || changed.find("look") != std::string::npos) ShotScreen(shown);
        effect += outside.Describe();
        return effect;
    }

    // The language of the walk, for the names of its pictures.
    std::string Language() const { return language; }
    // The layout check of a window the command opened, and its picture with DARUR_SHOTS.
    void Check(QWidget* w) {
        const std::string name =
            "walk_" + what + "_" + std::to_string(++pictures) + "_" + Language();
        std::string f;
        std::istringstream lines(dialog_layout::CheckAndShootWidget(w, name));
        for (std::string line; std::getline(lines, line);)
            if (!ByDesign(w, line)) f += line + "\n";
        // Its title bar on the screen, where the user can take hold of it.
        const QScreen* screen = w->screen();
        const QPoint corner = w->frameGeometry().topLeft();
        if (screen && !screen->availableGeometry().contains(corner))
            f += "opens off the screen at " + std::to_string(corner.x()) + "," +
                 std::to_string(corner.y()) + "\n";
        if (!f.empty()) faults += "\"" + w->windowTitle().toStdString() + "\":\n" + f;
    }
    // The magnifier's view is one pixel wider and higher than the window's inside, so that
    // the view's own right and bottom border lines fall outside.
    bool ByDesign(QWidget* w, const std::string& fault) const {
        const auto* tool = frame && !gone()
                               ? dynamic_cast<const CMagnifierFrameTool*>(frame->Tool(kStMagnifier))
                               : nullptr;
        const CMagnifFrame* magnifier = tool ? tool->Window() : nullptr;
        if (!magnifier || magnifier->GetWidget() != w) return false;
        const QSize in = w->size();
        return fault == "QWidget : outside the window at 0,0 " + std::to_string(in.width() + 1) +
                            " x " + std::to_string(in.height() + 1) + " in " +
                            std::to_string(in.width()) + " x " + std::to_string(in.height());
    }
    // With DARUR_SHOTS: the screen after the command, its new windows uppermost, to see where
    // they opened.
    void ShotScreen(const std::vector<QWidget*>& top) {
        dialog_layout::ShotScreenOf("walk_" + what + "_screen_" + Language(), top);
    }

    // Fit window to image on an image smaller than the frame's smallest size, with the frame
    // at that size and on the screen already (a screen larger than the frame's place and size).
    bool AtSmallestFit(UINT id) const {
        if (id != 1895 || gone()) return false;
        RECT r{};
        frame->GetWindowRect(&r);
        return r.right - r.left == kFitMinWidth && r.bottom - r.top == kFitMinHeight;
    }

    // The tips the user sees for a command of the menu bar and toolbars.
    std::vector<std::string> Tips(UINT id) {
        std::vector<std::string> tips;
        auto* main = qobject_cast<QMainWindow*>(frame->GetWidget());
        if (!main) return tips;
        for (QAction* a : main->findChildren<QAction*>(QString::number(id)))
            tips.push_back(a->toolTip().toStdString());
        return tips;
    }

    // One command of the menu bar or the toolbars on a frame made anew.
    void Walk(UINT id, bool withImage) {
        Make(withImage);
        frame->UpdateMenuItems();
        const char* where = withImage ? "image" : "empty";
        if (!frame->IsCommandEnabled(id)) {
            const std::string why = frame->CommandReason(id);
            EXPECT_FALSE(why.empty()) << id << " (" << where << ") is off without a reason";
            for (const std::string& tip : Tips(id))
                EXPECT_NE(tip.find(why), std::string::npos) << id << ": tip \"" << tip << "\"";
            Print("[walk] %-5s %s: off: %s\n", where, std::to_string(id), why);
            return;
        }
        const bool checked = frame->IsCommandChecked(id);
        what = std::string(where) + "_" + std::to_string(id);
        std::string effect = Effect([&] { frame->TriggerCommand(id); });
        if (effect.empty() && IsChoice(id) && checked && frame->IsCommandChecked(id))
            effect = "already so (checked)";
        if (effect.empty() && AtSmallestFit(id)) effect = "already so (smallest frame)";
        EXPECT_FALSE(effect.empty()) << id << " (" << where << ") does nothing";
        EXPECT_EQ(faults, "") << id << " (" << where << ") opens a window laid out with faults";
        Print("[walk] %-5s %s: %s\n", where, std::to_string(id), effect);
    }

    // One item of the frame's context menu, chosen on a frame made anew.
    void WalkContextItem(UINT id, bool withImage) {
        Make(withImage);
        const char* where = withImage ? "image" : "empty";
        plat::ui::PopupItemState seen{};
        plat::ui::SetPopupMenuHook([&](const plat::ui::PopupMenuRequest& r) -> UINT {
            for (const auto& s : r.items)
                if (s.id == id) seen = s;
            return id;
        });
        what = std::string(where) + "_" + std::to_string(id);
        const std::string effect = Effect([&] { frame->ShowContextMenu(CPoint(10, 10)); });
        plat::ui::SetPopupMenuHook({});
        EXPECT_EQ(faults, "") << "context " << id << " (" << where
                              << ") opens a window laid out with faults";
        ASSERT_EQ(seen.id, id);
        if (!seen.enabled) {
            EXPECT_FALSE(seen.reason.empty()) << id << " (" << where << ") off without a reason";
            Print("[walk] %-5s context %s: off: %s\n", where, std::to_string(id), seen.reason);
            return;
        }
        EXPECT_FALSE(effect.empty()) << "context " << id << " (" << where << ") does nothing";
        Print("[walk] %-5s context %s: %s\n", where, std::to_string(id), effect);
    }

    // One Control key, pressed on a frame made anew.
    void WalkKey(const Key& k, bool withImage) {
        Make(withImage);
        const char* where = withImage ? "image" : "empty";
        const CtrlKeyCommand c = CtrlKeyCommandOf(k.vk, k.shift);
        frame->UpdateMenuItems();
        const std::string name =
            std::string("Ctrl+") + (k.shift ? "Shift+" : "") + static_cast<char>(k.vk);
        const bool on = c.helpButton ? frame->IsCommandEnabled(1876)
                                     : frame->IsCommandEnabled(c.testItem);
        const bool checked = frame->IsCommandChecked(c.command);
        what = std::string(where) + "_" + std::to_string(c.helpButton ? 1876 : c.command);
        std::string effect = Effect([&] { frame->HandleKey(k.vk, true, k.shift); });
        EXPECT_EQ(faults, "") << name << " (" << where << ") opens a window laid out with faults";
        if (!on && effect.empty()) {
            // The key stands for an item that is off: the item says why.
            const std::string why = frame->CommandReason(c.testItem);
            EXPECT_FALSE(why.empty()) << name << " (" << where << ") does nothing and item "
                                      << c.testItem << " gives no reason";
            Print("[walk] %-5s %s: off: %s\n", where, name, why);
            return;
        }
        if (effect.empty() && IsChoice(c.command) && checked) effect = "already so (checked)";
        if (effect.empty() && AtSmallestFit(c.command)) effect = "already so (smallest frame)";
        EXPECT_FALSE(effect.empty()) << name << " (" << where << ") does nothing";
        Print("[walk] %-5s %s: %s\n", where, name, effect);
    }

    static void SetUpTestSuite() { dir = new TempDir; }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static TempDir* dir;
    const std::string language;
    ScopedEnv languageSetting;
    std::filesystem::path workingFolder;
    std::string image;
    Parent parent;
    CFrameViewer* frame = nullptr;
    Outside outside;
    std::set<QWidget*> before;
    QTimer* closer = nullptr;
    plat::ui::MessageBoxHook boxHook;
    QPointer<QDialog> seen;
    bool inFileDialog = false;
    bool deleted = false;
    // The command now walked ("image_1924"), the layout faults of the windows it opened, and
    // how many of them were checked.
    std::string what, faults;
    int pictures = 0;
};

TempDir* WalkBase::dir = nullptr;

// The walks that need no slicing, one test per language.
class CommandWalk : public WalkBase, public ::testing::WithParamInterface<const char*> {
protected:
    CommandWalk() : WalkBase(GetParam()) {}
};

// A long walk in slices, so that no test of it runs for long: slice `index` of `of` of a list,
// in one language.
struct WalkSlice {
    const char* language;
    int index, of;
};

void PrintTo(const WalkSlice& s, std::ostream* os) {
    *os << s.language << ", slice " << s.index + 1 << " of " << s.of;
}

std::vector<WalkSlice> Slices(int of) {
    std::vector<WalkSlice> slices;
    for (const char* language : {"1033", "1049"})
        for (int i = 0; i < of; ++i) slices.push_back({language, i, of});
    return slices;
}

std::string SliceName(const ::testing::TestParamInfo<WalkSlice>& info) {
    return std::string(std::string(info.param.language) == "1049" ? "ru" : "en") + "_" +
           std::to_string(info.param.index + 1) + "of" + std::to_string(info.param.of);
}

class SlicedWalk : public WalkBase, public ::testing::WithParamInterface<WalkSlice> {
protected:
    SlicedWalk() : WalkBase(GetParam().language) {}
    // The items of this slice: every item of the list is in exactly one slice.
    template <class T>
    std::vector<T> Slice(const std::vector<T>& all) const {
        const size_t n = all.size(), i = GetParam().index, of = GetParam().of;
        return {all.begin() + static_cast<std::ptrdiff_t>(i * n / of),
                all.begin() + static_cast<std::ptrdiff_t>((i + 1) * n / of)};
    }
};

// One suite per list and frame, each with its own number of slices.
class MenuAndToolbarOfAnEmptyFrame : public SlicedWalk {};
class MenuAndToolbarOnAnImage : public SlicedWalk {};
class ContextMenuOfAnEmptyFrame : public SlicedWalk {};
class ContextMenuOnAnImage : public SlicedWalk {};
class ControlKeysOfAnEmptyFrame : public SlicedWalk {};
class ControlKeysOnAnImage : public SlicedWalk {};

}  // namespace

// Each command, item or key opens a window, changes the frame, or is off and says why.
TEST_P(MenuAndToolbarOfAnEmptyFrame, EveryCommand) {
    for (UINT id : Slice(MenuAndToolbarIds())) Walk(id, false);
}

TEST_P(MenuAndToolbarOnAnImage, EveryCommand) {
    for (UINT id : Slice(MenuAndToolbarIds())) Walk(id, true);
}

TEST_P(ContextMenuOfAnEmptyFrame, EveryItem) {
    for (UINT id : Slice(ContextIds())) WalkContextItem(id, false);
}

TEST_P(ContextMenuOnAnImage, EveryItem) {
    for (UINT id : Slice(ContextIds())) WalkContextItem(id, true);
}

TEST_P(ControlKeysOfAnEmptyFrame, EveryKey) {
    for (const Key& k : Slice(Keys())) WalkKey(k, false);
}

TEST_P(ControlKeysOnAnImage, EveryKey) {
    for (const Key& k : Slice(Keys())) WalkKey(k, true);
}

// The items of Vector > Map options, one per map format of the modules.
TEST_P(CommandWalk, EveryMapFormatItem) {
    Make(true);
    const int formats = frame->GetViewRect()->GetNumMapFormat();
    if (formats == 0) GTEST_SKIP() << "no map-format module is loaded";
    for (int i = 0; i < formats; ++i) {
        Make(true);
        const UINT id = static_cast<UINT>(frame->GetViewRect()->GetMapFormatMenuID(i));
        const CommandInputs in = frame->CurrentInputs();
        if (!EvaluateCommand(id, in).enabled) {
            const std::string why = DisabledReasonText(id, WhyDisabled(id, in));
            EXPECT_FALSE(why.empty()) << id;
            Print("[walk] %-5s %s: off: %s\n", "image", std::to_string(id), why);
            continue;
        }
        what = "image_" + std::to_string(id);
        const std::string effect = Effect([&] { frame->OnCommand(id, 0); });
        EXPECT_FALSE(effect.empty()) << "map format item " << id << " does nothing";
        EXPECT_EQ(faults, "") << "map format item " << id << " opens a window laid out with faults";
        Print("[walk] %-5s %s: %s\n", "image", std::to_string(id), effect);
    }
}

// The frame itself, empty and on the image, is laid out whole; with DARUR_SHOTS, pictures of it
// with each of its menus open and with its context menu.
TEST_P(CommandWalk, TheFrameAndItsMenus) {
    for (bool withImage : {false, true}) {
        Make(withImage);
        const std::string name = std::string("walk_frame_") + (withImage ? "image" : "empty");
        frame->UpdateMenuItems();
        EXPECT_EQ(dialog_layout::CheckAndShoot(*frame, name + "_" + Language()), "") << name;
        dialog_layout::ShotMenus(*frame, name + "_menu_" + Language());
        plat::ui::SetPopupMenuHook({});
        RECT r{};
        frame->GetWindowRect(&r);
        if (dialog_layout::ShootNextPopup(*frame, name + "_context_" + Language()))
            frame->ShowContextMenu(CPoint(r.left + 120, r.top + 120));
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CommandWalk, ::testing::Values("1033", "1049"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "1049" ? "ru" : "en";
                         });
// The slices take some ten seconds each on a busy machine.
INSTANTIATE_TEST_SUITE_P(CommandWalk, MenuAndToolbarOfAnEmptyFrame,
                         ::testing::ValuesIn(Slices(3)), SliceName);
INSTANTIATE_TEST_SUITE_P(CommandWalk, MenuAndToolbarOnAnImage,
                         ::testing::ValuesIn(Slices(16)), SliceName);
INSTANTIATE_TEST_SUITE_P(CommandWalk, ContextMenuOfAnEmptyFrame,
                         ::testing::ValuesIn(Slices(1)), SliceName);
INSTANTIATE_TEST_SUITE_P(CommandWalk, ContextMenuOnAnImage,
                         ::testing::ValuesIn(Slices(3)), SliceName);
INSTANTIATE_TEST_SUITE_P(CommandWalk, ControlKeysOfAnEmptyFrame,
                         ::testing::ValuesIn(Slices(3)), SliceName);
INSTANTIATE_TEST_SUITE_P(CommandWalk, ControlKeysOnAnImage,
                         ::testing::ValuesIn(Slices(12)), SliceName);
