#pragma once
// The display table pipeline shared by the brightness, levels and palette tools. The tools
// edit parameters of a view's display blocks (BrightnessBlock, PaletteBlock) and rebuild
// every table from all the parameters, so a change made in one tool keeps what the others
// set. Everything here is plain computation on the blocks; nothing talks to a view.
//
// Brightness block settings: input low, input high, output low, output high, brightness,
// contrast, equalize, logarithmic. Palette block settings: input low, input high, output
// low, output high, range start, range end, palette kind, bins, brightness, contrast.
// Levels, brightness and contrast read from a block are limited to their ranges before use
// (0..256 for input levels, 0..255 for output levels, -100..100 for brightness and
// contrast), so a block from any source indexes inside its tables.
#include <cstdint>

#include "ViewRaster.h"

// Indexes into BrightnessBlock::settings.
enum BrightnessSetting : int {
    kBrInputLow = 0,
    kBrInputHigh = 1,
    kBrOutputLow = 2,
    kBrOutputHigh = 3,
    kBrBrightness = 4,
    kBrContrast = 5,
    kBrEqualize = 6,
    kBrLogarithmic = 7,
};
// Indexes into PaletteBlock::settings.
enum PaletteSetting : int {
    kPalInputLow = 0,
    kPalInputHigh = 1,
    kPalOutputLow = 2,
    kPalOutputHigh = 3,
    kPalRangeStart = 4,
    kPalRangeEnd = 5,
    kPalKind = 6,
    kPalBins = 7,
    kPalBrightness = 8,
    kPalContrast = 9,
};

constexpr int kBrightnessSetSize = 4;  // block 0 single band or master; 1..3 red, green, blue

// Zero table, levels 0, 255, 0, 255, brightness, contrast and both curve switches 0.
void InitBrightnessBlock(BrightnessBlock& block);
void InitBrightnessSet(BrightnessBlock* set);
// Zero palettes, levels 0, 255, 0, 255, range 0..255, kind 0, bins 255, brightness and
// contrast 0.
void InitPaletteBlock(PaletteBlock& block);

// Base curve of a block: identity; with equalize the histogram equalization curve of the
// channel's histogram (null: identity) over pixelCount pixels, the background bin (-1: none)
// left out; else with logarithmic the log curve. A histogram whose counts (less the
// background) add up to 0 gives the identity curve; entries are limited to 255.
void BuildBaseCurve(unsigned char* curve, const BrightnessBlock& block, const uint32_t* histogram,
                    int64_t pixelCount, int backgroundBin);
void EqualizationCurve(unsigned char* curve, const uint32_t* histogram, int64_t pixelCount,
                       int backgroundBin);
void LogarithmicCurve(unsigned char* curve);

// The three level fills: below input low curve[output low], then a linear run from output
// low towards output high, from input high on curve[output high]. Input high below input
// low leaves a step.
void FillLevels(unsigned char* table, const unsigned char* curve, int inLow, int inHigh,
                int outLow, int outHigh);
void FillLevels(uint32_t* table, const uint32_t* reference, int inLow, int inHigh, int outLow,
                int outHigh);

// Brightness -100..100 and contrast -100..100 on a 256-entry byte table, in place.
void ApplyBrightnessContrast(unsigned char* table, int brightness, int contrast);
// The same rule on bytes 0, 1 and 2 of 256 colours; byte 3 becomes 0.
void ApplyBrightnessContrastToColours(uint32_t* colours, int brightness, int contrast);

// Single-band view: block 0's table from curve 0, its levels, brightness and contrast.
void BuildSingleBandTable(BrightnessBlock& block, const unsigned char* curve);
// True-colour view: the tables of blocks 1..3 composed with the master block 0 (whose own
// table is left as it is). curves: four base curves of 256 bytes.
void BuildTrueColourTables(BrightnessBlock* set, const unsigned char (*curves)[256]);
// Pseudo-colour mode: the current palette from the reference palette, levels, brightness
// and contrast of the block.
void BuildPaletteTables(PaletteBlock& block);

// Bar heights of a histogram in an area `height` pixels high: the largest count except the
// background bin (at least 1) fills the height; the background bin is drawn full height.
void HistogramBars(const uint32_t* counts, int height, int backgroundBin, int* bars);
// Combined master histogram of a true-colour view: each colour channel's counts over its
// input range spread over 0..255 and added up (raw counts, not bars). A channel whose input
// high lies below its input low adds nothing.
void CombineHistograms(uint32_t* master, const uint32_t* const* channels, const BrightnessBlock* set);

// Which of two level markers a press at value v takes: 0 low, 1 high. Low when it is
// strictly nearer, or when both sit on one value and v lies below it.
int PickLevelMarker(int v, int low, int high);

// A level marker dragged along its strip. The strip holds the pair of markers low and high
// (indices into the dialog's marker values). A press takes the nearer (PickLevelMarker); each
// position gives the value the held marker takes: within 0..255 and, for an ordered pair, not
// past its partner (low <= high). An unordered pair (output levels, which may cross) is
// clamped to 0..255 before the pick.
struct LevelMarkerDrag {
    int strip = 0;   // the dialog's number of the strip held; 0 none
    int marker = 0;  // index of the held marker
    int low = 0, high = 1;
    bool ordered = true;

    // Takes the marker nearer to v on the strip and returns the value it takes there.
    int Press(int stripNumber, int v, const int* markers, int lowIndex, int highIndex, bool isOrdered);
    // The value of the held marker at v.
    int Value(int v, const int* markers) const;
    void Release() { strip = 0; }
};
