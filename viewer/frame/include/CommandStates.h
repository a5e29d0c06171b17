#pragma once
// Which commands of a viewer frame are enabled and checked, from three words: the menu mode
// (the command groups the viewer's owner allows), the frame's state word (open tool dialogs,
// interaction mode, progress layout) and the active view's information word (what the view
// can do), plus a few facts about the image window. Pure functions: the frame gathers the
// inputs and applies the answers.
//
// While the affine-transform dialog is open or the affine display is active, the groups of
// ForbiddenMask are taken out of the menu mode for every rule. In progress layout every
// command is disabled. Commands outside the rule table are disabled and unchecked.
#include <cstdint>
#include <vector>

// Bits of the frame's state word.
inline constexpr uint32_t kStSaveSubset = 0x2;
inline constexpr uint32_t kStLoadSubset = 0x4;
inline constexpr uint32_t kStBrightness = 0x8;
inline constexpr uint32_t kStPaletteLevels = 0x10;
inline constexpr uint32_t kStStatistics = 0x20;
inline constexpr uint32_t kStSelectionFrame = 0x40;
inline constexpr uint32_t kStSun = 0x200;
inline constexpr uint32_t kStMagnifier = 0x400;
inline constexpr uint32_t kStAffine = 0x800;
inline constexpr uint32_t kStAnaglyph = 0x1000;
inline constexpr uint32_t kStKml = 0x2000;
inline constexpr uint32_t kStModeMask = 0x00FF0000 | 0x70000000;
inline constexpr uint32_t kStProgress = 0x80000000;

// Interaction modes (state bits) and their cursor types.
inline constexpr uint32_t kModePointer = 0x00010000;
inline constexpr uint32_t kModeZoomIn = 0x00020000;
inline constexpr uint32_t kModeZoomOut = 0x00040000;
inline constexpr uint32_t kModeProfileX = 0x00080000;
inline constexpr uint32_t kModeProfileY = 0x00100000;
inline constexpr uint32_t kModeDistance = 0x00200000;
inline constexpr uint32_t kModeHand = 0x00400000;
inline constexpr uint32_t kModePolyline = 0x00800000;
inline constexpr uint32_t kModeDeleteShape = 0x20000000;
inline constexpr uint32_t kModeCircle = 0x60000000;
inline constexpr uint32_t kModeRectangle = 0x70000000;
int CursorTypeOfMode(uint32_t mode);
// The state word with its mode replaced (other bits kept).
uint32_t WithMode(uint32_t state, uint32_t mode);

struct CommandInputs {
    uint32_t menuMode = 0;   // before the forbidden mask
    uint32_t state = 0;      // frame state word
    uint32_t info = 0;       // information word of the active view (0 when none)
    bool affineActive = false;
    int numViews = 0;
    bool geoTags = false;           // the active view has georeference
    bool mapViewerPresent = false;  // the outside map viewer is installed
    int mapFormats = 0;             // registered map-layer formats
    bool mapsLoaded = false;
    bool defaultMapExists = false;  // a default map covers the active view
    bool mapsShown = false;
    bool fileInfoShown = false;     // the view's file-information window (1842)
    std::vector<bool> mapOptionsShown;  // per map format
    bool selectionFrameVisible = false;
};

struct CommandState {
    bool enabled = false;
    bool checked = false;
};

// 0x1C64088 while the affine dialog is open or the affine display active, else 0.
uint32_t ForbiddenMask(const CommandInputs& in);
// The frame-menu and toolbar commands the rules answer for (1024.. for each map format).
bool IsRuledCommand(unsigned id, int mapFormats);
CommandState EvaluateCommand(unsigned id, const CommandInputs& in);
// Items of the image window's context menu.
CommandState EvaluateContextItem(unsigned id, const CommandInputs& in);
// True when the current interaction mode is no longer possible and pointer mode takes over.
bool ModeMustFallBack(const CommandInputs& in);

// Why a ruled command is disabled, found by asking the rules again with one input made
// favourable at a time: a running job, the menu mode (no image yet, the affine display, or
// the viewer's owner), the active view's abilities, its georeference, the outside map viewer,
// the maps, or the dialog the command excludes. None when the command is enabled.
enum class DisabledCause {
    None,
    Busy,         // progress layout
    NoImage,      // nothing shown yet
    NotHere,      // the viewer's owner does not offer the command
    Affine,       // the affine transformations forbid it
    ViewCannot,   // the active view does not offer it
    NoGeoref,     // the image has no georeference
    NoMapViewer,  // the outside map viewer is not installed
    NoMap,        // no map format or no map for the image
    OtherDialog,  // the dialog it excludes is open
    NoSelection,  // the selection frame is not shown
};
DisabledCause WhyDisabled(unsigned id, const CommandInputs& in);
// The same for the items of the image window's context menu.
DisabledCause WhyContextItemDisabled(unsigned id, const CommandInputs& in);
