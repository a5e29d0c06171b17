#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MemoryMapRDP.h"
#include "RDPFormat.h"
#include "RDPWrite.h"
#include "TempDir.h"
#include "raster/kernels/tests/kernel_test_support.h"

namespace fs = std::filesystem;

namespace {

class RDPWriteTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return m_tmp.File(name); }

    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    template <class T>
    static T At(const std::vector<uint8_t>& b, size_t offset) {
        T v{};
        EXPECT_LE(offset + sizeof v, b.size());
        if (offset + sizeof v <= b.size()) std::memcpy(&v, b.data() + offset, sizeof v);
        return v;
    }
    static void ExpectEntry(const std::vector<uint8_t>& b, size_t at, int id, int64_t data,
                            int64_t next) {
        const auto e = At<ListTag>(b, at);
        EXPECT_EQ(+e.id, id) << "entry at " << at;
        EXPECT_EQ(+e.data, data) << "entry at " << at;
        EXPECT_EQ(+e.next, next) << "entry at " << at;
    }

    TempDir m_tmp;
    fs::path m_dir = m_tmp.Path();
};

// A written file read back by the layout walk: image tag, rows and the tag map of layer 0.
struct ReadBack {
    explicit ReadBack(const std::string& path) : src(path) {
        ok = iRDPReadTagMap(src, 0, map) == 0 && map.data.count(0) && map.data.count(1) &&
             src.bRead(map.data.at(0), image) &&
             iRDPReadPixelLayout(src, map.data.at(1), image.width, image.height, image.type_data,
                                 layout) == 0;
    }
    std::vector<uint8_t> Row(int64_t y, int64_t bytes) const {
        std::vector<uint8_t> row(static_cast<size_t>(bytes));
        EXPECT_TRUE(src.bReadAt(layout.firstRow + y * layout.stride, row.data(), row.size()));
        return row;
    }
    RDPFileSource src;
    RDPTagMap map;
    RDPImageTag image;
    RDPPixelLayout layout;
    bool ok = false;
};

bool bSameRow(const std::vector<uint8_t>& a, const void* b) {
    return std::memcmp(a.data(), b, a.size()) == 0;
}

// Pixel (x, y) of every type: small values, complex with an imaginary part.
void Fill(CMemoryMapRDP& m, int type, int64_t w, int64_t h, int power) {
    ASSERT_EQ(m.bCreateDataOfType(w, h, type, power), 1);
    const int bpp = GetSize(type);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            auto* p = static_cast<unsigned char*>(m.pGetRow(y)) + x * bpp;
            kt::PutComponentOfType(type, p, static_cast<double>((x * 3 + y * 5) % 11));
            if (type >= 9) kt::PutComponentOfType(type, p + bpp / 2, static_cast<double>(y % 4));
        }
}

TEST_F(RDPWriteTest, OnePixelRealRasterHasTheFixedOffsets) {
    for (int form = 0; form < 2; ++form) {
        CMemoryMapRDP m;
        Fill(m, 1, 1, 1, 5);
        const std::string path = Path(form ? "full.rdp" : "whole.rdp");
        ASSERT_EQ(form ? m.iWriteRDP(path.c_str(), 0, 0, 1, 0, nullptr, nullptr)
                       : m.iWriteRDP(path.c_str()),
                  0);
        const auto b = Bytes(path);
        ASSERT_EQ(b.size(), 121312u);
        EXPECT_EQ(std::memcmp(b.data(), "RDPR", 4), 0);
        EXPECT_EQ(At<int32_t>(b, 4), 3);
        EXPECT_EQ(At<int32_t>(b, 8), 0x501);
        const auto layer = At<RDPLayerRecord>(b, 12);
        EXPECT_EQ(+layer.layer, 0);
        EXPECT_EQ(+layer.tagList, 40);
        EXPECT_EQ(+layer.next, 0);
        EXPECT_EQ(+layer.reserved, 1);
        ExpectEntry(b, 40, 0, 60, 84);
        const auto image = At<RDPImageTag>(b, 60);
        EXPECT_EQ(+image.length, 24);
        EXPECT_EQ(+image.width, 1);
        EXPECT_EQ(+image.height, 1);
        EXPECT_EQ(+image.type_data, 1);
        EXPECT_EQ(+image.data_tag, 1);
        ExpectEntry(b, 84, 2, 104, 1168);
        EXPECT_EQ(At<int32_t>(b, 108), 1) << "stats_ready";
        ExpectEntry(b, 1168, 4, 1188, 41192);
        ExpectEntry(b, 41192, 6, 41212, 121224);
        EXPECT_EQ(At<int32_t>(b, 41212), 80012);
        ExpectEntry(b, 121224, 1, 121244, 0);
        const auto h = At<RDPDataBlockHeader>(b, 121244);
        EXPECT_EQ(std::memcmp(h.marker, "RDP DATA 64b", 12), 0);
        EXPECT_EQ(+h.alignPower, 5);
        EXPECT_EQ(+h.size, 68);
        EXPECT_EQ(+h.padding, 8);
        EXPECT_EQ(b[121280], 0);  // (0 * 3 + 0 * 5) % 11
    }
}

TEST_F(RDPWriteTest, AlignmentOneHasFlagsOneAndNoPadding) {
    CMemoryMapRDP m;
    Fill(m, 1, 1, 1, 0);
    const std::string path = Path("a1.rdp");
    ASSERT_EQ(m.iWriteRDP(path.c_str()), 0);
    const auto b = Bytes(path);
    EXPECT_EQ(At<int32_t>(b, 8), 1);
    const auto h = At<RDPDataBlockHeader>(b, 121244);
    EXPECT_EQ(+h.alignPower, 0);
    EXPECT_EQ(+h.padding, 0);
    EXPECT_EQ(+h.size, 29);
    EXPECT_EQ(b.size(), 121244u + 28 + 1);
}

TEST_F(RDPWriteTest, ComplexRasterPlacesPhaseLimitsAndPreviewTags) {
    CMemoryMapRDP m;
    Fill(m, 9, 3, 2, 2);
    const std::string path = Path("c.rdp");
    ASSERT_EQ(m.iWriteRDP(path.c_str()), 0);
    const auto b = Bytes(path);
    ExpectEntry(b, 84, 2, 104, 1168);
    ExpectEntry(b, 1168, 3, 1188, 2252);
    ExpectEntry(b, 2252, 5, 2272, 2312);
    ExpectEntry(b, 2312, 4, 2332, 82336);
    const int ex = PreViewExTag::s_iGetSizeByTypeData(9);
    ExpectEntry(b, 82336, 6, 82356, 82356 + ex);
    EXPECT_EQ(At<int32_t>(b, 82356 + 8), 9) << "type of the extended preview";
}

// Every type, alignment 1 and 16, stream and mapping: read back with the loader.
TEST_F(RDPWriteTest, EveryTypeRoundTripsThroughTheReader) {
    for (int type = 1; type <= 16; ++type)
        for (int power : {0, 4}) {
            CMemoryMapRDP m;
            Fill(m, type, 7, 5, power);
            const std::string path = Path("rt.rdp");
            const int mapping = (type + power) % 2;
            ASSERT_EQ(m.iWriteRDP(path.c_str(), mapping, 0, 2, 1, nullptr, nullptr), 0)
                << type << " " << power;
            const ReadBack back(path);
            ASSERT_TRUE(back.ok) << type;
            EXPECT_EQ(back.image.type_data, type);
            EXPECT_EQ(back.image.width, 7);
            EXPECT_EQ(back.image.height, 5);
            EXPECT_TRUE(back.layout.withHeader);
            EXPECT_EQ(back.layout.alignPower, power);
            EXPECT_EQ(back.layout.firstRow % (1 << power), 0);
            EXPECT_EQ(back.layout.stride, m.i64GetStride());
            for (int64_t y = 0; y < 5; ++y)
                ASSERT_TRUE(bSameRow(back.Row(y, m.i64GetStride()), m.pGetRow(y)))
                    << "type " << type << " row " << y;
            StatsTag s;
            ASSERT_TRUE(back.src.bRead(back.map.data.at(kRDPTagStats), s));
            EXPECT_EQ(s.stats_ready, 1);
            EXPECT_EQ(back.map.data.count(kRDPTagPhaseStats), type >= 9 ? 1u : 0u);
            EXPECT_EQ(back.map.data.count(kRDPTagRealImagMinMax), type >= 9 ? 1u : 0u);
            EXPECT_EQ(i64RDPReadTagLength(back.src, back.map.data.at(kRDPTagPreviewEx)),
                      PreViewExTag::s_iGetSizeByTypeData(type));
        }
}

TEST_F(RDPWriteTest, MappedFileHasTheCountedSizeAndTheComputedTagsStay) {
    CMemoryMapRDP m;
    Fill(m, 4, 10, 6, 3);
    std::vector<uint8_t> extra(16, 0);
    const int32_t len = 16;
    std::memcpy(extra.data(), &len, 4);
    std::vector<TagMemInfo> tags{{400, extra.data(), 16}};
    const std::string path = Path("map.rdp");
    ASSERT_EQ(m.iWriteRDP(path.c_str(), 1, 0, 1, 0, &tags, nullptr), 0);
    const int64_t stride = 24;  // 20 bytes to 8-byte alignment
    const int64_t tag1 = 40 + 44 + 1084 + 40024 + 20 + PreViewExTag::s_iGetSizeByTypeData(4);
    const int64_t pad = i64RDPDataPadding(tag1 + 20, 3);
    EXPECT_EQ(static_cast<int64_t>(fs::file_size(path)), tag1 + 48 + pad + stride * 6 + 20 + 16);
    const auto b = Bytes(path);
    ExpectEntry(b, static_cast<size_t>(tag1), 1, tag1 + 20, tag1 + 48 + pad + stride * 6);
    ExpectEntry(b, static_cast<size_t>(tag1 + 48 + pad + stride * 6), 400,
                tag1 + 68 + pad + stride * 6, 0);
    EXPECT_NE(m.GetTagData(0, kRDPTagStats, 1064), nullptr);
    EXPECT_NE(m.GetTagData(0, kRDPTagPreview, 40004), nullptr);
    EXPECT_NE(m.GetTagData(0, kRDPTagPreviewEx, PreViewExTag::s_iGetSizeByTypeData(4)), nullptr);
}

TEST_F(RDPWriteTest, FurtherTagsWithABadLengthFailWithTheirOwnCode) {
    CMemoryMapRDP m;
    Fill(m, 1, 4, 4, 2);
    int32_t good[2] = {8, 1}, bad[2] = {99, 1};
    const std::string path = Path("bad.rdp");
    std::vector<TagMemInfo> first{{305, bad, 8}};
    EXPECT_EQ(m.iWriteRDP(path.c_str(), 0, 0, 1, 0, &first, nullptr), 301);
    std::vector<TagMemInfo> second{{305, good, 8}, {306, bad, 8}};
    EXPECT_EQ(m.iWriteRDP(path.c_str(), 1, 0, 1, 0, &second, nullptr), 311);
    std::vector<TagMemInfo> null{{305, nullptr, 8}};
    EXPECT_EQ(m.iWriteRDP(path.c_str(), 0, 0, 1, 0, &null, nullptr), 300);
    EXPECT_EQ(iRDPWriteFurtherBase(70), 10700) << "clear of the codes from 1000 up";
    // From the 70th further tag on the codes move above 10000, through both outputs.
    std::vector<TagMemInfo> many;
    for (int k = 0; k < 70; ++k) many.push_back({400 + k, good, 8});
    many.push_back({470, bad, 8});
    EXPECT_EQ(m.iWriteRDP(path.c_str(), 0, 0, 1, 0, &many, nullptr), 10701);
    EXPECT_EQ(m.iWriteRDP(path.c_str(), 1, 0, 1, 0, &many, nullptr), 10701);
}

TEST_F(RDPWriteTest, OwnTagsReplaceTheCallersAtTheirPlace) {
    CMemoryMapRDP m;
    Fill(m, 3, 4, 4, 2);
    int32_t own305[3] = {12, 1, 77}, caller305[3] = {12, 1, 5}, caller400[2] = {8, 0};
    m.SetTag(0, 305, 12, own305);
    std::vector<TagMemInfo> tags{{400, caller400, 8}, {305, caller305, 12}};
    const std::string path = Path("own.rdp");
    ASSERT_EQ(m.iWriteRDP(path.c_str(), 0, 0, 1, 1, &tags, nullptr), 0);
    RDPFileSource src(path);
    RDPTagMap map;
    ASSERT_EQ(iRDPReadTagMap(src, 0, map), 0);
    std::vector<int> ids;
    for (const auto& e : map.entries) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 4, 6, 1, 400, 305}));
    int32_t got[3];
    ASSERT_TRUE(src.bReadAt(map.data.at(305), got, sizeof got));
    EXPECT_EQ(got[2], 77);
}

TEST_F(RDPWriteTest, SubsetWindowIsWrittenAsTheImageWithOneStepPerRow) {
    CMemoryMapRDP m;
    Fill(m, 7, 9, 8, 2);
    m.CreateSubData(2, 5, 3, 4);
    m.copyMap_0_to_1();
    kt::RecordingMeter meter;
    const std::string path = Path("sub.rdp");
    ASSERT_EQ(m.iWriteRDP(path.c_str(), 0, 1, 2, 0, nullptr, &meter), 0);
    EXPECT_EQ(meter.hi, 4);
    EXPECT_GE(meter.steps, 4);
    const ReadBack back(path);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.image.width, 5);
    EXPECT_EQ(back.image.height, 4);
    for (int64_t y = 0; y < 4; ++y) {
        const auto row = back.Row(y, back.layout.stride);
        EXPECT_TRUE(bSameRow({row.begin(), row.begin() + 20}, m.pbGetRow(1, y))) << y;
    }
    EXPECT_NE(m.GetTagData(1, kRDPTagStats, 1064), nullptr);
}

TEST_F(RDPWriteTest, RefusalsAndUnwritablePaths) {
    CMemoryMapRDP m;
    Fill(m, 1, 2, 2, 2);
    EXPECT_EQ(m.iWriteRDP(Path("x.rdp").c_str(), 0, 2, 1, 0, nullptr, nullptr), 2);
    const std::string nowhere = Path("no/such/dir/x.rdp");
    EXPECT_EQ(m.iWriteRDP(nowhere.c_str(), 0, 0, 1, 0, nullptr, nullptr), 1000);
    EXPECT_EQ(m.iWriteRDP(nowhere.c_str(), 1, 0, 1, 0, nullptr, nullptr), 1000);
    EXPECT_EQ(m.iWriteRDP(nowhere.c_str()), 1000);
    CMemoryMapRDP untyped;
    EXPECT_EQ(untyped.iWriteRDP(Path("x.rdp").c_str()), 1);
    EXPECT_EQ(untyped.iWriteRDP(Path("x.rdp").c_str(), 0, 0, 1, 0, nullptr, nullptr), 1);
}

int g_iSaved = 0;
int SaveStub(CMemoryMapRDP&, int, const char*, CMeterInfoBase*, const char*, int value, void*) {
    g_iSaved = value;
    return 0;
}

TEST_F(RDPWriteTest, SaveDispatchesByExtensionWithoutRegardToCase) {
    CMemoryMapRDP m;
    Fill(m, 1, 3, 3, 2);
    {
        SaveCMemoryMapRDP tif(".tif", SaveStub);
        EXPECT_EQ(m.bSaveCMemoryMapRDP(Path("a.TIF").c_str(), 1, nullptr, "", 42), 1);
        EXPECT_EQ(g_iSaved, 42);
        EXPECT_FALSE(fs::exists(Path("a.TIF")));
    }
    EXPECT_EQ(CMemoryMapRDP::s_funGetSaveFun(".tif"), nullptr) << "removed with the registrar";
    // no writer registered: nothing saved, and the call says so
    EXPECT_EQ(m.bSaveCMemoryMapRDP(Path("b.tif").c_str(), 1, nullptr, "", 0), 0);
    EXPECT_EQ(m.bSaveCMemoryMapRDP(Path("c.img").c_str(), 1, nullptr, "", 0), 0);
    EXPECT_FALSE(fs::exists(Path("b.tif")));
    EXPECT_EQ(m.bSaveCMemoryMapRDP(Path("d.rdp").c_str(), 1, nullptr, "", 0), 1);
    EXPECT_EQ(m.bSaveCMemoryMapRDP(Path("noext").c_str(), 1, nullptr, "", 0), 1);
    EXPECT_TRUE(fs::exists(Path("noext")));
}

TEST_F(RDPWriteTest, ChunkedWritesAndBufferCopies) {
    std::vector<char> big(600001, 'q');
    const std::string path = Path("big.bin");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(CMemoryMapRDP::s_fwrite(big.data(), 1, big.size(), f, nullptr, nullptr), 600001u);
    EXPECT_EQ(CMemoryMapRDP::s_fwrite(big.data(), 4, 3, f, nullptr, nullptr), 3u);
    std::fclose(f);
    EXPECT_EQ(fs::file_size(path), 600013u);
    char buffer[16] = {};
    int64_t pos = 3;
    EXPECT_EQ(CMemoryMapRDP::s_fwrite("abcd", 2, 2, nullptr, buffer, &pos), 2u);
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(std::string(buffer + 3, 4), "abcd");
}

TEST_F(RDPWriteTest, RowDumpsAndXmlLine) {
    CMemoryMapRDP m;
    Fill(m, 3, 3, 2, 3);  // rows of 6 bytes, stride 8
    m.writeData(Path("packed.bin").c_str(), 0);
    m.writeData(Path("padded.bin").c_str(), 1);
    EXPECT_EQ(fs::file_size(Path("packed.bin")), 12u);
    EXPECT_EQ(fs::file_size(Path("padded.bin")), 16u);
    EXPECT_EQ(m.wstrGetXmlInfo(L"raster", 2),
              L"  <raster w=\"3\" h=\"2\" type=\"3\" file=\"\"/>\n");
}

}  // namespace
