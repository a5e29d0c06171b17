// Placement of new viewers (cascade) and of tool windows (beside their viewer).
#include "ViewerPlacement.h"

#include <algorithm>
#include <vector>

#include "plat/ui/wnd.h"
#include "plat/ui/winmetrics.h"

namespace {

// Right and bottom are exclusive: At(10, 20, {100, 50}) spans 10 to 110 and 20 to 70.
RECT At(int x, int y, SIZE size) {
    return RECT{x, y, x + size.cx, y + size.cy};
}

bool OnScreen(const RECT& r, const RECT& screen) {
    return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom;
}

// Rectangles that only share an edge count as clear, and so does a null keepClear.
bool Clear(const RECT& r, const RECT* keepClear) {
    return !keepClear || r.right <= keepClear->left || r.left >= keepClear->right || r.bottom <= keepClear->top ||
           r.top >= keepClear->bottom;
}

// The coordinate that keeps a length on the screen's span [lo, hi), as near to want as can be.
int Slide(int want, int length, int lo, int hi) {
    // When the length exceeds the span, lo wins and the far end is cut: want 50 and length 900 on
    // 0 to 800 give max(0, min(50, -100)) = 0.
    return std::max(lo, std::min(want, hi - length));
}

RECT ScreenRect() {
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Open viewers, oldest first, as plain pointers that are not owned. NextViewerRect dereferences
// them, so a viewer has to be taken out before it is destroyed.
std::vector<CWnd*>& Viewers() {
    static std::vector<CWnd*> viewers;
    return viewers;
}

CWnd*& KeepClearWindow() {
    static CWnd* window = nullptr;
    return window;
}

// The panel's rectangle while it is shown.
bool KeepClearRect(RECT& r) {
    CWnd* w = KeepClearWindow();
    if (!w || !w->GetSafeHwnd() || !w->IsWindowVisible()) return false;
    w->GetWindowRect(&r);
    return true;
}

}  // namespace

// A new viewer goes one step right and down from the previous one. If that leaves the screen or
// meets the panel, the fixed starting places are tried in order, and last the home place is slid
// onto the screen.
RECT CascadeViewerRect(const RECT* previous, SIZE size, const RECT& screen, const RECT* keepClear) {
    const RECT home = At(kDefaultViewerRect.left, kDefaultViewerRect.top, size);
    if (previous) {
        const RECT next = At(previous->left + kViewerCascadeStep, previous->top + kViewerCascadeStep, size);
        if (OnScreen(next, screen) && Clear(next, keepClear)) return next;
    } else if (Clear(home, keepClear)) {
        return home;  // the default place, also where a small screen cuts it
    }
    // Without a previous viewer, home is already known to meet the panel here; with one, it is
    // where the cascade starts again.
    std::vector<RECT> starts{home};
    if (keepClear) {
        starts.push_back(At(screen.left, keepClear->bottom, size));
        starts.push_back(At(keepClear->right, screen.top, size));
    }
    starts.push_back(At(screen.left, screen.top, size));
    // A place with the previous viewer's own corner is passed over, or the new window would cover
    // it exactly.
    for (const RECT& r : starts)
        if (OnScreen(r, screen) && Clear(r, keepClear) &&
            !(previous && r.left == previous->left && r.top == previous->top))
            return r;
    int x = Slide(home.left, size.cx, screen.left, screen.right);
    int y = Slide(home.top, size.cy, screen.top, screen.bottom);
    // Clear fails only with a keepClear, so the pointer is valid here. Keeping off the panel comes
    // before fitting: the window may now run past the screen's bottom.
    if (!Clear(At(x, y, size), keepClear)) y = std::max<int>(y, keepClear->bottom);
    if (previous && x == previous->left && y == previous->top) {
        x += kViewerCascadeStep;
        y += kViewerCascadeStep;
    }
    return At(x, y, size);
}

// For an owner spanning 700 to 1000 on a screen 1024 wide, a tool 200 wide would end at 1200 on
// the right, so it goes left, to 500 to 700.
RECT BesideOwnerRect(const RECT& owner, SIZE size, const RECT& screen, const RECT* keepClear) {
    const int alongY = Slide(owner.top, size.cy, screen.top, screen.bottom);
    const int alongX = Slide(owner.left, size.cx, screen.left, screen.right);
    const RECT places[] = {
        At(owner.right, alongY, size),          // right
        At(owner.left - size.cx, alongY, size),  // left
        At(alongX, owner.bottom, size),          // below
        At(alongX, owner.top - size.cy, size),   // above
    };
    for (const RECT& r : places)
        if (OnScreen(r, screen) && Clear(r, keepClear)) return r;
    // With no place free of the panel, covering it is accepted before covering the owner.
    for (const RECT& r : places)
        if (OnScreen(r, screen)) return r;
    return At(Slide(owner.right, size.cx, screen.left, screen.right), alongY, size);
}

void AddOpenViewer(CWnd* viewer) {
    if (!viewer) return;
    // Removing first keeps a viewer in the list once and moves a known one to the end, where
    // NextViewerRect looks first.
    RemoveOpenViewer(viewer);
    Viewers().push_back(viewer);
}

void RemoveOpenViewer(CWnd* viewer) {
    auto& v = Viewers();
    v.erase(std::remove(v.begin(), v.end(), viewer), v.end());
}

void SetViewerKeepClear(CWnd* window) {
    KeepClearWindow() = window;
}

RECT NextViewerRect(SIZE size) {
    RECT panel{};
    const bool hasPanel = KeepClearRect(panel);
    const auto& v = Viewers();
    // The newest viewer still visible leads the cascade; hidden ones and those without a window
    // are skipped.
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        if (!(*it)->GetSafeHwnd() || !(*it)->IsWindowVisible()) continue;
        RECT previous{};
        (*it)->GetWindowRect(&previous);
        return CascadeViewerRect(&previous, size, ScreenRect(), hasPanel ? &panel : nullptr);
    }
    return CascadeViewerRect(nullptr, size, ScreenRect(), hasPanel ? &panel : nullptr);
}

void PlaceBesideOwner(CWnd* tool, CWnd* owner) {
    if (!tool || !owner || !tool->GetSafeHwnd()) return;
    // The tool stands beside the whole top-level window, not beside a child view inside it.
    CWnd* top = owner->GetTopLevelParent();
    if (!top) top = owner;
    RECT o{}, t{}, panel{};
    top->GetWindowRect(&o);
    tool->GetWindowRect(&t);
    const bool hasPanel = KeepClearRect(panel);
    const RECT r = BesideOwnerRect(o, SIZE{t.right - t.left, t.bottom - t.top}, ScreenRect(), hasPanel ? &panel : nullptr);
    tool->SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
