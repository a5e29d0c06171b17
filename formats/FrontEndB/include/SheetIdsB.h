#pragma once
// Resource ids of the import sheet of the SAFE-style plug-ins: dialog templates, controls,
// strings and pictures. The strings live in the plug-in's own tables; the pictures are
// registered by RegisterSheetPictures with the module that holds this code.
#include <span>

#include "plat/resources.h"

namespace frontb {

enum Ids {
    // dialogs
    IDD_SHEET = 28000,
    IDD_TABLE = 28001,
    IDD_OUTPUT = 28002,
    IDD_MAIN = 28009,
    IDD_TREE = 28012,
    // controls
    IDC_TREE = 28056,
    IDC_UNITS = 28062,
    IDC_DEBURST = 28064,
    IDC_MERGE = 28066,
    IDC_FILE_NAME = 28072,
    IDC_TAB = 28073,
    IDC_PAGE_AREA = 28074,
    IDC_LIST = 28076,
    IDC_X = 28077,
    IDC_Y = 28078,
    IDC_WIDTH = 28079,
    IDC_HEIGHT = 28080,
    IDC_SUBSET = 28081,
    IDC_PREVIEW = 28082,
    IDC_RECALC = 28083,
    IDC_PICT_UP = 28115,     // flight direction arrow
    IDC_PICT_LOOK = 28116,   // look direction arrow
    IDC_PICT_SAT_UP = 28117,
    IDC_PICT_SAT_DOWN = 28118,
    IDC_PICT_ANTENNA = 28119,
    IDC_PICT_SPARE = 28120,
    IDC_DERAMP = 28122,
    // strings
    IDS_MAIN = 28033,
    IDS_TABLE = 28034,
    IDS_PARAMETERS = 28037,
    IDS_VALUE = 28038,
    IDS_OUTPUT = 28039,
    IDS_LANGUAGE = 28048,  // "Eng" or "Rus"
    // pictures
    IDB_TAB_STRIP_CLASSIC = 28084,
    IDB_TAB_STRIP = 28085,
    IDB_APPLY = 28086,
    IDB_HELP = 28087,
    IDB_CANCEL = 28088,
    IDB_APPLY_HOT = 28089,
    IDB_HELP_HOT = 28090,
    IDB_CANCEL_HOT = 28091,
    IDB_ARROW_UP = 28107,
    IDB_ARROW_DOWN = 28108,
    IDB_ARROW_LEFT = 28109,
    IDB_ARROW_RIGHT = 28110,
    IDB_SATELLITE = 28111,
    IDB_SATELLITE_TURNED = 28112,
    IDB_ANTENNA = 28113,
    IDB_ANTENNA_TURNED = 28114,
    IDB_PRODUCT = 28007,  // the satellite picture (its static carries the same id)
    IDI_SHEET = 28121,
};

// The WM_NOTIFY code of the preview while its selection is dragged.
constexpr unsigned kPreviewDragged = 1000;

// Registers the pictures once (safe to call again).
void RegisterSheetPictures();
// The pictures as registered, for a module that shows the same ones under ids of its own.
std::span<const plat::ResourceEntry> SheetPictures();

}  // namespace frontb
