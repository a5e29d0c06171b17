// Byte layout of .rdp files written by the layout writer and walked by the readers' rules.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "RDPFormat.h"
#include "TempDir.h"
#include "RDPTags.h"

namespace {

template <class T>
T At(const std::vector<uint8_t>& b, int64_t off) {
    T v;
    std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}

template <class T>
void Put(std::vector<uint8_t>& b, int64_t off, const T& v) {
    if (b.size() < off + sizeof v) b.resize(off + sizeof v);
    std::memcpy(b.data() + off, &v, sizeof v);
}

// One layer in the order of the in-memory raster writer: 0, 2, (3, 5,) 4, 6, 1, extras.
std::vector<uint8_t> SingleLayer(
    int type, int width, int height, int alignPower,
    const std::vector<std::pair<int, std::vector<uint8_t>>>& extra = {}) {
    RDPVectorSink sink;
    RDPLayoutWriter w(sink);
    w.bPutHeader(3, iRDPFlagsWord(alignPower));
    w.bBeginLayer(0);
    RDPImageTag image;
    image.width = width;
    image.height = height;
    image.type_data = type;
    w.bAddTag(kRDPTagImage, &image, sizeof image);
    StatsTag stats;
    w.bAddTag(kRDPTagStats, &stats, sizeof stats);
    const bool complex = bRDPIsComplexType(type);
    if (complex) {
        w.bAddTag(kRDPTagPhaseStats, &stats, sizeof stats);
        RealImagMinMaxTag mm;
        w.bAddTag(kRDPTagRealImagMinMax, &mm, sizeof mm);
        auto pv = std::make_unique<PreViewTagComplex>();
        w.bAddTag(kRDPTagPreview, pv.get(), sizeof *pv);
    } else {
        auto pv = std::make_unique<PreViewTag>();
        w.bAddTag(kRDPTagPreview, pv.get(), sizeof *pv);
    }
    auto ex = std::make_unique<PreViewExTag>();
    ex->SetTypeData(type);
    w.bAddTag(kRDPTagPreviewEx, ex.get(), ex->length);
    const int64_t rowBytes = int64_t{width} * iRDPBytesPerPixel(type);
    std::vector<uint8_t> row(rowBytes, 0xAB);
    w.bAddPixelTag(kRDPTagData, alignPower, rowBytes, height, [&](int64_t) { return row.data(); });
    for (const auto& [id, data] : extra) w.bAddTag(id, data.data(), data.size());
    EXPECT_TRUE(w.bEndList());
    EXPECT_FALSE(w.bFailed());
    return sink.bytes;
}

std::vector<uint8_t> Record(int32_t length, int32_t word1 = 0) {
    std::vector<uint8_t> r(length, 0);
    std::memcpy(r.data(), &length, 4);
    if (length >= 8) std::memcpy(r.data() + 4, &word1, 4);
    return r;
}

class TempDirTest : public ::testing::Test {
protected:
    std::string Save(const std::vector<uint8_t>& bytes, const char* name = "t.rdp") {
        const auto p = (dir / name).string();
        RDPFileSink sink(p, true);
        EXPECT_TRUE(sink.bWriteAt(0, bytes.data(), bytes.size()));
        EXPECT_TRUE(sink.bFlush());
        return p;
    }
    ::TempDir tmp;
    std::filesystem::path dir = tmp.Path();
};

using RDPLayout = TempDirTest;

}  // namespace

TEST_F(RDPLayout, OnePixelRealRasterAligned32) {
    const auto b = SingleLayer(1, 1, 1, 5);
    // Header and layer record.
    EXPECT_EQ(std::memcmp(b.data(), "RDPR", 4), 0);
    EXPECT_EQ(At<int32_t>(b, 4), 3);
    EXPECT_EQ(At<int32_t>(b, 8), 0x501);
    EXPECT_EQ(At<int32_t>(b, 12), 0);
    EXPECT_EQ(At<int64_t>(b, 16), 40);
    EXPECT_EQ(At<int64_t>(b, 24), 0);
    EXPECT_EQ(At<int64_t>(b, 32), 1);
    // Entries, each followed by its data.
    struct Entry {
        int64_t at;
        int32_t id;
        int64_t data, next;
    };
    for (const Entry& e :
         {Entry{40, 0, 60, 84}, Entry{84, 2, 104, 1168}, Entry{1168, 4, 1188, 41192},
          Entry{41192, 6, 41212, 121224}, Entry{121224, 1, 121244, 0}}) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(At<int32_t>(b, e.at), e.id);
        EXPECT_EQ(At<int64_t>(b, e.at + 4), e.data);
        EXPECT_EQ(At<int64_t>(b, e.at + 12), e.next);
    }
    EXPECT_EQ(At<int32_t>(b, 60), 24);
    EXPECT_EQ(At<int32_t>(b, 104), 1064);
    EXPECT_EQ(At<int32_t>(b, 41212), 80012);
    EXPECT_EQ(At<int32_t>(b, 41212 + 8), 1);  // type_data
    // Data block header, padding 8, the row at a multiple of 32 padded with zeros.
    EXPECT_EQ(std::memcmp(b.data() + 121244, "RDP DATA 64b", 12), 0);
    EXPECT_EQ(At<int32_t>(b, 121256), 5);
    EXPECT_EQ(At<int64_t>(b, 121260), 68);
    EXPECT_EQ(At<int32_t>(b, 121268), 8);
    for (int i = 121272; i < 121280; ++i) EXPECT_EQ(b[i], 0);
    EXPECT_EQ(b[121280], 0xAB);
    for (int i = 121281; i < 121312; ++i) EXPECT_EQ(b[i], 0);
    EXPECT_EQ(b.size(), 121312u);

    RDPFileSource src(Save(b));
    ASSERT_TRUE(src.bIsOpen());
    RDPTagMap map;
    ASSERT_EQ(iRDPReadTagMap(src, 0, map), 0);
    EXPECT_EQ(map.entrySize, kRDPEntry64);
    EXPECT_EQ(map.entries.size(), 5u);
    EXPECT_EQ(map.data.at(1), 121244);
    RDPPixelLayout px;
    ASSERT_EQ(iRDPReadPixelLayout(src, map.data.at(1), 1, 1, 1, px), 0);
    EXPECT_TRUE(px.withHeader);
    EXPECT_EQ(px.firstRow, 121280);
    EXPECT_EQ(px.stride, 32);
}

TEST_F(RDPLayout, OnePixelRealRasterUnaligned) {
    const auto b = SingleLayer(1, 1, 1, 0);
    EXPECT_EQ(At<int32_t>(b, 8), 1);
    EXPECT_EQ(At<int32_t>(b, 121256), 0);
    EXPECT_EQ(At<int32_t>(b, 121268), 0);
    EXPECT_EQ(At<int64_t>(b, 121260), 29);
    EXPECT_EQ(b.size(), 121273u);
}

TEST_F(RDPLayout, ComplexRasterOrderAndPreviewSizes) {
    // Type 10: phase statistics, min/max and the complex previews; tag 6 records type 9.
    const auto b = SingleLayer(10, 3, 2, 5, {{305, Record(16, 1)}});
    struct Entry {
        int64_t at;
        int32_t id;
        int64_t next;
    };
    for (const Entry& e : {Entry{84, 2, 1168}, Entry{1168, 3, 2252}, Entry{2252, 5, 2312},
                           Entry{2312, 4, 82336}, Entry{82336, 6, 82336 + 20 + 400012}}) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(At<int32_t>(b, e.at), e.id);
        EXPECT_EQ(At<int64_t>(b, e.at + 4), e.at + 20);
        EXPECT_EQ(At<int64_t>(b, e.at + 12), e.next);
    }
    EXPECT_EQ(At<int32_t>(b, 82356 + 8), 9);
    RDPMemorySource src(b);
    RDPTagMap map;
    ASSERT_EQ(iRDPReadTagMap(src, 0, map), 0);
    ASSERT_EQ(map.entries.size(), 8u);
    EXPECT_EQ(map.entries.back().id, 305);
    EXPECT_EQ(map.entries.back().next, 0);
    const int64_t pixel = map.data.at(1);
    RDPPixelLayout px;
    ASSERT_EQ(iRDPReadPixelLayout(src, pixel, 3, 2, 10, px), 0);
    EXPECT_EQ(px.stride, 64);  // 3 x 16 bytes rounded up to 32
    EXPECT_EQ(px.firstRow % 32, 0);
    // The extra tag follows the last row directly.
    EXPECT_EQ(map.entries[6].next, px.firstRow + 2 * 64);
}

TEST_F(RDPLayout, AppendedLayerWithoutDataBlockHeader) {
    auto b = SingleLayer(1, 1, 1, 0);
    const int64_t E = b.size();
    RDPVectorSink sink;
    sink.bytes = b;
    RDPLayoutWriter w(sink, E);
    ASSERT_TRUE(w.bBeginLayer(1, 12));
    RDPImageTag image;
    image.width = 3;
    image.height = 2;
    image.type_data = 3;
    w.bAddTag(kRDPTagImage, &image, sizeof image);
    const uint8_t rows[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    w.bAddPixelTag(kRDPTagData, -1, 6, 2, [&](int64_t r) { return rows[r]; });
    ASSERT_TRUE(w.bEndList());
    b = sink.bytes;
    EXPECT_EQ(At<int64_t>(b, 24), E);  // previous record now points here
    EXPECT_EQ(At<int32_t>(b, E), 1);
    EXPECT_EQ(At<int64_t>(b, E + 4), E + 28);
    EXPECT_EQ(At<int64_t>(b, E + 28 + 12), E + 72);
    EXPECT_EQ(At<int32_t>(b, E + 72), 1);
    EXPECT_EQ(At<int64_t>(b, E + 76), E + 92);
    EXPECT_EQ(At<int64_t>(b, E + 84), 0);
    EXPECT_EQ(At<int32_t>(b, E + 92), 16);
    EXPECT_EQ(b[E + 96 + 6], 7);

    RDPMemorySource src(b);
    EXPECT_EQ(i64RDPFindLayerTagList(src, 1), E + 28);
    EXPECT_EQ(i64RDPFindLayerTagList(src, 2), -1);
    RDPTagMap map;
    ASSERT_EQ(iRDPReadTagMap(src, 1, map), 0);
    RDPPixelLayout px;
    ASSERT_EQ(iRDPReadPixelLayout(src, map.data.at(1), 3, 2, 3, px), 0);
    EXPECT_FALSE(px.withHeader);
    EXPECT_EQ(px.firstRow, E + 96);
    EXPECT_EQ(px.stride, 6);
}

namespace {

// Version-2 file: a 32-bit list at 12, tags padded to 40 bytes in all.
std::vector<uint8_t> Version2With32BitList() {
    std::vector<uint8_t> b;
    RDPFileHeader h{{'R', 'D', 'P', 'R'}, 2, 0};
    Put(b, 0, h);
    Put(b, 12, ListTag32{0, 24, 48});
    RDPImageTag image;
    image.width = 2;
    image.height = 1;
    image.type_data = 1;
    Put(b, 24, image);
    Put(b, 48, ListTag32{1, 60, 0});
    Put(b, 60, int32_t{6});
    Put(b, 64, uint16_t{0x0201});
    return b;
}

}  // namespace

TEST_F(RDPLayout, Version2HasOneLayerAt12) {
    const auto b = Version2With32BitList();
    RDPFileSource src(Save(b));
    EXPECT_EQ(iRDPReadVersion(src), 2);
    EXPECT_EQ(i64RDPFindLayerTagList(src, 0), 12);
    EXPECT_EQ(i64RDPFindLayerTagList(src, 1), -1);
    RDPTagMap map;
    ASSERT_EQ(iRDPReadTagMap(src, 0, map), 0);
    EXPECT_EQ(map.entrySize, kRDPEntry32);
    EXPECT_EQ(map.data.at(1), 60);
    RDPPixelLayout px;
    ASSERT_EQ(iRDPReadPixelLayout(src, 60, 2, 1, 1, px), 0);
    EXPECT_EQ(px.firstRow, 64);
}

TEST_F(RDPLayout, HeaderAndSizeRules) {
    auto b = SingleLayer(1, 1, 1, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int64_t layer0;
    };
    std::vector<uint8_t> v5 = b;
    Put(v5, 4, int32_t{5});
    std::vector<uint8_t> v4 = b;
    Put(v4, 4, int32_t{4});
    std::vector<uint8_t> magic = b;
    magic[0] = 'X';
    std::vector<uint8_t> v2short(b.begin(), b.begin() + 39);
    Put(v2short, 4, int32_t{2});
    std::vector<uint8_t> v2min(b.begin(), b.begin() + 40);
    Put(v2min, 4, int32_t{2});
    for (const Case& c : {Case{"valid", b, 40}, Case{"version 4", v4, 40},
                          Case{"version 5", v5, -1}, Case{"no magic", magic, -1},
                          Case{"39 bytes", v2short, -1}, Case{"40 bytes", v2min, 12}}) {
        SCOPED_TRACE(c.what);
        RDPMemorySource src(c.bytes);
        EXPECT_EQ(i64RDPFindLayerTagList(src, 0), c.layer0);
        EXPECT_EQ(i64RDPFindLayerTagList(src, -1), -1);
    }
    // The version query alone needs only the header.
    RDPMemorySource head(std::span<const uint8_t>(b.data(), 12));
    EXPECT_EQ(iRDPReadVersion(head), 3);
    RDPMemorySource shorter(std::span<const uint8_t>(b.data(), 11));
    EXPECT_EQ(iRDPReadVersion(shorter), -1);
}

TEST_F(RDPLayout, FirstOfDuplicateIdsCounts) {
    auto first = Record(12, 1);
    first[8] = 'A';
    auto second = Record(12, 1);
    second[8] = 'B';
    const auto b = SingleLayer(1, 1, 1, 0, {{400, first}, {400, second}});
    RDPMemorySource src(b);
    RDPTagMap map;
    ASSERT_EQ(iRDPReadTagMap(src, 0, map), 0);
    ASSERT_EQ(map.data.count(400), 1u);
    EXPECT_EQ(b[map.data.at(400) + 8], 'A');
    EXPECT_EQ(map.entries.size(), 7u);
}

TEST_F(RDPLayout, SingleEntry64BitListIsRecognised) {
    // Header, layer record, one entry {0, 60, 0} and the image tag: the 32-bit walk also
    // stops after one entry (high half of the data offset is 0).
    RDPVectorSink sink;
    RDPLayoutWriter w(sink);
    w.bPutHeader(3, 1);
    w.bBeginLayer(0);
    RDPImageTag image;
    w.bAddTag(0, &image, sizeof image);
    ASSERT_TRUE(w.bEndList());
    RDPMemorySource src(sink.bytes);
    const RDPTagWalk w64 = RDPWalkTagList(src, 40, kRDPEntry64);
    const RDPTagWalk w32 = RDPWalkTagList(src, 40, kRDPEntry32);
    EXPECT_TRUE(w64.valid);
    EXPECT_TRUE(w32.valid);
    EXPECT_EQ(w32.entries.size(), 1u);
    RDPTagMap map;
    ASSERT_EQ(iRDPReadTagMap(src, 0, map), 0);
    EXPECT_EQ(map.entrySize, kRDPEntry64);
    EXPECT_EQ(map.data.at(0), 60);
}

TEST(RDPListForm, ChoiceTable) {
    auto walk = [](bool valid, size_t n) {
        RDPTagWalk w;
        w.valid = valid;
        w.entries.resize(n);
        return w;
    };
    struct Case {
        bool v64;
        size_t n64;
        bool v32;
        size_t n32;
        int form;
    };
    for (const Case& c : {Case{true, 5, false, 1, kRDPEntry64}, Case{true, 5, true, 1, kRDPEntry64},
                          Case{true, 1, true, 1, kRDPEntry64}, Case{true, 1, true, 4, kRDPEntry32},
                          Case{false, 1, true, 4, kRDPEntry32},
                          Case{false, 9, true, 4, kRDPEntry32}, Case{false, 2, false, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.v64 << c.n64 << c.v32 << c.n32);
        EXPECT_EQ(iRDPChooseListForm(walk(c.v64, c.n64), walk(c.v32, c.n32)), c.form);
    }
}

TEST(RDPListForm, GetNumTagSetsTheSwitch) {
    const auto v3 = SingleLayer(1, 1, 1, 0);
    const auto v2 = Version2With32BitList();
    std::vector<uint8_t> broken = v2;
    Put(broken, 48 + 8, uint32_t{1000});  // second entry's next beyond the file
    struct Case {
        const char* what;
        const std::vector<uint8_t>& bytes;
        int count;
        int use32;
    };
    for (const Case& c :
         {Case{"64-bit", v3, 5, 0}, Case{"32-bit", v2, 2, 1}, Case{"neither", broken, -1, 0}}) {
        SCOPED_TRACE(c.what);
        SetUse32bitsListTag(c.use32 ? 0 : 1);
        RDPMemorySource src(c.bytes);
        EXPECT_EQ(iRDPGetNumTag(src, 0), c.count);
        EXPECT_EQ(GetUse32bitsListTag(), c.use32);
    }
    SetUse32bitsListTag(0);
}
