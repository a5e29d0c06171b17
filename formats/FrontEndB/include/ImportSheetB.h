#pragma once
// The import property sheet of the SAFE-style plug-ins: main page (file name, pass
// pictogram, preview, subset), format table, one XML tree page per metadata file and the
// output page (measurements to convert, burst options).
//
// RunImportSheet shows the sheet modally on the calling thread. On OK the units' states hold
// the user's choice and the answer carries the subset and the burst options; on Cancel (or
// when the window is closed) ok is false and nothing else changed. The burst options are
// offered (enabled, deburst checked) only for IW SLC products; the subset only for products
// of another mode.
#include "ImportUnits.h"

struct SheetChoice {
    bool ok = false;
    GeoTiffSubset subset;
    bool deburst = false;
    bool deramp = false;
    bool recalculateCorners = false;
};

// What the sheet offers: the Sentinel-1 defaults come from the product (SentinelSheet).
struct SheetOptions {
    std::string caption = "Import Sentinel-1";
    bool subsetAllowed = true;
    bool burstsOffered = false;   // deburst checked and both burst boxes enabled
    bool showBurstBoxes = true;
    bool showRecalculate = false;  // "Recalculate corner coordinates"
    bool recalculateEnabled = true;
};
SheetOptions SentinelSheet(const sentinel::SentinelProduct& product);

// IW SLC: the mode is exactly "IW" and the product type exactly "SLC".
bool IsIwSlc(const sentinel::SentinelProduct& product);

SheetChoice RunImportSheet(sentinel::SentinelProduct& product);
SheetChoice RunImportSheet(sentinel::SentinelProduct& product, const SheetOptions& options);
