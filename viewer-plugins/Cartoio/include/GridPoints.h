#pragma once
// The named points of the coordinate grid layer and their file "Points.txt" (beside the base
// library): an INI file with section "points" and one key "point_%d" per point, valued
// "<name> <DD:MM.mmmmmmH DDD:MM.mmmmmmH>" (degrees without sign, minutes with six decimals,
// hemisphere N/S and E/W).
#include <string>
#include <vector>

#include "plat/mfc/cstring.h"

struct PunktRecord {
    CString name;
    double latitude = 0;   // north positive
    double longitude = 0;  // east positive
};

// The value text of one point, e.g. "Alpha <55:30.000000N  37:15.000000E>".
std::string FormatPointValue(const PunktRecord& point);
// Parses a value; false (point unchanged) when it holds no bracketed position. The name is
// the text before the blank that precedes "<" (empty when "<" starts the value).
bool ParsePointValue(const char* value, PunktRecord& point);

// Path of "Points.txt" in the folder of the user's settings store, which is created when
// missing.
std::string PointListPath();
// Keys point_0, point_1, ... until one is missing or empty; values that hold no position are
// passed over. A missing file gives an empty list.
std::vector<PunktRecord> ReadPointList(const std::string& path);
// Writes the file anew: the section with the points in order, written beside the file and
// renamed over it once complete; false when it cannot be written (a full disk among the
// causes), the old file then kept as it was.
bool WritePointList(const std::string& path, const std::vector<PunktRecord>& points);
