// The kernel table, its index functions, the selector and the two processing entry points.
#include <omp.h>

#include <cmath>

#include "FileLayer.h"
#include "GeoKernels.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
void SetKernelSlot(int inType, int outType, int column, GeoKernelFun fun);

GeoKernelFun g_afunGeoKernel[kKernelRows * kKernelColumns] = {};

int iKernelRow(int inType, int outType) {
    if (inType >= 1 && inType <= 8)
        return outType >= 1 && outType <= 8 ? (inType - 1) * 8 + outType - 1 : -1;
    if (inType < 9 || inType > 16) return -1;
    if (outType >= 1 && outType <= 8) return 64 + (inType - 9) * 8 + outType - 1;
    if (outType >= 9 && outType <= 16) return 128 + (inType - 9) * 8 + outType - 9;
    return -1;
}

int iKernelColumn(unsigned flags, int demType) {
    if (flags & kFlagDem) {
        if (demType < 1 || demType > 16) return -1000;
        return 4 * demType + ((flags & kFlagAux) ? 2 : 0) + ((flags & kFlagNoMinimum) ? 1 : 0);
    }
    return (flags & kFlagNoMinimum) ? 1 : 0;
}

void SetKernelSlot(int inType, int outType, int column, GeoKernelFun fun) {
    const int row = iKernelRow(inType, outType);
    if (row < 0 || column < 0 || column >= kKernelColumns) return;
    g_afunGeoKernel[row * kKernelColumns + column] = fun;
}

namespace {

int TypeOf(CFileLayer& layer, CMemoryMapRDP* map) {
    if (map) return map->iGetType();
    return layer.IsOpen() ? layer.Type() : 0;
}

bool Present(CFileLayer& layer, CMemoryMapRDP* map) {
    return map || layer.IsOpen();
}

}  // namespace

int COrthogen::GeocodingOrOrthorectification_Opt_OpenMP(
    CFileLayer& in, CMemoryMapRDP* inMap, int inSelector, CFileLayer& dem, CMemoryMapRDP* demMap,
    int demSelector, CFileLayer& out, CMemoryMapRDP* outMap, CFileLayer& aux, CMemoryMapRDP* auxMap,
    CFileLayer& geoid, CMemoryMapRDP* geoidMap, ImgFilesStruct& files, DatumParamTag& datum,
    int threads, const Options* options, CMeterInfoBase* meter, int frameUnits, int optionWord,
    int& handled) {
    handled = 0;
    unsigned flags = 0;
    int g = 0;
    if (Present(dem, demMap)) {
        g = TypeOf(dem, demMap);
        if (g < 1 || g > 8) return 0;
        flags = kFlagDem;
        if (Present(aux, auxMap)) {
            if (TypeOf(aux, auxMap) != g) return 0;
            flags |= kFlagAux;
        }
    }
    const int h = TypeOf(in, inMap);
    if (h < 1 || h > 16) return 0;
    if (h >= 9) flags |= kFlagComplexIn;
    const int l = TypeOf(out, outMap);
    if (l < 1 || l > 16) return 0;
    if (l >= 9) flags |= kFlagComplexOut;

    // Input statistics: the minimum is the background; without usable statistics there is
    // none (no clamp, 0 outside the input).
    StatsTag stats;
    int got = 0;
    if (inMap)
        got = inMap->GetTag(inSelector, kRDPTagStats, sizeof stats, &stats);
    else
        got = GetTag(in.GetFileName(), kRDPTagStats, sizeof stats, &stats);
    const bool hasMin = got && stats.length == 1064 && std::isfinite(stats.min) &&
                        stats.min != DBL_MAX && stats.min <= stats.max;
    if ((flags & kFlagComplexIn) && (!hasMin || stats.min <= 0)) flags |= kFlagNoMinimum;

    const int row = iKernelRow(h, l);
    if (row < 0) return 0;
    const int column = iKernelColumn(flags, g);
    if (column < 0) return 0;
    const GeoKernelFun kernel = g_afunGeoKernel[row * kKernelColumns + column];
    if (!kernel) return 0;
    const int maxThreads = omp_get_max_threads();

    KernelArgs a;
    a.model = this;
    a.in = &in;
    a.inMap = inMap;
    a.inSelector = inSelector;
    a.dem = &dem;
    a.demMap = demMap;
    a.demSelector = demSelector;
    a.out = &out;
    a.outMap = outMap;
    a.aux = &aux;
    a.auxMap = auxMap;
    a.geoid = &geoid;
    a.geoidMap = geoidMap;
    a.files = &files;
    a.datum = &datum;
    a.meter = meter;
    a.frameUnits = frameUnits;
    a.threads = threads >= 1 && threads <= maxThreads ? threads : maxThreads;
    a.options = options;
    a.earthRadius = m_kepleria.m_a;
    a.hasBackground = hasMin;
    a.background = hasMin ? stats.min : 0;
    a.optionWord = optionWord;
    handled = 1;
    return kernel(a);
}

int COrthogen::Geocoding_OpenMP(CFileLayer& in, CMemoryMapRDP* inMap, int inSelector,
                                CFileLayer& dem, CMemoryMapRDP* demMap, int demSelector,
                                CFileLayer& out, CMemoryMapRDP* outMap, CFileLayer& aux,
                                CMemoryMapRDP* auxMap, CFileLayer& geoid, CMemoryMapRDP* geoidMap,
                                ImgFilesStruct& files, DatumParamTag& datum, int threads,
                                const Options* options, CMeterInfoBase* meter, int frameUnits,
                                int optionWord, int useRpc) {
    const int word = useRpc ? (optionWord | kOptionRpc) : optionWord;
    int handled = 0;
    const int result = GeocodingOrOrthorectification_Opt_OpenMP(
        in, inMap, inSelector, dem, demMap, demSelector, out, outMap, aux, auxMap, geoid, geoidMap,
        files, datum, threads, options, meter, frameUnits, word, handled);
    if (handled) return result;
    // The generic path works on layers: a run given as maps has no kernel and is refused.
    if (inMap || demMap || outMap || auxMap || geoidMap) return 0;
    return Geocoding_OpenMP_Src(in, dem, out, aux, geoid, files, datum, meter, frameUnits);
}

int COrthogen::Orthorectification_Ex_OpenMP(CFileLayer& in, CMemoryMapRDP* inMap, int inSelector,
                                            CFileLayer& dem, CMemoryMapRDP* demMap, int demSelector,
                                            CFileLayer& out, CMemoryMapRDP* outMap, CFileLayer& aux,
                                            CMemoryMapRDP* auxMap, CFileLayer& geoid,
                                            CMemoryMapRDP* geoidMap, ImgFilesStruct& files,
                                            DatumParamTag& datum, int threads,
                                            const Options* options, CMeterInfoBase* meter,
                                            int frameUnits, int optionWord, int useRpc) {
    const int word = useRpc ? (optionWord | kOptionRpc) : optionWord;
    int handled = 0;
    const int result = GeocodingOrOrthorectification_Opt_OpenMP(
        in, inMap, inSelector, dem, demMap, demSelector, out, outMap, aux, auxMap, geoid, geoidMap,
        files, datum, threads, options, meter, frameUnits, word, handled);
    if (handled) return result;
    if (inMap || demMap || outMap || auxMap || geoidMap) return 0;
    return Orthorectification_Ex_OpenMP_Src(in, dem, out, aux, geoid, files, datum, meter,
                                            frameUnits);
}
