#pragma once
// Where new viewers and tool windows open, so that none opens exactly over another or over the
// master panel. Rectangles are window rectangles in screen pixels.
//
// A new viewer cascades from the newest viewer still shown: one step (about a caption's
// height) right of and below it. The first opens at the default place, (400, 400) - (1040,
// 880), where that is clear of the master panel. When the next step would leave the screen or
// cover the panel, the cascade starts again at the first of these places that lies on the
// screen, is clear of the panel and is not the newest viewer's own: the default place, below
// the panel, right of the panel, the screen's corner; where none is, at the default place
// moved onto the screen and below the panel.
//
// A tool window (the magnifier) opens beside its viewer: right of it, else left of it, else
// below, else above, each slid along the viewer's side to stay on the screen, preferring the
// places clear of the panel; where none lies on the screen, over the viewer's right edge at
// the screen's edge.
//
// The viewers register themselves while their windows exist (the viewer frames, the 3-D
// viewer); the master panel names itself as the window to keep clear of. All calls on the
// user-interface thread.
#include "plat/mfc/geometry.h"

class CWnd;

constexpr RECT kDefaultViewerRect{400, 400, 1040, 880};
constexpr int kViewerCascadeStep = 24;

// The rules, on given rectangles. previous: the newest viewer's rectangle, null for none;
// keepClear: the panel's, null for none.
RECT CascadeViewerRect(const RECT* previous, SIZE size, const RECT& screen, const RECT* keepClear);
RECT BesideOwnerRect(const RECT& owner, SIZE size, const RECT& screen, const RECT* keepClear);

// The viewers shown now, newest last.
void AddOpenViewer(CWnd* viewer);
void RemoveOpenViewer(CWnd* viewer);
// The window new viewers and tools keep clear of; null for none.
void SetViewerKeepClear(CWnd* window);

// Where a new viewer of that size opens now, on this screen.
RECT NextViewerRect(SIZE size);
// Moves tool (keeping its size) beside the top-level window of owner.
void PlaceBesideOwner(CWnd* tool, CWnd* owner);
