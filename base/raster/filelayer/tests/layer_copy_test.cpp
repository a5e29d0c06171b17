// Pixel row conversion between types and the window copies into CRDPLayer.
#include <cmath>
#include <limits>

#include "LayerCopy.h"
#include "LineDoubleConvert.h"
#include "file_layer_fixture.h"

using namespace flt;

namespace {

// One pixel converted from (type, re, im) to type dst, read back as two doubles.
std::pair<double, double> Convert1(int src, double re, double im, int dst) {
    // Sixteen bytes hold one pixel of the widest type, a complex pair of doubles, so the same
    // buffers serve any src and dst.
    uint8_t in[16] = {}, out[16] = {};
    PutValue(in, src, re, im);
    EXPECT_EQ(ConvertPixelRow(out, dst, in, src, 1), 1);
    double d[2] = {0, 0};
    // The result is read back as doubles so that one comparison serves all types. A complex dst
    // fills both elements of d, while for a real one the imaginary part is reported as 0, which is
    // why the rows with a real dst want 0 in wantIm.
    ConvertLineToDouble(out, 1, dst, d);
    return {d[0], IsComplex(dst) ? d[1] : 0.0};
}

}  // namespace

TEST(LayerCopyConvert, ScalarRulesByExample) {
    // Three rules combine in these rows. Complex to real takes the amplitude, a fraction is cut
    // toward zero, and an integer too wide for dst keeps its low bits. For (200, 200) to RDP_UINT8
    // the amplitude is 282.84, cut to 282, and 282 - 256 gives 26. Likewise -1.5 becomes -1 and
    // then 255, and 70000 to RDP_SINT16 gives 70000 - 65536 = 4464.
    struct Case {
        int src;
        double re, im;
        int dst;
        double wantRe, wantIm;
    } cases[] = {
        {RDP_CFLOAT32, 3, 4, RDP_UINT8, 5, 0},
        {RDP_CUINT8, 200, 200, RDP_UINT8, 26, 0},
        {RDP_CUINT8, 200, 200, RDP_FLOAT32, double(float(std::sqrt(80000.0))), 0},
        {RDP_FLOAT32, -1.5, 0, RDP_UINT8, 255, 0},
        {RDP_FLOAT32, 300.7, 0, RDP_UINT8, 44, 0},
        {RDP_UINT8, 200, 0, RDP_CSINT16, 200, 0},
        {RDP_SINT8, -1, 0, RDP_UINT16, 65535, 0},
        {RDP_UINT16, 300, 0, RDP_UINT8, 44, 0},
        {RDP_FLOAT64, 70000.0, 0, RDP_SINT16, 4464, 0},
        {RDP_FLOAT64, 3.0e9, 0, RDP_UINT32, 3000000000.0, 0},
        {RDP_FLOAT64, -1.0, 0, RDP_UINT32, 4294967295.0, 0},
        {RDP_UINT32, 4294967295.0, 0, RDP_SINT32, -1, 0},
        {RDP_SINT32, -2, 0, RDP_UINT32, 4294967294.0, 0},
        {RDP_UINT32, 3.0e9, 0, RDP_FLOAT64, 3.0e9, 0},
        {RDP_FLOAT64, 0.1, 0, RDP_FLOAT32, double(0.1f), 0},
        {RDP_CSINT16, -3, 4, RDP_CUINT8, 253, 4},
        {RDP_CFLOAT64, 1.25, -7.5, RDP_CSINT32, 1, -7},
        {RDP_CSINT32, -70000, 70000, RDP_CFLOAT32, -70000, 70000},
        // Beyond the intermediate integer: its nearest end, then the low bits.
        {RDP_FLOAT64, 1e300, 0, RDP_SINT32, 2147483647.0, 0},
        {RDP_FLOAT64, -1e300, 0, RDP_SINT32, -2147483648.0, 0},
        {RDP_FLOAT64, std::numeric_limits<double>::quiet_NaN(), 0, RDP_UINT16, 0, 0},
        {RDP_FLOAT32, std::numeric_limits<float>::infinity(), 0, RDP_UINT32, 4294967295.0, 0},
    };
    for (const Case& c : cases) {
        const auto [re, im] = Convert1(c.src, c.re, c.im, c.dst);
        // The comparison is exact, so a wanted value for a float dst has to be rounded to float
        // first, as in double(0.1f).
        EXPECT_EQ(re, c.wantRe) << c.src << " -> " << c.dst << " of " << c.re;
        EXPECT_EQ(im, c.wantIm) << c.src << " -> " << c.dst << " of " << c.re;
    }
}

// Every pair of the 256: a value every type holds (7, or (7, 0)) arrives as 7 (or (7, 0)),
// and the pixels beside it are untouched.
TEST(LayerCopyConvert, EveryPairCarriesASmallValue) {
    for (int s = 1; s <= 16; ++s)
        for (int d = 1; d <= 16; ++d) {
            // Three pixels are converted but out has room for four, which leaves at least one
            // pixel of 0xAB behind the result even for 16-byte types.
            uint8_t in[3 * 16] = {}, out[4 * 16];
            for (int i = 0; i < 3; ++i) PutValue(in + i * GetSize(s), s, 7 + i, 0);
            std::memset(out, 0xAB, sizeof out);
            ASSERT_EQ(ConvertPixelRow(out, d, in, s, 3), 1);
            double v[6] = {};
            ConvertLineToDouble(out, 3, d, v);
            // ConvertLineToDouble yields two doubles per complex pixel and one per real pixel, so
            // pixel i starts at v[i * k], and v needs 6 elements for three complex pixels.
            const int k = IsComplex(d) ? 2 : 1;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(v[i * k], 7 + i) << s << " -> " << d;
                if (k == 2) {
                    EXPECT_EQ(v[i * k + 1], 0) << s << " -> " << d;
                }
            }
            // The first byte after the third pixel must keep its fill; a conversion that writes
            // whole vectors past the count would change it.
            EXPECT_EQ(out[3 * GetSize(d)], 0xAB) << s << " -> " << d;
        }
    // The codes just outside 1 to 16, here 0 as destination and 17 as source, are refused with
    // result 0 and no exception.
    uint8_t buf[16] = {};
    EXPECT_EQ(ConvertPixelRow(buf, 0, buf, 1, 1), 0);
    EXPECT_EQ(ConvertPixelRow(buf, 1, buf, 17, 1), 0);
}

// ---- CRDPLayer window copies -----------------------------------------------------------

TEST(LayerCopyReadData, EqualTypesReproduceTheWindowByteForByte) {
    for (int type = 1; type <= 16; ++type) {
        HandLayer src(9, 7, type, 3);
        // The factor 31 is odd, so the pattern repeats only after 256 bytes and a shifted row or
        // column shows up in the comparison.
        for (size_t i = 0; i < src.data.size(); ++i) src.data[i] = uint8_t(i * 31 + 5);
        const int w = 4, h = 3;
        // CSize holds the distance to the last pixel, not a count: (3, 2) copies 4 by 3 pixels.
        // From (5, 4) that ends at (8, 6), the last pixel of the 9 by 7 source.
        HandLayer dst(w, h, type, 5);
        // Saving a rectangle (left 5, top 4, right 8, bottom 6) as a new layer.
        EXPECT_EQ(RDPLayerReadData(dst.layer, &src.layer, CPoint(5, 4), CPoint(0, 0),
                                   CSize(w - 1, h - 1)),
                  1);
        const int p = GetSize(type);
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(std::memcmp(dst.Pixel(0, y), src.Pixel(5, 4 + y), size_t(w) * p), 0)
                << type << " row " << y;
    }
}

TEST(LayerCopyReadData, WindowsAreCutAtBothLayers) {
    HandLayer src(5, 4, RDP_UINT8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) *src.Pixel(x, y) = uint8_t(10 * y + x);
    // 999 cannot come from an 8-bit source, so wherever it is still found nothing was written.
    HandLayer dst(6, 6, RDP_UINT16);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) PutValue(dst.Pixel(x, y), RDP_UINT16, 999);
    // cx -1: up to this layer's last column and row, or less where the source ends first.
    EXPECT_EQ(RDPLayerReadData(dst.layer, &src.layer, CPoint(1, 1), CPoint(2, 1), CSize(-1, 0)), 1);
    // Target (x, y) takes source (x - 1, y), so (2, 1) gets 10 * 1 + 1 = 11 and (5, 3) gets 34
    // from source (4, 3). Three rows arrive although cy is 0, because cx -1 asks for the full
    // extent in both directions.
    EXPECT_EQ(dst.Get<uint16_t>(2, 1), 11);
    EXPECT_EQ(dst.Get<uint16_t>(5, 1), 14);
    EXPECT_EQ(dst.Get<uint16_t>(5, 3), 34);
    EXPECT_EQ(dst.Get<uint16_t>(2, 4), 999) << "the source has no row 4";
    EXPECT_EQ(dst.Get<uint16_t>(1, 1), 999);
    // Empty after cutting: nothing, result 1.
    EXPECT_EQ(RDPLayerReadData(dst.layer, &src.layer, CPoint(5, 0), CPoint(0, 0), CSize(3, 3)), 1);
    EXPECT_EQ(dst.Get<uint16_t>(0, 0), 999);
}

TEST(LayerCopyReadData, TypesAreConvertedInTheWindow) {
    HandLayer src(2, 1, RDP_CFLOAT32);
    PutValue(src.Pixel(0, 0), RDP_CFLOAT32, 3, 4);
    // As a complex pixel this gives its amplitude 1.5, hence 1, whereas a real -1.5 converted to
    // RDP_UINT8 gives 255.
    PutValue(src.Pixel(1, 0), RDP_CFLOAT32, -1.5, 0);
    HandLayer dst(2, 1, RDP_UINT8);
    EXPECT_EQ(RDPLayerReadData(dst.layer, &src.layer, CPoint(), CPoint(), CSize(1, 0)), 1);
    EXPECT_EQ(dst.Get<uint8_t>(0, 0), 5);
    EXPECT_EQ(dst.Get<uint8_t>(1, 0), 1) << "amplitude 1.5 truncated";
}

TEST(LayerCopyReadData, ErrorsAndProgress) {
    HandLayer src(4, 30, RDP_UINT8), dst(4, 30, RDP_UINT8);
    EXPECT_EQ(ThrownCode([&] {
                  RDPLayerReadData(dst.layer, &src.layer, CPoint(), CPoint(-1, 0), CSize(1, 1));
              }),
              kRdpBadArgument);
    CRDPLayer closed;
    EXPECT_EQ(
        ThrownCode([&] { RDPLayerReadData(dst.layer, &closed, CPoint(), CPoint(), CSize(1, 1)); }),
        kRdpLayerNotOpen);
    EXPECT_EQ(
        ThrownCode([&] { RDPLayerReadData(closed, &src.layer, CPoint(), CPoint(), CSize(1, 1)); }),
        kRdpLayerNotOpen);

    TestMeter meter;
    // These are the caller's own range and position. A completed copy has to put them back, so
    // that it can run inside a longer operation that shares the meter.
    meter.lo = 0, meter.hi = 100, meter.pos = 40;
    dst.layer.m_pMeterInfo = &meter;
    EXPECT_EQ(RDPLayerReadData(dst.layer, &src.layer, CPoint(0, 10), CPoint(0, 0), CSize(3, 9)), 1);
    EXPECT_EQ(meter.lo, 0);
    EXPECT_EQ(meter.hi, 100);
    EXPECT_EQ(meter.pos, 40);
    // The cancelled copy comes after the completed one because it leaves the meter's range
    // changed.
    meter.cancelAt = 4;
    EXPECT_EQ(ThrownCode([&] {
                  RDPLayerReadData(dst.layer, &src.layer, CPoint(0, 10), CPoint(0, 0), CSize(3, 9));
              }),
              kRdpCancel);
    EXPECT_EQ(meter.lo, 10) << "a cancelled copy keeps the range it set";
}

class LayerCopyFileTest : public TempDirTest {};

TEST_F(LayerCopyFileTest, FileLayerWindowsAreConvertedToTheLayerType) {
    // ASSERT_EQ returns from the enclosing function, so the lambda must return void, and a failure
    // in it ends the lambda but not the test.
    auto make = [&](CFileLayer& f, int type, double value) {
        ASSERT_EQ(f.Create(Path("f" + std::to_string(type) + ".rdp").c_str(), 3, 300, type, 0, 0),
                  1);
        auto img = Image(3, 300, type, [&](int x, int y) { return std::pair(value + x + y, 0.0); });
        WriteImage(f, img);
    };
    CFileLayer u16, u8, f32;
    // Row 0 holds 65533, 65534 and 65535, the top of the type, which a signed 16-bit reading would
    // turn negative.
    make(u16, RDP_UINT16, 65533);
    make(u8, RDP_UINT8, 0);
    make(f32, RDP_FLOAT32, 299.5);

    HandLayer floats(4, 4, RDP_FLOAT32);
    EXPECT_EQ(
        RDPLayerReadFileLayerData(floats.layer, &u16, CPoint(0, 0), CPoint(1, 1), CSize(3, 3)), 1);
    EXPECT_EQ(floats.Get<float>(1, 1), 65533.0f);
    EXPECT_EQ(floats.Get<float>(3, 1), 65535.0f);
    EXPECT_EQ(floats.Get<float>(0, 1), 0.0f);
    // Every source type is read, not only 16-bit and float ones.
    EXPECT_EQ(
        RDPLayerReadFileLayerData(floats.layer, &u8, CPoint(0, 100), CPoint(0, 0), CSize(-1, -1)),
        1);
    // Target (2, 2) is file pixel (2, 102), whose value is 0 + 2 + 102.
    EXPECT_EQ(floats.Get<float>(2, 2), 104.0f);
    // The first copy started at row 1, so this pixel was written by neither call.
    EXPECT_EQ(floats.Get<float>(3, 0), 0.0f) << "the source has three columns";
    // A byte layer receives bytes, not 4-byte floats.
    HandLayer bytes(2, 2, RDP_UINT8, 0);
    EXPECT_EQ(RDPLayerReadFileLayerData(bytes.layer, &f32, CPoint(0, 0), CPoint(0, 0), CSize(2, 2)),
              1);
    // 299.5 is cut to 299 and keeps its low byte, 43; pixel (1, 1) goes from 301.5 to 301 and then
    // 45.
    EXPECT_EQ(bytes.Get<uint8_t>(0, 0), uint8_t(299));
    EXPECT_EQ(bytes.Get<uint8_t>(1, 1), uint8_t(301));

    EXPECT_EQ(ThrownCode([&] {
                  RDPLayerReadFileLayerData(bytes.layer, &f32, CPoint(0, -1), CPoint(),
                                            CSize(1, 1));
              }),
              kRdpBadArgument);
    CFileLayer closed;
    EXPECT_EQ(ThrownCode([&] {
                  RDPLayerReadFileLayerData(bytes.layer, &closed, CPoint(), CPoint(), CSize(1, 1));
              }),
              kRdpLayerNotOpen);
}

// With layers of real files on both sides: a file layer into a mapped layer and back.
TEST_F(LayerCopyFileTest, CopiesBetweenMappedAndFileLayers) {
    CFileLayer file;
    ASSERT_EQ(file.Create(Path("src.rdp").c_str(), 40, 30, RDP_UINT16, 0, 0), 1);
    // x * 1000 + y names its pixel, and the largest value, 39029, still fits 16 bits.
    auto img = Image(40, 30, RDP_UINT16,
                     [](int x, int y) { return std::pair(double(x * 1000 + y), 0.0); });
    WriteImage(file, img);

    CRDPLayer mapped;
    ASSERT_NE(mapped.CreateLayer(Path("dst.rdp").c_str(), 16, 8, RDP_FLOAT32, 0), nullptr);
    // From (30, 25) the 40 by 30 file has 10 columns and 5 rows left, fewer than the 16 by 8
    // target, so columns 0 to 9 of rows 0 to 4 are filled.
    EXPECT_EQ(RDPLayerReadFileLayerData(mapped, &file, CPoint(30, 25), CPoint(0, 0), CSize(-1, -1)),
              1);
    float v;
    // Column 9 of row 4 is the last pixel copied, file pixel (39, 29). The offset is in bytes, 4
    // for each float.
    std::memcpy(&v, static_cast<uint8_t*>(mapped.m_ppRows[4]) + 9 * 4, 4);
    EXPECT_EQ(v, 39029.0f);
    std::memcpy(&v, static_cast<uint8_t*>(mapped.m_ppRows[5]) + 0, 4);
    EXPECT_EQ(v, 0.0f) << "the source ends at row 29";

    CFileLayer back;
    ASSERT_EQ(back.Create(Path("back.rdp").c_str(), 16, 8, RDP_SINT32, 1, 0), 1);
    EXPECT_EQ(back.ReadRDPLayerData(&mapped, CPoint(0, 0), CPoint(0, 0), CSize(-1, -1)), 1);
    int32_t i = 0;
    back.ReadValue(&i, 0, 0);
    // 30 * 1000 + 25 survives the way through float unchanged, since float holds integers up to
    // 2^24 exactly.
    EXPECT_EQ(i, 30025);
    mapped.CloseLayer();
}
