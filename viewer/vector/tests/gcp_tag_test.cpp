// Tie-point tag 336 on a small internal raster file, checked byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GCPData.h"
#include "MemoryMapRDP.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "TempDir.h"

namespace {

// Writes tie points into tag 336 of a small raster created for each test, then reads them back
// both as raw bytes and through the loader. The record is a 12-byte head of three 32-bit integers
// (total length, 1, point count) followed by six doubles per point: active, fileX, fileY, coord1,
// coord2, height. Name and colour are not stored, so the loader fills in fixed values. One helper
// writes records with a point count that disagrees with their length, to test what the loader
// refuses.
class GCPTag : public ::testing::Test {
protected:
    void SetUp() override {
        CMemoryMapRDP m;
        ASSERT_EQ(m.bCreateDataOfType(4, 3, 1, 0), 1);
        path = dir.File("r.rdp");
        ASSERT_EQ(m.iWriteRDP(path.c_str()), 0);
        // The application type is shared by the whole process, so the old value is kept for
        // TearDown. Taking the last message afterwards discards any text left by the setup, so the
        // missing-tag test sees its own.
        previousType = g_iSetTypeApp(1);
        TakeLastConsoleMessage();
    }
    void TearDown() override { g_iSetTypeApp(previousType); }

    std::vector<unsigned char> Tag() {
        const int size = GetSizeTag(path.c_str(), 0, kTiePointsTag);
        // A size of zero or less gives an empty vector, which then fails the caller's length check
        // instead of being read.
        std::vector<unsigned char> b(size > 0 ? size : 0);
        if (size > 0) GetTag(path.c_str(), 0, kTiePointsTag, size, b.data());
        return b;
    }
    void PutRaw(int32_t n, const std::vector<double>& values) {
        std::vector<unsigned char> b(12 + values.size() * 8);
        // The length field follows the real data while n is written as given, so a test can store
        // a count that does not match the record.
        const int32_t head[3] = {static_cast<int32_t>(b.size()), 1, n};
        std::memcpy(b.data(), head, 12);
        std::memcpy(b.data() + 12, values.data(), values.size() * 8);
        ASSERT_EQ(SetTag(path.c_str(), 0, kTiePointsTag, static_cast<int>(b.size()), b.data()), 1);
    }

    TempDir dir;
    std::string path;
    int previousType = 0;
};

GCPArray Points(int n) {
    GCPArray a;
    for (int i = 0; i < n; ++i) {
        GCPData p;
        p.name = "p" + std::to_string(i);
        p.active = 1;
        p.fileX = 10 + i;
        p.fileY = -20 - i;
        p.coord1 = 30.5 + i;
        p.coord2 = -40.25 - i;
        p.height = 100.0 * i;
        a.Add(p);
    }
    return a;
}

double At(const std::vector<unsigned char>& b, size_t offset) {
    double v;
    // Copied rather than read through a cast pointer, because the doubles start at byte 12 and are
    // not aligned to 8.
    std::memcpy(&v, b.data() + offset, 8);
    return v;
}

}  // namespace

TEST_F(GCPTag, TwoPointsMakeA108ByteRecord) {
    GCPArray a = Points(2);
    ASSERT_EQ(SaveGCPArrayToTag(path.c_str(), a, 2), 1);
    const auto b = Tag();
    ASSERT_EQ(b.size(), 108u);
    int32_t head[3];
    std::memcpy(head, b.data(), 12);
    EXPECT_EQ(head[0], 108);
    EXPECT_EQ(head[1], 1);
    EXPECT_EQ(head[2], 2);
    EXPECT_EQ(At(b, 12), 1.0);
    // Fields of the second point lie 48 bytes after those of the first: its fileX is at 20 + 48 =
    // 68 and holds 10 + 1 = 11.
    EXPECT_EQ(At(b, 20 + 48), 11.0);
    EXPECT_EQ(At(b, 28 + 48), -21.0);
    EXPECT_EQ(At(b, 36 + 48), 31.5);
    EXPECT_EQ(At(b, 44 + 48), -41.25);
    EXPECT_EQ(At(b, 52 + 48), 100.0);

    GCPArray r;
    int count = 0;
    ASSERT_EQ(LoadGCPArrayFromTag(r, &count, path.c_str()), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(r[1].name, "GTP");
    EXPECT_EQ(r[1].color, 255u);
    EXPECT_EQ(r[1].fileX, 11);
    EXPECT_EQ(r[1].fileY, -21);
    EXPECT_EQ(r[1].coord1, 31.5);
    EXPECT_EQ(r[1].height, 100.0);
}

// A stored tag of another point count is replaced, not overwritten over its old length.
TEST_F(GCPTag, RewritingWithFewerOrMorePointsLeavesExactlyTheNewRecord) {
    const int tagsBefore = GetNumTag(path.c_str(), 0);
    // The counts shrink, grow, drop to none and grow again, for lengths of 156, 60, 252, 12 and
    // 108 bytes. With no points the 12-byte head is still stored and loads successfully with a
    // count of 0.
    for (int n : {3, 1, 5, 0, 2}) {
        GCPArray a = Points(n);
        ASSERT_EQ(SaveGCPArrayToTag(path.c_str(), a, n), 1) << n;
        EXPECT_EQ(GetSizeTag(path.c_str(), 0, kTiePointsTag), 12 + 48 * n) << n;
        GCPArray r;
        int count = -1;
        ASSERT_EQ(LoadGCPArrayFromTag(r, &count, path.c_str()), 1) << n;
        EXPECT_EQ(count, n);
        if (n > 0) {
            EXPECT_EQ(r[n - 1].fileX, 10 + n - 1);
        }
    }
    // The list holds the tags it held before and one tag 336.
    EXPECT_EQ(GetNumTag(path.c_str(), 0), tagsBefore + 1);
}

TEST_F(GCPTag, StoredDoublesTruncateTowardZero) {
    // Converting an out-of-range double or a NaN to int is undefined in C++, so the loader has to
    // handle both itself: 1e300 becomes the largest int and NaN becomes 0. Ordinary values lose
    // their fraction, 12.9 to 12 and -0.5 to 0.
    PutRaw(2, {1, 12.9, -0.5, 1, 2, 3, 0, 1e300, std::nan(""), 0, 0, 0});
    GCPArray r;
    int count = 0;
    ASSERT_EQ(LoadGCPArrayFromTag(r, &count, path.c_str()), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(r[0].fileX, 12);
    EXPECT_EQ(r[0].fileY, 0);
    EXPECT_EQ(r[1].active, 0);
    EXPECT_EQ(r[1].fileX, 2147483647);
    EXPECT_EQ(r[1].fileY, 0);
}

TEST_F(GCPTag, ACountBeyondTheStoredLengthOrNegativeIsRefused) {
    // The record holds two points, 108 bytes. Three would need 156. For 0x7FFFFFFF the length 12 +
    // 48 * n wraps to -36 in 32 bits, so a plain comparison in int would let it pass.
    for (int32_t n : {3, -1, 0x7FFFFFFF}) {
        PutRaw(n, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6});
        GCPArray r;
        int count = -1;
        EXPECT_EQ(LoadGCPArrayFromTag(r, &count, path.c_str()), 0) << n;
        EXPECT_EQ(count, 0);
        EXPECT_EQ(r.GetSize(), 0);
    }
}

TEST_F(GCPTag, AMissingTagIsReportedAndFails) {
    GCPArray r;
    int count = -1;
    EXPECT_EQ(LoadGCPArrayFromTag(r, &count, path.c_str()), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::string(TakeLastConsoleMessage()), "Tag TIE_POINTS_TAG not found!");
}

TEST_F(GCPTag, AFailedWriteIsReported) {
    GCPArray a = Points(2);
    // Three separate causes of failure: a file that does not exist, a file that is not a raster,
    // and a count larger than the array.
    EXPECT_EQ(SaveGCPArrayToTag(dir.File("none.rdp").c_str(), a, 2), 0);
    const std::string text = dir.Write("t.rdp", "not a raster file at all, just some text here");
    EXPECT_EQ(SaveGCPArrayToTag(text.c_str(), a, 2), 0);
    EXPECT_EQ(SaveGCPArrayToTag(path.c_str(), a, 3), 0);  // more than the array holds
}
