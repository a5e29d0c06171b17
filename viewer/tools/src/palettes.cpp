/*
 * Generates 256-colour tables for numbered palette kinds, spreads such a table over part of a
 * palette in a given number of bins, and finds the table entry closest to a colour.
 * GeneratePaletteKind always fills 256 entries; ResamplePalette then picks from them for the range
 * wanted. Nothing is kept between calls, and callers supply the buffers. Generated colours hold
 * red in the low byte, whereas the table searched by GetColorIndex holds blue there.
 */
#include "Palettes.h"

#include <algorithm>
#include <cmath>

#include "ToolStrings.h"

namespace {

// Keeps the low byte of each channel instead of limiting it: 260 becomes 4 and -1 becomes 255.
// PhaseShift depends on this wrapping.
COLORREF Rgb(int r, int g, int b) {
    return static_cast<COLORREF>(r & 0xFF) | static_cast<COLORREF>(g & 0xFF) << 8 |
           static_cast<COLORREF>(b & 0xFF) << 16;
}

// Low byte of a truncated double, as the piecewise rules want.
int T(double v) { return static_cast<int>(v) & 0xFF; }

// Band colours of kinds 9 to 16.
const unsigned char kBands[8][5][3] = {
    {{151, 192, 238}, {110, 145, 240}, {166, 145, 236}, {222, 160, 244}, {246, 192, 246}},
    {{204, 243, 255}, {224, 251, 255}, {255, 255, 255}, {249, 255, 232}, {235, 255, 193}},
    {{207, 205, 245}, {180, 193, 246}, {155, 194, 247}, {130, 209, 248}, {185, 235, 249}},
    {{213, 237, 255}, {165, 212, 255}, {109, 170, 238}, {56, 88, 249}, {4, 60, 154}},
    {{162, 229, 219}, {111, 197, 175}, {140, 216, 185}, {140, 177, 166}, {201, 173, 211}},
    {{48, 177, 206}, {41, 164, 195}, {49, 141, 178}, {4, 105, 151}, {0, 59, 97}},
    {{1, 49, 94}, {146, 38, 108}, {255, 121, 121}, {255, 193, 116}, {255, 249, 114}},
    {{255, 254, 225}, {210, 172, 162}, {141, 105, 150}, {105, 56, 98}, {48, 30, 84}},
};

// Anchor colours of the hypsometric "Terrain" table; the entries between are linear ramps.
struct Anchor {
    int index;
    int r, g, b;
};
// Indices must rise strictly, because Terrain divides by the gap between neighbours, and must run
// from 0 to 255 so that the whole table is filled.
const Anchor kTerrain[] = {
    {0, 30, 80, 165},    {15, 236, 250, 255}, {16, 88, 255, 191},  {40, 170, 250, 150},
    {64, 253, 244, 144}, {128, 232, 138, 66}, {192, 189, 57, 0},   {208, 182, 96, 45},
    {224, 170, 156, 123}, {255, 236, 251, 248},
};

void Terrain(COLORREF* out) {
    const int n = static_cast<int>(sizeof kTerrain / sizeof kTerrain[0]);
    for (int a = 0; a + 1 < n; ++a) {
        const Anchor& p = kTerrain[a];
        const Anchor& q = kTerrain[a + 1];
        const int span = q.index - p.index;
        // Both ends belong to the segment, so an inner anchor is written twice with the same
        // colour. Index 28 lies halfway between anchors 16 and 40 and becomes 129, 253, 171, with
        // halves rounded up.
        for (int i = p.index; i <= q.index; ++i) {
            const double f = static_cast<double>(i - p.index) / span;
            out[i] = Rgb(static_cast<int>(std::lround(p.r + (q.r - p.r) * f)),
                         static_cast<int>(std::lround(p.g + (q.g - p.g) * f)),
                         static_cast<int>(std::lround(p.b + (q.b - p.b) * f)));
        }
    }
}

// Nine ramps from violet through blue, cyan, green and yellow to red, joined almost without steps:
// red is 105 at index 27 and 101 at 28. Values stay between 0 and 204, so T merely cuts off
// fractions.
COLORREF Fring1(int i) {
    if (i <= 27) return Rgb(T((28 - i) * 3.642 + 102), 0, 204);
    if (i <= 55) return Rgb(T((56 - i) * 3.642), T((i - 28) * 5.464), 204);
    if (i <= 83) return Rgb(0, T((i - 56) * 1.821 + 153), 204);
    if (i <= 111) return Rgb(0, 204, T(204 - (i - 84) * 1.821));
    if (i <= 139) return Rgb(0, 204, T(153 - (i - 112) * 5.464));
    if (i <= 168) return Rgb(T((i - 140) * 5.275), 204, T((i - 140) * 1.758));
    if (i <= 197) return Rgb(T((i - 169) * 1.758 + 153), 204, 51);
    if (i <= 226) return Rgb(204, T((227 - i) * 3.517 + 102), T(51 - (i - 198) * 1.758));
    return Rgb(204, T((256 - i) * 3.517), 0);
}

// The slopes reach the byte limit without passing it: 80 * 3.1875 is 255 at index 175, and 80 *
// 2.75 + 35 is 255 at index 255. A steeper slope would wrap round in T.
COLORREF Fring2(int i) {
    if (i <= 95) return Rgb(T(i * 2.66), T(255 - i * 2.66), 255);
    if (i <= 175) return Rgb(255, T((i - 95) * 3.1875), T(255 - (i - 95) * 2.25));
    return Rgb(T(255 - (i - 175) * 2.75), 255, T((i - 175) * 2.75 + 35));
}

// Relies on Rgb keeping low bytes. Blue is 255 at index 74; at 75 it is 38 - 300 = -262, which
// wraps to 250 and continues smoothly. At 210, red is -513 and wraps to 255. Limiting the values
// to 0 to 255 would turn these parts black or flat.
COLORREF PhaseShift(int i) {
    if (i <= 13) return Rgb(0, 2 * i + 50, 2 * i + 107);
    if (i <= 74) return Rgb(3 * i - 42, 2 * i + 50, 2 * i + 107);
    if (i <= 99) return Rgb(3 * i - 42, 2 * i + 50, 38 - 4 * i);
    if (i <= 149) return Rgb(255, static_cast<int>(248 - (i - 100) * 0.5), 194 - 3 * i);
    if (i <= 209) return Rgb(255, 8 - 2 * i, 0);
    return Rgb(117 - 3 * i, 8 - 2 * i, 2 * i + 94);
}

COLORREF Spectrum(int i) {
    // Position within the current quarter, in steps of 4. Index 100 gives 400 % 256 = 144, hence
    // colour 0, 255, 111 between cyan and green.
    const int q = (4 * i) % 256;
    if (i < 64) return Rgb(0, 4 * i, 255);
    if (i < 128) return Rgb(0, 255, 255 - q);
    if (i < 192) return Rgb(q, 255, 0);
    return Rgb(255, 255 - q, 0);
}

// The remainder picks one of six hues and the index is its brightness, so neighbours differ
// strongly: 100 % 6 is 4, which gives 100, 0, 0.
COLORREF System(int i) {
    switch (i % 6) {
        case 0: return Rgb(0, 0, i);
        case 1: return Rgb(0, i, i);
        case 2: return Rgb(0, i, 0);
        case 3: return Rgb(i, i, 0);
        case 4: return Rgb(i, 0, 0);
        default: return Rgb(i, 0, i);
    }
}

// Red and blue exchanged.
COLORREF Swap(COLORREF c) { return (c & 0xFF00) | (c & 0xFF) << 16 | (c >> 16 & 0xFF); }

}  // namespace

int PaletteKindNameId(int kind) {
    // The position is the kind number, so a new kind needs its id at the matching place. Kinds
    // outside the table give id 0.
    static const int kIds[kPaletteKindCount] = {317, 269, 270, 271, 272, 296, 308, 309, 310,
                                                513, 514, 515, 516, 517, 518, 519, 520};
    return kind >= 0 && kind < kPaletteKindCount ? kIds[kind] : 0;
}

std::string PaletteKindName(int kind) { return ToolString(PaletteKindNameId(kind)); }

// The buffer must hold 256 colours. Start and end matter just for interpolation, and constant just
// for the constant kind; kinds not handled by a case or the band table become a grey ramp.
void GeneratePaletteKind(int kind, COLORREF* out, COLORREF start, COLORREF end, COLORREF constant) {
    switch (kind) {
        case kPaletteSpectrum:
            for (int i = 0; i < 256; ++i) out[i] = Spectrum(i);
            return;
        case kPaletteInterpolation: {
            const int s[3] = {GetRValue(start), GetGValue(start), GetBValue(start)};
            const int e[3] = {GetRValue(end), GetGValue(end), GetBValue(end)};
            double v[3] = {static_cast<double>(s[0]), static_cast<double>(s[1]), static_cast<double>(s[2])};
            double d[3];
            for (int c = 0; c < 3; ++c) d[c] = (e[c] - s[c]) / 255.0;
            for (int i = 0; i < 256; ++i) {
                // Repeated addition can end a hair below a whole number, and truncation would then
                // lose a unit. The small offset makes up for that, so entry 255 reaches the end
                // colour.
                out[i] = Rgb(static_cast<int>(v[0] + 1e-9), static_cast<int>(v[1] + 1e-9),
                             static_cast<int>(v[2] + 1e-9));
                for (int c = 0; c < 3; ++c) v[c] += d[c];
            }
            return;
        }
        case kPaletteConstant:
            for (int i = 0; i < 256; ++i) out[i] = constant & 0xFFFFFF;
            return;
        case kPaletteSystem:
            for (int i = 0; i < 256; ++i) out[i] = System(i);
            return;
        case kPaletteTerrain: Terrain(out); return;
        case kPaletteFring1:
            for (int i = 0; i < 256; ++i) out[i] = Fring1(i);
            return;
        case kPaletteFring2:
            for (int i = 0; i < 256; ++i) out[i] = Fring2(i);
            return;
        case kPalettePhaseShift:
            for (int i = 0; i < 256; ++i) out[i] = PhaseShift(i);
            return;
        default:
            if (kind >= kPaletteWind1 && kind <= kPaletteWavePeriod) {
                // The row is the distance from the first band kind, so the kinds between these two
                // limits must stay consecutive and match the rows of kBands.
                const auto& bands = kBands[kind - kPaletteWind1];
                for (int i = 0; i < 256; ++i) {
                    // The first band has 52 entries and the other four 51 each, 256 together.
                    const int band = i <= 51 ? 0 : i <= 102 ? 1 : i <= 153 ? 2 : i <= 204 ? 3 : 4;
                    out[i] = Rgb(bands[band][0], bands[band][1], bands[band][2]);
                }
                return;
            }
            for (int i = 0; i < 256; ++i) out[i] = Rgb(i, i, i);
            return;
    }
}

// Walks the range while `sum` tracks the position in the 256 source colours, moving to a new
// colour whenever a bin boundary is reached. For 0 to 255 with 4 bins the step is 64: entries 0 to
// 63 take c[0], 64 to 127 c[64], and so on up to c[192]. Entries outside the range keep their
// colours, and invalid arguments change nothing.
void ResamplePalette(COLORREF* table, const COLORREF* c, int first, int last, int bins) {
    if (first > last || first < 0 || last > 255 || bins < 1) return;
    const double step = 256.0 / bins;
    // A one-entry range has no spacing to spread over; it takes colour 0.
    const double per = last > first ? 255.0 / (last - first) : 0.0;
    int j = 0;
    double next = step, sum = 0;
    for (int p = first; p <= last; ++p) {
        table[p] = c[j];
        sum += per;
        // Advances at most one bin per entry, so with more bins than entries the later source
        // colours are not reached; GeneratePalette limits the bins accordingly.
        if (sum >= next) {
            // The last boundary is 256, one past the end of the source, hence the limit.
            j = std::min(static_cast<int>(next), 255);
            next += step;
        }
    }
}

void CreateDOSPalette(COLORREF* table, int first, int last, int bins) {
    COLORREF c[256];
    GeneratePaletteKind(kPaletteSystem, c);
    ResamplePalette(table, c, first, last, bins);
}

void CreateSpectrPalette(COLORREF* table, int first, int last, int bins) {
    COLORREF c[256];
    // With red and blue exchanged, entry 0 is red as a COLORREF, where Spectrum itself starts with
    // blue.
    for (int i = 0; i < 256; ++i) c[i] = Swap(Spectrum(i));
    ResamplePalette(table, c, first, last, bins);
}

// Colour 0 returns index 0 without a search. Otherwise the first exact match wins, and failing
// that the entry with the smallest squared distance, the lower index on a tie.
int GetColorIndex(const uint32_t* table, int count, COLORREF colour) {
    if (colour == 0 || !table || count <= 0) return 0;
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    for (int i = 0; i < count; ++i) {
        const uint32_t q = table[i];
        if (static_cast<int>(q >> 16 & 0xFF) == r && static_cast<int>(q >> 8 & 0xFF) == g &&
            static_cast<int>(q & 0xFF) == b)
            return i;
    }
    // Starts above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry that
    // is not black is accepted.
    int64_t best = 2000000000;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t q = table[i];
        const int qb = q & 0xFF, qg = q >> 8 & 0xFF, qr = q >> 16 & 0xFF;
        // Black entries are no candidates for a near match: 1, 1, 1 goes to a dark grey entry even
        // if a black one is closer. If the table is all black, the result is 0.
        if (qr == 0 && qg == 0 && qb == 0) continue;
        const int64_t d = int64_t(qr - r) * (qr - r) + int64_t(qg - g) * (qg - g) + int64_t(qb - b) * (qb - b);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}
