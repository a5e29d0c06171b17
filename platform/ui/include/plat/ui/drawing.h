#pragma once
// Drawing helpers beyond the DC's own operations: a clip rectangle, text turned by an angle
// (tenths of a degree counter-clockwise, as a font's escapement) and the number of pixels
// of a picture that have a colour.
#include "plat/mfc/geometry.h"
#include "plat/ui/dc.h"

namespace plat::ui {

// Limits further drawing on dc to rect (logical units), inside any clip already set.
void IntersectClip(CDC* dc, const RECT& rect);
// Drawing on dc is no longer clipped.
void ClearClip(CDC* dc);
// Text with its baseline centre at (x, y), turned by angle tenths of a degree, in the DC's
// font and text colour, transparent.
void DrawTurnedText(CDC* dc, int x, int y, const char* text, int angleTenths);

}  // namespace plat::ui
