// Mapped block manager: mapping ahead, releasing behind, the cache's workers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "FileMgrBlockMap.h"
#include "fmgr_fixture.h"

using namespace fmgr_test;

namespace {

const Geometry kG{600, 1100, 2, 65536};  // 5 block columns, 5 block rows

CFileMgrBlockMapCashe& Cache() {
    return CFileMgrBlockMapCashe::Instance();
}

bool WaitQuiet() {
    for (int i = 0; i < 2000; ++i) {
        if (Cache().bQuiet()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class BlockMapTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        path_ = WriteBlockFile("m.rdp", kG);
    }
    void TearDown() override {
        CFileMgrBlockMapCashe::SetMemoryProbe(nullptr);
        Cache().Init();
        TempDirTest::TearDown();
    }
    int OpenIt(CFileMgrBlockMap& m, DWORD mode, DWORD access = GENERIC_READ) {
        return m.Open(path_.c_str(), Low(kG.offset), 0, kG.width, kG.height, kG.width * kG.pixel,
                      kG.pixel, mode, access, FILE_SHARE_READ, FILE_FLAG_RANDOM_ACCESS);
    }
    static bool Queued(const BlockEntry& e, int bit) { return (e.iFlags.load() & bit) != 0; }
    static bool Mapped(const BlockEntry& e) { return e.pView.load() != nullptr; }
    std::string path_;
};

// With the workers stopped the queued bits stay where the run logic put them.
TEST_F(BlockMapTest, RowWindowMapsAheadAndReleasesBehind) {
    Cache().Stop();
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0), 1);
    ASSERT_EQ(m.SetBlockMode(0x100, 0, 0, kG.width, 100), 1);
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(Mapped(m.Entry(0, c)));
        EXPECT_TRUE(Queued(m.Entry(1, c), BE_MAP_QUEUED));  // row 1 ahead while row 0 is read
    }
    while (m.GetFirstLine() < 256) ASSERT_EQ(m.ShiftBlock(1), 1);
    ASSERT_EQ(m.GetFirstLine(), 256);
    EXPECT_FALSE(
        Queued(m.Entry(0, 0), BE_RELEASE_QUEUED));  // first line 256 is not past 256 x 1 yet
    ASSERT_EQ(m.ShiftBlock(1), 1);
    // Rows are read one run at a time; the next run that maps releases block row 0.
    while (m.GetLastLine() < 512) ASSERT_EQ(m.ShiftBlock(1), 1);
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(Queued(m.Entry(0, c), BE_RELEASE_QUEUED)) << c;
        EXPECT_TRUE(Queued(m.Entry(3, c), BE_MAP_QUEUED)) << c;
    }
    EXPECT_EQ(Cache().PendingReleases(), 5);
    for (int y = m.GetFirstLine(); y <= m.GetLastLine(); ++y) {
        auto* p = static_cast<const uint8_t*>(m.GetRowAddr(y));
        ASSERT_EQ(std::vector<uint8_t>(p, p + 1200), RowBytes(0, y, 600, 2)) << y;
    }
    m.Close();
    EXPECT_EQ(Cache().PendingReleases(), 0);  // dropped with the manager
    EXPECT_EQ(Cache().PendingMaps(), 0);
}

TEST_F(BlockMapTest, SameRunTwiceQueuesNothingMore) {
    Cache().Stop();
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0x100), 1);
    std::vector<uint8_t> buf(1200);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 3, 600), 1);
    const int maps = Cache().PendingMaps();
    EXPECT_EQ(maps, 5);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 4, 600), 1);
    EXPECT_EQ(Cache().PendingMaps(), maps);
    EXPECT_EQ(buf, RowBytes(0, 4, 600, 2));
}

TEST_F(BlockMapTest, ValueOnAQueuedReleaseMapsAtOnceAndTheReleaseDoesNothing) {
    Cache().Stop();
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0x100), 1);
    std::vector<uint8_t> buf(1200);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 0, 600), 1);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 600, 600), 1);  // block row 2: releases block row 0 behind
    ASSERT_TRUE(Queued(m.Entry(0, 1), BE_RELEASE_QUEUED));
    uint8_t v[2];
    m.ReadValue(v, 200, 10);  // block column 1 of block row 0
    EXPECT_EQ(std::vector<uint8_t>(v, v + 2), Pixel(200, 10, 2));
    EXPECT_FALSE(Queued(m.Entry(0, 1), BE_RELEASE_QUEUED));
    ASSERT_EQ(Cache().Init(), 1);
    ASSERT_TRUE(WaitQuiet());
    EXPECT_TRUE(Mapped(m.Entry(0, 1)));  // the stale request found its bit clear
    m.ReadValue(v, 201, 11);
    EXPECT_EQ(std::vector<uint8_t>(v, v + 2), Pixel(201, 11, 2));
}

TEST_F(BlockMapTest, WorkersMapAheadAndReleaseBehind) {
    ASSERT_EQ(Cache().Init(), 1);
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0x100), 1);
    std::vector<uint8_t> buf(1200);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 0, 600), 1);
    ASSERT_TRUE(WaitQuiet());
    EXPECT_TRUE(Mapped(m.Entry(1, 4)));  // mapped ahead by the mapper
    for (int y = 0; y < kG.height; ++y) {
        ASSERT_EQ(m.ReadRow(buf.data(), 0, y, 600), 1);
        ASSERT_EQ(buf, RowBytes(0, y, 600, 2));
    }
    ASSERT_TRUE(WaitQuiet());
    for (int c = 0; c < 5; ++c) {
        EXPECT_FALSE(Mapped(m.Entry(0, c)));  // released behind by the releaser
        EXPECT_FALSE(Mapped(m.Entry(2, c)));
        EXPECT_TRUE(Mapped(m.Entry(4, c)));
    }
}

TEST_F(BlockMapTest, ColumnsBackwardInFreeReadMode) {
    ASSERT_EQ(Cache().Init(), 1);
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0), 1);
    m.SetFreeReadMode(0x800, 1);
    std::vector<uint8_t> buf(2200);
    for (int x = kG.width - 1; x >= 0; --x) {
        ASSERT_EQ(m.ReadCol(buf.data(), 0, x, kG.height), 1) << x;
        ASSERT_EQ(buf, ColBytes(0, x, kG.height, 2)) << x;
    }
    ASSERT_TRUE(WaitQuiet());
    for (int r = 0; r < 5; ++r) {
        EXPECT_TRUE(Mapped(m.Entry(r, 0)));
        EXPECT_FALSE(Mapped(m.Entry(r, 4)));
    }
}

TEST_F(BlockMapTest, WritesReachTheFileAfterRelease) {
    ASSERT_EQ(Cache().Init(), 1);
    {
        CFileMgrBlockMap m;
        ASSERT_EQ(OpenIt(m, 0x100, GENERIC_READ | GENERIC_WRITE), 1);
        EXPECT_EQ(m.ViewAccess(), FILE_MAP_WRITE);
        std::vector<uint8_t> row(1200, 0x5A);
        for (int y = 0; y < kG.height; ++y) ASSERT_EQ(m.WriteRow(row.data(), 0, y, 600), 1);
    }  // destroyed without Close
    const auto bytes = Load(path_);
    for (int y : {0, 300, 1099})
        for (int x : {0, 299, 599})
            EXPECT_EQ(bytes[size_t(kG.BlockPos(x, y, 1))], 0x5A) << x << "," << y;
    EXPECT_EQ(bytes[size_t(kG.offset + 4 * 65536 + 176)],
              kUnused);  // beyond the width in block (0, 4)
}

TEST_F(BlockMapTest, ReadOnlyFileRefusesWrites) {
    const auto before = Load(path_);
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0), 1);
    EXPECT_EQ(m.IsReadOnly(), 1);
    EXPECT_EQ(m.ViewAccess(), FILE_MAP_READ);
    std::vector<uint8_t> buf(2200, 1);
    EXPECT_EQ(m.WriteRow(buf.data(), 0, 0, 600), 0);
    EXPECT_EQ(m.WriteCol(buf.data(), 0, 0, 10), 0);
    m.WriteValue(buf.data(), 1, 1);
    m.WriteNearValues(buf.data(), 1, 1);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 1, 600), 1);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 1200), RowBytes(0, 1, 600, 2));
    m.Close();
    EXPECT_EQ(Load(path_), before);
}

TEST_F(BlockMapTest, TransferFailsWhenABlockCannotBeMapped) {
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0x100), 1);
    std::vector<uint8_t> buf(2200, 0x11);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 0, 600), 1);
    plat::CloseAllMappings();  // the file's mapping is gone: no new view can be made
    EXPECT_EQ(m.ReadRow(buf.data(), 0, 700, 600), 0);
    EXPECT_EQ(m.ReadCol(buf.data(), 0, 599, 1100), 0);
    uint8_t v[2] = {0x22, 0x22};
    m.ReadValue(v, 10, 900);
    EXPECT_EQ(v[0], 0x22);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 1, 600), 1);  // views already mapped still serve
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 1200), RowBytes(0, 1, 600, 2));
}

// Without a direction, rows come from whole block rows read into memory: no view is made for
// them, and a transfer of another kind leaves everything to the views from then on.
TEST_F(BlockMapTest, RowsWithoutADirectionNeedNoViews) {
    Cache().Stop();
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0, GENERIC_READ | GENERIC_WRITE), 1);
    std::vector<uint8_t> buf(1200);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 700, 600), 1);
    EXPECT_EQ(buf, RowBytes(0, 700, 600, 2));
    for (int c = 0; c < 5; ++c) EXPECT_FALSE(Mapped(m.Entry(2, c)));
    EXPECT_EQ(Cache().PendingMaps(), 0);
    std::vector<uint8_t> mine(1200, 0x5a);
    ASSERT_EQ(m.WriteRow(mine.data(), 0, 701, 600), 1);
    ASSERT_EQ(m.WriteRow(mine.data(), 100, 10, 300), 1);  // a part of a row of another block row
    uint8_t v[2] = {};
    m.ReadValue(v, 300, 701);  // through a view: the rows in memory were written back
    EXPECT_EQ(v[0], 0x5a);
    m.ReadValue(v, 99, 10);
    EXPECT_EQ(std::vector<uint8_t>(v, v + 2), Pixel(99, 10, 2));
    m.ReadValue(v, 100, 10);
    EXPECT_EQ(v[0], 0x5a);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 702, 600), 1);
    EXPECT_TRUE(Mapped(m.Entry(2, 0)));
    EXPECT_EQ(buf, RowBytes(0, 702, 600, 2));
    plat::CloseAllMappings();
    EXPECT_EQ(m.ReadRow(buf.data(), 0, 1000, 600), 0);  // views only from now
}

// A manager that only reads takes rows without a direction from the mapping of the whole
// file: whole and partial rows across blocks, no view made, and what another writer put in
// the file since shows; with the mapping gone, rows come from the file.
TEST_F(BlockMapTest, ReadingManagerTakesRowsFromTheWholeFile) {
    Cache().Stop();
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0), 1);
    struct Cut {
        int x, y, count;
    };
    for (const Cut c : {Cut{0, 0, 600}, Cut{127, 300, 2}, Cut{128, 511, 1}, Cut{1, 1099, 599},
                        Cut{250, 768, 300}}) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " x " << c.count);
        std::vector<uint8_t> buf(size_t(c.count) * 2);
        ASSERT_EQ(m.ReadRow(buf.data(), c.x, c.y, c.count), 1);
        EXPECT_EQ(buf, RowBytes(c.x, c.y, c.count, 2));
    }
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_FALSE(Mapped(m.Entry(r, c)));
    EXPECT_EQ(Cache().PendingMaps(), 0);
    std::vector<uint8_t> buf(1200);
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 701, 600), 1);  // the block row of the change below
    {
        CFile other(path_.c_str(), CFile::modeReadWrite);
        other.Seek(kG.BlockPos(300, 700, 0), CFile::begin);
        other.Write("\x5a\x5b", 2);
    }
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 700, 600), 1);
    auto want = RowBytes(0, 700, 600, 2);
    want[600] = 0x5a;
    want[601] = 0x5b;
    EXPECT_EQ(buf, want);
    plat::CloseAllMappings();
    ASSERT_EQ(m.ReadRow(buf.data(), 0, 701, 600), 1);
    EXPECT_EQ(buf, RowBytes(0, 701, 600, 2));
}

TEST_F(BlockMapTest, LowMemoryReleasesEverythingPending) {
    Cache().Stop();
    CFileMgrBlockMapCashe::SetMemoryProbe([]() -> uint64_t { return 1024; });
    CFileMgrBlockMap m;
    ASSERT_EQ(OpenIt(m, 0x100), 1);
    std::vector<uint8_t> buf(1200);
    for (int y = 0; y < kG.height; y += 256) ASSERT_EQ(m.ReadRow(buf.data(), 0, y, 600), 1);
    ASSERT_GT(Cache().PendingReleases(), 0);
    ASSERT_EQ(Cache().Init(), 1);
    // Enough release passes to reach a memory check.
    for (int i = 0; i < 30; ++i)
        for (int y = 0; y < kG.height; y += 256) ASSERT_EQ(m.ReadRow(buf.data(), 0, y, 600), 1);
    ASSERT_TRUE(WaitQuiet());
    EXPECT_EQ(Cache().PendingReleases(), 0);
}

TEST_F(BlockMapTest, InitAndStopRepeat) {
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Cache().Init(), 1);
        EXPECT_TRUE(Cache().bRunning());
        EXPECT_EQ(Cache().Init(), 1);  // already running
        Cache().Stop();
        EXPECT_FALSE(Cache().bRunning());
    }
}

TEST_F(BlockMapTest, ManyReadersOnSeveralThreadsAgreeWithTheBlockManager) {
    ASSERT_EQ(Cache().Init(), 1);
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    const DWORD modes[] = {0x100, 0x200, 0x400, 0x800, 0, 0x100};
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            CFileMgrBlock plain;
            CFileMgrBlockMap m;
            if (OpenIt(m, modes[t]) != 1 ||
                plain.Open(path_.c_str(), Low(kG.offset), 0, kG.width, kG.height, 1200, 2, 0,
                           GENERIC_READ, 0, 0) != 1) {
                ++bad;
                return;
            }
            std::vector<uint8_t> a(2200), b(2200);
            for (int pass = 0; pass < 2; ++pass) {
                if (modes[t] & 0xC00) {
                    for (int i = 0; i < kG.width; i += 3) {
                        const int x = (modes[t] & 0x800) ? kG.width - 1 - i : i;
                        if (m.ReadCol(a.data(), 0, x, kG.height) != 1 ||
                            plain.ReadCol(b.data(), 0, x, kG.height) != 1 || a != b)
                            ++bad;
                    }
                } else {
                    for (int i = 0; i < kG.height; ++i) {
                        const int y = (modes[t] & 0x200) ? kG.height - 1 - i : i;
                        if (m.ReadRow(a.data(), 0, y, 600) != 1 ||
                            plain.ReadRow(b.data(), 0, y, 600) != 1 || a != b)
                            ++bad;
                        uint8_t v1[8] = {}, v2[8] = {};
                        m.ReadNearValues(v1, (i * 37) % 600, y);
                        plain.ReadNearValues(v2, (i * 37) % 600, y);
                        if (std::memcmp(v1, v2, 8) != 0) ++bad;
                    }
                }
            }
            if (t == 5) m.Close();  // closes while its requests may still be pending
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(WaitQuiet());
    Cache().Stop();
}

}  // namespace
