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
};

// IW SLC: the mode is exactly "IW" and the product type exactly "SLC".
bool IsIwSlc(const sentinel::SentinelProduct& product);

SheetChoice RunImportSheet(sentinel::SentinelProduct& product);
