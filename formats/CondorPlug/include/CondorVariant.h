#pragma once
// The values that tell the two Condor plug-ins apart: the module and ids of their texts,
// the product names their reader recognises, and the FKA rules (a conversion needs both
// leader and trailer; look side, orbit start and target height from other fields). Each
// plug-in defines its own variant; the reader keeps no state of its own beyond the object.
#include "plat/wintypes.h"

struct CondorTexts {
    unsigned caption;    // caption of every message box
    unsigned badParams;  // "Unable read input file parameters !"
    unsigned noOutput;   // "Unable create output file !"
    unsigned noInput;    // "Unable open input file !"
    unsigned readError;  // "Error data read !"
    unsigned writing;    // progress text of the conversion
    unsigned indexing;   // "File indexing"
    unsigned noEllipsoid;  // the leader and trailer give no Earth ellipsoid
};

// One recognised product name: two strings of the table put together, and its type code.
struct CondorName {
    unsigned prefix;
    unsigned code;
    int productType;
};

struct CondorVariant {
    HINSTANCE module;
    CondorTexts texts;
    const CondorName* names;  // in the order they are tried
    int nameCount;
    bool fka;
};
