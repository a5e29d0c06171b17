#pragma once
// The 17 built-in palettes of the viewer and the rule that spreads a generated palette over
// a range of entries of a 256-entry colour table with a chosen number of colour steps.
// Colours are 32-bit values, byte 0 red, byte 1 green, byte 2 blue, byte 3 zero (COLORREF),
// except the spectrum of CreateSpectrPalette, which is in RGBQUAD order (byte 0 blue).
// Plain computation, no state.
#include <cstdint>
#include <string>

#include "plat/wintypes.h"

constexpr int kPaletteKindCount = 17;
enum PaletteKind : int {
    kPaletteGrey = 0,
    kPaletteSpectrum = 1,
    kPaletteInterpolation = 2,
    kPaletteConstant = 3,
    kPaletteSystem = 4,
    kPaletteTerrain = 5,
    kPaletteFring1 = 6,
    kPaletteFring2 = 7,
    kPalettePhaseShift = 8,
    kPaletteWind1 = 9,
    kPaletteWavePeriod = 16,
};

// String id of a kind's name (Sarcore's table and the tools' table); 0 for other kinds.
int PaletteKindNameId(int kind);
// The kind's name in the user interface language.
std::string PaletteKindName(int kind);

// The 256 colours of a kind. Interpolation runs from `start` to `end`; Constant repeats
// `constant`. An unknown kind gives the grey ramp.
void GeneratePaletteKind(int kind, COLORREF* out, COLORREF start = 0, COLORREF end = 0,
                         COLORREF constant = 0);

// Spreads the generated colours c over table[first..last] in `bins` steps; nothing when
// first > last, the range is outside 0..255 or bins < 1.
void ResamplePalette(COLORREF* table, const COLORREF* c, int first, int last, int bins);

// The "System" rule resampled into table[first..last].
void CreateDOSPalette(COLORREF* table, int first, int last, int bins);
// The spectrum in RGBQUAD byte order resampled into table[first..last].
void CreateSpectrPalette(COLORREF* table, int first, int last, int bins);

// Index of `colour` (COLORREF) in a table of RGBQUAD entries (byte 0 blue): 0 for colour 0;
// the first exact match; else the nearest non-black entry by squared RGB distance, the
// earliest on ties; 0 when every entry is black or count <= 0.
int GetColorIndex(const uint32_t* rgbquadTable, int count, COLORREF colour);
