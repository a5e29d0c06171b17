#pragma once
// The import property sheet of the SAFE-style plug-ins: main page (file name, pass
// pictogram, preview, subset), format table, one XML tree page per metadata file and the
// output page (measurements to convert, burst options).
//
// RunImportSheet builds the pages (main, format table, one tree per XML page of the product,
// output), shows the sheet (frontb::CPropertyDlg) modally on the calling thread and deletes it
// with its pages. When the sheet closes the units' states take the output page's check
// boxes; on OK the answer carries the subset and the options, on Cancel (or when the window
// is closed) ok is false. The burst options are offered (enabled, deburst checked) only for
// IW SLC products; the subset only for products of another mode.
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
    std::string caption;  // empty: "Import Sentinel-1" in the user's language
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
