// Rows of a layer as doubles, and the 200 x 200 preview.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "RDPLayer.h"
#include "../../rdpfile/tests/layer_test_support.h"

using layertest::FakeMeter;
using layertest::ThrownCode;

namespace {

// The fraction is dropped first and then only the low bits of the integer are kept. For type 2,
// 130 becomes 130 - 256 = -126; for type 4, 32768.5 becomes 32768 and then -32768; for type 5,
// 4294967303 leaves 7.
TEST(LayerRows, StoresTruncateAndKeepLowBits) {
    struct Case {
        int type;
        double in;
        double out;
    };
    const Case cases[] = {
        {1, 255.9, 255}, {1, 256.0, 0},          {1, -1.0, 255},        {2, 130, -126},
        {3, -1, 65535},  {4, 32768.5, -32768},   {5, -1, 4294967295.0}, {5, 4294967296.0 + 7, 7},
        {6, -7.9, -7},   {7, 0.1, double(0.1f)}, {8, 0.1, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.in);
        CRDPLayer l;
        ASSERT_NE(l.CreateTempLayer(2, 2, c.type), nullptr);
        // The second pixel is 3, which each of the types holds exactly, so it shows that the
        // neighbour of a wrapped value is stored intact.
        const double in[2] = {c.in, 3};
        l.SetLineFromDouble(1, in, 1);
        double out[2] = {};
        l.GetDoubleLine(1, out, 1);
        EXPECT_EQ(out[0], c.out);
        EXPECT_EQ(out[1], 3);
    }
}

// The row lies in memory as 1.25, 7, -2, 8. Writing component 2 after component 1 must step over
// the values already there, and reading picks out one component in the same way.
TEST(LayerRows, ComplexRowsTouchOneComponent) {
    CRDPLayer l;
    void** rows = l.CreateTempLayer(2, 1, 10);
    const double re[2] = {1.25, -2}, im[2] = {7, 8};
    l.SetLineFromDouble(0, re, 1);
    l.SetLineFromDouble(0, im, 2);
    const double* px = static_cast<double*>(rows[0]);
    EXPECT_EQ(px[0], 1.25);
    EXPECT_EQ(px[1], 7);
    EXPECT_EQ(px[2], -2);
    double out[2];
    l.GetDoubleLine(0, out, 2);
    EXPECT_EQ(out[1], 8);
    l.GetDoubleLine(0, out, 1);
    EXPECT_EQ(out[1], -2);
}

TEST(LayerRows, ErrorsBeforeAnyAccess) {
    CRDPLayer l;
    double d[4] = {};
    unsigned char buf[40000];
    // With no layer the code is 3; with a layer of two rows, the row numbers 2 and -1 both give 9.
    EXPECT_EQ(ThrownCode([&] { l.GetDoubleLine(0, d, 1); }), 3);
    EXPECT_EQ(ThrownCode([&] { l.RescaleToPreview(buf); }), 3);
    l.CreateTempLayer(4, 2, 1);
    EXPECT_EQ(ThrownCode([&] { l.GetDoubleLine(2, d, 1); }), 9);
    EXPECT_EQ(ThrownCode([&] { l.SetLineFromDouble(-1, d, 1); }), 9);
}

TEST(LayerRows, PreviewSamplesEveryCellFromColumnZero) {
    CRDPLayer l;
    void** rows = l.CreateTempLayer(400, 400, 1);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            static_cast<uint8_t*>(rows[y])[x] = uint8_t((x / 2 + y) & 0xff);
    std::vector<unsigned char> buf(40000, 0xAB);
    l.RescaleToPreview(buf.data());
    // Here u counts source steps from the top while the preview is stored bottom row first. Cell
    // (c, u) samples pixel (2c, 2u), whose value is c + 2u: for u = 1 and c = 198 that is 200,
    // found in output row 198. None of the expected values equals the 0xAB fill, so an unwritten
    // cell fails.
    for (int u : {0, 1, 199})
        for (int c : {0, 1, 198, 199})
            EXPECT_EQ(buf[(199 - u) * 200 + c], uint8_t((c + 2 * u) & 0xff)) << u << " " << c;
}

TEST(LayerRows, PreviewStretchesSmallLayers) {
    CRDPLayer l;
    void** rows = l.CreateTempLayer(2, 1, 4);
    static_cast<int16_t*>(rows[0])[0] = 10;
    static_cast<int16_t*>(rows[0])[1] = 1000;
    l.SetMin(0);  // a temporary layer has no mean and deviation: upper = 0 + 0
    std::vector<unsigned char> buf(40000);
    l.RescaleToPreview(buf.data());
    // upper 0, gain 255 / 0: both clamp to upper, (0 - 0) * inf is NaN -> 0
    EXPECT_EQ(buf[0], 0);
}

TEST(LayerRows, PreviewOfComplexLayerHasPhasePlaneAndCancels) {
    layertest::TempFolder dir;
    CRDPLayer l;
    void** rows = l.CreateLayer(dir.File("c.rdp").c_str(), 200, 200, 9, 0);
    ASSERT_NE(rows, nullptr);
    for (int y = 0; y < 200; ++y) {
        float* p = static_cast<float*>(rows[y]);
        for (int x = 0; x < 200; ++x) {
            p[2 * x] = 0;
            // With a zero real part the magnitude is x and the phase is pi/2, except at x = 0.
            p[2 * x + 1] = float(x);
        }
    }
    l.SetMin(0);
    l.SetMean(200);
    l.SetStdDev(0);  // upper 200, gain 1.275
    std::vector<unsigned char> buf(80000, 0);
    l.RescaleToPreview(buf.data());
    EXPECT_EQ(buf[199 * 200 + 100], 127);  // 100 * 1.275
    EXPECT_EQ(buf[0 + 199], 253);
    // The second plane starts after 200 * 200 bytes. The phase scales to 63.75 and is truncated to
    // 63.
    EXPECT_EQ(buf[40000 + 5], uint8_t(int(M_PI / 2 * 40.58451048843331)));  // phase pi/2
    EXPECT_EQ(buf[40000 + 0], 0);                                           // x = 0: phase 0

    // Drawing begins with source row 0, which is the last output row, so after a cancel that row
    // is filled and output row 0 still holds the 0xEE fill.
    FakeMeter meter;
    meter.cancelAfter = 3;
    l.SetMeterInfo(&meter);
    std::vector<unsigned char> part(80000, 0xEE);
    EXPECT_EQ(ThrownCode([&] { l.RescaleToPreview(part.data()); }), 11);
    EXPECT_EQ(part[199 * 200 + 100], 127);  // drawn before the cancel
    EXPECT_EQ(part[100], 0xEE);             // never reached
    // The meter is declared after the layer and is destroyed before it, so the layer must let go
    // of it here.
    l.ClearMeterInfo();
}

}  // namespace
