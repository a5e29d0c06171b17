// The built-in palettes, the resampling of a generated palette into a range, the exported
// palette functions and the nearest-colour search.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Palettes.h"
#include "ToolStrings.h"

namespace {
// Takes int so that the expected values can be written as plain numbers; the casts keep the low 8
// bits of each.
COLORREF Rgb(int r, int g, int b) { return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)); }
}  // namespace

// The samples sit at the ends of the index range and on both sides of points where a formula
// changes. In the spectrum, for instance, blue falls by 4 per index from 64 on: 255 - 63 * 4 = 3
// at index 127, then 0 at 128.
TEST(PaletteKinds, FormulaEntries) {
    struct Case {
        int kind, index;
        COLORREF want;
    } cases[] = {
        {kPaletteGrey, 77, Rgb(77, 77, 77)},
        {kPaletteSpectrum, 0, Rgb(0, 0, 255)},
        {kPaletteSpectrum, 64, Rgb(0, 255, 255)},
        {kPaletteSpectrum, 127, Rgb(0, 255, 3)},
        {kPaletteSpectrum, 128, Rgb(0, 255, 0)},
        {kPaletteSpectrum, 192, Rgb(255, 255, 0)},
        {kPaletteSpectrum, 255, Rgb(255, 3, 0)},
        {kPaletteSystem, 6, Rgb(0, 0, 6)},
        {kPaletteSystem, 13, Rgb(0, 13, 13)},
        {kPaletteSystem, 255, Rgb(255, 255, 0)},  // 255 mod 6 = 3
        {kPaletteFring1, 0, Rgb(203, 0, 204)},
        {kPaletteFring1, 140, Rgb(0, 204, 0)},
        {kPaletteFring1, 255, Rgb(204, 3, 0)},
        {kPaletteFring2, 0, Rgb(0, 255, 255)},
        {kPaletteFring2, 255, Rgb(35, 255, 255)},  // 255 - 220 and 220 + 35
        {kPalettePhaseShift, 0, Rgb(0, 50, 107)},
        {kPalettePhaseShift, 100, Rgb(255, 248, 150)},  // 194 - 300 modulo 256
        {kPalettePhaseShift, 255, Rgb(120, 10, 92)},    // 117 - 765, 8 - 510, 604 modulo 256
        {kPaletteWind1, 51, Rgb(151, 192, 238)},
        {kPaletteWind1, 52, Rgb(110, 145, 240)},
        {kPaletteWavePeriod, 255, Rgb(48, 30, 84)},
        {kPaletteTerrain, 0, Rgb(30, 80, 165)},
        {kPaletteTerrain, 15, Rgb(236, 250, 255)},
        {kPaletteTerrain, 16, Rgb(88, 255, 191)},
        {kPaletteTerrain, 64, Rgb(253, 244, 144)},
        {kPaletteTerrain, 128, Rgb(232, 138, 66)},
        {kPaletteTerrain, 192, Rgb(189, 57, 0)},
        {kPaletteTerrain, 208, Rgb(182, 96, 45)},
        {kPaletteTerrain, 224, Rgb(170, 156, 123)},
        {kPaletteTerrain, 255, Rgb(236, 251, 248)},
    };
    for (const Case& c : cases) {
        COLORREF p[256];
        GeneratePaletteKind(c.kind, p);
        EXPECT_EQ(p[c.index], c.want) << "kind " << c.kind << " index " << c.index;
        // The top byte must be 0 in all 256 entries, because colours are compared as whole 32-bit
        // values.
        for (COLORREF v : p) ASSERT_EQ(v >> 24, 0u) << c.kind;
    }
}

TEST(PaletteKinds, InterpolationAndConstant) {
    COLORREF grey[256], p[256];
    GeneratePaletteKind(kPaletteGrey, grey);
    // Black to white over 255 steps rises by exactly 1 per entry, which is the grey palette.
    GeneratePaletteKind(kPaletteInterpolation, p, Rgb(0, 0, 0), Rgb(255, 255, 255));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(p[i], grey[i]) << i;
    // One component falls, one rises and one stays level; both end colours must be reached
    // exactly, the first at index 0 and the second at 255.
    GeneratePaletteKind(kPaletteInterpolation, p, Rgb(255, 0, 100), Rgb(0, 255, 100));
    EXPECT_EQ(p[0], Rgb(255, 0, 100));
    EXPECT_EQ(p[255], Rgb(0, 255, 100));
    GeneratePaletteKind(kPaletteConstant, p, 0, 0, Rgb(1, 2, 3));
    for (COLORREF v : p) ASSERT_EQ(v, Rgb(1, 2, 3));
}

TEST(PaletteResampling, BinsAndRanges) {
    COLORREF c[256];
    // Each source entry holds its own index, so a value in t tells which source entry was taken.
    for (int i = 0; i < 256; ++i) c[i] = static_cast<COLORREF>(i);
    COLORREF t[256];
    ResamplePalette(t, c, 0, 255, 4);
    // Four bins of 64 positions, each filled with the source entry at its start: position 130
    // gives 130 / 64 * 64 = 128.
    for (int p = 0; p < 256; ++p) ASSERT_EQ(t[p], static_cast<COLORREF>(p / 64 * 64)) << p;
    // With 255 bins for 256 positions one bin has to cover two of them: positions 0 and 1 share
    // entry 0, and from there on position p takes entry p - 1, so the last one takes 254.
    ResamplePalette(t, c, 0, 255, 255);
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[1], 0u);
    for (int p = 2; p < 256; ++p) ASSERT_EQ(t[p], static_cast<COLORREF>(p - 1)) << p;
    ResamplePalette(t, c, 0, 255, 256);
    for (int p = 0; p < 256; ++p) ASSERT_EQ(t[p], static_cast<COLORREF>(p)) << p;
    // A marker that no source entry holds, so untouched positions can be told from written ones.
    for (auto& v : t) v = 0xABCDEF;
    ResamplePalette(t, c, 10, 20, 1);
    // Both range ends are included, and positions outside the range keep what they had.
    for (int p = 0; p < 256; ++p) ASSERT_EQ(t[p], p >= 10 && p <= 20 ? 0u : 0xABCDEFu) << p;
    // Nothing for an empty or outside range, or no bins.
    ResamplePalette(t, c, 30, 29, 4);
    // A range that leaves the table is refused whole, not clipped; clipping would have written
    // t[0], checked below.
    ResamplePalette(t, c, -5, 300, 4);
    ResamplePalette(t, c, 0, 255, 0);
    EXPECT_EQ(t[30], 0xABCDEFu);
    EXPECT_EQ(t[0], 0xABCDEFu);
    ResamplePalette(t, c, 40, 40, 1);  // one entry
    EXPECT_EQ(t[40], 0u);
}

TEST(PaletteExports, DosAndSpectrumPalettes) {
    COLORREF t[256], sys[256];
    // 256 bins over the full range map every position to itself, so the result must equal the
    // generated palette.
    CreateDOSPalette(t, 0, 255, 256);
    GeneratePaletteKind(kPaletteSystem, sys);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], sys[i]) << i;
    CreateSpectrPalette(t, 0, 255, 256);
    // RGBQUAD order: byte 0 blue.
    EXPECT_EQ(t[0], 0x000000FFu);
    EXPECT_EQ(t[10], 0x000028FFu);
    EXPECT_EQ(t[128], 0x0000FF00u);
    // Green has come down to 255 - (200 - 192) * 4 = 223 = 0xDF. Red is in byte 2 here, whereas
    // GeneratePaletteKind puts it in byte 0.
    EXPECT_EQ(t[200], 0x00FFDF00u);
}

TEST(PaletteExports, ColourIndex) {
    // The table has blue in byte 0 but the colour looked up is a COLORREF with red there. Red is
    // therefore 0x000000FF as an argument, the same number as the blue entry, and must still find
    // entry 2.
    uint32_t table[4] = {0x00000000, 0x000000FF, 0x00FF0000, 0x0000FF00};  // black, blue, red, green
    EXPECT_EQ(GetColorIndex(table, 4, 0), 0);
    EXPECT_EQ(GetColorIndex(table, 4, Rgb(255, 0, 0)), 2);  // exact red
    EXPECT_EQ(GetColorIndex(table, 4, Rgb(0, 0, 250)), 1);  // nearest blue
    // Black would be the nearest at a distance of 1 per component; without it the other three are
    // equally far away and the first of them is returned.
    EXPECT_EQ(GetColorIndex(table, 4, Rgb(1, 1, 1)), 1);    // black skipped; ties: earliest
    const uint32_t black[3] = {0, 0, 0};
    // With nothing but black entries, or no table at all, the answer is 0, which a caller cannot
    // tell from a match at entry 0.
    EXPECT_EQ(GetColorIndex(black, 3, Rgb(9, 9, 9)), 0);
    EXPECT_EQ(GetColorIndex(nullptr, 0, Rgb(9, 9, 9)), 0);
}

TEST(PaletteNames, SeventeenNamesInBothLanguages) {
    for (int language : {plat::kLangEnglish, plat::kLangRussian}) {
        std::set<std::string> names;
        for (int k = 0; k < kPaletteKindCount; ++k) {
            const int id = PaletteKindNameId(k);
            ASSERT_NE(id, 0);
            // An empty text is no failure yet: the fallback below supplies the name, and it takes
            // no language.
            std::string s = ToolString(id, language);
            if (s.empty()) s = PaletteKindName(k);  // ids shared with the base table
            EXPECT_FALSE(s.empty()) << k;
            names.insert(s);
        }
        // The set drops repeated names, so its size reaches the count only if all names within one
        // language differ.
        EXPECT_EQ(names.size(), static_cast<size_t>(kPaletteKindCount)) << language;
    }
    EXPECT_EQ(ToolString(kStrNoName, plat::kLangRussian), "Наименование не задано");
    EXPECT_EQ(ToolString(kStrNoName, plat::kLangEnglish), "No name given");
}
