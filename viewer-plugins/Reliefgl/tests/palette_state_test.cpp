// The scheme table's quantised fill, the source schemes and the level transfer.
#include <gtest/gtest.h>

#include <vector>

#include "reliefgl/palette_state.h"

using namespace reliefgl;

namespace {

// All channels are equal, so the low byte of an entry made from the grey scheme tells which source
// index it came from.
constexpr Colour Grey(int i) {
    return MakeColour(i, i, i);
}

// The grey source index that each entry of scheme[lo..hi] received.
std::vector<int> GreyIndices(const PaletteState& s, int lo, int hi) {
    std::vector<int> out;
    for (int i = lo; i <= hi; ++i) {
        const Colour c = s.scheme[i];
        // A colour that is not grey is reported here, and its low byte is still added, so the
        // result keeps one value per entry.
        EXPECT_EQ(c, Grey(int(c & 0xFF))) << "entry " << i << " is not grey";
        out.push_back(int(c & 0xFF));
    }
    return out;
}

// Each pair is a value and its count: {0, 4}, {85, 3} gives four zeros and then three 85s.
std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (auto [value, count] : runs) out.insert(out.end(), count, value);
    return out;
}

}  // namespace

// typedBins is the count passed in, and usedBins is the count the state must hold afterwards,
// limited to 1 up to the number of entries in the interval.
struct QuantCase {
    int lo, hi, typedBins, usedBins;
    std::vector<int> expected;
};

TEST(RebuildScheme, QuantisesTheSourceIntoBins) {
    // With 255 bins for 256 entries, entries 0 and 1 share the first bin, so every later entry
    // lags by one and the last receives 254.
    std::vector<int> identity, shifted{0};
    for (int i = 0; i < 256; ++i) identity.push_back(i);
    for (int i = 1; i < 256; ++i) shifted.push_back(i - 1);
    // Bin n of b takes source entry n * 256 / b, rounded down: three bins give 0, 85 and 170. In
    // 100..110 they cover 4, 3 and 4 entries. A count of 0 or -5 becomes one bin, which fills the
    // interval with entry 0.
    const QuantCase cases[] = {
        {0, 255, 256, 256, identity},
        {0, 255, 255, 255, shifted},
        {0, 255, 4, 4, Runs({{0, 64}, {64, 64}, {128, 64}, {192, 64}})},
        {100, 110, 3, 3, Runs({{0, 4}, {85, 3}, {170, 4}})},
        {100, 110, 255, 11, {0, 23, 46, 69, 93, 116, 139, 162, 186, 209, 232}},
        {40, 40, 7, 1, {0}},
        {0, 9, 0, 1, Runs({{0, 10}})},
        {0, 9, -5, 1, Runs({{0, 10}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " bins " << c.typedBins);
        PaletteState s;
        ASSERT_TRUE(RebuildScheme(s, kSchemeGrey, c.typedBins, c.lo, c.hi, 0));
        EXPECT_EQ(GreyIndices(s, c.lo, c.hi), c.expected);
        EXPECT_EQ(s.binCount, c.usedBins);
        EXPECT_EQ(s.schemeIndex, kSchemeGrey);
    }
}

TEST(RebuildScheme, LeavesEntriesOutsideTheIntervalAlone) {
    PaletteState s;
    // The whole table first gets one colour that is not grey, so an entry touched outside 10..20
    // would stand out.
    ASSERT_TRUE(RebuildScheme(s, kSchemeConstant, 255, 0, 255, 0x123456));
    ASSERT_TRUE(RebuildScheme(s, kSchemeGrey, 256, 10, 20, 0));
    EXPECT_EQ(s.scheme[9], 0x123456u);
    EXPECT_EQ(s.scheme[21], 0x123456u);
    EXPECT_EQ(s.scheme[10], Grey(0));
    EXPECT_EQ(s.scheme[20], Grey(232));  // eleven entries: the bins shrink to eleven
}

TEST(RebuildScheme, RefusesBadIntervalsAndSchemesWithTheTableUnchanged) {
    struct Bad {
        int k, lo, hi;
    };
    // The cases are a reversed interval, one end beyond each side of the table, and a scheme
    // number beyond each end of the valid ones.
    for (const Bad b : {Bad{kSchemeGrey, 20, 10}, Bad{kSchemeGrey, -1, 10},
                        Bad{kSchemeGrey, 0, 256}, Bad{9, 0, 255}, Bad{-1, 0, 255}}) {
        PaletteState s;
        s.scheme.fill(0xABCDEF);
        EXPECT_FALSE(RebuildScheme(s, b.k, 8, b.lo, b.hi, 0x111111));
        for (Colour c : s.scheme) ASSERT_EQ(c, 0xABCDEFu);
    }
    PaletteState s;
    // A refused interval leaves the table alone, but the chosen scheme is still recorded and the
    // bin count drops to 1.
    RebuildScheme(s, kSchemeSpectrum, 8, 20, 10, 0);
    EXPECT_EQ(s.schemeIndex, kSchemeSpectrum);
    EXPECT_EQ(s.binCount, 1);
}

// The end colours come from the table that is being rebuilt, so the source must be complete before
// the first entry is overwritten.
TEST(SourceScheme, InterpolationRunsBetweenTheIntervalEnds) {
    PaletteState s;
    s.scheme[0] = 0;
    s.scheme[255] = 0xFFFFFF;
    ASSERT_TRUE(RebuildScheme(s, kSchemeInterpolation, 256, 0, 255, 0));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(s.scheme[i], Grey(i)) << i;

    // From the state's interval ends, not from the table's ends.
    PaletteState t;
    t.intervalMin = 10;
    t.intervalMax = 20;
    t.scheme[10] = MakeColour(0, 255, 0);
    t.scheme[20] = MakeColour(255, 0, 0);
    const ColourTable table = SourceScheme(t, kSchemeInterpolation, 0);
    EXPECT_EQ(table[0], MakeColour(0, 255, 0));
    EXPECT_EQ(table[255], MakeColour(255, 0, 0));
    // Entry 51 is a fifth of the way from 0 to 255: red has risen to 51 and green has fallen from
    // 255 to 204.
    EXPECT_EQ(table[51], MakeColour(51, 204, 0));
}

TEST(SourceScheme, KnownEntries) {
    struct Entry {
        int k, i;
        Colour expected;
    };
    const PaletteState s;
    // In the spectrum a channel moves by 4 per entry: entry 63 has green 4 * 63 = 252, and entry
    // 100 has blue 255 - 4 * 36 = 111.
    const Entry entries[] = {
        {kSchemeGrey, 77, Grey(77)},
        {kSchemeSpectrum, 0, MakeColour(0, 0, 255)},
        {kSchemeSpectrum, 63, MakeColour(0, 252, 255)},
        {kSchemeSpectrum, 100, MakeColour(0, 255, 111)},
        {kSchemeSpectrum, 255, MakeColour(255, 3, 0)},
        {kSchemeConstant, 200, 0x00C0FFEE},
        {kSchemeSystem, 6, MakeColour(0, 0, 6)},
        {kSchemeSystem, 11, MakeColour(11, 0, 11)},
        {kSchemeSystem, 255, MakeColour(255, 255, 0)},
        {kSchemeTerrain, 0, 0xA5501E},
        {kSchemeTerrain, 16, 0xBFFF58},
        {kSchemeTerrain, 255, 0xF8FBEC},
        {kSchemeFring1, 0, MakeColour(203, 0, 204)},
        {kSchemeFring1, 255, MakeColour(204, 3, 0)},
        {kSchemeFring2, 95, MakeColour(252, 2, 255)},
        {kSchemeFring2, 175, MakeColour(255, 255, 75)},
        {kSchemeFring2, 255, MakeColour(35, 255, 255)},
        {kSchemePhaseShift, 0, MakeColour(0, 50, 107)},
        {kSchemePhaseShift, 75, MakeColour(183, 200, 250)},  // blue 38 - 300 wraps to 250
        {kSchemePhaseShift, 255, MakeColour(120, 10, 92)},   // 117 - 765, 8 - 510, 604 mod 256
    };
    for (const auto& e : entries)
        EXPECT_EQ(SourceScheme(s, e.k, 0x00C0FFEE)[e.i], e.expected)
            << "scheme " << e.k << " entry " << e.i;
}

TEST(ApplyPalette, TransfersLevels) {
    PaletteState s;
    RebuildScheme(s, kSchemeGrey, 256, 0, 255, 0);

    // The last two arguments are only stored as the interval. With 3 and 4 the whole output table
    // is still filled.
    ApplyPalette(s, 0, 255, 0, 255, 3, 4);
    for (int i = 0; i < 255; ++i) ASSERT_EQ(s.output[i], Grey(i)) << i;
    EXPECT_EQ(s.output[255], Grey(255));
    EXPECT_EQ(s.intervalMin, 3);
    EXPECT_EQ(s.intervalMax, 4);

    // Output levels may run downwards, which reverses the table.
    ApplyPalette(s, 0, 255, 255, 0, 0, 255);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(s.output[i], Grey(255 - i)) << i;

    // Equal input levels leave no ramp to divide by: entries below 100 take the low output level,
    // and 100 itself already takes the high one.
    ApplyPalette(s, 100, 100, 30, 200, 0, 255);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(s.output[i], Grey(i < 100 ? 30 : 200)) << i;

    ApplyPalette(s, 150, 50, 30, 200, 0, 255);  // no ramp: below in-max low, the rest high
    for (int i = 0; i < 256; ++i) ASSERT_EQ(s.output[i], Grey(i < 50 ? 30 : 200)) << i;

    // The ramp has slope 64 / 128. Entry 66 gives 1, entry 191 gives 63.5 and is cut to 63, and
    // entry 192 takes the upper level 64.
    ApplyPalette(s, 64, 192, 0, 64, 0, 255);
    EXPECT_EQ(s.output[0], Grey(0));
    EXPECT_EQ(s.output[66], Grey(1));
    EXPECT_EQ(s.output[191], Grey(63));
    EXPECT_EQ(s.output[192], Grey(64));
    EXPECT_EQ(s.inMin, 64);
    EXPECT_EQ(s.outMax, 64);
}

TEST(ApplyPalette, LevelsOutsideTheTableStayInside) {
    PaletteState s;
    RebuildScheme(s, kSchemeGrey, 256, 0, 255, 0);
    // The levels are limited to 0..255 before the ramp is computed. A ramp that really started at
    // -20 and ended at 400 would put entry 0 at about 12 and not at 0.
    ApplyPalette(s, -20, 400, -7, 999, 0, 255);
    EXPECT_EQ(s.output[0], Grey(0));
    EXPECT_EQ(s.output[255], Grey(255));
    EXPECT_EQ(s.inMin, -20);  // stored as given
}
