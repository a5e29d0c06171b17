// Previews of files and in-memory rasters: the stretch rule checked against the stored
// samples for real and complex types, row order, special types and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>

#include "RDPTags.h"
#include "RasterPreview.h"
#include "ReducedCopy.h"
#include "reduced_copy_fixture.h"

namespace {

using namespace rct;

// The records hold whole preview planes, so they live on the heap rather than on the test's stack.
// Fresh ones per call also supply the initial values that the refusal tests rely on.
struct Records {
    std::unique_ptr<PreViewTag> real = std::make_unique<PreViewTag>();
    std::unique_ptr<PreViewTagComplex> cplx = std::make_unique<PreViewTagComplex>();
    std::unique_ptr<PreViewExTag> ex = std::make_unique<PreViewExTag>();
};

// The tag-4 plane of the record's kind and, for complex types, the phase plane.
const uint8_t* Plane(Records& r, int type) {
    // Complex types have their own record, whose amplitude plane corresponds to the data of the
    // real one.
    return IsComplex(type) ? r.cplx->ampl : r.real->data;
}

// Byte of the rule: truncation of (v - offset) * scale limited to 0..255.
int Bin(double v, double offset, double scale) {
    const double b = (v - offset) * scale;
    // Written as a negated comparison so that a NaN also gives 0. Together with the upper limit
    // below it keeps the cast in range, since converting an out-of-range double to int is
    // undefined. A value of 127.5 gives 127.
    if (!(b > 0)) return 0;
    return b >= 255 ? 255 : static_cast<int>(b);
}

// Checks both previews against the rule applied to the stored samples.
void ExpectRule(Records& r, int type, bool samplesAsBytes = false) {
    // Complex doubles are kept as complex floats, so the samples must be read with the stored type
    // and its size, not with the type passed in.
    const int stored = type == RDP_CFLOAT64 ? RDP_CFLOAT32 : type;
    ASSERT_EQ(r.ex->type_data, stored);
    ASSERT_EQ(static_cast<int>(r.ex->length), PreViewExTag::s_iGetSizeByTypeData(type));
    const int px = GetSize(stored);
    const bool complex = IsComplex(type);
    std::vector<double> v(kRDPPreviewBytes), ph(kRDPPreviewBytes);
    double mn = 0, mx = 0, sum = 0, sq = 0;
    for (int k = 0; k < kRDPPreviewBytes; ++k) {
        const uint8_t* p = r.ex->GetSourceData() + size_t(k) * px;
        const double re = Get(p, stored, 0), im = complex ? Get(p, stored, 1) : 0;
        v[k] = complex ? std::hypot(re, im) : re;
        double a = std::atan2(im, re);
        // std::atan2 gives -pi..pi; adding a full turn to negative angles moves them into the 0..2
        // pi range of the phase plane. For example, -pi / 2 becomes 3 pi / 2.
        ph[k] = a < 0 ? a + 2 * std::numbers::pi : a;
        // The first sample seeds both extremes. Starting from 0 would give a wrong minimum for
        // all-positive data.
        mn = k ? std::min(mn, v[k]) : v[k];
        mx = k ? std::max(mx, v[k]) : v[k];
        sum += v[k];
        sq += v[k] * v[k];
    }
    // For nearly constant data, rounding can make the difference of the squares slightly negative,
    // and fabs keeps the root from becoming NaN.
    const double mean = sum / 40000, dev = std::sqrt(std::fabs(sq / 40000 - mean * mean));
    // The minimum goes to 0 and mean + 2 deviations to 255, so brighter outliers saturate. With
    // minimum 0, mean 50 and deviation 25 the scale is 255 / 100 = 2.55, and a sample of 100
    // reaches 255. A constant raster gets the scale 0, which avoids dividing by zero.
    double offset = mn, scale = mn == mx ? 0 : 255 / (2 * dev + mean - mn);
    if (samplesAsBytes) offset = 0, scale = 1;
    const int slack = complex ? 1 : 0;  // amplitudes of float pairs may round across a bin
    int mismatches = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const int k = y * 200 + x;
            const int top = r.ex->GetByteDataAmpl()[k];
            // Mismatches are counted and reported once at the end instead of failing up to 40000
            // times.
            if (std::abs(top - Bin(v[k], offset, scale)) > slack) ++mismatches;
            // tag 4 is bottom-up
            ASSERT_EQ(Plane(r, type)[(199 - y) * 200 + x], top) << x << "," << y;
            if (complex) {
                const int phase = r.ex->GetByteDataPhase()[k];
                // The phase may be one byte off for all complex types, as an angle near a bin edge
                // can truncate to either side.
                if (std::abs(phase - Bin(ph[k], 0, 255 / (2 * std::numbers::pi))) > 1) ++mismatches;
                ASSERT_EQ(r.cplx->phase[(199 - y) * 200 + x], phase);
            }
        }
    EXPECT_EQ(mismatches, 0);
}

// Values that spread: a ramp with a few outliers above mean + 2 deviations.
std::pair<double, double> Pattern(int x, int y) {
    // The base runs from 1 to 36 * 3 + 22 * 2 + 1 = 153, so the 5000 at (100, 100) lies far above
    // mean + 2 deviations wherever the type can hold it.
    const double base = (x % 37) * 3 + (y % 23) * 2 + 1;
    const double re = (x == 100 && y == 100) ? 5000 : base;
    return {re, (x - y) % 19};
}

class RasterPreviewTest : public TempDirTest {};

// Adds the type parameter to the fixture with the temporary directory, so one test body runs for
// each raster type.
class PreviewTypes : public RasterPreviewTest, public ::testing::WithParamInterface<int> {};

TEST_P(PreviewTypes, FileAndMemoryPreviewsFollowTheRule) {
    const int type = GetParam();
    // Both sides exceed 200 by ratios that are not whole, 1.5 and 1.3, so the resampling has real
    // work to do.
    Image img = Image::Make(type, 300, 260, Pattern);
    const std::string path = Path("p.rdp");
    WriteRaster(path, img);

    Records file;
    // A known fill makes a stray write visible, since a fresh record might already hold the value
    // such a write would leave.
    std::memset(file.real->data, 0xAB, sizeof file.real->data);
    TestMeter meter;
    ASSERT_EQ(
        PreviewCalc(file.real.get(), file.cplx.get(), file.ex.get(), type, path.c_str(), &meter),
        1);
    // The meter advances once per preview row, whatever the height of the source.
    EXPECT_EQ(meter.steps, 200);
    ExpectRule(file, type);
    if (IsComplex(type)) {
        EXPECT_EQ(file.real->data[123], 0xAB);  // the real record is not touched
    }

    Records mem;
    ASSERT_EQ(
        PreviewCalcRDPLayer(mem.real.get(), mem.cplx.get(), mem.ex.get(), type, img.pixels.data(),
                            static_cast<int>(img.Row()), GetSize(type), img.W, img.H, nullptr),
        1);
    // Bytes in memory are shown as they are, while the file preview of the same type above is
    // stretched. Hence the flag for RDP_UINT8 here and not there.
    ExpectRule(mem, type, type == RDP_UINT8);
    // Both resample the same pixels the same way.
    const int stored = type == RDP_CFLOAT64 ? RDP_CFLOAT32 : type;
    // Comparing the samples rather than the display bytes keeps this valid for RDP_UINT8, where
    // the two previews display the same samples differently.
    EXPECT_EQ(std::memcmp(file.ex->GetSourceData(), mem.ex->GetSourceData(),
                          size_t(kRDPPreviewBytes) * GetSize(stored)),
              0);
}

// The instantiation covers the whole suite, so it also runs the TEST_P defined further down for
// the same types.
INSTANTIATE_TEST_SUITE_P(Types, PreviewTypes,
                         ::testing::Values(RDP_UINT8, RDP_SINT8, RDP_UINT16, RDP_SINT16, RDP_UINT32,
                                           RDP_FLOAT32, RDP_FLOAT64, RDP_CFLOAT32, RDP_CFLOAT64,
                                           RDP_CUINT8, RDP_CSINT16, RDP_CSINT32));

TEST_F(RasterPreviewTest, ConstantRasterGivesZeroBytes) {
    // Equal extremes leave no range to stretch, and the bytes must be 0 rather than the result of
    // a division by zero. The value 7.5 is exact in a float, so the kept samples can be compared
    // without tolerance.
    Image img = Image::Make(RDP_FLOAT32, 50, 40,
                            [](int, int) { return std::pair<double, double>(7.5, 0); });
    Records r;
    ASSERT_EQ(PreviewCalcRDPLayer(r.real.get(), nullptr, r.ex.get(), RDP_FLOAT32, img.pixels.data(),
                                  static_cast<int>(img.Row()), 4, img.W, img.H, nullptr),
              1);
    for (int k = 0; k < kRDPPreviewBytes; ++k) {
        ASSERT_EQ(r.real->data[k], 0);
        ASSERT_EQ(r.ex->GetByteDataAmpl()[k], 0);
        ASSERT_EQ(Get(r.ex->GetSourceData() + k * 4, RDP_FLOAT32), 7.5);
    }
}

TEST_F(RasterPreviewTest, NegativeHeightsStretchFromTheLowestSample) {
    // 200 x 200 int16 heights, a pit of -300 at one corner.
    Image img = Image::Make(RDP_SINT16, 400, 400, [](int x, int y) {
        // The raster shrinks by 2 in each direction, so a pit of 2 x 2 pixels is just large enough
        // to fill the first preview sample.
        return std::pair<double, double>(x < 2 && y < 2 ? -300 : (x + y) % 50, 0);
    });
    Records r;
    ASSERT_EQ(PreviewCalcRDPLayer(r.real.get(), nullptr, r.ex.get(), RDP_SINT16, img.pixels.data(),
                                  static_cast<int>(img.Row()), 2, img.W, img.H, nullptr),
              1);
    ExpectRule(r, RDP_SINT16);
    EXPECT_LT(Get(r.ex->GetSourceData(), RDP_SINT16), 0);
    EXPECT_EQ(r.ex->GetByteDataAmpl()[0], 0);  // the lowest sample, at resampled row 0
    // Tag 4 is stored bottom-up, so the top-left sample of the preview is the first byte of the
    // last row, 199 * 200.
    EXPECT_EQ(r.real->data[199 * 200], 0);     // the last row of tag 4
    // The offset is the negative minimum, so ordinary heights, which start at 0, lie well above
    // it. A stretch starting from 0 would turn the lowest of them black.
    EXPECT_GT(r.ex->GetByteDataAmpl()[200 * 100 + 100], 0);
}

TEST_F(RasterPreviewTest, ComplexDoubleInMemoryEqualsComplexFloat) {
    auto f = [](int x, int y) { return std::pair<double, double>(x * 0.25 + 1, y * 0.5 - 20); };
    Image d = Image::Make(RDP_CFLOAT64, 240, 220, f);
    Image s = Image::Make(RDP_CFLOAT32, 240, 220, f);
    Records rd, rs;
    // The real record may be null for a complex type, as that type fills the complex one.
    ASSERT_EQ(
        PreviewCalcRDPLayer(nullptr, rd.cplx.get(), rd.ex.get(), RDP_CFLOAT64, d.pixels.data(),
                            static_cast<int>(d.Row()), 16, d.W, d.H, nullptr),
        1);
    ASSERT_EQ(PreviewCalcRDPLayer(nullptr, rs.cplx.get(), rs.ex.get(), RDP_CFLOAT32,
                                  s.pixels.data(), static_cast<int>(s.Row()), 8, s.W, s.H, nullptr),
              1);
    EXPECT_EQ(rd.ex->type_data, 9);
    // Double pairs alone would take 40000 * 16 = 640000 bytes, so this length also shows that the
    // samples were narrowed to float.
    EXPECT_EQ(rd.ex->length, 400012u);
    // The loop runs over single floats, two per sample.
    for (int k = 0; k < kRDPPreviewBytes * 2; ++k) {
        float a, b;
        std::memcpy(&a, rd.ex->GetSourceData() + k * 4, 4);
        std::memcpy(&b, rs.ex->GetSourceData() + k * 4, 4);
        // The tolerance is relative for large values and fixed at 1e-4 for those below 1.
        // Resampling in double and narrowing afterwards need not round as resampling in float
        // does.
        ASSERT_NEAR(a, b, 1e-4 * std::max(1.0f, std::fabs(b))) << k;
    }
}

TEST_F(RasterPreviewTest, RefusalsLeaveRecordsUntouched) {
    Image img = Image::Make(RDP_UINT8, 10, 10, Pattern);
    Image thin = Image::Make(RDP_UINT8, 1, 10, Pattern);
    const std::string path = Path("thin.rdp");
    WriteRaster(path, thin);
    struct Case {
        const char* name;
        std::function<int(Records&)> run;
    } cases[] = {
        {"RGB",
         [&](Records& r) {
             // The call describes 300 bytes but the image holds 100, so the refusal has to come
             // before any pixel is read.
             return PreviewCalcRDPLayer(r.real.get(), r.cplx.get(), r.ex.get(), 17,
                                        img.pixels.data(), 30, 3, 10, 10, nullptr);
         }},
        {"type 0",
         [&](Records& r) {
             return PreviewCalc(r.real.get(), r.cplx.get(), r.ex.get(), 0, path.c_str(), nullptr);
         }},
        {"no record of the kind",
         [&](Records& r) {
             // Type 1 is real and needs the real record; the complex one passed here is no
             // substitute.
             return PreviewCalcRDPLayer(nullptr, r.cplx.get(), r.ex.get(), 1, img.pixels.data(), 10,
                                        1, 10, 10, nullptr);
         }},
        {"missing file",
         [&](Records& r) {
             return PreviewCalc(r.real.get(), r.cplx.get(), r.ex.get(), 1, Path("no.rdp").c_str(),
                                nullptr);
         }},
        {"source of width 1",
         [&](Records& r) {
             return PreviewCalc(r.real.get(), r.cplx.get(), r.ex.get(), 1, path.c_str(), nullptr);
         }},
        {"row stride shorter than a row",
         [&](Records& r) {
             // A row of ten one-byte pixels cannot fit a stride of 5, as the rows would overlap.
             return PreviewCalcRDPLayer(r.real.get(), r.cplx.get(), r.ex.get(), 1,
                                        img.pixels.data(), 5, 1, 10, 10, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Records r;
        // The marks 77 and 0x11 are overwritten by a call that starts filling the records before
        // it has checked its input. The length and the samples are checked against the values of a
        // fresh record.
        r.ex->type_data = 77;
        std::memset(r.real->data, 0x11, sizeof r.real->data);
        EXPECT_EQ(c.run(r), 0);
        EXPECT_EQ(r.ex->type_data, 77);
        EXPECT_EQ(r.ex->length, 400012u);
        EXPECT_EQ(r.real->data[0], 0x11);
        EXPECT_EQ(r.ex->GetSourceData()[0], 0);
    }
}

// The raster laid out as a file holds it: a header, rows padded to rowStride, pixels
// pixelStride apart, samples in the other byte order when swapped.
std::vector<uint8_t> RawFile(const Image& img, int64_t offset, int64_t rowStride,
                             int64_t pixelStride, bool swap) {
    const int px = GetSize(img.type);
    // Bytes are reversed within each component, not across the pixel, so the real part of a
    // swapped complex pixel still comes before the imaginary one.
    const int component = IsComplex(img.type) ? px / 2 : px;
    // The size reaches to the end of the last pixel plus 5 spare bytes; the last row gets no full
    // padding. Header, gaps and tail keep the fill 0xEE, so a reader that takes padding for pixels
    // gets wrong values.
    std::vector<uint8_t> file(size_t(offset + (img.H - 1) * rowStride + (img.W - 1) * pixelStride + px + 5), 0xEE);
    for (int y = 0; y < img.H; ++y)
        for (int x = 0; x < img.W; ++x) {
            uint8_t* at = file.data() + offset + y * rowStride + x * pixelStride;
            std::memcpy(at, img.pixels.data() + y * img.Row() + size_t(x) * px, px);
            if (swap)
                for (int c = 0; c < px; c += component) std::reverse(at + c, at + c + component);
        }
    return file;
}

// The returned function refers to the vector instead of copying it, so the vector has to outlive
// the reader. When a counter is given, it counts all calls, failed ones included.
RawBytesReader Reader(const std::vector<uint8_t>& file, int* reads = nullptr) {
    return [&file, reads](int64_t at, void* out, size_t n) {
        if (reads) ++*reads;
        // The position is checked before the subtraction, so the remainder cannot wrap. Comparing
        // n with the remainder avoids the sum at + n, which could overflow.
        if (at < 0 || size_t(at) > file.size() || n > file.size() - size_t(at)) return false;
        std::memcpy(out, file.data() + at, n);
        return true;
    };
}

// A raster read in place (a GeoTIFF's strips, say) gives the preview its internal raster file
// gives, whatever its header, row padding, pixel spacing and byte order.
TEST_P(PreviewTypes, ARasterReadInPlaceGivesThePreviewOfItsInternalFile) {
    const int type = GetParam();
    if (type == RDP_CFLOAT64) GTEST_SKIP() << "kept as complex float in both";
    Image img = Image::Make(type, 300, 260, Pattern);
    const std::string path = Path("same.rdp");
    WriteRaster(path, img);
    Records want;
    ASSERT_EQ(PreviewCalc(want.real.get(), want.cplx.get(), want.ex.get(), type, path.c_str(), nullptr), 1);
    const int px = GetSize(type);
    // Both byte orders are combined with packed pixels and with pixels 3 bytes apart, four layouts
    // in all for each type.
    for (const bool swap : {false, true})
        for (const int64_t pixelStride : {int64_t(px), int64_t(px + 3)}) {
            SCOPED_TRACE(std::to_string(swap) + " " + std::to_string(pixelStride));
            RawRasterLayout L;
            L.type = type;
            L.width = img.W;
            L.height = img.H;
            // The odd offset and the 9 bytes of row padding leave many samples unaligned, so they
            // cannot simply be read through a typed pointer.
            L.offset = 117;
            L.pixelStride = pixelStride;
            L.rowStride = img.W * pixelStride + 9;
            L.swap = swap;
            const std::vector<uint8_t> file = RawFile(img, L.offset, L.rowStride, L.pixelStride, swap);
            Records got;
            ASSERT_EQ(PreviewCalcRaw(got.real.get(), got.cplx.get(), L, int64_t(file.size()), Reader(file)), 1);
            EXPECT_EQ(std::memcmp(Plane(got, type), Plane(want, type), kRDPPreviewBytes), 0);
        }
}

// A large raster is read only at the rows the preview takes, and still shows its ramp.
TEST_F(RasterPreviewTest, ALargeRasterReadInPlaceIsReadAtTheRowsThePreviewTakes) {
    // The largest value is 1499 + 2 * 1299 = 4097, well inside 16 bits, so the ramp does not wrap.
    Image img = Image::Make(RDP_UINT16, 1500, 1300, [](int x, int y) {
        return std::pair<double, double>(x + 2 * y, 0);
    });
    RawRasterLayout L;
    L.type = RDP_UINT16;
    L.width = img.W;
    L.height = img.H;
    L.rowStride = img.W * 2;
    L.pixelStride = 2;
    const std::vector<uint8_t> file = RawFile(img, 0, L.rowStride, 2, false);
    int reads = 0;
    Records got;
    ASSERT_EQ(PreviewCalcRaw(got.real.get(), nullptr, L, int64_t(file.size()), Reader(file, &reads)), 1);
    // That is two reads for each of the 200 preview rows, against 1300 rows in the source. The
    // count is exact, so a change in how rows are fetched has to change this number.
    EXPECT_EQ(reads, 400);
    const std::string path = Path("large.rdp");
    WriteRaster(path, img);
    Records whole;
    ASSERT_EQ(PreviewCalc(whole.real.get(), nullptr, whole.ex.get(), RDP_UINT16, path.c_str(), nullptr), 1);
    int worst = 0;
    for (int k = 0; k < kRDPPreviewBytes; ++k)
        worst = std::max(worst, std::abs(int(got.real->data[k]) - int(whole.real->data[k])));
    // Unlike the smaller raster above, which must match exactly, this one may differ from the
    // preview of the internal file by up to 3 grey levels.
    EXPECT_LE(worst, 3);
    // With the rows bottom-up, index 199 * 200 is the top-left pixel, where the ramp starts, and
    // index 199 is the bottom-right one, where it ends.
    EXPECT_LT(got.real->data[199 * 200], got.real->data[199]);  // top-left dark, bottom right bright
}

// Layouts that do not lie inside the source, and sources that fail, give nothing.
TEST_F(RasterPreviewTest, RawLayoutsOutsideTheSourceAreRefused) {
    Image img = Image::Make(RDP_SINT16, 20, 10, Pattern);
    // The file has 8 + 9 * 40 + 19 * 2 + 2 + 5 = 413 bytes. The layout below needs 408 of them,
    // and the other 5 are the spare tail.
    const std::vector<uint8_t> file = RawFile(img, 8, 40, 2, false);
    const int64_t size = int64_t(file.size());
    RawRasterLayout good;
    good.type = RDP_SINT16;
    good.width = 20;
    good.height = 10;
    good.offset = 8;
    good.rowStride = 40;
    good.pixelStride = 2;
    // Works on a copy of the good layout, so a case spells out just the fields it breaks and the
    // cases do not influence one another.
    const auto with = [&](auto change) {
        RawRasterLayout L = good;
        change(L);
        return L;
    };
    const struct {
        const char* name;
        RawRasterLayout layout;
        int64_t size;
        bool failingReads;
    } cases[] = {
        {"past the end", with([](RawRasterLayout& L) { L.offset = 20; }), size, false},
        {"source too short", good, size - 6, false},
        {"negative offset", with([](RawRasterLayout& L) { L.offset = -2; }), size, false},
        {"pixels closer than their size", with([](RawRasterLayout& L) { L.pixelStride = 1; }), size, false},
        {"rows of nothing", with([](RawRasterLayout& L) { L.rowStride = 0; }), size, false},
        {"one column", with([](RawRasterLayout& L) { L.width = 1; }), size, false},
        {"one row", with([](RawRasterLayout& L) { L.height = 1; }), size, false},
        {"type 17", with([](RawRasterLayout& L) { L.type = 17; }), size, false},
        {"overflowing sizes",
         with([](RawRasterLayout& L) {
             // The height times this row stride does not fit 64 bits, so the extent cannot be
             // tested by simply multiplying and comparing.
             L.width = INT32_MAX;
             L.height = INT32_MAX;
             L.rowStride = INT64_MAX / 4;
         }),
         size, false},
        {"offset near the limit", with([](RawRasterLayout& L) { L.offset = INT64_MAX - 4; }), INT64_MAX, false},
        {"reads fail", good, size, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Records r;
        std::memset(r.real->data, 0x11, sizeof r.real->data);
        // The layout of this case fits the source, so the refusal must come from the failed read.
        const RawBytesReader failing = [](int64_t, void*, size_t) { return false; };
        EXPECT_EQ(PreviewCalcRaw(r.real.get(), r.cplx.get(), c.layout, c.size,
                                 c.failingReads ? failing : Reader(file)),
                  0);
        EXPECT_EQ(r.real->data[0], 0x11);
    }
    Records r;
    EXPECT_EQ(PreviewCalcRawFile(r.real.get(), nullptr, good, Path("absent.tif").c_str()), 0);
}

TEST_F(RasterPreviewTest, CancellationPassesThrough) {
    Image img = Image::Make(RDP_UINT16, 300, 300, Pattern);
    Records r;
    // The argument makes the meter cancel early, well before the 200 steps of a full preview.
    TestMeter meter(5);
    try {
        PreviewCalcRDPLayer(r.real.get(), nullptr, r.ex.get(), RDP_UINT16, img.pixels.data(),
                            static_cast<int>(img.Row()), 2, img.W, img.H, &meter);
        ADD_FAILURE() << "no cancellation";
    } catch (CRDPExcept* e) {
        EXPECT_EQ(e->Code(), kRdpCancel);
        e->Delete();
    }
    // The type is still that of a fresh record, so a cancelled call must not mark the record as
    // filled.
    EXPECT_EQ(r.ex->type_data, 0);
}

}  // namespace
