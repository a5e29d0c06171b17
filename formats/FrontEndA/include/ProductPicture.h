#pragma once
// The product picture of the import sheets' main pages: a radar satellite over the Earth, its
// beam on the ground. Drawn in code at the size of the place that shows it.
#include "plat/ui/dc.h"

// Makes bitmap a picture of width x height pixels; false when no bitmap can be made.
bool DrawProductPicture(CBitmap& bitmap, int width, int height);

// Shows a plug-in's own picture of resource id in the static (SS_BITMAP from then on), or,
// when the plug-in has none, the drawn one at the static's size. The static shows bitmap,
// which the caller keeps.
void ShowProductPicture(class CStatic& picture, CBitmap& bitmap, unsigned id);

// Repaints every pixel of the bitmap's top-left colour (a pictogram's ground) with colour.
void PaintGround(CBitmap& bitmap, COLORREF colour);
