#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MemoryMap.h"
#include "RDPTagFunctions.h"
#include "plat/mfc/file.h"
#include "rdp_fixture.h"

using namespace rdpfix;

namespace {

class TagFiles : public ::testing::Test {
protected:
    std::string Save(const FileShape& s, const char* name = "f.rdp") {
        const std::string p = dir.File(name);
        Write(p, Build(s));
        return p;
    }
    TempDir dir;
};

TEST_F(TagFiles, CountsSizesAndReads) {
    FileShape s;
    s.after = {{300, Record(40, 1)}};
    const std::string p = Save(s);
    SetUse32bitsListTag(1);
    EXPECT_EQ(GetNumTag(p.c_str()), 4);  // 0, 2, 1, 300
    EXPECT_EQ(GetUse32bitsListTag(), 0);
    EXPECT_EQ(GetSizeTag(p.c_str(), 2), 1064);
    EXPECT_EQ(GetSizeTag(p.c_str(), 77), 0);
    std::vector<uint8_t> buf(5000, 0xee);
    EXPECT_NE(GetTag(p.c_str(), 2, 40, buf.data()), 0);
    EXPECT_EQ(buf[40], 0xee);
    EXPECT_NE(GetTag(p.c_str(), 2, 5000, buf.data()), 0);
    EXPECT_EQ(buf[1064], 0xee);
    EXPECT_NE(buf[1063], 0xee);
    EXPECT_EQ(GetTag(p.c_str(), 2, 40, nullptr), 0);
    EXPECT_EQ(GetNextTag(p.c_str(), 0), 2);
    EXPECT_EQ(GetNextTag(p.c_str(), 300), 0);
    EXPECT_EQ(GetNextNoReservedTag(p.c_str(), 0), 300);
    EXPECT_EQ(GetVersion(p.c_str()), 3);
    EXPECT_EQ(GetNumTag(dir.File("none.rdp").c_str()), 0);

    FileShape old = s;
    old.entryWidth = kRDPEntry32;
    const std::string q = Save(old, "old.rdp");
    EXPECT_EQ(GetNumTag(q.c_str()), 4);
    EXPECT_EQ(GetUse32bitsListTag(), 1);
    SetUse32bitsListTag(0);
}

TEST_F(TagFiles, LayersAndVersions) {
    FileShape v2;
    v2.version = 2;
    EXPECT_EQ(GetNumLayer(Save(v2, "v2.rdp").c_str()), 1);
    EXPECT_EQ(GetNumLayer(Save(FileShape{}, "v3.rdp").c_str()), 1);
    FileShape v5;
    v5.version = 5;
    EXPECT_EQ(GetNumLayer(Save(v5, "v5.rdp").c_str()), 0);
    EXPECT_EQ(GetVersion(dir.File("v5.rdp").c_str()), 5);
    EXPECT_EQ(GetNumLayer(dir.File("none.rdp").c_str()), 0);

    // Two layers, the second with a statistics tag of its own.
    RDPVectorSink sink;
    RDPLayoutWriter w(sink);
    w.bPutHeader(3, 0);
    w.bBeginLayer(0);
    const auto a = Record(40, 1, 1), b = Record(48, 1, 2);
    w.bAddTag(300, a.data(), a.size());
    w.bEndList();
    w.bBeginLayer(1, 12);
    w.bAddTag(300, b.data(), b.size());
    w.bEndList();
    const std::string p = dir.File("two.rdp");
    Write(p, sink.bytes);
    EXPECT_EQ(GetNumLayer(p.c_str()), 2);
    EXPECT_EQ(GetSizeTag(p.c_str(), 1, 300), 48);
    EXPECT_EQ(GetSizeTag(p.c_str(), 0, 300), 40);

    // A chain that points back to its first record.
    auto bytes = sink.bytes;
    const int64_t second = 12 + 28 + 20 + 40;
    const int64_t back = 12;
    std::memcpy(bytes.data() + second + offsetof(RDPLayerRecord, next), &back, 8);
    Write(p, bytes);
    EXPECT_EQ(GetNumLayer(p.c_str()), 0);
}

class SetTagWidth : public TagFiles, public ::testing::WithParamInterface<int> {};

TEST_P(SetTagWidth, AppendsThenOverwritesInPlace) {
    FileShape s;
    s.entryWidth = GetParam();
    const std::string p = Save(s);
    const int64_t before = static_cast<int64_t>(Read(p).size());
    auto rec = Record(56, 1, 0x10);
    ASSERT_EQ(SetTag(p.c_str(), 308, 56, rec.data()), 1);
    auto bytes = Read(p);
    ASSERT_EQ(static_cast<int64_t>(bytes.size()), before + 56 + GetParam());
    EXPECT_EQ(GetNumTag(p.c_str()), 4);
    EXPECT_EQ(GetNextTag(p.c_str(), 1), 308);
    // The former last entry (the pixel tag, right after tag 2) points at the old end.
    const int64_t pixelEntry = 12 + 28 + 2 * GetParam() + 24 + 1064;
    int64_t next = 0;
    std::memcpy(&next, bytes.data() + pixelEntry + (GetParam() == kRDPEntry64 ? 12 : 8),
                GetParam() == kRDPEntry64 ? 8 : 4);
    EXPECT_EQ(next, before);

    auto rec2 = Record(56, 1, 0x20);
    ASSERT_EQ(SetTag(p.c_str(), 308, 56, rec2.data()), 1);
    EXPECT_EQ(static_cast<int64_t>(Read(p).size()), before + 56 + GetParam());
    std::vector<uint8_t> got(56);
    ASSERT_NE(GetTag(p.c_str(), 308, 56, got.data()), 0);
    EXPECT_EQ(got, rec2);

    // Shorter data over the record: the record keeps its length, the rest becomes 0.
    auto rec3 = Record(20, 1, 0x30);
    ASSERT_EQ(SetTag(p.c_str(), 308, 20, rec3.data()), 1);
    ASSERT_NE(GetTag(p.c_str(), 308, 56, got.data()), 0);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(got.data()), 56);
    EXPECT_EQ(got[19], 0x30);
    EXPECT_EQ(got[20], 0);
    EXPECT_EQ(got[55], 0);

    EXPECT_EQ(SetTag(p.c_str(), 309, 56, nullptr), 0);
    EXPECT_EQ(SetTag(dir.File("none.rdp").c_str(), 309, 56, rec.data()), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, SetTagWidth, ::testing::Values(kRDPEntry64, kRDPEntry32));

TEST_F(TagFiles, CopyTagTakesCopyableTagsBehindTheImageTag) {
    FileShape s;
    s.before = {{310, Record(40, 1)}};  // in front of the image tag: not seen
    s.after = {{5, Record(40, 0)},         {6, Record(40, 1)},   {201, Record(1032, 1)},
               {300, Record(40, 1, 0x61)}, {301, Record(40, 0)}, {302, Record(64, 2, 0x62)}};
    const std::string src = Save(s, "src.rdp");
    FileShape d;
    d.after = {{300, Record(40, 1, 0x01)}};
    const std::string dst = Save(d, "dst.rdp");
    EXPECT_EQ(CopyTag(dst.c_str(), src.c_str()), 4);  // 6, 201, 300, 302
    std::vector<uint8_t> got(64);
    EXPECT_EQ(GetSizeTag(dst.c_str(), 5), 0);
    EXPECT_EQ(GetSizeTag(dst.c_str(), 6), 40);
    EXPECT_EQ(GetSizeTag(dst.c_str(), 201), 1032);
    EXPECT_EQ(GetSizeTag(dst.c_str(), 301), 0);
    EXPECT_EQ(GetSizeTag(dst.c_str(), 310), 0);
    ASSERT_NE(GetTag(dst.c_str(), 300, 40, got.data()), 0);
    EXPECT_EQ(got[8], 0x61);  // overwritten in place
    ASSERT_NE(GetTag(dst.c_str(), 302, 64, got.data()), 0);
    EXPECT_EQ(got[63], 0x62);

    const int ids[] = {301, 999, 310};
    EXPECT_EQ(CopyTag(dst.c_str(), src.c_str(), ids, 3), 2);
    EXPECT_EQ(GetSizeTag(dst.c_str(), 310), 40);
    EXPECT_EQ(CopyTag(dst.c_str(), src.c_str(), nullptr, 3), 0);
}

TEST_F(TagFiles, MappedAndOpenFileForms) {
    FileShape s;
    s.entryWidth = kRDPEntry32;
    s.after = {{300, Record(40, 1, 0x71)}};
    const std::string p = Save(s);
    SetUse32bitsListTag(0);  // the switch does not decide the walk of another file
    CMemoryMap map;
    ASSERT_NE(map.Open(p, 0, 0), nullptr);
    std::vector<uint8_t> got(100, 0xee);
    EXPECT_EQ(GetTag(map, 0, 300, 100, got.data()), 1);
    EXPECT_EQ(got[39], 0x71);
    EXPECT_EQ(got[40], 0xee);
    EXPECT_EQ(GetTag(map, 0, 301, 100, got.data()), 0);

    CFile f;
    ASSERT_TRUE(f.Open(p.c_str(), CFile::modeRead));
    const int64_t size = static_cast<int64_t>(Read(p).size());
    EXPECT_EQ(GetFileSize(f), size);
    EXPECT_EQ(GetTagOffset(f, 0, 300), size - 40);
    EXPECT_EQ(GetTagOffset(f, 0, 301), 0);
    EXPECT_EQ(SetFilePointer(f, -4, 2), size - 4);
}

TEST_F(TagFiles, EachCallWalksWithItsOwnFilesWidth) {
    FileShape a;
    a.after = {{300, Record(40, 1)}};
    FileShape b = a;
    b.entryWidth = kRDPEntry32;
    const std::string pa = Save(a, "a.rdp"), pb = Save(b, "b.rdp");
    std::atomic<int> failures{0};
    auto run = [&](const std::string& p) {
        for (int i = 0; i < 200; ++i) {
            if (GetSizeTag(p.c_str(), 300) != 40) ++failures;
            if (GetNumTag(p.c_str()) != 4) ++failures;
        }
    };
    std::thread t1(run, pa), t2(run, pb);
    t1.join();
    t2.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(TagFiles, HostileLengthsAndListsGiveZero) {
    FileShape s;
    s.after = {{300, Record(40, 1)}};
    auto bytes = Build(s);
    const int32_t huge = 0x7ffffff0;
    std::memcpy(bytes.data() + bytes.size() - 40, &huge, 4);
    const std::string p = dir.File("h.rdp");
    Write(p, bytes);
    EXPECT_EQ(GetSizeTag(p.c_str(), 300), 0);
    const int ids[] = {300};
    const std::string q = Save(FileShape{}, "q.rdp");
    EXPECT_EQ(CopyTag(q.c_str(), p.c_str(), ids, 1), 0);
    std::vector<uint8_t> got(60);
    EXPECT_EQ(GetTag(p.c_str(), 300, 60, got.data()), 0);  // would run past the file

    // A list whose last entry points back at the first ends; its 20-byte walk fails.
    bytes = Build(s);
    const int64_t last = static_cast<int64_t>(bytes.size()) - 40 - 20;
    const int64_t first = 12 + 28;
    std::memcpy(bytes.data() + last + 12, &first, 8);
    Write(p, bytes);
    EXPECT_NE(GetNumTag(p.c_str()), 4);
    EXPECT_EQ(GetSizeTag(p.c_str(), 999), 0);
}

TEST_F(TagFiles, ShortTagLeavesTheCallersBufferUntouched) {
    for (int width : {kRDPEntry64, kRDPEntry32}) {
        SCOPED_TRACE(width);
        FileShape s;
        s.entryWidth = width;
        s.after = {{300, Record(40, 1, 0x71)}};
        auto bytes = Build(s);
        bytes.resize(bytes.size() - 10);  // the record's length field says 40; 30 bytes are left
        const std::string p = dir.File("short.rdp");
        Write(p, bytes);
        std::vector<uint8_t> got(100, 0xee);
        EXPECT_EQ(GetTag(p.c_str(), 0, 300, 100, got.data()), 0);
        EXPECT_EQ(got, std::vector<uint8_t>(100, 0xee));
        CMemoryMap map;
        ASSERT_NE(map.Open(p, 0, 0), nullptr);
        EXPECT_EQ(GetTag(map, 0, 300, 100, got.data()), 0);
        EXPECT_EQ(GetTag(map, 0, 300, 40, got.data()), 0);
        EXPECT_EQ(got, std::vector<uint8_t>(100, 0xee));
        // What the file holds is still read.
        EXPECT_EQ(GetTag(map, 0, 300, 30, got.data()), 1);
        EXPECT_EQ(got[29], 0x71);
        EXPECT_EQ(got[30], 0xee);
    }
}

}  // namespace
