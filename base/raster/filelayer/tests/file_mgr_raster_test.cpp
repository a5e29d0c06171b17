// Row-layout manager, the sliding window and the registry of live managers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "FileMgrBase.h"
#include "MemoryMap.h"
#include "ThreadList.h"
#include "fmgr_fixture.h"

using namespace fmgr_test;

namespace {

// Counts the rows it reads, so that window moves can be checked for what they read.
class CountingRaster : public CFileMgrRaster {
public:
    int ReadRow(BYTE* buf, int x, int y, int count) override {
        rowsRead.push_back(y);
        return CFileMgrRaster::ReadRow(buf, x, y, count);
    }
    std::vector<int> rowsRead;
};

// Counts its own destructions.
struct DyingRaster : CFileMgrRaster {
    ~DyingRaster() override { ++deaths; }
    static inline std::atomic<int> deaths{0};
};

constexpr int kLine = 40;  // padded row stride
const Geometry kG{7, 10, 4, 12};

class RasterTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        path_ = WriteRowFile("rows.raw", kG, kLine);
    }
    int OpenIt(CFileMgrBase& m, DWORD access = GENERIC_READ | GENERIC_WRITE) {
        return m.Open(path_.c_str(), Low(kG.offset), High(kG.offset), kG.width, kG.height, kLine,
                      kG.pixel, 0, access, FILE_SHARE_READ, FILE_FLAG_RANDOM_ACCESS);
    }
    std::vector<uint8_t> Line(const CFileMgrBase& m, int line, int count) const {
        auto* p = static_cast<const uint8_t*>(m.GetRowAddr(line));
        return {p, p + count * kG.pixel};
    }
    std::string path_;
};

TEST_F(RasterTest, ReadsRowsAndValuesAtTheirOffsets) {
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    EXPECT_EQ(m.IsOpen(), 1);
    EXPECT_EQ(m.GetDataOffset(), 12);
    std::vector<uint8_t> buf(5 * 4);
    ASSERT_EQ(m.ReadRow(buf.data(), 2, 9, 5), 1);
    EXPECT_EQ(buf, RowBytes(2, 9, 5, 4));
    uint8_t v[4];
    m.ReadValue(v, 6, 3);
    EXPECT_EQ(std::vector<uint8_t>(v, v + 4), Pixel(6, 3, 4));
}

TEST_F(RasterTest, WritesLandAtRowStrideAndPixelOffset) {
    {
        CFileMgrRaster m;
        ASSERT_EQ(OpenIt(m), 1);
        std::vector<uint8_t> row(3 * 4, 0xA1);
        ASSERT_EQ(m.WriteRow(row.data(), 1, 4, 3), 1);
        uint8_t v[4] = {1, 2, 3, 4};
        m.WriteValue(v, 6, 9);
    }
    const auto bytes = Load(path_);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(bytes[size_t(kG.RowPos(1, 4, 0, kLine) + k)], 0xA1);
    EXPECT_EQ(bytes[size_t(kG.RowPos(0, 4, 3, kLine))],
              PixelByte(0, 4, 3));  // neighbours untouched
    EXPECT_EQ(bytes[size_t(kG.RowPos(4, 4, 0, kLine))], PixelByte(4, 4, 0));
    EXPECT_EQ(bytes[size_t(kG.RowPos(6, 9, 0, kLine))], 1);
    EXPECT_EQ(bytes[size_t(kG.RowPos(6, 9, 3, kLine))], 4);
}

TEST_F(RasterTest, NearValuesStopAtTheLastColumnAndRow) {
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    struct Case {
        int x, y;
        bool right, down;
    };
    for (const Case c : {Case{2, 3, true, true}, Case{6, 3, false, true}, Case{2, 9, true, false},
                         Case{6, 9, false, false}}) {
        std::vector<uint8_t> buf(16, 0x55);
        m.ReadNearValues(buf.data(), c.x, c.y);
        auto at = [&](int i) {
            return std::vector<uint8_t>(buf.begin() + i * 4, buf.begin() + i * 4 + 4);
        };
        const std::vector<uint8_t> untouched(4, 0x55);
        EXPECT_EQ(at(0), Pixel(c.x, c.y, 4));
        EXPECT_EQ(at(1), c.right ? Pixel(c.x + 1, c.y, 4) : untouched) << c.x << "," << c.y;
        EXPECT_EQ(at(2), c.down ? Pixel(c.x, c.y + 1, 4) : untouched) << c.x << "," << c.y;
        EXPECT_EQ(at(3), c.right && c.down ? Pixel(c.x + 1, c.y + 1, 4) : untouched)
            << c.x << "," << c.y;
    }
}

TEST_F(RasterTest, ColumnsAreRefusedAndTouchNothing) {
    const auto before = Load(path_);
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    std::vector<uint8_t> buf(40, 0x33);
    EXPECT_EQ(m.ReadCol(buf.data(), 0, 1, 5), 0);
    EXPECT_EQ(m.WriteCol(buf.data(), 0, 1, 5), 0);
    EXPECT_EQ(buf, std::vector<uint8_t>(40, 0x33));
    EXPECT_EQ(m.SetBlockMode(0x400, 0, 0, 5, 3), 0);  // a column window needs columns
    EXPECT_EQ(Load(path_), before);
}

TEST_F(RasterTest, OpenRefusesMissingAndShortFiles) {
    CFileMgrRaster m;
    EXPECT_EQ(m.Open(Path("absent").c_str(), 0, 0, 7, 10, kLine, 4, 0, GENERIC_READ, 0, 0), 0);
    EXPECT_EQ(m.IsOpen(), 0);
    // One row more than the file holds.
    EXPECT_EQ(m.Open(path_.c_str(), Low(kG.offset), 0, 7, 11, kLine, 4, 0, GENERIC_READ, 0, 0), 0);
    EXPECT_EQ(m.IsOpen(), 0);
    // Rows narrower than the pixels they hold.
    EXPECT_EQ(m.Open(path_.c_str(), 0, 0, 11, 10, kLine, 4, 0, GENERIC_READ, 0, 0), 0);
    EXPECT_EQ(OpenIt(m), 1);  // and it opens again afterwards
}

TEST_F(RasterTest, TransfersOutsideTheRasterFail) {
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    std::vector<uint8_t> buf(64);
    EXPECT_EQ(m.ReadRow(buf.data(), 5, 0, 3), 0);
    EXPECT_EQ(m.ReadRow(buf.data(), -1, 0, 2), 0);
    EXPECT_EQ(m.ReadRow(buf.data(), 0, 10, 1), 0);
    m.Close();
    EXPECT_EQ(m.IsOpen(), 0);
    EXPECT_EQ(m.ReadRow(buf.data(), 0, 0, 1), 0);
}

TEST_F(RasterTest, WindowCoversTheRasterWhenLinesExceedIt) {
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    ASSERT_EQ(m.SetBlockMode(0x100, 1, 5, 100, 50), 1);
    EXPECT_EQ(m.GetFirstLine(), 0);
    EXPECT_EQ(m.GetLastLine(), 9);
    EXPECT_EQ(m.GetMode() & 0x160, 0x120u);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(Line(m, y, 6), RowBytes(1, y, 6, 4));  // count clamped to 6
}

TEST_F(RasterTest, WindowNearTheEndMovesBack) {
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    ASSERT_EQ(m.SetBlockMode(0x100, 0, 8, 7, 4), 1);
    EXPECT_EQ(m.GetFirstLine(), 6);
    EXPECT_EQ(m.GetLastLine(), 9);
    EXPECT_EQ(Line(m, 9, 7), RowBytes(0, 9, 7, 4));
}

TEST_F(RasterTest, MovingTheWindowReadsOnlyNewLines) {
    CountingRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    ASSERT_EQ(m.SetBlockMode(0x100, 0, 2, 7, 4), 1);
    EXPECT_EQ(m.rowsRead, (std::vector<int>{2, 3, 4, 5}));
    struct Step {
        int target;
        std::vector<int> reads;
    };
    const Step steps[] = {
        {3, {6}},           // +1: the new bottom line only
        {2, {2}},           // -1: the new top line only
        {6, {6, 7, 8, 9}},  // +4: all again
        {8, {}},            // past the end: clamped to 6, nothing read
    };
    for (const Step& s : steps) {
        m.rowsRead.clear();
        EXPECT_EQ(m.SetFirstRowBlock(s.target), 1);
        EXPECT_EQ(m.rowsRead, s.reads) << "target " << s.target;
        for (int y = m.GetFirstLine(); y <= m.GetLastLine(); ++y)
            EXPECT_EQ(Line(m, y, 7), RowBytes(0, y, 7, 4));
    }
    m.rowsRead.clear();
    EXPECT_EQ(m.ShiftBlock(5), 1);  // already the last full window
    EXPECT_TRUE(m.rowsRead.empty());
    EXPECT_EQ(m.GetFirstLine(), 6);
}

TEST_F(RasterTest, WindowLineWritesBack) {
    {
        CFileMgrRaster m;
        ASSERT_EQ(OpenIt(m), 1);
        ASSERT_EQ(m.SetBlockMode(0x100, 2, 0, 3, 3), 1);
        std::memset(m.GetRowAddr(1), 0xC3, 12);
        EXPECT_EQ(m.WriteRow(1), 1);
        EXPECT_EQ(m.WriteRow(7), 0);  // outside the window
    }
    const auto bytes = Load(path_);
    EXPECT_EQ(bytes[size_t(kG.RowPos(2, 1, 0, kLine))], 0xC3);
    EXPECT_EQ(bytes[size_t(kG.RowPos(4, 1, 3, kLine))], 0xC3);
    EXPECT_EQ(bytes[size_t(kG.RowPos(5, 1, 0, kLine))], PixelByte(5, 1, 0));
}

TEST_F(RasterTest, FreeReadModeReplacesTheWindowBits) {
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    ASSERT_EQ(m.SetBlockMode(0x100, 0, 0, 7, 4), 1);
    EXPECT_EQ(m.SetFreeReadMode(0x200, 300), 1);
    EXPECT_EQ(m.GetMode() & 0xF60, 0x240u);
    EXPECT_EQ(m.GetWindowLines(), 300);
    EXPECT_EQ(m.SetBlockMode(0x100, 0, 0, 7, 2), 1);
    EXPECT_EQ(m.GetMode() & 0xF60, 0x120u);
}

// ---- registry of live managers ----

TEST_F(RasterTest, EndedThreadHasEveryManagerItLeftClosed) {
    std::atomic<CFileMgrBase*> left[3] = {};
    DWORD worker = 0;
    std::thread t([&] {
        worker = FileMgrThreadId();
        for (auto& l : left) {
            auto* m = new DyingRaster;
            OpenIt(*m);
            l = m;
        }
        delete left[1].exchange(nullptr);  // the thread deletes one itself
    });
    t.join();
    CFileMgrRaster mine;  // of this thread: must survive
    ASSERT_EQ(OpenIt(mine), 1);
    DyingRaster::deaths = 0;
    CloseThreadFileManagers(worker);  // closes and deletes both that were left
    EXPECT_EQ(DyingRaster::deaths.load(), 2);
    EXPECT_EQ(mine.IsOpen(), 1);
    CloseThreadFileManagers(worker);  // nothing left: harmless
    EXPECT_EQ(mine.IsOpen(), 1);
}

TEST_F(RasterTest, RegistryGrowsUnderManyThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> opened{0};
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            {
                std::vector<std::unique_ptr<CFileMgrRaster>> ms;
                for (int i = 0; i < 30; ++i) {
                    ms.push_back(std::make_unique<CFileMgrRaster>());
                    opened += OpenIt(*ms.back(), GENERIC_READ);
                }
            }
            for (int i = 0; i < 10; ++i) new CFileMgrRaster;  // left for the thread's end
            CloseThreadFileManagers(FileMgrThreadId());
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(opened.load(), 180);
}

}  // namespace

// ---- teardown through the thread list ----

namespace {
struct LeftBehind {
    std::function<int(CFileMgrBase&)> open;
    std::atomic<bool> opened{false};
};
}  // namespace

TEST_F(RasterTest, WorkerOfTheThreadListHasItsManagersClosedAtItsEnd) {
    DyingRaster::deaths = 0;
    LeftBehind job{[this](CFileMgrBase& m) { return OpenIt(m); }};
    ::Run(
        CString("Leaves a manager"),
        +[](void* p) {
            auto* j = static_cast<LeftBehind*>(p);
            j->opened = j->open(*new DyingRaster) == 1;
        },
        &job);
    for (int i = 0; i < 500 && DyingRaster::deaths.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(job.opened.load());
    EXPECT_EQ(DyingRaster::deaths.load(), 1);
    TerminateAllThreads();
}

TEST_F(RasterTest, TerminateAllThreadsReleasesEveryMapping) {
    CMemoryMap a;
    ASSERT_NE(a.Open(path_, 0, 0), nullptr);
    ASSERT_NE(CMemoryMap::m_FileOpenList.m_element, nullptr);
    TerminateAllThreads();
    int left = 0;
    for (CListVoid* l = &CMemoryMap::m_FileOpenList; l; l = l->m_next)
        left += l->m_element != nullptr;
    EXPECT_EQ(left, 0);
    a.Close();
}

// ---- writes gathered on boundaries of the hold unit ----

namespace {

// A row file whose rows cross boundaries of the hold unit at odd places, with a model of
// its bytes.
struct HeldCase {
    const char* name;
    Geometry g;
    int lineBytes;
};

class HeldRasterTest : public TempDirTest, public ::testing::WithParamInterface<HeldCase> {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const HeldCase& c = GetParam();
        path_ = WriteRowFile("held.raw", c.g, c.lineBytes);
        model_ = Load(path_);
    }
    void TearDown() override { CFileMgrRaster::FailHeldWritesForTest(0); }
    int OpenIt(CFileMgrRaster& m) {
        const HeldCase& c = GetParam();
        return m.Open(path_.c_str(), Low(c.g.offset), High(c.g.offset), c.g.width, c.g.height,
                      c.lineBytes, c.g.pixel, 0, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                      FILE_FLAG_RANDOM_ACCESS);
    }
    int64_t At(int x, int y) const {
        return GetParam().g.offset + int64_t(y) * GetParam().lineBytes +
               int64_t(x) * GetParam().g.pixel;
    }
    // Bytes of count pixels from (x, y) with a value of their own.
    std::vector<uint8_t> Fresh(int x, int y, int count, int round) const {
        std::vector<uint8_t> v(size_t(count) * GetParam().g.pixel);
        for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(x * 3 + y * 5 + int(i) + round * 17);
        return v;
    }
    void Put(int64_t at, const std::vector<uint8_t>& v) {
        std::copy(v.begin(), v.end(), model_.begin() + at);
    }
    std::vector<uint8_t> Model(int64_t at, size_t n) const {
        return {model_.begin() + at, model_.begin() + at + int64_t(n)};
    }
    std::string path_;
    std::vector<uint8_t> model_;
};

// Row strides and data offsets that put boundaries of the hold unit inside rows, at their
// ends and nowhere (rows shorter than a unit).
constexpr int kUnit = int(CFileMgrRaster::kHoldUnit);
const HeldCase kHeldCases[] = {
    {"OddOffsetLongRows", {kUnit / 4 + 250, 9, 4, 1192}, kUnit + 1000},
    {"AlignedRowsOfAUnit", {kUnit / 4, 6, 4, kUnit}, kUnit},
    {"PaddedRows", {kUnit / 6 + 3, 11, 6, 4095}, kUnit + 200},
    {"ShortRows", {60, 40, 2, 100}, 130},
    {"RowsOfSeveralUnits", {kUnit / 2 + 1000, 4, 8, 3}, 4 * kUnit + 9000},
    // Rows that fill several pieces of the writer thread.
    {"RowsOverPieces", {30001, 48, 4, kUnit / 4 + 250}, 120004},
    // Rows past the writer's runs of disk writes started behind it.
    {"RowsOverWriteBackRuns", {30001, 80, 4, kUnit / 4 + 250}, 120004},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Layouts, HeldRasterTest, ::testing::ValuesIn(kHeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random writes and reads of rows, parts of rows, values and neighbourhoods: every read sees
// the last write, held or not, and the file holds the model after bFlush and after Close.
TEST_P(HeldRasterTest, EveryTransferSeesTheLastWriteAndTheFileEndsAsWritten) {
    const Geometry g = GetParam().g;
    const int p = g.pixel;
    std::mt19937 rng(7);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    int nextRow = 0;
    for (int op = 0; op < 1500; ++op) {
        SCOPED_TRACE(::testing::Message() << "op " << op);
        const int kind = pick(10);
        if (kind < 4) {  // rows in order, as writers mostly go
            const int y = nextRow;
            nextRow = (nextRow + 1) % g.height;
            const auto v = Fresh(0, y, g.width, op);
            ASSERT_EQ(m.WriteRow(const_cast<uint8_t*>(v.data()), 0, y, g.width), 1);
            Put(At(0, y), v);
        } else if (kind == 4) {  // a part of any row
            const int y = pick(g.height), x = pick(g.width), n = 1 + pick(g.width - x);
            const auto v = Fresh(x, y, n, op);
            ASSERT_EQ(m.WriteRow(const_cast<uint8_t*>(v.data()), x, y, n), 1);
            Put(At(x, y), v);
        } else if (kind == 5) {
            const int y = pick(g.height), x = pick(g.width);
            const auto v = Fresh(x, y, 1, op);
            m.WriteValue(const_cast<uint8_t*>(v.data()), x, y);
            Put(At(x, y), v);
        } else if (kind == 6) {
            const int y = pick(g.height), x = pick(g.width);
            std::vector<uint8_t> got(size_t(p) * 4, 0), want = got;
            m.ReadNearValues(got.data(), x, y);
            for (int k = 0; k < 4; ++k) {
                const int xx = x + (k & 1), yy = y + (k >> 1);
                if (xx < g.width && yy < g.height) {
                    const auto w = Model(At(xx, yy), size_t(p));
                    std::copy(w.begin(), w.end(), want.begin() + k * p);
                }
            }
            ASSERT_EQ(got, want) << "near " << x << "," << y;
        } else if (kind == 7) {
            const int y = pick(g.height), x = pick(g.width), n = 1 + pick(g.width - x);
            std::vector<uint8_t> got(size_t(n) * p);
            ASSERT_EQ(m.ReadRow(got.data(), x, y, n), 1);
            ASSERT_EQ(got, Model(At(x, y), got.size())) << "row " << y << " from " << x;
        } else if (kind == 8) {
            const int y = pick(g.height), x = pick(g.width);
            std::vector<uint8_t> got(static_cast<size_t>(p));
            m.ReadValue(got.data(), x, y);
            ASSERT_EQ(got, Model(At(x, y), got.size()));
        } else {
            ASSERT_TRUE(m.bFlush());
            ASSERT_EQ(Load(path_), model_);
        }
    }
    m.Close();
    EXPECT_EQ(Load(path_), model_);
}

// Rows written in order up to the last one leave nothing held: another reader sees them all
// before any flush.
TEST_P(HeldRasterTest, RowsUpToTheLastOneAreInTheFileWithoutAFlush) {
    const Geometry g = GetParam().g;
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    for (int y = 0; y < g.height; ++y) {
        const auto v = Fresh(0, y, g.width, 1);
        ASSERT_EQ(m.WriteRow(const_cast<uint8_t*>(v.data()), 0, y, g.width), 1);
        Put(At(0, y), v);
    }
    EXPECT_EQ(Load(path_), model_);
}

// Layouts whose row 0 ends inside a unit after crossing a boundary: its end is held.
class HeldFailureTest : public HeldRasterTest {};
INSTANTIATE_TEST_SUITE_P(Layouts, HeldFailureTest,
                         ::testing::Values(kHeldCases[0], kHeldCases[2], kHeldCases[4]),
                         [](const auto& info) { return std::string(info.param.name); });

// A held piece that cannot be written fails the transfer that writes it out (or, gathered
// further, the flush); the manager goes on after that.
TEST_P(HeldFailureTest, AHeldPieceThatFailsIsReported) {
    const Geometry g = GetParam().g;
    const int64_t rowEnd = At(0, 0) + int64_t(g.width) * g.pixel;
    ASSERT_TRUE(rowEnd % kUnit != 0 && At(0, 0) / kUnit != rowEnd / kUnit);
    enum class Then { NextRow, ReadRow, Flush };
    for (Then then : {Then::NextRow, Then::ReadRow, Then::Flush}) {
        SCOPED_TRACE(int(then));
        CFileMgrRaster m;
        ASSERT_EQ(OpenIt(m), 1);
        const auto row0 = Fresh(0, 0, g.width, 2);
        ASSERT_EQ(m.WriteRow(const_cast<uint8_t*>(row0.data()), 0, 0, g.width), 1);
        CFileMgrRaster::FailHeldWritesForTest(1);
        const auto row1 = Fresh(0, 1, g.width, 2);
        std::vector<uint8_t> got(row0.size());
        switch (then) {
            case Then::NextRow: {
                // Gathered with the held bytes in memory when it continues them, else
                // written after them.
                const bool continues = int64_t(g.width) * g.pixel == GetParam().lineBytes;
                EXPECT_EQ(m.WriteRow(const_cast<uint8_t*>(row1.data()), 0, 1, g.width),
                          continues ? 1 : 0);
                break;
            }
            case Then::ReadRow:
                EXPECT_EQ(m.ReadRow(got.data(), 0, 0, g.width), 0);
                break;
            case Then::Flush:
                break;
        }
        EXPECT_FALSE(m.bFlush());
        CFileMgrRaster::FailHeldWritesForTest(0);
        // Reported once; the manager writes again.
        EXPECT_TRUE(m.bFlush());
        ASSERT_EQ(m.WriteRow(const_cast<uint8_t*>(row0.data()), 0, 0, g.width), 1);
        ASSERT_EQ(m.ReadRow(got.data(), 0, 0, g.width), 1);
        EXPECT_EQ(got, row0);
        m.Close();
    }
}

// Rows in order over several pieces, with the first piece written behind failing: at most one
// later write is refused for it, and the flush reports it; the manager goes on and the rows
// written again reach the file.
class PieceFailureTest : public HeldRasterTest {};
INSTANTIATE_TEST_SUITE_P(Layouts, PieceFailureTest, ::testing::Values(kHeldCases[5]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PieceFailureTest, APieceThatFailsBehindTheWriterIsReportedOnce) {
    const Geometry g = GetParam().g;
    ASSERT_GT(int64_t(g.height) * GetParam().lineBytes, 3 * int64_t(CPieceWriter::kPieceBytes));
    CFileMgrRaster m;
    ASSERT_EQ(OpenIt(m), 1);
    auto write = [&](int y, int round) {
        const auto v = Fresh(0, y, g.width, round);
        const int ok = m.WriteRow(const_cast<uint8_t*>(v.data()), 0, y, g.width);
        if (ok) Put(At(0, y), v);
        return ok;
    };
    ASSERT_EQ(write(0, 1), 1);
    CFileMgrRaster::FailHeldWritesForTest(1);
    int refused = 0;
    for (int y = 1; y < g.height - 1; ++y) refused += write(y, 1) == 0;
    EXPECT_FALSE(m.bFlush());
    EXPECT_LE(refused, 1);
    CFileMgrRaster::FailHeldWritesForTest(0);
    EXPECT_TRUE(m.bFlush());
    for (int y = 0; y < g.height; ++y) ASSERT_EQ(write(y, 2), 1);
    m.Close();
    EXPECT_EQ(Load(path_), model_);
}

// Pieces posted in runs that break off, restart below what was written and cross the size
// at which their disk writes are started: the file ends holding the last bytes posted for
// each position, and the writer ends only after them, with no write left running.
TEST_F(RasterTest, PieceWriterLeavesThePostedBytesAcrossBrokenRuns) {
    const std::string path = Path("pieces.bin");
    constexpr int64_t kPiece = int64_t(CPieceWriter::kPieceBytes);
    const int64_t size = 3 * CPieceWriter::kWriteBackBytes + 5 * kPiece;
    std::vector<uint8_t> want(static_cast<size_t>(size), 0);
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        CPieceWriter writer(file, [] { return false; });
        int round = 0;
        const auto post = [&](int64_t pos, size_t n) {
            BYTE* piece = writer.pTake();
            ++round;
            for (size_t i = 0; i < n; ++i) piece[i] = BYTE((pos + int64_t(i)) * 7 + round);
            std::memcpy(want.data() + pos, piece, n);
            ASSERT_TRUE(writer.bPost(piece, pos, n));
        };
        // One long run past two write-back sizes, a gap, a run from the start again over
        // what is written, and short pieces at odd offsets to the end.
        for (int64_t pos = 0; pos + kPiece <= 2 * CPieceWriter::kWriteBackBytes + kPiece;
             pos += kPiece)
            post(pos, size_t(kPiece));
        for (int64_t pos = 0; pos < 3 * kPiece; pos += kPiece) post(pos + 11, size_t(kPiece) - 11);
        for (int64_t pos = 2 * CPieceWriter::kWriteBackBytes + 3 * kPiece; pos < size;
             pos += kPiece / 3)
            post(pos, size_t(std::min(kPiece / 3, size - pos)));
        writer.Wait();
        EXPECT_FALSE(writer.bTakeFailure());
    }
    EXPECT_EQ(Load(path), want);
}
