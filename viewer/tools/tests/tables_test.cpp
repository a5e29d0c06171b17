// The display table pipeline: brightness and contrast, the level fills, the true-colour
// composition, the base curves and the histogram bars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DisplayTables.h"

namespace {

void Identity(unsigned char* t) {
    for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
}

struct BcCase {
    int brightness, contrast;
    int below128, from128;  // expected for every v < 128 and every v >= 128; -1: identity
};

}  // namespace

TEST(BrightnessContrast, ExtremesGiveTheDocumentedSteps) {
    const BcCase cases[] = {
        {100, 0, 255, 255}, {-100, 0, 0, 0}, {0, -100, 127, 128}, {0, 100, 0, 255}, {0, 0, -1, -1},
        // Out-of-range values from a block are used as the range ends.
        {250, 0, 255, 255}, {0, 400, 0, 255},
    };
    for (const BcCase& c : cases) {
        unsigned char t[256];
        Identity(t);
        ApplyBrightnessContrast(t, c.brightness, c.contrast);
        for (int v = 0; v < 256; ++v) {
            const int want = c.below128 < 0 ? v : (v < 128 ? c.below128 : c.from128);
            ASSERT_EQ(t[v], want) << "b " << c.brightness << " c " << c.contrast << " v " << v;
        }
    }
}

TEST(BrightnessContrast, MidValuesRoundAndShift) {
    unsigned char t[256];
    Identity(t);
    ApplyBrightnessContrast(t, 50, 0);  // B = 127
    EXPECT_EQ(t[0], 127);
    EXPECT_EQ(t[100], 227);
    EXPECT_EQ(t[128], 255);
    Identity(t);
    ApplyBrightnessContrast(t, 0, 50);  // k = 63, f = 255 * 63 / 129
    const double f = 255.0 * 63 / 129;
    for (int v : {0, 64, 127, 128, 200, 255}) {
        const int want = std::clamp(static_cast<int>((v * 2.0 / 255 - 1) * f + v + 0.5), 0, 255);
        EXPECT_NEAR(t[v], want, (v == 127 || v == 128) ? 1 : 0) << v;
    }
}

TEST(BrightnessContrast, ColoursChangeEachComponentAndClearTheTopByte) {
    uint32_t c[256];
    for (int i = 0; i < 256; ++i) c[i] = 0xFF000000u | static_cast<uint32_t>(i) | (255u - i) << 8 | 10u << 16;
    ApplyBrightnessContrastToColours(c, 0, 100);
    EXPECT_EQ(c[0], 0x0000FF00u);    // red 0 -> 0, green 255 -> 255, blue 10 -> 0
    EXPECT_EQ(c[200], 0x000000FFu);  // red 200 -> 255, green 55 -> 0
}

TEST(Levels, LinearRunBetweenInputLevels) {
    unsigned char curve[256], t[256];
    Identity(curve);
    FillLevels(t, curve, 50, 200, 0, 255);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(t[i], 0) << i;
    for (int i = 200; i < 256; ++i) ASSERT_EQ(t[i], 255) << i;
    for (int i = 51; i < 200; ++i) ASSERT_GE(t[i], t[i - 1]) << i;
    EXPECT_EQ(t[50], 0);
    EXPECT_NEAR(t[125], 127, 1);
    // A step that is exact in binary shows the truncation.
    FillLevels(t, curve, 0, 128, 0, 255);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(t[i], static_cast<int>(i * 1.9921875)) << i;
    EXPECT_EQ(t[128], 255);
}

TEST(Levels, CrossedInvertedAndHostileLevels) {
    unsigned char curve[256], t[256];
    Identity(curve);
    FillLevels(t, curve, 200, 50, 0, 255);  // input high below input low: a step at input high
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i < 50 ? 0 : 255) << i;
    FillLevels(t, curve, 0, 256, 255, 0);  // output levels crossed: the picture inverts
    EXPECT_EQ(t[0], 255);
    EXPECT_EQ(t[255], 0);
    for (int i = 1; i < 256; ++i) ASSERT_LE(t[i], t[i - 1]);
    // Levels outside the table from a block: limited, nothing written outside (ASan).
    FillLevels(t, curve, -40, 100000, -5, 9999);
    EXPECT_EQ(t[0], 0);
    uint32_t ref[256], pal[256];
    for (int i = 0; i < 256; ++i) ref[i] = static_cast<uint32_t>(i) * 0x010101u;
    FillLevels(pal, ref, 1000, -1000, 300, -300);
    EXPECT_EQ(pal[0], ref[0]);
}

TEST(TrueColour, MasterBrightnessAndLevelsComposeWithTheChannels) {
    BrightnessBlock set[4];
    InitBrightnessSet(set);
    unsigned char curves[4][256];
    for (auto& c : curves) Identity(c);
    set[0].settings[kBrBrightness] = 50;
    set[1].settings[kBrBrightness] = 50;
    std::memset(set[0].table, 7, 256);
    BuildTrueColourTables(set, curves);
    unsigned char want[256];
    Identity(want);
    ApplyBrightnessContrast(want, 75, 0);
    EXPECT_EQ(0, std::memcmp(set[1].table, want, 256));
    Identity(want);
    ApplyBrightnessContrast(want, 50, 0);  // green: 0 + 100 * 50 / 100
    EXPECT_EQ(0, std::memcmp(set[2].table, want, 256));
    EXPECT_EQ(set[0].table[100], 7);  // the master's own table is not rebuilt

    // Master input levels 0..127 halve each channel's input range from the top.
    InitBrightnessSet(set);
    set[0].settings[kBrInputHigh] = 127;
    BuildTrueColourTables(set, curves);
    unsigned char fill[256];
    FillLevels(fill, curves[1], 0, 255 - 128 * 255 / 255, 0, 255);
    EXPECT_EQ(0, std::memcmp(set[3].table, fill, 256));
    EXPECT_EQ(set[3].table[127], 255);
    EXPECT_LT(set[3].table[126], 255);
}

TEST(TrueColour, SingleBandAndPaletteTablesUseTheirBlock) {
    BrightnessBlock b;
    InitBrightnessBlock(b);
    b.settings[kBrOutputLow] = 255;
    b.settings[kBrOutputHigh] = 0;
    b.settings[kBrBrightness] = -100;
    unsigned char curve[256];
    Identity(curve);
    BuildSingleBandTable(b, curve);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(b.table[i], 0);

    PaletteBlock p;
    InitPaletteBlock(p);
    EXPECT_EQ(p.settings[kPalBins], 255);
    EXPECT_EQ(p.settings[kPalRangeEnd], 255);
    for (int i = 0; i < 256; ++i) p.reference[i] = static_cast<uint32_t>(i) << 16;  // blue ramp
    p.settings[kPalInputLow] = 128;
    BuildPaletteTables(p);
    EXPECT_EQ(p.palette[100], 0u);
    EXPECT_EQ(p.palette[255], 255u << 16);
}

TEST(BaseCurve, EqualizationWithAndWithoutTheBackgroundBin) {
    uint32_t h[256];
    for (auto& v : h) v = 10;
    unsigned char c[256];
    EqualizationCurve(c, h, 2560, -1);  // flat histogram: identity
    for (int i = 0; i < 256; ++i) ASSERT_EQ(c[i], i);

    for (auto& v : h) v = 1;
    h[0] = 1000000;
    EqualizationCurve(c, h, 1000255, -1);
    EXPECT_EQ(c[0], 127);  // half the big bin
    EXPECT_EQ(c[1], 255);
    EqualizationCurve(c, h, 1000255, 0);  // the background count is left out of the total
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[0], c[1]);
    EXPECT_EQ(c[255], 254 * 256 / 255);

    for (auto& v : h) v = 1;
    h[255] = 5000;
    EqualizationCurve(c, h, 5255, 255);
    EXPECT_EQ(c[255], c[254]);
}

TEST(BaseCurve, EqualizationOverNoPixelsAndCountsAboveTheTotalStayDefined) {
    uint32_t h[256] = {};
    h[3] = 100;
    unsigned char c[256];
    EqualizationCurve(c, h, 100, 3);  // every pixel is background
    for (int i = 0; i < 256; ++i) ASSERT_EQ(c[i], i);
    EqualizationCurve(c, nullptr, 100, -1);  // no histogram
    EXPECT_EQ(c[200], 200);
    EqualizationCurve(c, h, 0, -1);  // no pixels
    EXPECT_EQ(c[200], 200);
    // A histogram counting more than the pixel total (sampled rows) saturates, not wraps.
    for (auto& v : h) v = 1000;
    EqualizationCurve(c, h, 256, -1);
    EXPECT_EQ(c[255], 255);
    EXPECT_EQ(c[1], 255);
}

TEST(BaseCurve, LogarithmicAndSwitches) {
    unsigned char c[256];
    LogarithmicCurve(c);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[16], 127);
    EXPECT_EQ(c[255], 255);
    BrightnessBlock b;
    InitBrightnessBlock(b);
    b.settings[kBrLogarithmic] = 1;
    uint32_t h[256];
    for (auto& v : h) v = 1;
    h[0] = 1000;
    BuildBaseCurve(c, b, h, 1255, -1);
    EXPECT_EQ(c[16], 127);
    b.settings[kBrEqualize] = 1;  // equalization wins
    BuildBaseCurve(c, b, h, 1255, -1);
    EXPECT_GT(c[1], 200);
}

TEST(HistogramBars, BackgroundBinIsFullHeightAndOutOfTheScale) {
    uint32_t h[256] = {};
    h[0] = 100000;
    h[10] = 50;
    h[20] = 25;
    int bars[256];
    HistogramBars(h, 58, 0, bars);
    EXPECT_EQ(bars[0], 58);
    EXPECT_EQ(bars[10], 58);
    EXPECT_EQ(bars[20], 29);
    HistogramBars(h, 58, -1, bars);
    EXPECT_EQ(bars[10], 0);
    const uint32_t empty[256] = {};
    HistogramBars(empty, 58, -1, bars);  // a largest count of 0
    for (int v : bars) ASSERT_EQ(v, 0);
    uint32_t big[256] = {};
    big[1] = 4000000000u;
    HistogramBars(big, 1000, -1, bars);
    EXPECT_EQ(bars[1], 1000);
}

TEST(HistogramBars, CombinedMasterSpreadsEachChannelRange) {
    BrightnessBlock set[4];
    InitBrightnessSet(set);
    uint32_t r[256], g[256] = {}, b[256] = {};
    for (int i = 0; i < 256; ++i) r[i] = 1;
    set[2].settings[kBrInputLow] = 100;
    set[2].settings[kBrInputHigh] = 100;  // one value: all of it at 0
    g[100] = 7;
    set[3].settings[kBrInputLow] = 200;
    set[3].settings[kBrInputHigh] = 100;  // crossed: adds nothing
    b[150] = 1000;
    const uint32_t* ch[3] = {r, g, b};
    uint32_t master[256];
    CombineHistograms(master, ch, set);
    EXPECT_EQ(master[0], 8u);
    EXPECT_EQ(master[255], 1u);
    uint32_t sum = 0;
    for (uint32_t v : master) sum += v;
    EXPECT_EQ(sum, 256u + 7u);
}

TEST(Markers, NearerMarkerIsPicked) {
    struct Case {
        int v, low, high, want;
    } cases[] = {
        {10, 50, 50, 0},   // both on one value, press left: low
        {50, 50, 50, 1},   // on them: high
        {60, 50, 50, 1},   // right: high
        {75, 50, 100, 1},  // exactly halfway: high
        {74, 50, 100, 0},
        {0, 200, 100, 1},  // crossed output markers: the nearer
    };
    for (const Case& c : cases) EXPECT_EQ(PickLevelMarker(c.v, c.low, c.high), c.want) << c.v;
}

// A press takes the nearer marker and places it; a drag moves it within 0..255 and, for an
// ordered pair, never past its partner.
TEST(Markers, DraggedMarkerStaysWithinItsBounds) {
    struct Case {
        const char* what;
        int markers[2];
        bool ordered;
        int press, held, pressed;  // press position, marker index taken, its value
        int to, moved;             // drag position, the value it takes
    } cases[] = {
        {"low pressed, dragged past high", {40, 200}, true, 50, 0, 50, 230, 200},
        {"high pressed, dragged below low", {40, 200}, true, 180, 1, 180, 10, 40},
        {"low pressed left of the strip", {40, 200}, true, -30, 0, 0, -90, 0},
        {"high dragged right of the strip", {40, 200}, true, 190, 1, 190, 400, 255},
        {"crossed pair, low dragged past high", {40, 200}, false, 60, 0, 60, 230, 230},
        {"crossed pair, press clamped before the pick", {250, 0}, false, 300, 0, 255, -5, 0},
    };
    for (const Case& c : cases) {
        int markers[2] = {c.markers[0], c.markers[1]};
        LevelMarkerDrag drag;
        const int pressed = drag.Press(3, c.press, markers, 0, 1, c.ordered);
        EXPECT_EQ(drag.strip, 3) << c.what;
        EXPECT_EQ(drag.marker, c.held) << c.what;
        EXPECT_EQ(pressed, c.pressed) << c.what;
        markers[drag.marker] = pressed;
        EXPECT_EQ(drag.Value(c.to, markers), c.moved) << c.what;
        drag.Release();
        EXPECT_EQ(drag.strip, 0) << c.what;
    }
}
