// Reduced copies: pixels against a separable reference, tags and the scaled transform, and
// failures that leave no output file.
#include <gtest/gtest.h>

#include <cmath>

#include "ReducedCopy.h"
#include "RDPTags.h"
#include "reduced_copy_fixture.h"

namespace {

using namespace rct;

#pragma pack(push, 1)
// Runs the reduction through its file and memory entry points on small synthetic rasters, then
// checks pixels, tags, step counts and what remains after a failure. Expected pixels come from the
// fixture's weighted sum over the stored source values. The packed records are written byte for
// byte as tags; a length and a copy flag lead each one, and a flag of 0 keeps a tag out of the
// copy. A table of variants drives the main file test and the failure test, so a row added there
// is run through both.
struct Transform {
    int32_t length = 56, copy_flag = 1;
    double a[6] = {1, 0, 0, 1, 0, 0};
};
struct Note {  // a tag of the product: id 1000, copy flag as given
    // The length has to equal the packed size, four fields of 4 bytes; a field added here needs a
    // new length as well.
    int32_t length = 16, copy_flag = 1;
    int32_t a = 7, b = 9;
};
#pragma pack(pop)

// Copies the object representation, so T has to be trivially copyable and packed; padding would
// otherwise put indeterminate bytes into the tag.
template <class T>
std::vector<uint8_t> Bytes(const T& t) {
    const auto* p = reinterpret_cast<const uint8_t*>(&t);
    return {p, p + sizeof t};
}

// The value is linear along a row and quadratic down a column, so swapped axes show up: pixel (2,
// 3) is 6 + 4.5 = 10.5, while (3, 2) is 9 + 2 = 11.
Image Ramp(int type, int W, int H) {
    return Image::Make(type, W, H, [](int x, int y) {
        return std::pair<double, double>(x * 3.0 + y * y * 0.5, 0);
    });
}

// The size assertions return from this helper alone, before the loops could index past the pixels
// of an output with other dimensions; the calling test carries on.
void ExpectMatchesReference(Image& src, Image& out, int n, int m, double tolerance) {
    ASSERT_EQ(out.W, n);
    ASSERT_EQ(out.H, m);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(Get(out.At(i, j), out.type), Reference(src, n, m, i, j), tolerance)
                << i << "," << j;
}

using FileVariant = std::function<int(const char*, const char*, int, int, CMeterInfoBase*)>;
struct Variant {
    const char* name;
    FileVariant run;
    // True where the output is expected to hold the flagged tags and the scaled transform.
    bool copiesTags;
};
// The lambdas bring calls with and without a sixth argument to one signature. Where that argument
// is given, 1 goes with copied tags and 0 with none.
const Variant kVariants[] = {
    {"Degrade", [](auto d, auto s, int w, int h, auto m) { return Degrade(d, s, w, h, m); }, true},
    {"DegradeNoCopyTags",
     [](auto d, auto s, int w, int h, auto m) { return DegradeNoCopyTags(d, s, w, h, m); }, false},
    {"DegradeInMemoryTags",
     [](auto d, auto s, int w, int h, auto m) { return Degrade(d, s, w, h, m, 1); }, true},
    {"DegradeInMemoryNoTags",
     [](auto d, auto s, int w, int h, auto m) { return Degrade(d, s, w, h, m, 0); }, false},
};

class ReducedCopyTest : public TempDirTest {};

TEST_F(ReducedCopyTest, FileVariantsResampleAndCarryTagsAndScaledTransform) {
    Transform t;
    const double a[6] = {2, 0.5, 0.25, 3, 100, 200};
    std::copy(a, a + 6, t.a);
    // The two records differ in the copy flag alone, so the absence of tag 1001 from the output is
    // down to the flag and not to the contents.
    Note keep, drop;
    drop.copy_flag = 0;
    for (const auto& v : kVariants) {
        SCOPED_TRACE(v.name);
        Image src = Ramp(RDP_FLOAT32, 10, 8);
        const std::string in = Path("in.rdp"), out = Path(std::string(v.name) + ".rdp");
        WriteRaster(in, src, {{308, Bytes(t)}, {1000, Bytes(keep)}, {1001, Bytes(drop)}});
        TestMeter meter;
        ASSERT_EQ(v.run(out.c_str(), in.c_str(), 4, 3, &meter), 1);
        EXPECT_EQ(meter.text, "Interpolation");
        // Each of the 3 output rows accounts for a step; the bound is open above, so further steps
        // while the file is finished do not fail the test.
        EXPECT_GE(meter.steps, 3);
        Image got = ReadRaster(out);
        ASSERT_EQ(got.type, RDP_FLOAT32);
        ExpectMatchesReference(src, got, 4, 3, 1e-3);
        // The copy carries its own statistics and previews.
        EXPECT_EQ(GetSizeTag(out.c_str(), kRDPTagStats), 1064);
        EXPECT_EQ(GetSizeTag(out.c_str(), kRDPTagPreview), 40004);
        EXPECT_GT(GetSizeTag(out.c_str(), kRDPTagPreviewEx), 0);
        // Checked before the branch below, because a tag with flag 0 is left out whether or not
        // the variant copies tags.
        EXPECT_EQ(GetSizeTag(out.c_str(), 1001), 0);
        Transform scaled;
        if (!v.copiesTags) {
            EXPECT_EQ(GetSizeTag(out.c_str(), 1000), 0);
            EXPECT_EQ(GetSizeTag(out.c_str(), 308), 0);
            continue;
        }
        Note note{};
        ASSERT_EQ(GetTag(out.c_str(), 1000, sizeof note, &note), 1);
        EXPECT_EQ(note.b, 9);
        ASSERT_EQ(GetTag(out.c_str(), 308, sizeof scaled, &scaled), 1);
        // Going from 10 x 8 to 4 x 3 gives 4/10 and 3/8. Coefficients 0, 1 and 4 take the column
        // factor, and 2, 3 and 5 the row factor: the 3 becomes 1.125 and the offset 100 becomes
        // 40.
        const double sx = 0.4, sy = 0.375;
        const double want[6] = {2 * sx, 0.5 * sx, 0.25 * sy, 3 * sy, 100 * sx, 200 * sy};
        for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(scaled.a[k], want[k]) << k;
        EXPECT_EQ(scaled.copy_flag, 1);
    }
}

TEST_F(ReducedCopyTest, MissingTransformBecomesScaledIdentity) {
    Image src = Ramp(RDP_UINT16, 8, 8);
    const std::string in = Path("in.rdp"), out = Path("out.rdp");
    WriteRaster(in, src);
    TestMeter meter;
    ASSERT_EQ(Degrade(out.c_str(), in.c_str(), 2, 4, &meter), 1);
    Transform t;
    ASSERT_EQ(GetTag(out.c_str(), 308, sizeof t, &t), 1);
    // The source has no tag 308, so scaling starts from the identity: 2/8 for the columns, 4/8 for
    // the rows, and zero offsets.
    const double want[6] = {0.25, 0, 0, 0.5, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(t.a[k], want[k]) << k;
}

TEST_F(ReducedCopyTest, EnlargedCopyInterpolates) {
    Image src = Ramp(RDP_FLOAT64, 3, 3);
    const std::string in = Path("in.rdp"), out = Path("out.rdp");
    WriteRaster(in, src);
    TestMeter meter;
    // The steps are 2/7 and 2/5 of a source pixel, so both axes interpolate. Output column 0 lies
    // at 0.5 * 2/7 = 0.14, not on source pixel 0.
    ASSERT_EQ(DegradeNoCopyTags(out.c_str(), in.c_str(), 7, 5, &meter), 1);
    Image got = ReadRaster(out);
    ExpectMatchesReference(src, got, 7, 5, 1e-9);
}

TEST_F(ReducedCopyTest, FailuresLeaveNoOutputFile) {
    // A source one pixel wide or high is refused even though the requested sizes, 1 x 1 and 3 x 1,
    // do not exceed it.
    Image thin = Ramp(RDP_UINT8, 1, 6);
    Image flat = Ramp(RDP_UINT8, 6, 1);
    Image good = Ramp(RDP_FLOAT32, 12, 12);
    WriteRaster(Path("thin.rdp"), thin);
    WriteRaster(Path("flat.rdp"), flat);
    WriteRaster(Path("good.rdp"), good);
    WriteFile(Path("junk.rdp"), std::vector<uint8_t>(100, 0x41));
    struct Case {
        const char* source;
        int width, height, cancelAt;
    } cases[] = {
        {"thin.rdp", 1, 1, 0},    {"flat.rdp", 3, 1, 0},
        {"missing.rdp", 2, 2, 0}, {"junk.rdp", 2, 2, 0},
        {"good.rdp", 0, 2, 0},    {"good.rdp", 4, 4, 3},  // cancelled while rows are written
    };
    for (const auto& v : kVariants)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(v.name) + " " + c.source + " cancel " +
                         std::to_string(c.cancelAt));
            // The name is shared by all cases, so a file left by one of them would also fail the
            // cases after it.
            const std::string out = Path("out.rdp");
            TestMeter meter(c.cancelAt);
            EXPECT_EQ(v.run(out.c_str(), Path(c.source).c_str(), c.width, c.height, &meter), 0);
            EXPECT_FALSE(fs::exists(out));
            // The meter sets this flag in DeleteOnClose alone, so it shows that the cancelled copy
            // made that call before returning 0.
            if (c.cancelAt) {
                EXPECT_TRUE(meter.deleteOnClose);
            }
        }
}

TEST_F(ReducedCopyTest, ComplexDoubleIntoComplexFloatBufferBothPasses) {
    // 40 x 3 -> 5 x 6: columns averaged, rows interpolated; 40 x 40 -> 5 x 5: both averaged.
    for (int H : {3, 40}) {
        SCOPED_TRACE(H);
        Image src = Image::Make(RDP_CFLOAT64, 40, H, [](int x, int y) {
            return std::pair<double, double>(1.0 + x, 0.5 * y);
        });
        const std::string in = Path("c.rdp");
        WriteRaster(in, src);
        // A complex float pixel takes 8 bytes, so rows of 40 bytes follow each other without gaps.
        // The 16 extra bytes of 0xCD behind them reveal a write past the last row.
        const int n = 5, m = H == 3 ? 6 : 5, rowStep = n * 8;
        std::vector<uint8_t> buf(size_t(rowStep) * m + 16, 0xCD);
        TestMeter meter;
        ASSERT_EQ(DegradeToMemory(buf.data(), rowStep, RDP_CFLOAT32, in.c_str(), n, m, &meter), 1);
        EXPECT_EQ(meter.steps, m);
        for (size_t k = size_t(rowStep) * m; k < buf.size(); ++k) ASSERT_EQ(buf[k], 0xCD) << k;
        // The same reduction in the source's own type, narrowed, is what the buffer holds.
        std::vector<uint8_t> wide(size_t(n) * 16 * m);
        ASSERT_EQ(DegradeToMemoryRDPLayer(wide.data(), n * 16, RDP_CFLOAT64, src.pixels.data(),
                                          static_cast<int>(src.Row()), 0, 40, H, n, m, nullptr),
                  1);
        for (int k = 0; k < n * m * 2; ++k) {
            double d;
            float f;
            std::memcpy(&d, wide.data() + k * 8, 8);
            std::memcpy(&f, buf.data() + k * 4, 4);
            EXPECT_EQ(f, static_cast<float>(d)) << k;
            // No component should be zero: even the first interpolated row lies at 0.5 * 2/6 =
            // 0.17, where the imaginary part is already positive.
            EXPECT_TRUE(std::isfinite(f) && f != 0) << k;
        }
    }
}

TEST_F(ReducedCopyTest, MemoryRowsVariantIgnoresSixthArgumentAndMatchesReference) {
    Image src = Ramp(RDP_SINT32, 9, 7);
    const int n = 3, m = 2;
    std::vector<uint8_t> a(n * 4 * m), b(n * 4 * m);
    ASSERT_EQ(DegradeToMemoryRDPLayer(a.data(), n * 4, RDP_SINT32, src.pixels.data(),
                                      static_cast<int>(src.Row()), 0, 9, 7, n, m, nullptr),
              1);
    ASSERT_EQ(DegradeToMemoryRDPLayer(b.data(), n * 4, RDP_SINT32, src.pixels.data(),
                                      static_cast<int>(src.Row()), 12345, 9, 7, n, m, nullptr),
              1);
    EXPECT_EQ(a, b);
    // The reference reads the stored integers, so whatever Put did to the fractions is already in
    // it. The result drops its fraction toward zero, which allows an exact comparison.
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(Get(a.data() + (j * n + i) * 4, RDP_SINT32),
                      std::trunc(Reference(src, n, m, i, j)));
}

TEST_F(ReducedCopyTest, BufferVariantsRefuseBadArgumentsAndReplaceCancellation) {
    Image src = Ramp(RDP_UINT8, 8, 8);
    const std::string in = Path("in.rdp");
    WriteRaster(in, src);
    std::vector<uint8_t> buf(64, 0x5A);
    // Row step shorter than a row, a type of the other complexity, a source too small.
    EXPECT_EQ(DegradeToMemory(buf.data(), 3, RDP_UINT8, in.c_str(), 4, 4, nullptr), 0);
    EXPECT_EQ(DegradeToMemory(buf.data(), 16, RDP_CUINT8, in.c_str(), 4, 4, nullptr), 0);
    EXPECT_EQ(DegradeToMemory(buf.data(), 4, RDP_UINT8, Path("missing.rdp").c_str(), 4, 4, nullptr),
              0);
    // A source one pixel wide, then a source row step of 4 bytes for 8 pixels, then a type code
    // that is refused.
    EXPECT_EQ(DegradeToMemoryRDPLayer(buf.data(), 4, RDP_UINT8, src.pixels.data(), 8, 0, 1, 8, 4, 4,
                                      nullptr),
              0);
    EXPECT_EQ(DegradeToMemoryRDPLayer(buf.data(), 4, RDP_UINT8, src.pixels.data(), 4, 0, 8, 8, 4, 4,
                                      nullptr),
              0);
    EXPECT_EQ(
        DegradeToMemoryRDPLayer(buf.data(), 4, 17, src.pixels.data(), 8, 0, 8, 8, 4, 4, nullptr),
        0);
    // The refusals have to come before the first write, so the buffer still holds its fill.
    EXPECT_EQ(buf, std::vector<uint8_t>(64, 0x5A));

    for (int variant = 0; variant < 2; ++variant) {
        // The second step throws, when part of the buffer may already be written; its contents are
        // not checked after this.
        TestMeter meter(2);
        try {
            if (variant)
                DegradeToMemoryRDPLayer(buf.data(), 4, RDP_UINT8, src.pixels.data(), 8, 0, 8, 8, 4,
                                        4, &meter);
            else
                DegradeToMemory(buf.data(), 4, RDP_UINT8, in.c_str(), 4, 4, &meter);
            ADD_FAILURE() << "no cancellation";
        } catch (CRDPExcept* e) {
            // The file variants turn a cancellation into a return of 0, while here it reaches the
            // caller, who has to release the thrown object with Delete.
            EXPECT_EQ(e->Code(), kRdpCancel);
            e->Delete();
        }
    }
}

}  // namespace
