#pragma once
// Label texts of drawn shapes from the shapefile's dBASE table, copied out of the table so
// that they outlive it.
#include <string>
#include <vector>

#include "plat/mfc/collections.h"

struct ShapeLabelText {
    std::string text;  // the field's bytes as stored (blank-padded)
    char kind = 0;     // the field's dBASE type letter
};

// One text per entry of recordNumbers: field `field` of that table row; a row or field that
// the table does not hold gives an empty text. Empty list when the table does not open.
std::vector<ShapeLabelText> ReadShapeLabels(const std::string& dbfPath, int field,
                                            const CArray<int, int>& recordNumbers);
