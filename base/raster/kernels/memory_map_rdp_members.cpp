// Members of the in-memory raster over the conversion, component, fill and transposition
// kernels.
#include "ComponentKernels.h"
#include "ConvertKernels.h"
#include "FillKernels.h"
#include "MemoryMapRDP.h"

// The mmrdp:: prefix is needed in all these forwarders: inside a member the bare name finds the
// member itself, which would call itself or fail to compile.
int CMemoryMapRDP::s_iGetComplexSubType(int type) {
    return mmrdp::s_iGetComplexSubType(type);
}

// The raster is the source here and stays const; the result is a separate raster handed back by
// pointer.
CMemoryMapRDP* CMemoryMapRDP::pcmmConvertType(int type, int threads, CMeterInfoBase* meter) const {
    return mmrdp::pcmmConvertType(*this, type, threads, meter);
}

// The object is the destination and src the source, so the kernel gets *this first. The int result
// is passed on unchanged.
int CMemoryMapRDP::bCopyRect(const CMemoryMapRDP& src, int useWindow, int64_t srcX, int64_t srcY,
                             int64_t dstX, int64_t dstY, int64_t width, int64_t height,
                             int component, int threads, CMeterInfoBase* meter) {
    return mmrdp::bCopyRect(*this, src, useWindow, srcX, srcY, dstX, dstY, width, height, component,
                            threads, meter);
}

CMemoryMapRDP* CMemoryMapRDP::pcmmCreateComplexComponent(int component, int threads,
                                                         CMeterInfoBase* meter) const {
    return mmrdp::pcmmCreateComplexComponent(*this, component, threads, meter);
}

// The second int is a type here but a thread count in the shorter overload, so adding or dropping
// an argument changes what it means.
CMemoryMapRDP* CMemoryMapRDP::pcmmCreateComplexComponent(int component, int type, int threads,
                                                         CMeterInfoBase* meter) const {
    return mmrdp::pcmmCreateComplexComponent(*this, component, type, threads, meter);
}

// The results go into rasters the caller supplies, by pointer here and by reference in
// iGetAmplAndNormalize.
int CMemoryMapRDP::iCreateComplexComponent(CMemoryMapRDP* ampl, CMemoryMapRDP* phase, int type,
                                           int threads, CMeterInfoBase* meter) const {
    return mmrdp::iCreateComplexComponent(*this, ampl, phase, type, threads, meter);
}

int CMemoryMapRDP::iGetAmplAndNormalize(CMemoryMapRDP& ampl, int amplType, CMemoryMapRDP& norm,
                                        int normType, int threads, CMeterInfoBase* meter) {
    return mmrdp::iGetAmplAndNormalize(*this, ampl, amplType, norm, normType, threads, meter);
}

void CMemoryMapRDP::SetValue(double value) {
    mmrdp::SetValue(*this, value);
}

// The value comes last here but first in SetValueBorder; int and double convert silently, so a
// swapped call still compiles.
void CMemoryMapRDP::SetValueRect(int64_t x0, int64_t y0, int64_t width, int64_t height,
                                 double value) {
    mmrdp::SetValueRect(*this, x0, y0, width, height, value);
}

void CMemoryMapRDP::SetValueBorder(double value, int thickness) {
    mmrdp::SetValueBorder(*this, value, thickness);
}

// The object receives the transposed pixels of src.
int CMemoryMapRDP::bTransp(const CMemoryMapRDP& src, int useWindow) {
    return mmrdp::bTransp(*this, src, useWindow);
}

// The destination corner comes before src, and the source extent is given as rows, then columns.
int CMemoryMapRDP::bTransp(int64_t dstX, int64_t dstY, const CMemoryMapRDP& src, int useWindow,
                           int64_t srcX, int64_t srcY, int64_t srcRows, int64_t srcCols) {
    return mmrdp::bTransp(*this, dstX, dstY, src, useWindow, srcX, srcY, srcRows, srcCols);
}

// The argument order differs from bTransp: each source start is followed by its extent (srcX,
// width, srcY, height), and the destination corner comes after them. All are int64_t, so the
// compiler cannot catch a mix-up.
int CMemoryMapRDP::bTranspBlock(const CMemoryMapRDP& src, int useWindow, int64_t srcX,
                                int64_t width, int64_t srcY, int64_t height, int64_t dstX,
                                int64_t dstY, int64_t block, int threads, CMeterInfoBase* meter) {
    return mmrdp::bTranspBlock(*this, src, useWindow, srcX, width, srcY, height, dstX, dstY, block,
                               threads, meter);
}

// Unlike the conversions, both framing members are not const, so they cannot be called on a const
// raster.
CMemoryMapRDP* CMemoryMapRDP::pcmmMirrorFraming(int rowMargin, int colMargin, int threads,
                                                CMeterInfoBase* meter) {
    return mmrdp::pcmmMirrorFraming(*this, rowMargin, colMargin, threads, meter);
}

CMemoryMapRDP* CMemoryMapRDP::pcmmMirrorFramingF32toU8binary(int rowMargin, int colMargin,
                                                             int threads, CMeterInfoBase* meter) {
    return mmrdp::pcmmMirrorFramingF32toU8binary(*this, rowMargin, colMargin, threads, meter);
}
