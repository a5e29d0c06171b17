// The land/sea mask conversion on small masks written by the tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "EnvisatHeader.h"
#include "FileLayer.h"
#include "LsmConvert.h"
#include "LsmExpand.h"
#include "RDPFormat.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "asar_fixture.h"
#include "lsm_fixture.h"

using namespace envisat;

namespace {

std::vector<uint8_t> Rows(const std::string& rdp, int w, int h) {
    CFileLayer l;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    if (!l.Open(rdp.c_str(), 1, 0, 1)) return {};
    for (int y = 0; y < h; ++y) l.ReadRow(out.data() + size_t(y) * w, 0, y, w);
    l.Close();
    return out;
}

class LsmConvert : public ::testing::Test {
protected:
    std::string Write(const lsm_fixture::Mask& m) {
        return n1::Write(dir.File("AUX_LSM_AXVIEC"), m.Build());
    }
    std::string Out() { return dir.File("mask.rdp"); }
    TempDir dir;
    asar_fixture::Messages messages;
};

TEST_F(LsmConvert, WholeGridExpandsNorthUp) {
    const std::string in = Write(lsm_fixture::Standard());
    RecordingMeter meter;
    ASSERT_EQ(AuxLsmToRdp(Out().c_str(), in.c_str(), nullptr, &meter), 1);
    const int W = 400, H = 300;
    const auto px = Rows(Out(), W, H);
    ASSERT_EQ(px.size(), size_t(W) * H);
    const auto at = [&](int x, int y) { return px[size_t(y) * W + x]; };
    // Output rows count from the north: file row 2 is output rows 0..99.
    // The -2 cell of the south-west degree: the 100 x 100 block at the bottom left is 1.
    for (int y = 200; y < 300; y += 11)
        for (int x = 0; x < 100; x += 7) EXPECT_EQ(at(x, y), 1) << x << "," << y;
    EXPECT_EQ(at(100, 250), 0);
    // Block 1 of the northern degree of column 1 (x 100..199, y 0..99); its rows run south to
    // north too: block row r is output rows 90 - 10 r .. 99 - 10 r.
    // Its first cell (-2): block row 0, column 0 -> output x 100..109, y 90..99, all 1.
    for (int y = 90; y < 100; ++y)
        for (int x = 100; x < 110; ++x) EXPECT_EQ(at(x, y), 1);
    // Cell (row 3, column 4) uses bit record 1: sub-row s is output y 69 - s, sub-column k
    // is x 140 + k; bit 0 (s 0, k 0) and bit 99 (s 9, k 9) are set, the rest clear.
    int ones = 0;
    for (int y = 60; y < 70; ++y)
        for (int x = 140; x < 150; ++x) ones += at(x, y);
    EXPECT_EQ(ones, 2);
    EXPECT_EQ(at(140, 69), 1);
    EXPECT_EQ(at(149, 60), 1);
    // Everything else of that degree is -1.
    EXPECT_EQ(at(150, 65), 0);
    EXPECT_EQ(at(199, 0), 0);
    // Tags: geographic, corners of the whole grid and its own size.
    const auto t302 = n1::Tag(Out(), 302), t303 = n1::Tag(Out(), 303);
    const double corners[8] = {90, -180, 90, -176, 87, -180, 87, -176};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(n1::At<double>(t302, 8 + 8 * i), corners[i]) << i;
    EXPECT_EQ(n1::At<int32_t>(t303, 8), 400);
    EXPECT_EQ(n1::At<int32_t>(t303, 12), 300);
    EXPECT_EQ(n1::At<int32_t>(t303, 16), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(n1::Tag(Out(), 1000).data() + 8), "Geographic");
    EXPECT_EQ(meter.upper, 300);
}

TEST_F(LsmConvert, AWindowAndItsGeoreference) {
    const std::string in = Write(lsm_fixture::Standard());
    // Columns 1..2 of the two northern rows.
    const CreateViewStruct v = asar_fixture::View(1, 0, 2, 2);
    ASSERT_EQ(AuxLsmToRdp(Out().c_str(), in.c_str(), &v, nullptr), 1);
    const auto px = Rows(Out(), 200, 200);
    ASSERT_EQ(px.size(), 200u * 200);
    EXPECT_EQ(px[size_t(99) * 200 + 0], 1);  // block 1's first cell, now at the left edge
    EXPECT_EQ(px[size_t(69) * 200 + 40], 1);
    const auto t302 = n1::Tag(Out(), 302), t303 = n1::Tag(Out(), 303);
    const double corners[8] = {90, -179, 90, -177, 88, -179, 88, -177};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(n1::At<double>(t302, 8 + 8 * i), corners[i]) << i;
    EXPECT_EQ(n1::At<int32_t>(t303, 8), 200);
    EXPECT_EQ(n1::At<int32_t>(t303, 12), 200);
}

TEST_F(LsmConvert, DamagedMasksAreRefusedAndLeaveNoFile) {
    struct Case {
        const char* what;
        lsm_fixture::Mask mask;
        const char* message;
    };
    std::vector<Case> cases;
    auto m = lsm_fixture::Standard();
    m.dropTenth = true;
    cases.push_back({"no 0.1-degree set", m, "The land/sea mask lacks one of its three data sets"});
    m = lsm_fixture::Standard();
    m.dropBits = true;
    cases.push_back({"no 0.01-degree set", m, "The land/sea mask lacks one of its three data sets"});
    m = lsm_fixture::Standard();
    m.grid[5] = 0;
    cases.push_back({"cell 0", m, "The land/sea mask holds a cell that names no record of the next level"});
    m = lsm_fixture::Standard();
    m.grid[5] = 2;
    cases.push_back({"block past the set", m, "The land/sea mask holds a cell that names no record of the next level"});
    m = lsm_fixture::Standard();
    m.tenth[0][50] = 7;
    cases.push_back({"bit record past the set", m, "The land/sea mask holds a cell that names no record of the next level"});
    m = lsm_fixture::Standard();
    m.tenth[0][50] = -3;
    cases.push_back({"cell below -2", m, "The land/sea mask holds a cell that names no record of the next level"});
    for (const Case& c : cases) {
        const std::string in = Write(c.mask);
        EXPECT_EQ(AuxLsmToRdp(Out().c_str(), in.c_str(), nullptr, nullptr), 0) << c.what;
        EXPECT_EQ(messages.Last(), c.message) << c.what;
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"AUX_LSM_AXVIEC"}) << c.what;
    }
    // A window outside the grid and a grid that runs past the file.
    const std::string in = Write(lsm_fixture::Standard());
    const CreateViewStruct v = asar_fixture::View(3, 0, 2, 1);
    EXPECT_EQ(AuxLsmToRdp(Out().c_str(), in.c_str(), &v, nullptr), 0);
    EXPECT_EQ(messages.Last(), "The window lies outside the image");
    n1::Bytes cut = lsm_fixture::Standard().Build();
    cut.resize(cut.size() - 1);
    EXPECT_EQ(AuxLsmToRdp(Out().c_str(), n1::Write(dir.File("cut"), cut).c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(messages.Last(), "The file is damaged or cut short: its data lie outside the file");
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(LsmConvert, ACancelledProgressRemovesTheOutput) {
    const std::string in = Write(lsm_fixture::Standard());
    RecordingMeter meter;
    meter.cancelAfter = 5;
    EXPECT_EQ(AuxLsmToRdp(Out().c_str(), in.c_str(), nullptr, &meter), 0);
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST(LsmExpand, CountsOfTheHeaderAreBoundByTheSource) {
    // A grid that claims a huge record count and size: refused before any allocation.
    lsm_fixture::Mask m = lsm_fixture::Standard();
    n1::Bytes bytes = m.Build();
    RDPMemorySource src(bytes);
    asaHeader mph, sph;
    ASSERT_TRUE(ReadN1Headers(src, mph, sph));
    LsmExpander e;
    ASSERT_EQ(e.Open(src, sph, {}), LsmStatus::kOk);
    EXPECT_EQ(e.OutputWidth(), 400);
    std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find("NUM_DSR=+0000000003");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 19, "NUM_DSR=+2000000000");
    n1::Bytes big(text.begin(), text.end());
    RDPMemorySource bigSrc(big);
    ASSERT_TRUE(ReadN1Headers(bigSrc, mph, sph));
    EXPECT_EQ(e.Open(bigSrc, sph, {}), LsmStatus::kDamaged);
}

}  // namespace
