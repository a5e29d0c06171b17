// The sorted-column medians' vector kernels (selection networks, byte histograms) against the
// sorted-column lists they stand in for: every output byte equal, borders included, over
// widths that are not a multiple of a vector, low rasters, every window the methods take,
// ties, and floating rows holding NaN (of several payloads), signed zeros and infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "MemoryMapRDP.h"
#include "filter_engine.h"

namespace {

template <class C>
struct Image {
    int w, h;
    std::vector<C> px;
    std::vector<void*> rows;
    Image(int width, int height, C fill) : w(width), h(height), px(size_t(width) * height, fill), rows(height) {
        for (int r = 0; r < h; ++r) rows[r] = &px[size_t(r) * w];
    }
    C& At(int r, int c) { return px[size_t(r) * w + c]; }
};

template <class C>
C FromBits(uint64_t bits) {
    if constexpr (std::is_same_v<C, float>) {
        uint32_t u = uint32_t(bits);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    } else {
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
}

// Values over the type's whole range, or few distinct ones (ties everywhere).
template <class C>
Image<C> Make(int w, int h, bool fewValues, unsigned seed) {
    Image<C> img(w, h, C{});
    std::mt19937_64 rng(seed);
    for (C& v : img.px) {
        const uint64_t u = rng();
        if (fewValues) {
            v = static_cast<C>(u % 4);
        } else if constexpr (std::is_floating_point_v<C>) {
            v = static_cast<C>(std::ldexp(double(u >> 11) / double(1ull << 53) - 0.5, int(u % 40) - 20));
        } else {
            std::memcpy(&v, &u, sizeof v);
        }
    }
    return img;
}

// Rows 1 and h - 2 get NaNs of two payloads, -0, +0 and infinities, and the middle row zeros
// of both signs; the others stay plain.
template <class C>
void AddSpecials(Image<C>& img) {
    const bool single = std::is_same_v<C, float>;
    const C specials[] = {
        std::numeric_limits<C>::quiet_NaN(),
        FromBits<C>(single ? 0xffc00001u : 0xfff8000000000001ull),
        C(-0.0),
        C(0.0),
        std::numeric_limits<C>::infinity(),
        -std::numeric_limits<C>::infinity(),
    };
    for (int r : {1, img.h - 2})
        for (int c = 0; c < img.w; c += 3) img.At(r, c) = specials[(r + c) % 6];
    for (int c = 0; c < img.w; ++c)
        if (img.h > 6) img.At(img.h / 2, c) = c % 2 ? C(-0.0) : C(0.0);
}

template <class C, class A>
void ExpectSameAsLists(int type, const Image<C>& in, int window, int method, bool borders, int threads,
                       const std::string& what) {
    const C sentinel = static_cast<C>(7);
    Image<C> want(in.w, in.h, sentinel), got(in.w, in.h, sentinel);
    const DespeckleParams p{int(DespeckleKind::Median), method, window, 0};
    auto inRows = in.rows;
    if (DespeckleArgumentsValid(type, p, in.w, in.h)) {
        speckle::Despeckler<C, A, 1> lists(p, in.w, in.h, nullptr, inRows.data(), want.rows.data(), threads, borders);
        lists.SetVectorMedian(false);
        lists.Run();
    }
    CMemoryMapRDP::s_DespeckleFilter(type, p.kind, method, window, 0, in.w, in.h, inRows.data(), got.rows.data(),
                                     threads, nullptr, borders);
    for (int r = 0; r < in.h; ++r)
        for (int c = 0; c < in.w; ++c)
            ASSERT_EQ(std::memcmp(&want.px[size_t(r) * in.w + c], &got.px[size_t(r) * in.w + c], sizeof(C)), 0)
                << what << " window " << window << " method " << method << " borders " << borders << " threads "
                << threads << " at " << r << "," << c << ": " << double(want.At(r, c)) << " vs "
                << double(got.At(r, c));
}

template <class C, class A>
void CheckType(int type, const std::vector<int>& windows) {
    const int widths[] = {1, 2, 31, 33, 257};
    for (int window : windows)
        for (int w : widths)
            for (int h : {window - 1, window, window + 7, 40})
                for (bool few : {false, true}) {
                    Image<C> in = Make<C>(w, h, few, unsigned(w * 131 + h * 7 + window));
                    if constexpr (std::is_floating_point_v<C>) AddSpecials(in);
                    const std::string what = "type " + std::to_string(type) + " " + std::to_string(w) + "x" +
                                             std::to_string(h) + (few ? " ties" : "");
                    for (int threads : {1, 3}) {
                        ExpectSameAsLists<C, A>(type, in, window, 0, threads == 1, threads, what);
                        ExpectSameAsLists<C, A>(type, in, window, 8, false, threads, what);
                    }
                }
}

const std::vector<int> kSmallWindows = {3, 5, 7};
const std::vector<int> kEveryWindow = {3, 5, 7, 9, 11, 13, 15, 17};

}  // namespace

TEST(MedianPaths, BytesMatchTheListsForEveryWindow) { CheckType<uint8_t, float>(1, kEveryWindow); }
TEST(MedianPaths, SignedBytesMatchTheLists) { CheckType<int8_t, float>(2, kSmallWindows); }
TEST(MedianPaths, SixteenBitMatchesTheLists) {
    CheckType<uint16_t, float>(3, kSmallWindows);
    CheckType<int16_t, float>(4, kSmallWindows);
}
TEST(MedianPaths, ThirtyTwoBitMatchesTheLists) {
    CheckType<uint32_t, double>(5, kSmallWindows);
    CheckType<int32_t, double>(6, kSmallWindows);
}
TEST(MedianPaths, FloatsWithNaNZerosAndInfinitiesMatchTheLists) {
    CheckType<float, double>(7, kSmallWindows);
    CheckType<double, double>(8, kSmallWindows);
}

// A raster wider than a block of the networks and taller than a team member's run: the rows
// after a NaN row, and the ones whose window has left it, must pick the right path.
TEST(MedianPaths, WideFloatRasterWithScatteredNaNRowsMatchesTheLists) {
    for (int window : {3, 5}) {
        Image<float> in = Make<float>(1200, 90, false, 5);
        for (int r : {0, 17, 18, 44, 89}) in.At(r, (r * 37) % in.w) = std::numeric_limits<float>::quiet_NaN();
        in.At(60, 600) = -0.0f;
        for (int threads : {1, 3, 8}) {
            ExpectSameAsLists<float, double>(7, in, window, 0, true, threads, "wide float");
            ExpectSameAsLists<float, double>(7, in, window, 0, false, threads, "wide float");
        }
    }
}

// The histograms go down a whole run of rows: wide enough for several vectors of bins and
// with long runs of one value (one coarse bin) and of values on bin edges.
TEST(MedianPaths, ByteHistogramsOverLongRunsMatchTheLists) {
    Image<uint8_t> in = Make<uint8_t>(300, 80, false, 9);
    for (int r = 20; r < 40; ++r)
        for (int c = 0; c < in.w; ++c) in.At(r, c) = uint8_t(c < 150 ? 15 : 16);
    for (int r = 50; r < 80; ++r)
        for (int c = 0; c < in.w; ++c) in.At(r, c) = uint8_t(r % 2 ? 0 : 255);
    for (int window : {7, 9, 17})
        for (int threads : {1, 3}) {
            ExpectSameAsLists<uint8_t, float>(1, in, window, 0, true, threads, "bytes");
            ExpectSameAsLists<uint8_t, float>(1, in, window, 8, false, threads, "bytes");
        }
}
