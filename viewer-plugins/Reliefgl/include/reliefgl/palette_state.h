#pragma once
// The relief palette model: a scheme table of 256 colours built from nine source schemes,
// and the level transfer that turns it into the 256-colour output palette the relief view
// colours heights with. Colours are 0x00BBGGRR (red in the low byte). Nothing here draws.
//
// RebuildScheme refills an index interval of the scheme table from one source scheme,
// quantised into a number of bins; entries outside the interval keep their colours.
// ApplyPalette stores the six editor values into the state and computes the output palette.
// Levels and interval bounds outside 0..255, and scheme indices outside 0..8, never index
// outside the tables: levels are clamped, and RebuildScheme leaves the table unchanged.
#include <array>
#include <cstdint>

namespace reliefgl {

using Colour = std::uint32_t;
using ColourTable = std::array<Colour, 256>;

constexpr Colour MakeColour(int r, int g, int b) {
    return Colour(r & 0xFF) | Colour(g & 0xFF) << 8 | Colour(b & 0xFF) << 16;
}

enum SchemeIndex : int {
    kSchemeGrey = 0,
    kSchemeSpectrum = 1,
    kSchemeInterpolation = 2,
    kSchemeConstant = 3,
    kSchemeSystem = 4,
    kSchemeTerrain = 5,
    kSchemeFring1 = 6,
    kSchemeFring2 = 7,
    kSchemePhaseShift = 8,
};
constexpr int kSchemeCount = 9;

// String-table numbers of the scheme names, by scheme index.
constexpr std::array<int, kSchemeCount> kSchemeNameIds = {317, 269, 270, 271, 272,
                                                          296, 308, 309, 310};

struct PaletteState {
    ColourTable output{};  // last computed by ApplyPalette
    ColourTable scheme{};
    int inMin = 0;
    int inMax = 255;
    int outMin = 0;
    int outMax = 255;
    int intervalMin = 0;
    int intervalMax = 255;
    int schemeIndex = kSchemeConstant;
    int binCount = 255;
};

// The source table of scheme k for the state (Interpolation reads the state's scheme table
// at its interval ends, Constant uses the current colour). k outside 0..8 gives all black.
ColourTable SourceScheme(const PaletteState& state, int k, Colour current);

// Refills scheme[lo..hi] from scheme k with the typed bin count (at least 1, at most the
// interval length). The state keeps k and the bin count used. Returns false, with the table
// unchanged, when hi < lo, a bound lies outside 0..255 or k outside 0..8.
bool RebuildScheme(PaletteState& state, int k, int typedBins, int lo, int hi, Colour current);

// Stores the six values and computes state.output from state.scheme.
void ApplyPalette(PaletteState& state, int inMin, int inMax, int outMin, int outMax,
                  int intervalMin, int intervalMax);

}  // namespace reliefgl
