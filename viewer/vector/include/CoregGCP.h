#pragma once
// Tie-point pairs of image coregistration: a master point (fileX, fileY: column and row of the
// master image) and a slave point (fXMap, fYMap: of the slave image), with fractions, kept as
// two sides of records of one layout.
//
// The coregistration tie-point file: all master blocks "[record i]" (name, active, color,
// fileX, fileY), then all slave blocks "[recMap j]" (nMap, activMap, colMap, fXMap, fYMap and
// zero longitude, latitude, height), coordinates written with "%lf"; the two sections may
// hold different numbers of blocks. Blocks are read in file order whatever their numbers;
// keys are taken within their own block; a block missing a key or with a malformed value is
// dropped. Loaded points are active. The readers grow the arrays in steps of five.
//
// The fit of the complete pairs (row i below both counts) is first order, master positions as
// file side and slave positions as map side, all 1-based, into a rectification object. It is
// refused (with the string id of the reason) when there are no pairs, fewer than three, more
// than 100, a master position beyond the object's limits, or two pairs share their slave or
// their master position.
#include <string>

#include "GCPFit.h"
#include "plat/mfc/collections.h"
#include "plat/wintypes.h"

class CMathRectif;

struct GCPDataEx {
    std::string name;
    int32_t active = 0;
    COLORREF color = 0;
    double fileX = 0, fileY = 0;
    double fXMap = 0, fYMap = 0;
    double reserved = 0;
};
using GCPArrayEx = CArray<GCPDataEx, GCPDataEx>;

int LoadCoregGCPArray(GCPArrayEx& master, GCPArrayEx& slave, int* masterCount, int* slaveCount, const char* path);
int SaveCoregGCPArray(const char* path, GCPArrayEx& master, GCPArrayEx& slave, int masterCount, int slaveCount);

// n = min(master count, slave count) pairs; residual texts per pair and the summary line.
GCPFitResult FitCoregPairs(const GCPArrayEx& master, const GCPArrayEx& slave, int masterCount, int slaveCount,
                           CMathRectif& rectif);
