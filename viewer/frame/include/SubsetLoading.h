#pragma once
// Loading the region of the selection frame into a new viewer: each channel of the active
// view (the view itself for a single band, its red, green and blue views for true colour) is
// opened again over the region through its own creation options, at the sampling step that
// keeps the finest channel at full resolution, and the result goes to a new viewer frame.
//
// MakeSubsetView returns the unprepared region view (a true-colour view of three), or null
// when the view is of another kind or a channel cannot be made (nothing is left behind).
#include "plat/mfc/geometry.h"

class CViewVirtual;
class CViewRect;
class CWnd;

CViewVirtual* MakeSubsetView(CViewVirtual* view, const RECT& frame);

// The whole operation over an image window: silent for a busy window or another kind of view;
// a view that cannot be made is reported over owner ("Error of new image creation !").
// Returns 1 when a new viewer got the region.
int LoadSubsetToNewViewer(CViewRect* window, CWnd* owner);
