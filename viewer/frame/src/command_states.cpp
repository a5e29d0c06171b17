/*
 * Works out, from one CommandInputs snapshot, whether a command or context menu item is enabled
 * and checked, when a mode must be given up, and why a disabled command is off. Nothing is stored
 * here, so equal inputs give equal answers. Both evaluators first take the groups of
 * ForbiddenMask() out of the menu mode, then test the rest together with the info bits and the
 * state word. The two Why functions run the evaluators again on changed copies of the inputs, so a
 * new kind of condition there needs a matching trial to be explained.
 */
#include "CommandStates.h"

#include <algorithm>
#include <cstddef>

namespace {

// Menu mode groups taken away while the affine display is on. Among them are 0x4000 (1866, 1921,
// 2263), 0x80 (1916, 1919), 0x8 (2264) and 0x20000 (2272); 2216 also accepts 0x8 but can stay
// enabled through 0x10.
constexpr uint32_t kForbidden = 0x1C64088;

// Needs all of the bits: has(M, 0x4 | 0x4000) fails when just 0x4 is set, where any() would accept
// it.
bool has(uint32_t word, uint32_t bits) {
    return (word & bits) == bits;
}
bool any(uint32_t word, uint32_t bits) {
    return (word & bits) != 0;
}
uint32_t modeOf(uint32_t state) {
    return state & kStModeMask;
}

}  // namespace

int CursorTypeOfMode(uint32_t mode) {
    switch (mode) {
        case kModePointer: return 1;
        case kModeZoomIn: return 3;
        case kModeZoomOut: return 2;
        case kModeProfileX: return 4;
        case kModeProfileY: return 5;
        case kModeDistance: return 12;
        case kModeHand: return 13;
        case kModePolyline: return 15;
        case kModeDeleteShape: return 16;
        case kModeCircle: return 17;
        case kModeRectangle: return 18;
        default: return 1;
    }
}

uint32_t WithMode(uint32_t state, uint32_t mode) {
    return (state & ~static_cast<uint32_t>(kStModeMask)) | (mode & kStModeMask);
}

// Either sign of the affine display is enough, so a trial that lifts it must clear both the state
// bit and the flag.
uint32_t ForbiddenMask(const CommandInputs& in) {
    return (any(in.state, kStAffine) || in.affineActive) ? kForbidden : 0;
}

// Must list the same ids as the switch in EvaluateCommand(): an id added only here would fall into
// that switch's default and be taken for a map format. Format ids start at 1024, so mapFormats = 3
// rules 1024, 1025 and 1026.
bool IsRuledCommand(unsigned id, int mapFormats) {
    switch (id) {
        case 1842: case 1853: case 1866: case 1921: case 1877: case 1878: case 1893:
        case 1898: case 1912: case 2261: case 2289: case 1895: case 1902: case 1904:
        case 1911: case 1915: case 2270: case 2271: case 1900: case 1906: case 1916:
        case 1919: case 1917: case 1920: case 1922: case 1923: case 1924: case 1926:
        case 1967: case 2192: case 2216: case 2242: case 2262: case 2263: case 2264:
        case 2267: case 2268: case 2269: case 2272: case 2274: case 2275: case 2276:
            return true;
        default:
            return id >= 1024 && static_cast<int>(id) < 1024 + mapFormats;
    }
}

CommandState EvaluateCommand(unsigned id, const CommandInputs& in) {
    CommandState r;
    if (!IsRuledCommand(id, in.mapFormats) || any(in.state, kStProgress)) return r;
    const uint32_t M = in.menuMode & ~ForbiddenMask(in);
    const uint32_t I = in.info;
    const uint32_t S = in.state;
    const uint32_t mode = modeOf(S);
    const bool views = in.numViews > 0;
    switch (id) {
        case 1842: r = {has(M, 0x10) && has(I, 0x40000), in.fileInfoShown}; break;
        case 1853: r = {has(M, 0x4) && has(I, 0x8000), false}; break;
        case 1866:
        case 1921: r = {has(M, 0x4000), any(S, kStSelectionFrame)}; break;
        // Launching the outside viewer is no open tool: never checked.
        case 1877: r = {any(M, 0x4 | 0x10) && in.mapViewerPresent, false}; break;
        case 1878: r = {has(M, 0x400000) && in.geoTags, any(S, 0x80)}; break;
        case 1893: r = {has(M, 0x100), mode == kModeHand}; break;
        case 1898: case 1912: case 2261: case 2289: r = {has(M, 0x1), false}; break;
        case 1895: case 1902: case 1904: case 1911: case 1915: case 2270: case 2271:
            r = {has(M, 0x20) && views,
                 (id == 1902 && mode == kModeZoomIn) || (id == 1904 && mode == kModeZoomOut)};
            break;
        case 1900: r = {has(M, 0x40) && views, mode == kModePointer}; break;
        case 1906: r = {has(M, 0x2000) && has(I, 0x400), any(S, kStStatistics)}; break;
        case 1916:
        case 1919:
            r = {has(M, 0x80) && has(I, 0x1000),
                 (id == 1916 && mode == kModeProfileX) || (id == 1919 && mode == kModeProfileY)};
            break;
        // Commands 1917 and 1924 exclude each other: each is disabled while the other's state bit
        // is set, but not by its own.
        case 1917:
            r = {has(M, 0x1000) && has(I, 0x10) && !any(S, kStPaletteLevels),
                 any(S, kStBrightness)};
            break;
        case 1920: r = {has(M, 0x2), false}; break;
        case 1922: r = {has(M, 0x8000) && has(I, 0x4000), false}; break;
        case 1923: r = {has(M, 0x200) && in.geoTags, mode == kModeDistance}; break;
        case 1924:
            r = {has(M, 0x800) && has(I, 0x20) && !any(S, kStBrightness),
                 any(S, kStPaletteLevels)};
            break;
        case 1926: r = {has(M, 0x40000), any(S, kStMagnifier)}; break;
        case 1967:
            r = {any(M, 0x20000000 | 0x40000000), any(S, 0x20000000 | 0x40000000)};
            break;
        // The tag viewer is modal: nothing to check.
        case 2192: r = {any(M, 0x2 | 0x10), false}; break;
        case 2216: r = {any(M, 0x8 | 0x10), any(S, kStKml)}; break;
        case 2242: r = {has(M, 0x2000000) && has(I, 0x800000), any(S, kStAnaglyph)}; break;
        case 2262: r = {has(M, 0x4), false}; break;
        case 2263: r = {has(M, 0x4 | 0x4000) && has(I, 0x10000), any(S, kStSaveSubset)}; break;
        case 2264: r = {has(M, 0x8), false}; break;
        // Info bits 0x80 and 0x100 make 2267 and 2268 a checked pair: 0x80 alone checks 2267,
        // 0x180 checks 2268 instead.
        case 2267: r = {has(M, 0x400) && has(I, 0x80), (I & 0x180) == 0x80}; break;
        case 2268: r = {has(M, 0x400) && has(I, 0x40), any(I, 0x100)}; break;
        case 2269: r = {has(M, 0x80000) && has(I, 0x400000), any(S, kStAffine)}; break;
        case 2272: r = {has(M, 0x20000) && has(I, 0x200000), any(S, kStSun)}; break;
        case 2274:
            r = {has(M, 0x200000) && in.geoTags && in.mapFormats > 0 &&
                     (in.mapsLoaded || in.defaultMapExists),
                 in.mapsShown};
            break;
        case 2275: r = {has(M, 0x4000000) && in.geoTags, false}; break;
        case 2276: r = {has(M, 0x10000) && has(I, 0x2000), false}; break;
        default: {
            // IsRuledCommand() has filtered the ids, so the subtraction cannot wrap. The list may
            // be shorter than mapFormats: id 1026 gives index 2, which is unchecked when just two
            // entries exist.
            const size_t i = id - 1024;
            r = {has(M, 0x200000) && in.geoTags,
                 i < in.mapOptionsShown.size() && in.mapOptionsShown[i]};
            break;
        }
    }
    return r;
}

CommandState EvaluateContextItem(unsigned id, const CommandInputs& in) {
    const uint32_t M = in.menuMode & ~ForbiddenMask(in);
    const uint32_t I = in.info;
    // The low four bits are one number, not flags: info 0x20003 is kind 3 and passes, 0x20002 is
    // kind 2 and does not.
    const uint32_t kind = I & 0xF;
    const bool rasterKind = kind == 1 || kind == 3;
    switch (id) {
        case 1883:
            return {has(M, 0x1000000) && has(I, 0x20000) && rasterKind &&
                        in.selectionFrameVisible,
                    false};
        case 1887: return {has(M, 0x1000000) && has(I, 0x20000), any(in.state, kStLoadSubset)};
        case 1885:
            return {has(M, 0x4 | 0x4000) && has(I, 0x10000) && rasterKind &&
                        in.selectionFrameVisible,
                    false};
        case 1889: return {has(M, 0x4 | 0x4000) && has(I, 0x10000), any(in.state, kStSaveSubset)};
        case 1879: case 1880: case 1881: case 2310: return {has(M, 0x20), false};
        case 1882: return {has(M, 0x4), false};
        default: return {true, false};  // per-view items carry their own flags
    }
}

// Repeats the enabling conditions of the mode's own command in EvaluateCommand() (1902, 1904,
// 1893, 1923, 1916, 1919), so change the two together. Under the affine display the profile modes
// fall back because 0x80 is forbidden, while zoom, hand and distance keep their groups.
bool ModeMustFallBack(const CommandInputs& in) {
    const uint32_t M = in.menuMode & ~ForbiddenMask(in);
    const bool progress = any(in.state, kStProgress);
    switch (modeOf(in.state)) {
        case kModeZoomIn:
        case kModeZoomOut: return progress || !has(M, 0x20) || in.numViews == 0;
        case kModeHand: return progress || !has(M, 0x100);
        case kModeDistance: return progress || !has(M, 0x200) || !in.geoTags;
        case kModeProfileX:
        case kModeProfileY: return progress || !has(M, 0x80) || !has(in.info, 0x1000);
        default: return false;
    }
}

// Names the first change of the inputs that would enable the command, so the order of the trials
// sets which cause wins. Example: 2274 allowed by the menu mode, with a view open but neither
// geoTags nor any map, is enabled by no single trial; the last, combined one answers NoGeoref.
DisabledCause WhyDisabled(unsigned id, const CommandInputs& in) {
    if (!IsRuledCommand(id, in.mapFormats) || EvaluateCommand(id, in).enabled)
        return DisabledCause::None;
    if (any(in.state, kStProgress)) return DisabledCause::Busy;
    auto enabledWith = [&](auto&& change) {
        CommandInputs what = in;
        change(what);
        return EvaluateCommand(id, what).enabled;
    };
    // The menu mode: every group allowed, and no affine display.
    if (enabledWith([](CommandInputs& w) {
            w.menuMode = 0xFFFFFFFF;
            w.state &= ~kStAffine;
            w.affineActive = false;
        })) {
        if (in.numViews == 0) return DisabledCause::NoImage;
        // If lifting the affine display alone is enough, the menu mode itself allows the command.
        if (enabledWith([](CommandInputs& w) {
                w.state &= ~kStAffine;
                w.affineActive = false;
            }))
            return DisabledCause::Affine;
        return DisabledCause::NotHere;
    }
    if (in.numViews == 0) return DisabledCause::NoImage;
    if (enabledWith([](CommandInputs& w) { w.state &= ~(kStBrightness | kStPaletteLevels); }))
        return DisabledCause::OtherDialog;
    if (enabledWith([](CommandInputs& w) { w.info = 0xFFFFFFFF; })) return DisabledCause::ViewCannot;
    if (enabledWith([](CommandInputs& w) { w.geoTags = true; })) return DisabledCause::NoGeoref;
    if (enabledWith([](CommandInputs& w) { w.mapViewerPresent = true; }))
        return DisabledCause::NoMapViewer;
    if (enabledWith([](CommandInputs& w) {
            w.mapFormats = std::max(w.mapFormats, 1);
            w.defaultMapExists = true;
        }))
        return DisabledCause::NoMap;
    if (enabledWith([](CommandInputs& w) {
            w.geoTags = true;
            w.mapFormats = std::max(w.mapFormats, 1);
            w.defaultMapExists = true;
        }))
        return DisabledCause::NoGeoref;
    // Reached when no trial suffices, as for 1842 missing both menu bit 0x10 and info bit 0x40000.
    return DisabledCause::ViewCannot;
}

// Progress is tested even before the enabled state, because EvaluateContextItem() does not look at
// it and may still say enabled.
DisabledCause WhyContextItemDisabled(unsigned id, const CommandInputs& in) {
    if (any(in.state, kStProgress)) return DisabledCause::Busy;
    if (EvaluateContextItem(id, in).enabled) return DisabledCause::None;
    auto enabledWith = [&](auto&& change) {
        CommandInputs what = in;
        change(what);
        return EvaluateContextItem(id, what).enabled;
    };
    if (in.numViews == 0) return DisabledCause::NoImage;
    if (enabledWith([](CommandInputs& w) {
            w.menuMode = 0xFFFFFFFF;
            w.state &= ~kStAffine;
            w.affineActive = false;
        })) {
        if (enabledWith([](CommandInputs& w) {
                w.state &= ~kStAffine;
                w.affineActive = false;
            }))
            return DisabledCause::Affine;
        return DisabledCause::NotHere;
    }
    // Helps where the selection frame is the one thing missing: 1883 with kind 2 and no frame
    // stays disabled and ends as ViewCannot.
    if (enabledWith([](CommandInputs& w) { w.selectionFrameVisible = true; }))
        return DisabledCause::NoSelection;
    return DisabledCause::ViewCannot;
}
