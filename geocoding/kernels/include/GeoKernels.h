#pragma once
// The table of geocoding kernels and its dispatch.
//
// A run resamples an input SAR image (pixel types 1-16) onto a latitude/longitude output grid
// (1-16; complex only from complex input), optionally over an elevation model (real types
// 1-8, metres) with an auxiliary output (the elevation resampled onto the grid, in the
// model's own type and of the output's size) and a global geoid grid (32-bit floats, metres,
// longitude -180..180 over its columns, latitude -90..90 over its rows).
//
// g_afunGeoKernel holds 192 rows x 36 columns: row iKernelRow(input, output), column
// iKernelColumn(flags, elevation type); the 5,440 slots that flags can select are filled when
// the library loads. Flags: 0x01 elevation model, 0x02 auxiliary output, 0x04 complex input,
// 0x08 complex output, 0x10 complex input whose statistics give no positive minimum.
//
// The selector refuses (handled 0, nothing written) combinations without a kernel; the entry
// points then run the generic path, which works on layers only and refuses maps (result 0).
// A raster argument is absent when its map is null and its layer is not open; a map wins
// over its layer. Results: 1 success, 0 failure. Option word: bits 0-3 additional maps (1
// slope, 2 incidence, 4 layover, 8 shadow; with an elevation model and the orbit geometry),
// 0x1000 the rational function model of tag 310.
#include <cstdint>

#include "KernelFrame.h"

class COrthogen;
struct Options;

struct KernelArgs {
    COrthogen* model = nullptr;
    CFileLayer* in = nullptr;
    CMemoryMapRDP* inMap = nullptr;
    int inSelector = 0;
    CFileLayer* dem = nullptr;
    CMemoryMapRDP* demMap = nullptr;
    int demSelector = 0;
    CFileLayer* out = nullptr;
    CMemoryMapRDP* outMap = nullptr;
    CFileLayer* aux = nullptr;
    CMemoryMapRDP* auxMap = nullptr;
    CFileLayer* geoid = nullptr;
    CMemoryMapRDP* geoidMap = nullptr;
    const ImgFilesStruct* files = nullptr;
    DatumParamTag* datum = nullptr;
    CMeterInfoBase* meter = nullptr;
    int frameUnits = 1;
    int threads = 1;
    const Options* options = nullptr;
    double earthRadius = 6378.137;
    // Minimum of the input's statistics; hasBackground is false without them (no clamp,
    // cells outside the input 0).
    double background = 0;
    bool hasBackground = false;
    int optionWord = 0;
    const char* quickLook = nullptr;
    int quickLookSize = 0;
};

using GeoKernelFun = int (*)(const KernelArgs&);

constexpr int kKernelRows = 192;
constexpr int kKernelColumns = 36;
extern GeoKernelFun g_afunGeoKernel[kKernelRows * kKernelColumns];

constexpr unsigned kFlagDem = 0x01, kFlagAux = 0x02, kFlagComplexIn = 0x04, kFlagComplexOut = 0x08,
                   kFlagNoMinimum = 0x10;
constexpr int kOptionRpc = 0x1000;

int iKernelRow(int inType, int outType);
int iKernelColumn(unsigned flags, int demType);

// Fills the slots of one input type; called by the static initialisers of the kernel units.
void RegisterKernelBlock(int inType, int outFirst, int outLast, const GeoKernelFun* funs,
                         const int* columns, int columnCount);

// Frame units 2: the frame is given in degrees.
constexpr int kFrameUnitsDegrees = 2;
