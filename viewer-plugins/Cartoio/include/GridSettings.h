#pragma once
// The settings of the coordinate grid layer and their place in the per-user settings
// ("<AppRegKey>\Viewer\Map\Grid": fifteen DWORD values named after the fields from
// GridActive to Transparent, and "Font" as 60 binary bytes).
#include <cstdint>

#include "MapProject.h"
#include "plat/wintypes.h"

// Label colour until the user picks one: yellow, which reads on the black label box of the
// default style and on dark radar images.
inline constexpr COLORREF kDefaultLabelColour = RGB(255, 255, 0);

struct GridSettings {
    int32_t GridActive = 0;    // grid lines shown
    int32_t PointActive = 0;   // points and labels shown
    COLORREF ColorGrid = 0;
    int32_t StepGridCode = 0;  // spacing code (GridStepDegrees)
    COLORREF ColorPointer = 0;
    COLORREF ColorBk = 0;
    COLORREF ColorText = kDefaultLabelColour;  // readable on a dark image and on a black box
    int32_t StylePointer = 0;  // 0 point, 1 circle, 2 square, 3 triangle, 4 cross
    int32_t SizePointer = 0;
    int32_t SizeText = 0;
    int32_t SizeX = 0, SizeY = 0;  // label distances from the point
    int32_t HorzPos = 0;       // 0 right, 1 centred, 2 left
    int32_t VertPos = 0;       // 8 above, 4 centred, 0 below
    int32_t Transparent = 0;   // labels without background
    MapFont Font;              // all zero: not set

    // The label alignment word of the vector image: bit 16 no background, then the positions.
    unsigned AlignmentWord() const { return unsigned(Transparent) << 16 | unsigned(VertPos) | unsigned(HorzPos); }
};
static_assert(sizeof(GridSettings) == 15 * 4 + 60);

// A missing key or value keeps the field's default (0, the label colour yellow, the font
// all zero); a value that is stored, black included, is taken.
GridSettings LoadGridSettings();
// False after the "MAP" message when the key or a value cannot be written.
bool SaveGridSettings(const GridSettings& settings);
