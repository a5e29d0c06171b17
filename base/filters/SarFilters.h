#pragma once
// Speckle filters over in-memory rasters (the library interface behind
// CMemoryMapRDP::DespeckleFilter and CMemoryMapRDP::s_DespeckleFilter).
//
// A filter reads the input rows and writes the output rows, which must not share memory. Kinds
// 0..5 compute the interior (rows and columns half..size-half-1, half = window / 2); the border
// band is filtered with mirrored windows where filterBorders asks for it (real rasters: the
// banded mean and the median's sorted-column and partial-selection methods) and copied from
// the input otherwise, so every output pixel is defined. Kind 6 copies. A call whose arguments
// fail DespeckleArgumentsValid writes nothing. The work runs on one OpenMP team led by the
// calling thread, which alone talks to the meter; a cancellation raised by the meter stops the
// team and is raised again on the calling thread once the working memory is freed.
#include <cstdint>

class CMeterInfoBase;

enum class DespeckleKind : int32_t { Mean = 0, Median = 1, Lee = 2, Frost = 3, Kuan = 4, Sigma = 5, Copy = 6 };

enum class MedianMethod : int32_t {
    Reference = -1,
    SortedColumns = 0,
    QuickSort = 1,
    PartialQuickSort = 2,
    MergeSort = 3,
    ShellSort = 4,
    SelectionSort = 5,
    PartialSelectionSort = 6,
    CountedTree = 7,
    SortedColumnsTwoPass = 8,
};

struct DespeckleParams {
    int32_t kind;
    int32_t method;
    int32_t window;
    float coefficient;
};

using DespeckleFun = void (*)(DespeckleParams params, int32_t width, int32_t height, CMeterInfoBase* meter,
                              void** inputRows, void** outputRows, int32_t threadCount, bool filterBorders);

// Indexed by pixel type code 0..17; entries 0 and 17 (RGB) are null.
extern const DespeckleFun g_afunDespeckle[18];

// The median method a call runs: a value outside the pixel kind's range (-1..8 real, -1..6
// complex) acts as SortedColumns; on complex rasters SortedColumns runs the counted tree.
int DespeckleMedianMethod(bool complex, int method);

// true when the call filters: type 1..16, kind 0..6, a raster of at least one pixel; for kinds
// 0..5 an odd window of 3 or more that fits the raster (at most 17 for the real sorted-column
// medians), and for kinds 2..5 a coefficient above 0.
bool DespeckleArgumentsValid(int type, const DespeckleParams& params, int64_t width, int64_t height);
