#pragma once
// Helpers shared by the parts of the file layer.
#include <cstdint>
#include <functional>

#include "plat/mfc/cstring.h"

class CFileLayer;
class CLayerPixels;
class CMeterInfoBase;

// Texts of the message catalogue.
constexpr int kTextStatistics = 129;    // "Statistics calculation..."
constexpr int kTextFileCaption = 201;   // "Error of file creating !"
constexpr int kTextFileSaving = 234;    // "File saving ! Please waiting ..."
constexpr int kTextFileCreating = 235;  // "File creating ! Please waiting ..."

// Code of a file layer's failed read or write inside a copy or while storing its tags.
constexpr int kFileLayerWriteError = 1;

// Whether Create and AddLayer take the disk space of the pixels when they size the file
// (on by default). Tests turn it off to lay layers past 4 GiB out in sparse files.
void SetFileLayerAllocation(bool allocate);

// Rows of at least this many pixels have their running statistics taken beside the write.
constexpr int kOverlapPixels = 2048;

// Bins a reduction counts the values of some source rows into, from the values it reduces:
// into(r) gives the 256 bins of row r, or null for a row not to be counted there. A value v
// goes to bin (v - lo) x scale truncated, NaN and values below lo to bin 0, the top at 255.
struct ReductionBins {
    std::function<int64_t*(int)> into;
    double lo = 0, scale = 0;
};

// Output rows j0 .. j1 - 1 of the typed preview reduction of the layer into typed, from the
// layer's mapped pixels. seen(r, row), when given, is called with each source row r as it is
// taken (a row may come more than once); bins, when given, count the rows it names as they
// are reduced.
void ReducePreviewRows(const CFileLayer& layer, const CLayerPixels& pixels, unsigned char* typed,
                       int j0, int j1,
                       const std::function<void(int, const unsigned char*)>& seen = {},
                       const ReductionBins* bins = nullptr);
