// Fill, transposition and mirror-framing kernels and the raster operations that call them.
#include "FillKernels.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "InstructionSets.h"
#include "KernelTables.h"
#include "MemoryMapRDP.h"
#include "raster/pixel/PixelTypeTraits.h"

using namespace pixtype;

namespace {

// ---- fills ---------------------------------------------------------------------------------

// Fills a width x height rectangle at (x0, y0): its first row pixel by pixel, the others by
// copying that row. C is the store type (signed and unsigned 8 and 16 bits store alike).
template <class C, bool X>
void FillRect(void** rows, int64_t x0, int64_t y0, int64_t width, int64_t height, double re,
              double im) {
    // Must come first: rows[y0] is read below even before the loops, and an empty rectangle may
    // have no such row.
    if (width < 1 || height < 1) return;
    constexpr int64_t size = sizeof(C) * (X ? 2 : 1);
    // Converted once, ahead of the loop, since the same bits go into all pixels. For a real type i
    // is computed but not stored.
    const C r = FromDouble<C>(re);
    const C i = FromDouble<C>(im);
    unsigned char* first = static_cast<unsigned char*>(rows[y0]) + x0 * size;
    unsigned char* p = first;
    for (int64_t x = 0; x < width; ++x, p += size) {
        Store<C>(p, r);
        if constexpr (X) Store<C>(p + sizeof(C), i);
    }
    // Starts at 1 because row 0 of the rectangle is the pattern being copied.
    for (int64_t y = 1; y < height; ++y)
        std::memcpy(static_cast<unsigned char*>(rows[y0 + y]) + x0 * size, first,
                    static_cast<size_t>(width * size));
}

// Fills a frame t pixels thick along the inside of the raster's edges. A thickness of zero or less
// draws nothing.
template <class C, bool X>
void FillBorder(void** rows, int64_t width, int64_t height, double re, double im, int t) {
    if (t <= 0) return;
    // The frame is drawn as strips just when an interior is left. With width 10, height 8 and t =
    // 3, rows 0-2 and 5-7 are filled whole, then columns 0-2 and 7-9 of rows 3-4. With t = 4, 2 *
    // 4 < 8 fails and the whole raster is filled. The cast to 64 bits keeps 2 * t from overflowing
    // int.
    if (2 * int64_t{t} < width && 2 * int64_t{t} < height) {
        FillRect<C, X>(rows, 0, 0, width, t, re, im);
        FillRect<C, X>(rows, 0, height - t, width, t, re, im);
        // The side strips start below the top band and stop above the bottom one, so the corners
        // are not written twice.
        FillRect<C, X>(rows, 0, t, t, height - 2 * t, re, im);
        FillRect<C, X>(rows, width - t, t, t, height - 2 * t, re, im);
    } else {
        FillRect<C, X>(rows, 0, 0, width, height, re, im);
    }
}

// This wrapper and the five after it fix the complex flag and give FillRect and FillBorder the
// signatures the tables need. They test no bounds against the raster; that is left to the callers.
template <class C>
void SetValueK(void** rows, int64_t w, int64_t h, double v) {
    FillRect<C, false>(rows, 0, 0, w, h, v, 0);
}
template <class C>
void SetValueRectK(void** rows, int64_t x0, int64_t y0, int64_t w, int64_t h, double v) {
    FillRect<C, false>(rows, x0, y0, w, h, v, 0);
}
template <class C>
void SetValueBorderK(void** rows, int64_t w, int64_t h, double v, int t) {
    FillBorder<C, false>(rows, w, h, v, 0, t);
}
template <class C>
void SetValueComplexK(void** rows, int64_t w, int64_t h, double re, double im) {
    FillRect<C, true>(rows, 0, 0, w, h, re, im);
}
template <class C>
void SetValueRectComplexK(void** rows, int64_t x0, int64_t y0, int64_t w, int64_t h, double re,
                          double im) {
    FillRect<C, true>(rows, x0, y0, w, h, re, im);
}
template <class C>
void SetValueBorderComplexK(void** rows, int64_t w, int64_t h, double re, double im, int t) {
    FillBorder<C, true>(rows, w, h, re, im, t);
}

// Store type of a code's component type: signed and unsigned 8 and 16 bits fill alike (the
// conversion keeps the low bytes either way), so their table entries are one kernel.
template <class C>
struct StoreOf {
    using type = C;
};
// The 32-bit types have no such specialization, because a double converts differently into int32
// and uint32 once it leaves the signed range.
template <>
struct StoreOf<int8_t> {
    using type = uint8_t;
};
template <>
struct StoreOf<int16_t> {
    using type = uint16_t;
};
template <int Code>
using StoreT = typename StoreOf<typename KindOf<Code>::E>::type;

template <class Seq>
struct FillTables;
template <size_t... I>
struct FillTables<std::index_sequence<I...>> {
    static constexpr SetValueFun value[8] = {&SetValueK<StoreT<I + 1>>...};
    static constexpr SetValueRectFun rect[8] = {&SetValueRectK<StoreT<I + 1>>...};
    static constexpr SetValueBorderFun border[8] = {&SetValueBorderK<StoreT<I + 1>>...};
    static constexpr SetValueComplexFun cvalue[8] = {&SetValueComplexK<StoreT<I + 9>>...};
    static constexpr SetValueRectComplexFun crect[8] = {&SetValueRectComplexK<StoreT<I + 9>>...};
    static constexpr SetValueBorderComplexFun cborder[8] = {
        &SetValueBorderComplexK<StoreT<I + 9>>...};
};
using Fills = FillTables<std::make_index_sequence<8>>;

// ---- transposition -------------------------------------------------------------------------

template <int N>
inline void MovePixel(unsigned char* d, const unsigned char* s) {
    // N is a compile-time constant, so this is a move of fixed size, and memcpy puts no alignment
    // demand on either pointer.
    std::memcpy(d, s, N);
}

// Sends source pixel (row i, column j) of the rectangle to destination row dstY + j, column dstX +
// i, so row 2, column 5 lands in row 5, column 2. Both rasters are addressed through row pointers,
// and the unnamed last argument, the stride, is not used.
template <int N>
void TranspK(void** dstRows, int64_t dstX, int64_t dstY, void** srcRows, int64_t srcX, int64_t srcY,
             int64_t srcRowCount, int64_t srcColCount, int64_t) {
    for (int64_t i = 0; i < srcRowCount; ++i) {
        const auto* s = static_cast<const unsigned char*>(srcRows[srcY + i]) + srcX * N;
        for (int64_t j = 0; j < srcColCount; ++j, s += N)
            MovePixel<N>(static_cast<unsigned char*>(dstRows[dstY + j]) + (dstX + i) * N, s);
    }
}

// Transposes in square blocks, which keeps the rows touched at one time few. Unlike TranspK it
// computes addresses from row 0 and a stride, so the rows of both rasters have to lie at equal
// distances.
template <int N>
void TranspBlockK(unsigned char* srcRow0, int64_t srcStride, int64_t srcX, int64_t width,
                  int64_t srcY, int64_t height, unsigned char* dstRow0, int64_t dstStride,
                  int64_t dstX, int64_t dstY, int64_t block, int threads, CMeterInfoBase* meter) {
    if (width < 1 || height < 1) return;
    // A block of at least 1 is needed because it is a divisor just below.
    block = std::max<int64_t>(block, 1);
    // Destination (dstX + r, dstY + c) = source (srcX + c, srcY + r).
    auto move = [&](int64_t r, int64_t c) {
        MovePixel<N>(dstRow0 + (dstY + c) * dstStride + (dstX + r) * N,
                     srcRow0 + (srcY + r) * srcStride + (srcX + c) * N);
    };
    // Parts of the rectangle that divide evenly into blocks. With width 10, height 7 and block 4,
    // bw is 8, bh is 4 and there is one band. The blocks move 4 * 8 = 32 pixels, the right strip 4
    // * 2 = 8 and the bottom strip 3 * 10 = 30, which together make all 70.
    const int64_t bw = width - width % block, bh = height - height % block;
    const int64_t bands = bh / block;
    const int nThreads = std::max(threads, 1);
    KernelProgress progress(meter, bands, nThreads, false);
    // A band of source rows becomes a band of destination columns, from dstX + r0 on. Different
    // bands therefore write different pixels and can run in parallel without locks, although they
    // share destination rows.
    ParallelRows(0, bands, nThreads, [&](int64_t b, int t) {
        const int64_t r0 = b * block;
        for (int64_t c0 = 0; c0 < bw; c0 += block)
            for (int64_t r = r0; r < r0 + block; ++r)
                for (int64_t c = c0; c < c0 + block; ++c) move(r, c);
        if (t == 0) progress.Row(b);
    });
    // Progress counts bands, so it ends here, and the leftover strips follow on the calling
    // thread. When height is below block there are no bands and the last loop moves everything.
    progress.Finish();
    for (int64_t r = 0; r < bh; ++r)
        for (int64_t c = bw; c < width; ++c) move(r, c);
    for (int64_t r = bh; r < height; ++r)
        for (int64_t c = 0; c < width; ++c) move(r, c);
}

// ---- mirror framing ------------------------------------------------------------------------

// Margins the framing can take from inside a width x height image.
bool bMarginsFit(int64_t width, int64_t height, int rowMargin, int colMargin) {
    // The limit is size - 1 because the edge pixel itself is not repeated. A width of 4 allows a
    // margin of 3, taken from columns 3, 2, 1 on the left and 2, 1, 0 on the right.
    return rowMargin >= 0 && colMargin >= 0 && rowMargin <= height - 1 && colMargin <= width - 1;
}

// Top rows i = mirror of row 2R - i, bottom rows H + R + i = mirror of row H + R - 2 - i.
void MirrorRows(CMemoryMapRDP& dst, int64_t height, int rowMargin, size_t rowBytes) {
    // The image rows R to R + H - 1 must be complete beforehand, as they are the source. With R =
    // 2 and H = 5, rows 0 and 1 come from 4 and 3, and rows 7 and 8 from 5 and 4. The margin limit
    // of bMarginsFit keeps these sources inside the image rows, so no margin row is read.
    for (int64_t i = 0; i < rowMargin; ++i) {
        std::memcpy(dst.pGetRow(i), dst.pGetRow(2 * rowMargin - i), rowBytes);
        std::memcpy(dst.pGetRow(height + rowMargin + i), dst.pGetRow(height + rowMargin - 2 - i),
                    rowBytes);
    }
}

// Builds a larger raster of the same type with mirrored margins and hands it to the caller, who
// owns it. Returns nullptr when there are no rows, a margin does not fit or the result has no
// data. N has to be the pixel size of the source type, which the table lookup by type ensures.
template <int N>
CMemoryMapRDP* MirrorFramingK(CMemoryMapRDP& src, int rowMargin, int colMargin, int threads,
                              CMeterInfoBase* meter) {
    const int64_t w = src.i64GetW(), h = src.i64GetH();
    if (!src.ppGetData() || !bMarginsFit(w, h, rowMargin, colMargin)) return nullptr;
    // The margin is widened before doubling, so that a large int cannot overflow.
    const int64_t outW = w + 2 * int64_t{colMargin};
    auto result = std::make_unique<CMemoryMapRDP>();
    result->bCreateDataOfType(outW, h + 2 * int64_t{rowMargin}, src.iGetType(), 5);
    if (!result->ppGetData()) return nullptr;
    const int nThreads = std::max(threads, 1);
    KernelProgress progress(meter, h, nThreads, false);
    ParallelRows(0, h, nThreads, [&](int64_t y, int t) {
        const auto* s = static_cast<const unsigned char*>(src.pGetRow(y));
        auto* d = static_cast<unsigned char*>(result->pGetRow(rowMargin + y));
        std::memcpy(d + int64_t{colMargin} * N, s, static_cast<size_t>(w * N));
        // The side margins are read from the source row. With w = 5 and a margin of 2, output
        // columns 0 and 1 take source columns 2 and 1, and columns 7 and 8 take 3 and 2.
        for (int64_t j = 0; j < colMargin; ++j) {
            MovePixel<N>(d + j * N, s + (colMargin - j) * N);
            MovePixel<N>(d + (colMargin + w + j) * N, s + (w - 2 - j) * N);
        }
        if (t == 0 && y > 0) progress.Row(y);
    });
    // Has to wait until the parallel loop is done. It copies rows at full output width, side
    // margins included, so the corners come out mirrored in both directions.
    MirrorRows(*result, h, rowMargin, static_cast<size_t>(outW * N));
    progress.Finish();
    return result.release();
}

// Moving pixels depends on their size and not on their type, so codes of equal size share one
// kernel: uint32, int32 and float all use the one for 4 bytes.
template <int Code>
constexpr int kSize = KindOf<Code>::kBytes;

template <class Seq>
struct MoveTables;
template <size_t... I>
struct MoveTables<std::index_sequence<I...>> {
    static constexpr TranspFun transp[16] = {&TranspK<kSize<I + 1>>...};
    static constexpr TranspBlockFun block[16] = {&TranspBlockK<kSize<I + 1>>...};
    static constexpr MirrorFramingFun mirror[16] = {&MirrorFramingK<kSize<I + 1>>...};
};
using Moves = MoveTables<std::make_index_sequence<16>>;

// Fillable raster: rows present and a type 1-16.
bool bFillable(const CMemoryMapRDP& self) {
    return self.ppGetData() && IsPixelType(self.iGetType());
}

// A rectangle in pixels: its origin within the raster and its size.
struct Area {
    int64_t x0, y0, w, h;
};

// The source area, or nothing when the subset window leaves the raster.
bool bGetArea(const CMemoryMapRDP& src, int useWindow, Area& a) {
    const int win = useWindow ? 1 : 0;
    // The area is filled in even when the answer is false, so callers must test the result before
    // using it. An empty area passes this test.
    a = {src.i64GetW0(win), src.i64GetH0(win), src.i64GetW(win), src.i64GetH(win)};
    return a.x0 >= 0 && a.y0 >= 0 && a.w >= 0 && a.h >= 0 && a.x0 + a.w <= src.i64GetW() &&
           a.y0 + a.h <= src.i64GetH();
}

bool bSameMovable(const CMemoryMapRDP& self, const CMemoryMapRDP& src) {
    // Transposition moves raw bytes without conversion, hence the demand for equal types.
    return self.iGetType() == src.iGetType() && IsPixelType(self.iGetType()) && self.ppGetData() &&
           src.ppGetData();
}

}  // namespace

// The tables for real types are indexed by type - 1, those for complex types by type - 9, and the
// three move tables, which cover all 16 codes, by type - 1.
SetValueFun const (&g_afunSetValue)[8] = Fills::value;
SetValueRectFun const (&g_afunSetValueRect)[8] = Fills::rect;
SetValueBorderFun const (&g_afunSetValueBorder)[8] = Fills::border;
SetValueComplexFun const (&g_afunSetValueComplex)[8] = Fills::cvalue;
SetValueRectComplexFun const (&g_afunSetValueRectComplex)[8] = Fills::crect;
SetValueBorderComplexFun const (&g_afunSetValueBorderComplex)[8] = Fills::cborder;
TranspFun const (&g_afunTransp)[16] = Moves::transp;
TranspBlockFun const (&g_afunTranspBlock)[16] = Moves::block;
MirrorFramingFun const (&g_afunMirrorFraming)[16] = Moves::mirror;

namespace mmrdp {

// Sets all pixels to value. In a complex raster value becomes the real part and the imaginary part
// is 0. A raster without rows or with an invalid type is left alone, and the caller gets no sign
// of it.
void SetValue(CMemoryMapRDP& self, double value) {
    if (!bFillable(self)) return;
    const int type = self.iGetType();
    if (IsRealType(type)) {
        if (auto f = g_afunSetValue[type - 1])
            f(self.ppGetData(), self.i64GetW(), self.i64GetH(), value);
    } else if (auto f = g_afunSetValueComplex[type - 9]) {
        f(self.ppGetData(), self.i64GetW(), self.i64GetH(), value, 0);
    }
}

void SetValueRect(CMemoryMapRDP& self, int64_t x0, int64_t y0, int64_t width, int64_t height,
                  double value) {
    if (!bFillable(self)) return;
    const int64_t w = self.i64GetW(), h = self.i64GetH();
    // A rectangle that sticks out is refused as a whole, not clipped. The room left is written as
    // w - x0, after x0 is known to lie within the raster, because x0 + width could overflow for
    // huge arguments.
    if (x0 < 0 || width < 1 || x0 >= w || width > w - x0) return;
    if (y0 < 0 || height < 1 || y0 >= h || height > h - y0) return;
    const int type = self.iGetType();
    if (IsRealType(type)) {
        if (auto f = g_afunSetValueRect[type - 1])
            f(self.ppGetData(), x0, y0, width, height, value);
    } else if (auto f = g_afunSetValueRectComplex[type - 9]) {
        f(self.ppGetData(), x0, y0, width, height, value, 0);
    }
}

void SetValueBorder(CMemoryMapRDP& self, double value, int thickness) {
    // A thickness beyond half the raster is allowed and ends as a complete fill in FillBorder.
    if (!bFillable(self) || thickness <= 0) return;
    const int type = self.iGetType();
    if (IsRealType(type)) {
        if (auto f = g_afunSetValueBorder[type - 1])
            f(self.ppGetData(), self.i64GetW(), self.i64GetH(), value, thickness);
    } else if (auto f = g_afunSetValueBorderComplex[type - 9]) {
        f(self.ppGetData(), self.i64GetW(), self.i64GetH(), value, 0, thickness);
    }
}

// Transposes the whole source area into the whole of self and returns 1, or returns 0 without
// writing.
int bTransp(CMemoryMapRDP& self, const CMemoryMapRDP& src, int useWindow) {
    Area a;
    if (!bSameMovable(self, src) || !bGetArea(src, useWindow, a)) return 0;
    // The sizes must match exactly: an area 3 wide and 2 high needs a self that is 2 wide and 3
    // high.
    if (a.w != self.i64GetH() || a.h != self.i64GetW()) return 0;
    const TranspFun f = g_afunTransp[self.iGetType() - 1];
    if (!f) return 0;
    // The kernel expects counts of source rows and columns. After the test above these equal the
    // width and height of self, so they are passed in that order.
    f(self.ppGetData(), 0, 0, src.ppGetData(), a.x0, a.y0, self.i64GetW(), self.i64GetH(),
      self.i64GetStride());
    return 1;
}

// Transposes a part of srcRows by srcCols pixels, which arrives at (dstX, dstY) as srcCols rows of
// srcRows pixels.
int bTransp(CMemoryMapRDP& self, int64_t dstX, int64_t dstY, const CMemoryMapRDP& src,
            int useWindow, int64_t srcX, int64_t srcY, int64_t srcRows, int64_t srcCols) {
    Area a;
    if (!bSameMovable(self, src) || !bGetArea(src, useWindow, a)) return 0;
    if (dstX < 0 || dstY < 0 || srcX < 0 || srcY < 0 || srcRows < 0 || srcCols < 0) return 0;
    if (srcX + a.x0 + srcCols > a.w || srcY + a.y0 + srcRows > a.h) return 0;
    // The extents are swapped here, since source rows turn into destination columns.
    if (dstX + srcRows > self.i64GetW() || dstY + srcCols > self.i64GetH()) return 0;
    const TranspFun f = g_afunTransp[self.iGetType() - 1];
    if (!f) return 0;
    f(self.ppGetData(), dstX, dstY, src.ppGetData(), srcX + a.x0, srcY + a.y0, srcRows, srcCols,
      self.i64GetStride());
    return 1;
}

int bTranspBlock(CMemoryMapRDP& self, const CMemoryMapRDP& src, int useWindow, int64_t srcX,
                 int64_t width, int64_t srcY, int64_t height, int64_t dstX, int64_t dstY,
                 int64_t block, int threads, CMeterInfoBase* meter) {
    Area a;
    if (!bSameMovable(self, src) || !bGetArea(src, useWindow, a)) return 0;
    // Shifted by the window's origin, the rectangle must still fit the window's size.
    if (useWindow) {
        srcX += a.x0;
        srcY += a.y0;
    }
    const int64_t limitW = a.w, limitH = a.h;
    // An empty rectangle is refused with 0, whereas the bTransp overload for rectangles accepts
    // zero counts.
    if (a.w <= 0 || a.h <= 0 || width <= 0 || height <= 0) return 0;
    if (srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0) return 0;
    if (srcX + width > limitW || srcY + height > limitH) return 0;
    // The source height is measured against the destination width and the source width against its
    // height, because the axes trade places.
    if (dstX + height > self.i64GetW() || dstY + width > self.i64GetH()) return 0;
    threads = iGetMaxThreads(threads);
    if (block <= 0) block = 1;
    const TranspBlockFun f = g_afunTranspBlock[self.iGetType() - 1];
    if (!f) return 0;
    // The kernel receives the address of row 0 and the stride of both rasters in place of the row
    // pointer tables.
    f(static_cast<unsigned char*>(src.pGetRow(0)), src.i64GetStride(), srcX, width, srcY, height,
      static_cast<unsigned char*>(self.pGetRow(0)), self.i64GetStride(), dstX, dstY, block, threads,
      meter);
    return 1;
}

// Chooses the kernel by type and leaves the checks of data and margins to it. The caller owns the
// result.
CMemoryMapRDP* pcmmMirrorFraming(CMemoryMapRDP& self, int rowMargin, int colMargin, int threads,
                                 CMeterInfoBase* meter) {
    const int type = self.iGetType();
    if (!IsPixelType(type)) return nullptr;
    const MirrorFramingFun f = g_afunMirrorFraming[type - 1];
    return f ? f(self, rowMargin, colMargin, threads, meter) : nullptr;
}

// Frames a float raster as pcmmMirrorFraming does, but packs the result to one bit per pixel, so
// the width of the returned uint8 raster counts bytes. The pixels are expected to be 0.0 or 1.0.
CMemoryMapRDP* pcmmMirrorFramingF32toU8binary(CMemoryMapRDP& self, int rowMargin, int colMargin,
                                              int threads, CMeterInfoBase* meter) {
    // A column margin in multiples of 8 makes image column 0 start on a byte boundary, at byte
    // colMargin / 8.
    if (self.iGetType() != RDP_FLOAT32 || colMargin % 8 != 0 || !self.ppGetData()) return nullptr;
    const int64_t w = self.i64GetW(), h = self.i64GetH();
    if (!bMarginsFit(w, h, rowMargin, colMargin)) return nullptr;
    // Rounded up to whole bytes: w = 10 with a margin of 8 gives 26 columns and (26 + 7) / 8 = 4
    // bytes, whose last 6 bits stay 0.
    const int64_t rowBytes = (w + 2 * int64_t{colMargin} + 7) / 8;
    auto result = std::make_unique<CMemoryMapRDP>();
    result->bCreateDataOfType(rowBytes, h + 2 * int64_t{rowMargin}, RDP_UINT8, 5);
    for (int64_t y = 0; y < result->i64GetH(); ++y)
        std::memset(result->pGetRow(y), 0, static_cast<size_t>(rowBytes));
    // Bit k of a result byte: bit 23 + k of the float (bit 29 for k = 7), 1 for 1.0, 0 for 0.
    auto bit = [](const unsigned char* row, int64_t x, int k) -> unsigned {
        const uint32_t v = Load<uint32_t>(row + x * 4);
        // The float 1.0 is 0x3F800000, with bits 23 to 29 set and bit 30 clear, so k = 7 has to
        // reuse bit 29. Other values do not threshold: 0.5 is 0x3F000000, which gives 0 at k = 0
        // and 1 at the other positions.
        return ((v >> (k < 7 ? 23 + k : 29)) & 1u) << k;
    };
    // Source column of result column c: the mirror geometry of pcmmMirrorFraming.
    const int64_t c0 = colMargin, outW = w + 2 * int64_t{colMargin};
    // With w = 10 and a margin of 8, columns 0 to 7 read source columns 8 down to 1, columns 8 to
    // 17 read 0 to 9, and columns 18 to 25 read 8 down to 1.
    auto sourceColumn = [&](int64_t c) {
        if (c < c0) return c0 - c;
        if (c < c0 + w) return c - c0;
        return w - 2 - (c - c0 - w);
    };
    KernelProgress progress(meter, h, std::max(threads, 1), false);
    // The rows are built one after another on the calling thread; threads just reaches the
    // progress object.
    for (int64_t y = 0; y < h; ++y) {
        const auto* s = static_cast<const unsigned char*>(self.pGetRow(y));
        auto* d = static_cast<unsigned char*>(result->pGetRow(rowMargin + y));
        for (int64_t n = 0; n < rowBytes; ++n) {
            unsigned byte = 0;
            // The leftmost of eight columns goes into the lowest bit. The test against outW stops
            // the last byte early, so no source column beyond the mirrored range is read.
            for (int k = 0; k < 8 && 8 * n + k < outW; ++k)
                byte |= bit(s, sourceColumn(8 * n + k), k);
            d[n] = static_cast<unsigned char>(byte);
        }
        if (y > 0) progress.Row(y);
    }
    // The margin rows are copies of packed rows, so this must follow the loop that packs them.
    MirrorRows(*result, h, rowMargin, static_cast<size_t>(rowBytes));
    progress.Finish();
    return result.release();
}

}  // namespace mmrdp
