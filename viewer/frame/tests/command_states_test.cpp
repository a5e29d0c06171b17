// The enable and check rules of the frame's commands, the forbidden groups of the affine
// display, the fall-back to pointer mode and the Control-key table.
#include <gtest/gtest.h>

#include "CommandStates.h"
#include "FrameKeys.h"

namespace {

// The common starting point: every menu bit set, pointer mode, one georeferenced view. A case
// changes just the inputs its rule depends on, so a different result can be traced to that change.
// The struct is returned by value, which keeps one case from affecting the next.
CommandInputs shownImage() {
    CommandInputs in;
    in.menuMode = 0xFFFFFFFF;
    in.state = kModePointer;
    // The low four bits tell the kind of view: 1 here for a raster, replaced by 2 where a test
    // needs a vector view. Clearing 0x400 stands for statistics that are not ready, and adding
    // 0x100 for a pseudo-colour display.
    in.info = 0x1 | 0x10 | 0x20 | 0x40 | 0x80 | 0x400 | 0x1000 | 0x2000 | 0x4000 | 0x10000 |
              0x20000 | 0x40000 | 0x200000 | 0x400000 | 0x800000;
    in.numViews = 1;
    in.geoTags = true;
    return in;
}

struct RuleCase {
    const char* name;
    unsigned id;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(CommandInputs&);
    bool enabled;
    bool checked;
};

// Each row gives a name, a command id, the change to shownImage() and the expected enabled and
// checked values. The two are independent: without a view the pointer command is disabled but
// stays checked. "Bit 1" in the names is the mask value 1, not a bit position. The menu mode
// 0x5FFFFFC ends in binary 1100, so masks 1 and 2 are both off. Map format ids count from 1024:
// 1031 is index 7, the last of eight formats, while 1026 is index 2 and lies beyond two formats.
const RuleCase kRules[] = {
    {"open allowed by bit 1", 1912, [](CommandInputs&) {}, true, false},
    {"open refused without bit 1", 1912, [](CommandInputs& in) { in.menuMode &= ~1u; }, false, false},
    {"coregistration mode keeps open off", 1898, [](CommandInputs& in) { in.menuMode = 0x5FFFFFC; }, false, false},
    {"coregistration mode keeps close off", 1920, [](CommandInputs& in) { in.menuMode = 0x5FFFFFC; }, false, false},
    {"coregistration mode keeps anaglyph off", 2242, [](CommandInputs& in) { in.menuMode = 0x5FFFFFC; }, false, false},
    {"coregistration mode keeps AOI manager off", 1967, [](CommandInputs& in) { in.menuMode = 0x5FFFFFC; }, false, false},
    {"pointer checked in pointer mode", 1900, [](CommandInputs&) {}, true, true},
    {"pointer needs a view", 1900, [](CommandInputs& in) { in.numViews = 0; }, false, true},
    {"zoom in checked in its mode", 1902, [](CommandInputs& in) { in.state = kModeZoomIn; }, true, true},
    {"zoom needs a view", 2270, [](CommandInputs& in) { in.numViews = 0; }, false, false},
    {"progress layout disables all", 1912, [](CommandInputs& in) { in.state |= kStProgress; }, false, false},
    {"brightness closed by palette dialog", 1917, [](CommandInputs& in) { in.state |= kStPaletteLevels; }, false, false},
    {"palette closed by brightness dialog", 1924, [](CommandInputs& in) { in.state |= kStBrightness; }, false, false},
    {"brightness checked while open", 1917, [](CommandInputs& in) { in.state |= kStBrightness; }, true, true},
    {"gray shown", 2267, [](CommandInputs&) {}, true, true},
    {"gray not checked in pseudo-colour", 2267, [](CommandInputs& in) { in.info |= 0x100; }, true, false},
    {"pseudo-colour checked when shown", 2268, [](CommandInputs& in) { in.info |= 0x100; }, true, true},
    {"distance needs georeference", 1923, [](CommandInputs& in) { in.geoTags = false; }, false, false},
    {"save subset needs 0x4 and 0x4000", 2263, [](CommandInputs& in) { in.menuMode &= ~0x4000u; }, false, false},
    {"information by bit 0x10 alone", 2192, [](CommandInputs& in) { in.menuMode = 0x10; }, true, false},
    // The modal tag viewer and the outside viewer carry no check mark from other tools' bits.
    {"no check on 2192 from the anaglyph bit", 2192, [](CommandInputs& in) { in.state |= kStAnaglyph | 0x100; }, true, false},
    {"no check on 1877 from the sun bit", 1877, [](CommandInputs& in) { in.mapViewerPresent = true; in.state |= kStSun; }, true, false},
    {"outside viewer needs its archive", 1877, [](CommandInputs&) {}, false, false},
    {"affine dialog forbids print", 2264, [](CommandInputs& in) { in.state |= kStAffine; }, false, false},
    {"affine display forbids profiles", 1916, [](CommandInputs& in) { in.affineActive = true; }, false, false},
    {"affine dialog forbids sun", 2272, [](CommandInputs& in) { in.state |= kStAffine; }, false, false},
    {"affine dialog forbids magnifier", 1926, [](CommandInputs& in) { in.state |= kStAffine; }, false, false},
    {"affine dialog forbids the selection frame", 1921, [](CommandInputs& in) { in.state |= kStAffine; }, false, false},
    {"affine dialog keeps itself", 2269, [](CommandInputs& in) { in.state |= kStAffine; }, true, true},
    {"show map without map formats", 2274, [](CommandInputs& in) { in.mapsLoaded = true; }, false, false},
    {"show map with a format and a loaded map", 2274, [](CommandInputs& in) { in.mapFormats = 1; in.mapsLoaded = true; in.mapsShown = true; }, true, true},
    {"show map with a default map", 2274, [](CommandInputs& in) { in.mapFormats = 1; in.defaultMapExists = true; }, true, false},
    {"show map with a format but nothing to show", 2274, [](CommandInputs& in) { in.mapFormats = 1; }, false, false},
    {"map format past 1029 is ruled", 1031, [](CommandInputs& in) { in.mapFormats = 8; in.mapOptionsShown.assign(8, false); in.mapOptionsShown[7] = true; }, true, true},
    {"map format id beyond the formats", 1026, [](CommandInputs& in) { in.mapFormats = 2; }, false, false},
    {"unlisted command", 1999, [](CommandInputs&) {}, false, false},
};

// Adds nothing to the base, but TEST_P needs a named fixture that carries the parameter type.
class Rules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rules, EnableAndCheck) {
    const RuleCase& c = GetParam();
    // Built anew for each row, then changed by that row alone.
    CommandInputs in = shownImage();
    c.change(in);
    const CommandState s = EvaluateCommand(c.id, in);
    // EXPECT rather than ASSERT, so a row with both values wrong reports both, each with its name.
    EXPECT_EQ(s.enabled, c.enabled) << c.name;
    EXPECT_EQ(s.checked, c.checked) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Frame, Rules, ::testing::ValuesIn(kRules));

TEST(ContextMenu, LoadAndSaveFrameNeedAVisibleFrameOnARasterView) {
    CommandInputs in = shownImage();
    EXPECT_FALSE(EvaluateContextItem(1883, in).enabled);
    EXPECT_FALSE(EvaluateContextItem(1885, in).enabled);
    // The frame is the single input that changes here, so it alone accounts for both items
    // becoming enabled.
    in.selectionFrameVisible = true;
    EXPECT_TRUE(EvaluateContextItem(1883, in).enabled);
    EXPECT_TRUE(EvaluateContextItem(1885, in).enabled);
    // Clears the kind bits and sets 2, leaving the higher info bits as they were: an ending of 1
    // becomes 2.
    in.info = (in.info & ~0xFu) | 2;  // vector view
    EXPECT_FALSE(EvaluateContextItem(1883, in).enabled);
    EXPECT_TRUE(EvaluateContextItem(1887, in).enabled);
    // The check marks follow the open subset dialogs: the load bit marks 1887 and the save bit
    // marks 1889.
    in.state |= kStLoadSubset | kStSaveSubset;
    EXPECT_TRUE(EvaluateContextItem(1887, in).checked);
    EXPECT_TRUE(EvaluateContextItem(1889, in).checked);
    in.state |= kStAffine;  // forbids the load items
    EXPECT_FALSE(EvaluateContextItem(1887, in).enabled);
    in.menuMode &= ~0x20u;
    EXPECT_FALSE(EvaluateContextItem(1879, in).enabled);
}

// A mode has to be left once its own command could no longer be chosen. Each block starts from a
// fresh shownImage(), so the obstacles don't add up.
TEST(ModeFallBack, ImpossibleModesReturnToPointer) {
    CommandInputs in = shownImage();
    // A plain assignment replaces the whole state, mode and flags together; the |= below then adds
    // the dialog flag and keeps the mode.
    in.state = kModeProfileX;
    EXPECT_FALSE(ModeMustFallBack(in));
    in.state |= kStAffine;  // opening the affine dialog forbids the profiles
    EXPECT_TRUE(ModeMustFallBack(in));
    in = shownImage();
    in.state = kModeDistance;
    in.geoTags = false;
    EXPECT_TRUE(ModeMustFallBack(in));
    in = shownImage();
    in.state = kModeZoomOut;
    in.numViews = 0;
    EXPECT_TRUE(ModeMustFallBack(in));
    in = shownImage();
    // A running job ends the other modes, but pointer mode is where they fall back to, so it stays
    // even then.
    in.state = kModeHand | kStProgress;
    EXPECT_TRUE(ModeMustFallBack(in));
    in.state = kModePointer | kStProgress;
    EXPECT_FALSE(ModeMustFallBack(in));
}

TEST(Modes, SettingAModeKeepsTheOtherStateBits) {
    // WithMode swaps only the bits under kStModeMask. Rectangle gives way to hand, while the
    // brightness and progress flags pass through; a plain OR would have mixed two modes.
    const uint32_t s = WithMode(kModeRectangle | kStBrightness | kStProgress, kModeHand);
    EXPECT_EQ(s, kModeHand | kStBrightness | kStProgress);
    EXPECT_EQ(WithMode(s, kModeCircle) & kStModeMask, kModeCircle);
    EXPECT_EQ(CursorTypeOfMode(kModeZoomOut), 2);
    EXPECT_EQ(CursorTypeOfMode(kModeRectangle), 18);
}

TEST(CtrlKeys, TableSelectsCommandsAndTheirTestedItems) {
    EXPECT_EQ(CtrlKeyCommandOf('1', false).command, 1900u);
    EXPECT_EQ(CtrlKeyCommandOf('7', false).command, 1923u);
    // The second argument picks between two commands on the same key: S gives 2263 with it and
    // 2262 without.
    EXPECT_EQ(CtrlKeyCommandOf('S', true).command, 2263u);
    EXPECT_EQ(CtrlKeyCommandOf('S', false).command, 2262u);
    EXPECT_EQ(CtrlKeyCommandOf('T', false).command, 1906u);
    // The command that is sent and the menu item whose state is tested are separate fields, so
    // both are checked.
    const CtrlKeyCommand w = CtrlKeyCommandOf('W', false);
    EXPECT_EQ(w.command, 1921u);
    EXPECT_EQ(w.testItem, 1921u) << "the item of the Analysis menu (1866 is in no menu)";
    // Z is marked by its own flag, so a caller has to look at helpButton as well as at command.
    EXPECT_TRUE(CtrlKeyCommandOf('Z', false).helpButton);
    // Command 0 means that the key has no entry, for a letter as well as for a digit.
    EXPECT_EQ(CtrlKeyCommandOf('Q', false).command, 0u);
    EXPECT_EQ(CtrlKeyCommandOf('0', false).command, 0u);
}

}  // namespace

namespace {

// Like RuleCase, but the expected value is the reason why a command is disabled, with None for an
// enabled one.
struct CauseCase {
    const char* name;
    unsigned id;
    void (*change)(CommandInputs&);
    DisabledCause cause;
};

// No image: the menu mode keeps only the open group, as the frame sets it.
void noImage(CommandInputs& in) {
    // Only mask 1 stays on. Several inputs are then missing at once, which shows which cause is
    // named first.
    in.menuMode = 1;
    in.numViews = 0;
    in.info = 0;
    in.geoTags = false;
}

// Some rows break more than one condition, and the expected cause fixes the order. With noImage,
// command 1906 lacks its menu bit, its view and its info bits, yet NoImage is reported, not
// NotHere or ViewCannot. Command 2274 without georeference has no map formats set either, and
// NoGeoref comes before NoMap. A new cause has to be placed so that these rows still hold.
const CauseCase kCauses[] = {
    {"enabled", 1906, [](CommandInputs&) {}, DisabledCause::None},
    {"a job runs", 1912, [](CommandInputs& in) { in.state |= kStProgress; }, DisabledCause::Busy},
    {"nothing shown yet", 1906, noImage, DisabledCause::NoImage},
    {"zoom needs a view", 2270, noImage, DisabledCause::NoImage},
    {"the owner's tool set", 1912, [](CommandInputs& in) { in.menuMode = 0x5FFFFFC; }, DisabledCause::NotHere},
    {"print under the affine dialog", 2264, [](CommandInputs& in) { in.state |= kStAffine; }, DisabledCause::Affine},
    {"magnifier under the affine display", 1926, [](CommandInputs& in) { in.affineActive = true; }, DisabledCause::Affine},
    {"statistics not ready", 1906, [](CommandInputs& in) { in.info &= ~0x400u; }, DisabledCause::ViewCannot},
    {"distance without georeference", 1923, [](CommandInputs& in) { in.geoTags = false; }, DisabledCause::NoGeoref},
    {"brightness while the levels are open", 1917, [](CommandInputs& in) { in.state |= kStPaletteLevels; }, DisabledCause::OtherDialog},
    {"map viewer missing", 1877, [](CommandInputs& in) { in.mapViewerPresent = false; }, DisabledCause::NoMapViewer},
    {"no map for the image", 2274, [](CommandInputs& in) { in.mapFormats = 1; }, DisabledCause::NoMap},
    {"maps need a georeference first", 2274, [](CommandInputs& in) { in.geoTags = false; }, DisabledCause::NoGeoref},
};

class Causes : public ::testing::TestWithParam<CauseCase> {};

TEST_P(Causes, TheFirstInputThatWouldEnableTheCommandIsItsCause) {
    const CauseCase& c = GetParam();
    CommandInputs in = shownImage();
    c.change(in);
    EXPECT_EQ(WhyDisabled(c.id, in), c.cause) << c.name;
    // Ties the two functions together: a cause other than None has to go with a disabled command,
    // and None with an enabled one. A rule changed in one place alone fails here.
    EXPECT_EQ(EvaluateCommand(c.id, in).enabled, c.cause == DisabledCause::None) << c.name;
}

// These cases are registered as Table/Causes, apart from the plain TEST below that also uses the
// name Causes.
INSTANTIATE_TEST_SUITE_P(Table, Causes, ::testing::ValuesIn(kCauses));

TEST(Causes, ContextItemsNeedTheSelectionFrame) {
    CommandInputs in = shownImage();
    in.menuMode = 0xFFFFFFFF;
    EXPECT_EQ(WhyContextItemDisabled(1883, in), DisabledCause::NoSelection);
    in.selectionFrameVisible = true;
    EXPECT_EQ(WhyContextItemDisabled(1883, in), DisabledCause::None);
    // The selection frame is still visible, so the affine dialog is now the only obstacle.
    in.state |= kStAffine;
    EXPECT_EQ(WhyContextItemDisabled(1883, in), DisabledCause::Affine);
    // The affine flag is still set, since noImage leaves the state alone; the missing image is
    // named before it.
    noImage(in);
    EXPECT_EQ(WhyContextItemDisabled(1887, in), DisabledCause::NoImage);
}

}  // namespace
