#pragma once
// In-memory rasters of any pixel type for the conversion, component and fill tests.
#include <cstdint>
#include <memory>

#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"
#include "kernel_test_support.h"

namespace ckt {

inline std::unique_ptr<CMemoryMapRDP> MakeRaster(int type, int64_t w, int64_t h) {
    auto r = std::make_unique<CMemoryMapRDP>();
    r->bCreateDataOfType(w, h, type, 5);
    return r;
}

inline unsigned char* At(const CMemoryMapRDP& r, int64_t x, int64_t y) {
    return static_cast<unsigned char*>(r.pGetRow(y)) + x * r.iGetBytesPerPixel();
}

inline void Set(CMemoryMapRDP& r, int64_t x, int64_t y, double re, double im = 0) {
    unsigned char* p = At(r, x, y);
    kt::PutComponentOfType(r.iGetType(), p, re);
    if (IsRDPTypeComplex(r.iGetType()))
        kt::PutComponentOfType(r.iGetType(), p + r.iGetBytesPerPixel() / 2, im);
}

inline double Re(const CMemoryMapRDP& r, int64_t x, int64_t y) {
    return kt::GetComponentOfType(r.iGetType(), At(r, x, y));
}

inline double Im(const CMemoryMapRDP& r, int64_t x, int64_t y) {
    if (!IsRDPTypeComplex(r.iGetType())) return 0;
    return kt::GetComponentOfType(r.iGetType(), At(r, x, y) + r.iGetBytesPerPixel() / 2);
}

// Every pixel of r set from f(x, y) (real part; complex rasters get im = 0).
template <class F>
inline void Fill(CMemoryMapRDP& r, F f) {
    for (int64_t y = 0; y < r.i64GetH(); ++y)
        for (int64_t x = 0; x < r.i64GetW(); ++x) Set(r, x, y, f(x, y));
}

}  // namespace ckt
