// Multilooking of float rasters written by the tests into a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CustomMeterInfo.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "NoncoherentAccumulation.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

class AccumulateTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    // A float raster whose pixel (x, y) is f(x, y).
    template <typename F>
    std::string WriteFloat(const char* name, int w, int h, F f, int type = 7) {
        CMemoryMapRDP m;
        // EXPECT is used here because an ASSERT macro returns without a value and cannot stand in
        // a function that returns a string.
        EXPECT_EQ(m.bCreateDataOfType(w, h, type, 6), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The cast must match the type given to bCreateDataOfType: 7 holds floats, and
                // type 1, the other one used in these tests, is filled as bytes. Values of f must
                // then fit a byte; Ramp on 4 x 4 reaches 33.
                if (type == 7)
                    static_cast<float*>(m.pGetRow(y))[x] = f(x, y);
                else
                    static_cast<uint8_t*>(m.pGetRow(y))[x] = static_cast<uint8_t>(f(x, y));
            }
        const std::string path = Path(name);
        EXPECT_EQ(m.iWriteRDP(path.c_str()), 0);
        return path;
    }

    static std::vector<std::vector<float>> Read(const std::string& path) {
        CMemoryMapRDP m;
        EXPECT_EQ(m.iRDPOpenAndLoad(path.c_str()), 0);
        EXPECT_EQ(m.iGetType(), 7);
        std::vector<std::vector<float>> rows(m.iGetH());
        for (int y = 0; y < m.iGetH(); ++y) {
            const auto* p = static_cast<const float*>(m.pGetRow(y));
            // The pixels are copied because the row pointer belongs to m, which ends with this
            // call.
            rows[y].assign(p, p + m.iGetW());
        }
        return rows;
    }

    // Must stay declared before dir_, whose initialiser calls tmp_.Path(). GoogleTest makes a new
    // fixture object, and so a new tmp_, for each test.
    TempDir tmp_;
    fs::path dir_ = tmp_.Path();
};

// Linear in x and y, so the mean of a block is its mean x plus 10 times its mean y, which is how
// the expected values are worked out.
float Ramp(int x, int y) {
    return static_cast<float>(x + 10 * y);
}

TEST_F(AccumulateTest, BlocksAveragedWithPartialLastBlocks) {
    const std::string in = WriteFloat("in.rdp", 10, 7, Ramp);
    const std::string out = Path("out.rdp");
    ASSERT_EQ(NoncoherentAccumulationR(out.c_str(), in.c_str(), 4, 3, nullptr, 0), 1);
    const auto rows = Read(out);
    // 7 / 3 and 10 / 4 both round up to 3. A short block is divided by the pixels it has: the last
    // one is (68 + 69) / 2 = 68.5, whereas dividing by the full 12 would give about 11.4.
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].size(), 3u);
    // Block (0,0): columns 0..3 of rows 0..2 -> mean x 1.5, mean y 1.
    EXPECT_FLOAT_EQ(rows[0][0], 11.5f);
    // Block (1,2): columns 8, 9 of rows 3..5 -> mean x 8.5, mean y 4.
    EXPECT_FLOAT_EQ(rows[1][2], 48.5f);
    // Block (2,2): the two pixels of row 6, columns 8 and 9.
    EXPECT_FLOAT_EQ(rows[2][2], 68.5f);
    // Block (2,0): row 6 only, columns 0..3.
    EXPECT_FLOAT_EQ(rows[2][0], 61.5f);
}

TEST_F(AccumulateTest, StepOneReproducesTheInput) {
    const auto f = [](int x, int y) {
        return 0.1f * static_cast<float>(x) - 3.7f * static_cast<float>(y * y);
    };
    const std::string in = WriteFloat("in.rdp", 5, 4, f);
    const std::string out = Path("out.rdp");
    ASSERT_EQ(NoncoherentAccumulationR(out.c_str(), in.c_str(), 1, 1, nullptr, 0), 1);
    const auto rows = Read(out);
    ASSERT_EQ(rows.size(), 4u);
    // Compared exactly, not within a tolerance: the mean of a single pixel must give back the same
    // float.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(rows[y][x], f(x, y));
}

TEST_F(AccumulateTest, FourPixelBlock) {
    const std::string in =
        WriteFloat("in.rdp", 2, 2, [](int x, int y) { return 1.0f + x + 2 * y; });
    const std::string out = Path("out.rdp");
    ASSERT_EQ(NoncoherentAccumulationR(out.c_str(), in.c_str(), 2, 2, nullptr, 0), 1);
    // The pixels are 1, 2, 3 and 4, so the mean is 10 / 4.
    EXPECT_FLOAT_EQ(Read(out)[0][0], 2.5f);
}

// A step taller than the 36 rows of a fixed row table is averaged in full.
TEST_F(AccumulateTest, StepAboveThirtySixRows) {
    const std::string in = WriteFloat("in.rdp", 3, 50, Ramp);
    const std::string out = Path("out.rdp");
    ASSERT_EQ(NoncoherentAccumulationR(out.c_str(), in.c_str(), 3, 40, nullptr, 0), 1);
    const auto rows = Read(out);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 1u);
    // Stopping at 36 rows would give a mean y of 17.5 and a result of 176 instead of 196.
    EXPECT_FLOAT_EQ(rows[0][0], 1.0f + 10.0f * 19.5f);  // rows 0..39
    EXPECT_FLOAT_EQ(rows[1][0], 1.0f + 10.0f * 44.5f);  // rows 40..49
}

TEST_F(AccumulateTest, RefusedInputsCreateNothing) {
    const std::string in = WriteFloat("in.rdp", 4, 4, Ramp);
    const std::string bytes = WriteFloat("bytes.rdp", 4, 4, Ramp, 1);
    const std::string out = Path("out.rdp");
    struct Case {
        std::string input;
        int stepX, stepY;
    };
    // In order: a missing file, a raster that is not of type 7, a zero step in x, a zero step in y
    // and a negative step.
    const Case cases[] = {
        {Path("missing.rdp"), 2, 2}, {bytes, 2, 2}, {in, 0, 2}, {in, 2, 0}, {in, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            NoncoherentAccumulationR(out.c_str(), c.input.c_str(), c.stepX, c.stepY, nullptr, 0), 0)
            << c.input << " " << c.stepX << "x" << c.stepY;
        // Checked in each round because the cases share one output path; a file left by one would
        // otherwise be blamed on a later one.
        EXPECT_FALSE(fs::exists(out));
    }
    // Here the input and the steps are valid and only the output folder is missing, so the refusal
    // must come from creating the output.
    EXPECT_EQ(
        NoncoherentAccumulationR(Path("no/such/dir/out.rdp").c_str(), in.c_str(), 2, 2, nullptr, 0),
        0);
}

TEST_F(AccumulateTest, CopyTagsCarriesCopyableTagsOnly) {
    const std::string in = WriteFloat("in.rdp", 4, 4, Ramp);
    // The two tags differ in their second word, 1 in the one expected to be carried over and 0 in
    // the one left behind. The third word is a payload that shows the content arrived intact.
    const int32_t copyable[3] = {12, 1, 42};
    const int32_t private_[3] = {12, 0, 7};
    ASSERT_EQ(SetTag(in.c_str(), 500, sizeof copyable, copyable), 1);
    ASSERT_EQ(SetTag(in.c_str(), 501, sizeof private_, private_), 1);
    const std::string plain = Path("plain.rdp");
    const std::string tagged = Path("tagged.rdp");
    // The two runs differ only in the last argument, which turns tag copying on. The plain output
    // shows that tag 500 does not get through without it.
    ASSERT_EQ(NoncoherentAccumulationR(plain.c_str(), in.c_str(), 2, 2, nullptr, 0), 1);
    ASSERT_EQ(NoncoherentAccumulationR(tagged.c_str(), in.c_str(), 2, 2, nullptr, 1), 1);
    int32_t buffer[3] = {};
    EXPECT_EQ(GetTag(plain.c_str(), 500, sizeof buffer, buffer), 0);
    ASSERT_NE(GetTag(tagged.c_str(), 500, sizeof buffer, buffer), 0);
    EXPECT_EQ(buffer[2], 42);
    EXPECT_EQ(GetTag(tagged.c_str(), 501, sizeof buffer, buffer), 0);
    // Statistics of the output come from the file layer itself.
    StatsTag stats;
    ASSERT_NE(GetTag(plain.c_str(), 2, sizeof stats, &stats), 0);
    // The smallest mean is block (0,0), 0.5 + 10 * 0.5 = 5.5; the largest is block (1,1), 2.5 + 10
    // * 2.5 = 27.5.
    EXPECT_FLOAT_EQ(static_cast<float>(stats.min), 5.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(stats.max), 27.5f);
}

TEST_F(AccumulateTest, ProgressReportsTextsAndRange) {
    const std::string in = WriteFloat("in.rdp", 6, 9, Ramp);
    const std::string out = Path("out.rdp");
    CCustomMeterInfo meter;
    ASSERT_EQ(NoncoherentAccumulationR(out.c_str(), in.c_str(), 2, 3, &meter, 0), 1);
    // Starting from -1, which neither expectation accepts, makes the test fail if GetRange writes
    // nothing.
    int lower = -1, upper = -1;
    meter.GetRange(&lower, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 3);
    EXPECT_EQ(std::string(GetResourceString(706)), "Multilooking");
    EXPECT_EQ(std::string(GetResourceString(707)), "Statistics counting");
}

TEST_F(AccumulateTest, CancellationLeavesNoOutputFile) {
    const std::string in = WriteFloat("in.rdp", 6, 9, Ramp);
    const std::string out = Path("out.rdp");
    CCustomMeterInfo meter;
    // Set before the call, so the cancellation does not depend on timing.
    meter.Stop(1);
    bool cancelled = false;
    try {
        NoncoherentAccumulationR(out.c_str(), in.c_str(), 2, 3, &meter, 0);
    } catch (CException* e) {
        // The cast gives null for another kind of exception, which leaves cancelled false, as does
        // a call that throws nothing. r points to the same object as e, so it must be read before
        // Delete.
        auto* r = dynamic_cast<CRDPExcept*>(e);
        cancelled = r && r->IsCancel();
        e->Delete();
    }
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(fs::exists(out));
    // The input is untouched and can be processed afterwards.
    meter.Stop(0);
    // The same meter is used again, which shows that Stop(0) clears the request.
    EXPECT_EQ(NoncoherentAccumulationR(out.c_str(), in.c_str(), 2, 3, &meter, 0), 1);
}

}  // namespace
