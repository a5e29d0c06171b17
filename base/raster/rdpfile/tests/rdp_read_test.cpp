/*
 * Builds small raster files in a temporary folder from a FileShape and checks how two independent
 * readers treat them: RDPReader, which reads rows and tags from the open file on request, and
 * CMemoryMapRDP, which loads the raster and keeps its tags in numbered sets. Well-formed files are
 * run through every combination of version, entry width and pixel header. Other tests patch bytes
 * of a built file at computed offsets and expect a specific return code. The expected pixels come
 * from the fixture's Pixel function, addressed by row and byte within the row.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "MemoryMapRDP.h"
#include "RDPRead.h"
#include "RDPTagFunctions.h"
#include "rdp_fixture.h"

using namespace rdpfix;

namespace {

// version, entry width, pixel tag with header
using Form = std::tuple<int, int, bool>;

// Runs each of its tests once per Form, with a fresh folder every time. Both tests start from the
// same MakeShape, so the two readers are judged on equal files.
class EveryForm : public ::testing::TestWithParam<Form> {
protected:
    FileShape MakeShape() const {
        FileShape s;
        s.version = std::get<0>(GetParam());
        s.entryWidth = std::get<1>(GetParam());
        // Power 5 means rows aligned to 2^5 = 32 bytes, and -1 leaves the pixel header out. Five
        // 8-byte pixels make a row of 40 bytes, which is thus stored as 64 or as 40.
        s.alignPower = std::get<2>(GetParam()) ? 5 : -1;
        s.width = 5;
        s.height = 4;
        s.type = 9;
        // The second argument of Record sets the mark that tag copying looks for: 300 lacks it and
        // 301 has it, so the filtered and unfiltered counts differ.
        s.after = {{300, Record(40, 0)}, {301, Record(48, 1, 0x33)}};
        return s;
    }
    TempDir dir;
};

TEST_P(EveryForm, ReaderOpensAndReadsRows) {
    const FileShape s = MakeShape();
    const std::string path = dir.File("a.rdp");
    Write(path, Build(s));
    RDPReader r;
    ASSERT_EQ(r.iOpen(path.c_str()), 0);
    EXPECT_EQ(r.i64GetW(), 5);
    EXPECT_EQ(r.i64GetH(), 4);
    EXPECT_EQ(r.iGetType(), 9);
    EXPECT_EQ(r.iGetAlign(), s.alignPower > 0 ? 32 : 1);
    EXPECT_EQ(r.i64GetStride(), s.alignPower > 0 ? 64 : 40);
    std::map<int32_t, int64_t> map;
    // The sign tells the entry width: 1 for 64-bit entries, -1 for 32-bit ones.
    EXPECT_EQ(r.iCheckUse32or64bitsListTag(map), s.entryWidth == kRDPEntry64 ? 1 : -1);
    uint8_t px[16];
    // Two pixels of row 3 starting at pixel 2, so the first byte read is 2 * 8 = 16 within the
    // row.
    ASSERT_EQ(r.iReadRowEl(3, 2, 2, px), 0);
    for (int b = 0; b < 16; ++b) EXPECT_EQ(px[b], Pixel(3, 16 + b)) << b;

    std::vector<TagMemInfo> tags;
    // The last argument 1 keeps only tags marked for copying, which drops 300. The pixel tag is
    // not listed either way.
    EXPECT_EQ(r.iGetTags(tags, 0, 2147483647, 1), 3);  // 0, 2, 301
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[2].id, 301);
    EXPECT_EQ(static_cast<uint8_t*>(tags[2].data)[8], 0x33);
    for (const TagMemInfo& t : tags) EXPECT_NE(t.id, kRDPTagData);
}

TEST_P(EveryForm, LoaderMapsRowsAndTags) {
    const FileShape s = MakeShape();
    const std::string path = dir.File("b.rdp");
    Write(path, Build(s));
    CMemoryMapRDP m;
    ASSERT_EQ(m.iRDPOpenAndLoad(path.c_str(), 4096, nullptr), 0);
    EXPECT_EQ(m.iGetType(), 9);
    EXPECT_EQ(m.iGetBytesPerPixel(), 8);
    EXPECT_EQ(m.i64GetW(), 5);
    EXPECT_EQ(m.i64GetH(), 4);
    EXPECT_EQ(m.m_iListKind, s.entryWidth == kRDPEntry64 ? 1 : -1);
    ASSERT_NE(m.pGetOutPointer(3), nullptr);
    // Compares the 40 pixel bytes of a row and leaves out any padding.
    for (int64_t r = 0; r < 4; ++r)
        for (int64_t b = 0; b < 40; ++b)
            ASSERT_EQ(static_cast<uint8_t*>(m.pGetRow(r))[b], Pixel(r, b)) << r << " " << b;
    EXPECT_EQ(m.GetTagData(0, kRDPTagData, 4), nullptr);  // never seen as a tag
    EXPECT_NE(m.GetTagData(0, 301, 48), nullptr);
    std::vector<TagMemInfo> tags;
    EXPECT_EQ(m.iGetTags(tags, 0, 0, 2147483647, 0), 4);  // 0, 2, 300, 301

    // Repeats the loader's checksum by hand: XOR of every third byte, starting anew at each row
    // and running over the padding too. A 64-byte stride gives 22 bytes a row, a 40-byte stride
    // 14.
    unsigned char expected = 0;
    for (int64_t r = 0; r < 4; ++r)
        for (int64_t b = 0; b < m.i64GetStride(); b += 3)
            expected ^= static_cast<uint8_t*>(m.pGetRow(r))[b];
    EXPECT_EQ(m.bFileLoadingIntoMemory(3, "b.rdp", nullptr), expected);
}

// 3 versions, 2 entry widths and 2 header choices make 12 forms for each test.
INSTANTIATE_TEST_SUITE_P(Forms, EveryForm,
                         ::testing::Combine(::testing::Values(2, 3, 4),
                                            ::testing::Values(kRDPEntry64, kRDPEntry32),
                                            ::testing::Bool()));

class Reader : public ::testing::Test {
protected:
    // Saving twice under the default name overwrites the first file, so a test that needs two
    // files at once must name them.
    std::string Save(const FileShape& s, const char* name = "r.rdp") {
        const std::string p = dir.File(name);
        Write(p, Build(s));
        return p;
    }
    TempDir dir;
};

TEST_F(Reader, AlignedStrideAndRowOffset) {
    FileShape s;  // width 3, type 4, alignment 32
    const std::string p = Save(s);
    RDPReader r;
    ASSERT_EQ(r.iOpen(p.c_str()), 0);
    EXPECT_EQ(r.i64GetStride(), 32);
    int16_t v = 0;
    // Pixel 2 of row 1 has two bytes, at 4 and 5 of that row; the row itself starts one 32-byte
    // stride in, not 6 bytes in.
    ASSERT_EQ(r.iReadRowEl(1, 2, 1, &v), 0);
    const uint8_t expect[2] = {Pixel(1, 4), Pixel(1, 5)};
    EXPECT_EQ(std::memcmp(&v, expect, 2), 0);
    EXPECT_EQ(r.i64GetLengthExceptRows(), r.i64GetFileSize() - 64);
    r.Close();
    // After Close the calls report failure or 0 instead of using the old file's sizes.
    EXPECT_EQ(r.iReadRowEl(0, 0, 1, &v), 1);
    EXPECT_EQ(r.i64GetLengthExceptRows(), 0);
}

TEST_F(Reader, HeaderFieldOutsideOneToTenGivesAlignmentOne) {
    // The nearest values on either side of the valid range. Rows are then taken as packed, 3 * 2 =
    // 6 bytes, and both readers must agree on it.
    for (int n : {0, 11}) {
        FileShape s;
        s.alignPower = n;
        const std::string p = Save(s, n ? "n11.rdp" : "n0.rdp");
        RDPReader r;
        ASSERT_EQ(r.iOpen(p.c_str()), 0) << n;
        EXPECT_EQ(r.iGetAlign(), 1);
        EXPECT_EQ(r.i64GetStride(), 6);
        CMemoryMapRDP m;
        ASSERT_EQ(m.iRDPOpenAndLoad(p.c_str()), 0) << n;
        EXPECT_EQ(m.iGetAlign(), 1);
        EXPECT_EQ(m.i64GetStride(), 6);
    }
}

TEST_F(Reader, GetTagCodesAndCopyFilter) {
    FileShape s;
    s.after = {{300, Record(40, 0)}};
    const std::string p = Save(s);
    RDPReader r;
    EXPECT_EQ(r.iGetTag(2, 40, nullptr), 1);
    ASSERT_EQ(r.iOpen(p.c_str()), 0);
    std::vector<uint8_t> buf(2000, 0xee);
    // Asking for more than the tag's 1064 bytes gives 100 and leaves the buffer untouched, as the
    // 0xee filling shows. Asking for less succeeds and copies just that much.
    EXPECT_EQ(r.iGetTag(2, 2000, buf.data()), 100);
    EXPECT_EQ(buf[0], 0xee);
    EXPECT_EQ(r.iGetTag(2, 40, buf.data()), 0);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(buf.data()), 1064);
    EXPECT_EQ(buf[40], 0xee);
    EXPECT_EQ(r.iGetTag(77, 4, buf.data()), 2);
    std::vector<TagMemInfo> tags;
    EXPECT_EQ(r.iGetTags(tags, 0, 2147483647, 1), 2);  // 0 and 2, not 300
    tags.clear();
    EXPECT_EQ(r.iGetTags(tags, 0, 2147483647, 0), 3);
}

TEST_F(Reader, OpenCodes) {
    RDPReader r;
    EXPECT_EQ(r.iOpen(dir.File("missing.rdp").c_str()), 1);
    Write(dir.File("junk.rdp"), std::vector<uint8_t>(100, 7));
    EXPECT_EQ(r.iOpen(dir.File("junk.rdp").c_str()), 4);

    FileShape bad;
    bad.type = 17;
    EXPECT_EQ(r.iOpen(Save(bad, "t17.rdp").c_str()), 6);

    // Image tag naming a data tag that is not there.
    FileShape other;
    auto bytes = Build(other);
    // Header 12, layer record 28 and the first entry of 20 put the image tag at byte 60. This
    // holds for FileShape's defaults; another version or entry width moves it.
    const int64_t image = 12 + 28 + 20;
    const int32_t missing = 9;
    std::memcpy(bytes.data() + image + offsetof(RDPImageTag, data_tag), &missing, 4);
    Write(dir.File("nodata.rdp"), bytes);
    EXPECT_EQ(r.iOpen(dir.File("nodata.rdp").c_str()), 7);

    // Rows cut off.
    bytes = Build(other);
    bytes.resize(bytes.size() - 10);
    Write(dir.File("cut.rdp"), bytes);
    EXPECT_EQ(r.iOpen(dir.File("cut.rdp").c_str()), 10);
    // The failure comes after the image tag was read, yet the reader is left closed, with no width
    // from the refused file.
    EXPECT_EQ(r.i64GetW(), 0);  // closed
}

// ---- the loaded raster's tags -----------------------------------------------------------

class LoadedTags : public Reader {};

TEST_F(LoadedTags, FileTagsShorterThanAskedAreReportedMissing) {
    FileShape s;
    const std::string p = Save(s);
    CMemoryMapRDP m;
    ASSERT_EQ(m.iRDPOpenAndLoad(p.c_str()), 0);
    std::vector<uint8_t> buf(2000, 0xee);
    // Unlike RDPReader::iGetTag, this copies the 1064 bytes there are and still returns 0, so a
    // changed buffer doesn't mean success.
    EXPECT_EQ(m.GetTag(0, 2, 2000, buf.data()), 0);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(buf.data()), 1064);  // copied as far as it goes
    EXPECT_EQ(buf[1064], 0xee);
    EXPECT_EQ(m.GetTag(0, 2, 1064, buf.data()), 1);
    EXPECT_EQ(m.GetTagData(0, 2, 2000), nullptr);
    EXPECT_EQ(m.GetTag(1, 2, 1064, buf.data()), 0);  // set 1 never reads the file

    StatsTag mine;
    mine.min = -9;
    // A tag set in memory takes precedence over the file's tag of the same id. Deleting it below
    // hides both.
    m.SetTag(0, 2, sizeof mine, &mine);
    auto* seen = static_cast<StatsTag*>(m.GetTagData(0, 2, 1064));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->min, -9);
    m.DeleteTag(0, 2);
    EXPECT_EQ(m.GetTagData(0, 2, 4), nullptr);  // the file's record does not come back
}

TEST_F(LoadedTags, CopyMapAndCopyTagToFile) {
    FileShape s;
    s.after = {{305, Record(40, 1, 0x44)}};
    const std::string p = Save(s);
    const std::string q = Save(FileShape{}, "q.rdp");
    CMemoryMapRDP m;
    ASSERT_EQ(m.iRDPOpenAndLoad(p.c_str()), 0);
    // Set 1 receives the file's tags as well as those set in memory, but not the pixels.
    m.copyMap_0_to_1();
    EXPECT_NE(m.GetTagData(1, 305, 40), nullptr);
    EXPECT_NE(m.GetTagData(1, 2, 1064), nullptr);
    EXPECT_EQ(m.GetTagData(1, kRDPTagData, 4), nullptr);

    EXPECT_EQ(m.bCopyTagToFile(0, 305, q.c_str()), 1);
    std::vector<uint8_t> got(40);
    ASSERT_EQ(GetTag(q.c_str(), 305, 40, got.data()), 1);
    EXPECT_EQ(got, Record(40, 1, 0x44));
    EXPECT_EQ(m.bCopyTagToFile(0, 999, q.c_str()), 0);

    CMemoryMapRDP other;
    // The receiving object has no file loaded; copied tags need none.
    EXPECT_EQ(other.iCopyTagsFrom(m, 0, 0, 0, 2147483647, 1), 3);  // 0, 2, 305
    EXPECT_NE(other.GetTagData(0, 305, 40), nullptr);
}

// ---- hostile files ----------------------------------------------------------------------

TEST_F(Reader, HostileSizesAreRefusedBeforeAllocation) {
    const int64_t image = 12 + 28 + 20;
    struct Patch {
        const char* what;
        int64_t offset;
        int32_t value;
        bool readerRefuses;  // the stream reader reads the 24 bytes it needs in place
    };
    // The sizes would overflow or exhaust memory if used unchecked: 0x7fffffff rows of 32 bytes
    // come to almost 64 GiB, and that many 2-byte pixels in a row exceed 32 bits.
    const Patch patches[] = {
        {"huge height", image + offsetof(RDPImageTag, height), 0x7fffffff, true},
        {"huge width", image + offsetof(RDPImageTag, width), 0x7fffffff, true},
        {"negative width", image + offsetof(RDPImageTag, width), -3, true},
        {"negative height", image + offsetof(RDPImageTag, height), -1, true},
        {"image tag length past the file", image, 0x7fffff00, false},
    };
    for (const Patch& pt : patches) {
        // Built anew for each patch, so one damaged field at a time is tested.
        auto bytes = Build(FileShape{});
        std::memcpy(bytes.data() + pt.offset, &pt.value, 4);
        const std::string p = dir.File("h.rdp");
        Write(p, bytes);
        CMemoryMapRDP m;
        EXPECT_EQ(m.iRDPOpenAndLoad(p.c_str()), 2) << pt.what;
        EXPECT_EQ(m.pGetOutPointer(2), nullptr) << pt.what;
        RDPReader r;
        if (pt.readerRefuses) {
            EXPECT_NE(r.iOpen(p.c_str()), 0) << pt.what;
        }
    }
}

TEST_F(Reader, ZeroWidthWithMoreRowsThanBytesIsRefused) {
    FileShape s;
    s.width = 0;
    // Rows of width 0 take no bytes, so a check of the pixel size alone would accept any height.
    // The row count has to be limited by itself.
    s.height = 1 << 20;  // far more rows than the file has bytes
    s.alignPower = -1;
    const std::string p = Save(s);
    CMemoryMapRDP m;
    EXPECT_EQ(m.iRDPOpenAndLoad(p.c_str()), 2);
}

TEST_F(Reader, TagRunningPastTheFileIsDropped) {
    FileShape s;
    s.after = {{300, Record(40, 1)}};
    auto bytes = Build(s);
    // Tag 300 is the last thing in the file, so its length field lies 40 bytes before the end.
    const int64_t record = static_cast<int64_t>(bytes.size()) - 40;
    const int32_t huge = 1 << 30;
    std::memcpy(bytes.data() + record, &huge, 4);
    const std::string p = dir.File("long.rdp");
    Write(p, bytes);
    CMemoryMapRDP m;
    // One overlong tag does not spoil the file: it still opens, and only that tag is treated as
    // absent.
    ASSERT_EQ(m.iRDPOpenAndLoad(p.c_str()), 0);
    EXPECT_EQ(m.GetTagData(0, 300, 4), nullptr);
    std::vector<TagMemInfo> tags;
    RDPReader r;
    ASSERT_EQ(r.iOpen(p.c_str()), 0);
    EXPECT_EQ(r.iGetTags(tags, 300, 300, 0), 0);
    EXPECT_EQ(GetSizeTag(p.c_str(), 300), 0);
}

}  // namespace
