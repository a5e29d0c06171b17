// The dispatch table, the argument rule and the two entry points of CMemoryMapRDP.
#include <cmath>
#include <cstdint>

#include "SarFilters.h"
#include "MemoryMapRDP.h"
#include "filter_types.h"

using speckle::RunDespeckle;

// Indexed by pixel type: 1 to 8 are real, 9 to 16 complex. The complex half begins with float and
// double, so a complex index is not simply the real one plus 8. The first template argument must
// equal the slot, since validation relies on it.
const DespeckleFun g_afunDespeckle[18] = {
    nullptr,
    &RunDespeckle<1, uint8_t, float, 1>,
    &RunDespeckle<2, int8_t, float, 1>,
    &RunDespeckle<3, uint16_t, float, 1>,
    &RunDespeckle<4, int16_t, float, 1>,
    &RunDespeckle<5, uint32_t, double, 1>,
    &RunDespeckle<6, int32_t, double, 1>,
    &RunDespeckle<7, float, double, 1>,
    &RunDespeckle<8, double, double, 1>,
    &RunDespeckle<9, float, double, 2>,
    &RunDespeckle<10, double, double, 2>,
    &RunDespeckle<11, uint8_t, float, 2>,
    &RunDespeckle<12, int8_t, float, 2>,
    &RunDespeckle<13, uint16_t, float, 2>,
    &RunDespeckle<14, int16_t, float, 2>,
    &RunDespeckle<15, uint32_t, double, 2>,
    &RunDespeckle<16, int32_t, double, 2>,
    nullptr,
};

// Out-of-range methods fall back to 0, so 7 stays 7 on real rasters but becomes 0 on complex ones;
// -1 is kept.
int DespeckleMedianMethod(bool complex, int method) {
    const int last = complex ? 6 : 8;
    if (method < -1 || method > last) return 0;
    return method;
}

bool DespeckleArgumentsValid(int type, const DespeckleParams& p, int64_t width, int64_t height) {
    if (type < 1 || type > 16) return false;
    if (p.kind < 0 || p.kind > 6) return false;
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return false;
    // Copying uses neither window nor coefficient, so it is accepted before they are tested.
    if (p.kind == static_cast<int>(DespeckleKind::Copy)) return true;
    // An odd window no larger than the image keeps half of it below both dimensions, as mirroring
    // requires.
    if (p.window < 3 || p.window % 2 == 0 || p.window > width || p.window > height) return false;
    const bool complex = type >= 9;
    if (p.kind == static_cast<int>(DespeckleKind::Median) && !complex) {
        const int m = DespeckleMedianMethod(false, p.method);
        // Tested after the fallback, so an unknown method mapped to 0 meets the same limit of 17.
        if ((m == 0 || m == 8) && p.window > 17) return false;
    }
    // NaN fails the comparison with zero, and isfinite rejects infinity.
    if (p.kind >= 2 && p.kind <= 5 && !(p.coefficient > 0 && std::isfinite(p.coefficient))) return false;
    // Working arrays hold window x window values.
    if (static_cast<int64_t>(p.window) * p.window > INT32_MAX / 4) return false;
    return true;
}

void CMemoryMapRDP::s_DespeckleFilter(int type, int kind, int method, int window, float coefficient, int width,
                                      int height, void** inputRows, void** outputRows, int threadCount,
                                      CMeterInfoBase* meter, bool filterBorders) {
    // The index is checked before the table is read; RunDespeckle checks everything else.
    if (type < 0 || type > 17 || !g_afunDespeckle[type]) return;
    g_afunDespeckle[type]({kind, method, window, coefficient}, width, height, meter, inputRows, outputRows,
                          threadCount, filterBorders);
}

void CMemoryMapRDP::DespeckleFilter(CMemoryMapRDP& out, int kind, int method, int window, float coefficient,
                                    int threadCount, CMeterInfoBase* meter, bool filterBorders) {
    const int type = iGetType();
    const DespeckleParams params{kind, method, window, coefficient};
    // Filtering in place is refused because later windows would read pixels already replaced. All
    // checks come before out is changed, so a refused call leaves it as it was.
    if (&out == this || !ppGetData() || !DespeckleArgumentsValid(type, params, i64GetW(), i64GetH())) return;
    out.bSetType(type);
    out.CreateData(i64GetW(), i64GetH(), out.iGetBytesPerPixel(), 5, 1, nullptr);
    g_afunDespeckle[type](params, iGetW(), iGetH(), meter, ppGetData(), out.ppGetData(), threadCount,
                          filterBorders);
}
