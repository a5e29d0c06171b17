// Read-ahead cache: block reads, row windows against plain reads, worker start and stop.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RDPFormat.h"
#include "ReadCache.h"
#include "TempDir.h"
#include "plat/mapping.h"
#include "plat/mfc/file.h"
#include "plat/thread.h"

namespace fs = std::filesystem;

namespace {

// Byte of row r, byte column c of a fixture file.
BYTE Pattern(int r, int c) {
    // Wraps modulo 256. Neighbouring bytes differ by 7 and neighbouring rows by 31, so a read that
    // is off by one byte or one row shows up as different values. Pattern(0, 10) is 73.
    return static_cast<BYTE>(r * 31 + c * 7 + 3);
}

// Supplies fixture files whose bytes can be computed from row and column, so that no test needs a
// stored reference.
class ReadCacheTest : public ::testing::Test {
protected:
    // The slots are shared by the whole process. Clearing them after each test lets the next one
    // count on slot 1 being free, and it stops the workers before the fixture's members are
    // destroyed.
    void TearDown() override { DestroyAllCache(); }

    // A headerless file of `prefix` bytes followed by rows of rowBytes bytes.
    std::string WriteRaw(const std::string& name, int prefix, int rowBytes, int rows) {
        const std::string path = (dir_ / name).string();
        std::ofstream f(path, std::ios::binary);
        f.write(std::string(prefix, '\x55').data(), prefix);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < rowBytes; ++c) f.put(static_cast<char>(Pattern(r, c)));
        // The stream flushes and closes when the function is left, so the caller can open the file
        // straight away.
        return path;
    }

    // An .rdp file of one layer; alignPower < 0 writes the pixel data without block header.
    std::string WriteRdp(const std::string& name, int width, int height, int type, int alignPower,
                         int64_t truncateTo = -1) {
        const std::string path = (dir_ / name).string();
        const int P = iRDPBytesPerPixel(type);
        std::vector<BYTE> row(static_cast<size_t>(width) * P);
        {
            // The sink lives in its own scope so that it is gone before the file is resized below;
            // otherwise the cut would be made under an open writer.
            RDPFileSink sink(path, true);
            RDPLayoutWriter w(sink);
            // The first word is the length of the record itself, 6 * 4 = 24 bytes, followed by
            // width, height and type.
            const int32_t image[6] = {24, width, height, type, 0, 1};
            // The header number and the flags word depend on the same condition: 4 with an
            // alignment when there is a block header, 3 with zero flags when there is none.
            EXPECT_TRUE(w.bPutHeader(alignPower < 0 ? 3 : 4,
                                     alignPower < 0 ? 0 : iRDPFlagsWord(alignPower)));
            EXPECT_TRUE(w.bBeginLayer(0));
            EXPECT_TRUE(w.bAddTag(0, image, sizeof image));
            // The callback fills one shared row buffer, so the pointer it returns is only good
            // until the next call.
            EXPECT_TRUE(w.bAddPixelTag(
                1, alignPower, static_cast<int64_t>(row.size()), height, [&](int64_t r) {
                    for (size_t c = 0; c < row.size(); ++c)
                        row[c] = Pattern(static_cast<int>(r), static_cast<int>(c));
                    return static_cast<const void*>(row.data());
                }));
            EXPECT_TRUE(w.bEndList());
            EXPECT_TRUE(sink.bFlush());
        }
        if (truncateTo >= 0) fs::resize_file(path, static_cast<uintmax_t>(truncateTo));
        return path;
    }

    TempDir tmp_;
    // Initialised from tmp_, so it has to stay declared after it.
    fs::path dir_ = tmp_.Path();
};

// Expected bytes of row r gathered from columns x, x + step, ... of pixelBytes each.
std::vector<BYTE> ExpectedRow(int r, int x, int width, int pixelStep, int pixelBytes) {
    // Gathers only the bytes that belong to pixels. With width 7, step 8 and 4 bytes per pixel it
    // takes bytes 0 to 3, 8 to 11 and so on up to 48 to 51, 28 bytes in all.
    std::vector<BYTE> v;
    for (int k = 0; k < width; ++k)
        for (int b = 0; b < pixelBytes; ++b) v.push_back(Pattern(r, x + k * pixelStep + b));
    return v;
}

// A null pointer counts as a mismatch, so a row that was not handed out fails the check instead of
// crashing the comparison.
bool RowIs(const void* p, const std::vector<BYTE>& expected) {
    return p && std::memcmp(p, expected.data(), expected.size()) == 0;
}

// A handle is the slot number itself carried in a pointer, with 1 as the first slot. It must not
// be dereferenced.
uintptr_t SlotNo(void* h) {
    return reinterpret_cast<uintptr_t>(h);
}

// ---- block reads ------------------------------------------------------------------------

TEST_F(ReadCacheTest, BlockReadsFromFileMappingAndMemoryAgreeWithTheFile) {
    const int prefix = 100, rowBytes = 40, rows = 30, stride = 40;
    const std::string path = WriteRaw("block.raw", prefix, rowBytes, rows);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    plat::MappedFile mapped;
    ASSERT_EQ(mapped.Open(path, plat::MapAccess::ReadOnly), plat::kOk);

    const int first = 3, count = 20, bytes = 24;  // part of each row, skipping rows
    // 100 + 3 * 40 + 5 = 225: past the prefix and three whole rows, then five bytes into the row.
    const DWORD offset = prefix + first * stride + 5;
    std::vector<BYTE> buffer(count * bytes);

    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode == 0 ? "file" : "mapping");
        // The file is passed in both rounds, because a mapping without its file is refused.
        void* h = InitCache(&file, mode ? &mapped : nullptr, buffer.data(), offset, 0, stride,
                            bytes, count);
        ASSERT_NE(h, kCacheInvalid);
        BYTE* data = WaitCache(h);
        ASSERT_NE(data, nullptr);
        // The file form packs the rows into the buffer; the mapped form keeps the file's stride.
        const size_t step = mode ? stride : bytes;
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < bytes; ++c)
                ASSERT_EQ(data[r * step + c], Pattern(first + r, 5 + c)) << r << "," << c;
        // Both rounds and the job after them use the same buffer, so the job has to be finished
        // before the next one starts.
        CloseCache(h);
    }
    // No file and no mapping: the buffer is taken as already filled.
    void* h = InitCache(nullptr, nullptr, buffer.data(), 0, 0, 0, 0, 0);
    ASSERT_NE(h, kCacheInvalid);
    EXPECT_EQ(WaitCache(h), buffer.data());
    CloseCache(h);
}

TEST_F(ReadCacheTest, BlockReadFailuresLeaveTheSlotsFree) {
    const std::string path = WriteRaw("short.raw", 0, 16, 4);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    plat::MappedFile mapped;
    ASSERT_EQ(mapped.Open(path, plat::MapAccess::ReadOnly), plat::kOk);
    std::vector<BYTE> buffer(16 * 10);

    EXPECT_EQ(InitCache(&file, nullptr, nullptr, 0, 0, 16, 16, 4), kCacheInvalid);  // no buffer
    EXPECT_EQ(InitCache(nullptr, &mapped, buffer.data(), 0, 0, 16, 16, 4),
              kCacheInvalid);  // no file
    // Rows past the end of the mapped file are refused, not mapped short.
    EXPECT_EQ(InitCache(&file, &mapped, buffer.data(), 0, 0, 16, 16, 5), kCacheInvalid);

    // A short read from the file is reported, not handed out as rows.
    void* h = InitCache(&file, nullptr, buffer.data(), 0, 0, 16, 16, 10);
    ASSERT_EQ(SlotNo(h), 1u);  // every failure above gave its slot back
    EXPECT_EQ(WaitCache(h), nullptr);
    CloseCache(h);
}

TEST_F(ReadCacheTest, SlotsAreHandedOutInOrderAndReused) {
    std::vector<BYTE> buffer(8);
    // No slot was handed out under 300. Waiting and asking for the event give null, and closing
    // does nothing.
    EXPECT_EQ(WaitCache(reinterpret_cast<void*>(300)), nullptr);
    CloseCache(reinterpret_cast<void*>(300));
    EXPECT_EQ(GetEventHandle(reinterpret_cast<void*>(300)), nullptr);

    void* a = InitCache(nullptr, nullptr, buffer.data(), 0, 0, 0, 0, 0);
    void* b = InitCache(nullptr, nullptr, buffer.data(), 0, 0, 0, 0, 0);
    EXPECT_EQ(SlotNo(a), 1u);
    EXPECT_EQ(SlotNo(b), 2u);
    EXPECT_NE(GetEventHandle(a), nullptr);
    CloseCache(a);  // without WaitCache: the completion is consumed here
    EXPECT_EQ(GetEventHandle(a), nullptr);
    EXPECT_EQ(WaitCache(a), nullptr);  // a free slot has no job
    // The lowest free slot is taken, so this job gets 1 while b still holds 2.
    void* c = InitCache(nullptr, nullptr, buffer.data(), 0, 0, 0, 0, 0);
    EXPECT_EQ(SlotNo(c), 1u);
    EXPECT_EQ(WaitCache(c), buffer.data());
    EXPECT_EQ(WaitCache(c), buffer.data());  // a second wait does not block
    CloseCache(c);
    CloseCache(b);
}

TEST_F(ReadCacheTest, CloseCacheOfARunningJobStopsAndJoinsIt) {
    // About 16 MB per job, enough work that the close normally arrives while the worker is still
    // reading.
    const int rowBytes = 4096, rows = 4000;
    const std::string path = WriteRaw("big.raw", 0, rowBytes, rows);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    for (int i = 0; i < 5; ++i) {
        // A new buffer is made for each round and freed at the end of the loop body, right after
        // CloseCache. A worker that was still running then would write into freed memory.
        auto buffer = std::make_unique<BYTE[]>(static_cast<size_t>(rowBytes) * rows);
        void* h = InitCache(&file, nullptr, buffer.get(), 0, 0, rowBytes, rowBytes, rows);
        ASSERT_NE(h, kCacheInvalid);
        CloseCache(h);  // the worker must be done with the buffer before it is freed
    }
    std::vector<BYTE> small(rowBytes);
    void* h = InitCache(&file, nullptr, small.data(), 0, 0, rowBytes, rowBytes, 1);
    // Five interrupted jobs must not use up slots: the next one is again number 1 and reads
    // correctly.
    EXPECT_EQ(SlotNo(h), 1u);
    ASSERT_NE(WaitCache(h), nullptr);
    EXPECT_EQ(small[10], Pattern(0, 10));
    CloseCache(h);
}

// ---- row windows ------------------------------------------------------------------------

// Counts the rows the worker reads; optionally slows each read down.
class CountingReader : public CCacheRead {
public:
    explicit CountingReader(int delayMs = 0) : delay_(delayMs) {}
    // The worker calls the virtual ReadLine, which uses delay_ and reads. It has to be joined
    // while this part of the object still exists; by the time the base destructor runs, both
    // members are gone.
    ~CountingReader() override { Close(); }
    // Raised on the worker thread and read by the test thread, hence atomic.
    std::atomic<int> reads{0};

protected:
    int ReadLine(BYTE* out, int row) override {
        if (delay_) plat::SleepMs(delay_);
        // Counted before the read itself, so a read that fails counts as well.
        ++reads;
        return CCacheRead::ReadLine(out, row);
    }

private:
    int delay_;
};

// The move must not be larger than the window; otherwise ReadThrough would ask for a row beyond
// the window's end and get null. The pixel bytes must fit within the pixel step.
struct WindowCase {
    int width, height, window, move, pixelStep, pixelBytes, firstRow;
};

// Reads every row from firstRow on through the window, moving it every `move` rows.
void ReadThrough(CCacheRead& reader, const WindowCase& c, int lineBytes) {
    for (int r = c.firstRow; r < c.height; ++r) {
        // Open has already placed the window at firstRow, so the first move comes after `move`
        // rows: for firstRow 3 and move 5, at rows 8, 13 and so on.
        if (r > c.firstRow && (r - c.firstRow) % c.move == 0) {
            ASSERT_EQ(reader.SetBeginBlockRow(r), 1);
        }
        // The call waits until the worker has read the row, so no pause is needed between moving
        // the window and asking.
        const void* p = reader.GetRowAddr(r);
        ASSERT_TRUE(RowIs(p, ExpectedRow(r, 0, c.width, c.pixelStep, c.pixelBytes))) << "row " << r;
    }
    EXPECT_EQ(reader.GetRowAddr(c.height), nullptr);  // past the raster
    EXPECT_EQ(reader.ReadErrors(), 0);
    (void)lineBytes;
}

TEST_F(ReadCacheTest, SlidingWindowsAgreeWithPlainReads) {
    // Among the cases are a window of a single row, one larger than the raster, one exactly as
    // high as it, moves by the full window height, and a start on the last row.
    const WindowCase cases[] = {
        {16, 40, 10, 5, 1, 1, 0}, {16, 40, 10, 10, 2, 2, 0}, {7, 33, 10, 5, 8, 4, 3},
        {5, 4, 10, 1, 4, 4, 0},   {64, 100, 1, 1, 8, 8, 0},  {3, 50, 7, 3, 6, 2, 49},
        {9, 25, 25, 25, 2, 2, 0}, {12, 17, 4, 2, 3, 3, 5},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " window " << c.window << " move " << c.move
                     << " step " << c.pixelStep << " first " << c.firstRow);
        // The 11 spare bytes at the end of each line mean that rows are only found through the
        // line length, not through width * step: 7 * 8 + 11 = 67 for the third case.
        const int lineBytes = c.width * c.pixelStep + 11;
        const std::string path = WriteRaw("w.raw", 77, lineBytes, c.height);
        CCacheRead reader;
        ASSERT_EQ(reader.Open(path.c_str(), 77, 0, c.width, c.height, lineBytes, c.pixelStep,
                              c.pixelBytes, c.firstRow, c.window),
                  1);
        EXPECT_EQ(reader.WindowRows(), std::min(c.window, c.height));
        ReadThrough(reader, c, lineBytes);
        reader.Close();
        EXPECT_EQ(reader.IsOpen(), 0);
        EXPECT_EQ(reader.GetRowAddr(c.firstRow), nullptr);
    }
}

TEST_F(ReadCacheTest, ConcurrentReadersOfOneFileEachSeeTheirRows) {
    const int width = 50, height = 200, lineBytes = width * 2;
    const std::string path = WriteRaw("shared.raw", 0, lineBytes, height);
    // The threads only count failures; the check is made on the test's own thread after they have
    // all been joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop variable moves on while the thread runs. The other captures
        // are references, which stay good until the joins below.
        threads.emplace_back([&, t] {
            // Windows of 4 to 11 rows, moves of 1 to 4 and starts from 0 to 21, so the readers are
            // at different places in the file.
            const WindowCase c{width, height, 4 + t, 1 + t % 4, 2, 2, t * 3};
            CCacheRead reader;
            if (reader.Open(path.c_str(), 0, 0, width, height, lineBytes, 2, 2, c.firstRow,
                            c.window) != 1) {
                ++failures;
                return;
            }
            for (int r = c.firstRow; r < height; ++r) {
                // At r = firstRow this sets the window to where it already is, which must change
                // nothing.
                if ((r - c.firstRow) % c.move == 0) reader.SetBeginBlockRow(r);
                if (!RowIs(reader.GetRowAddr(r), ExpectedRow(r, 0, width, 2, 2))) ++failures;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(ReadCacheTest, WindowBoundsAndSmallRasters) {
    const std::string path = WriteRaw("small.raw", 0, 8, 4);
    CCacheRead reader;
    ASSERT_EQ(reader.Open(path.c_str(), 0, 0, 8, 4, 8, 1, 1, 0, 10), 1);
    EXPECT_EQ(reader.WindowRows(), 4);
    EXPECT_EQ(reader.Open(path.c_str(), 0, 0, 8, 4, 8, 1, 1, 0, 10), 0);  // already open
    EXPECT_TRUE(RowIs(reader.GetRowAddr(3), ExpectedRow(3, 0, 8, 1, 1)));
    // The raster ends the window here: ten rows were asked for, but only rows 0 to 3 exist.
    EXPECT_EQ(reader.GetRowAddr(4), nullptr);
    EXPECT_EQ(reader.GetRowAddr(-1), nullptr);
    EXPECT_EQ(reader.SetBeginBlockRow(-2), 0);
    reader.Close();
    EXPECT_EQ(reader.SetBeginBlockRow(0), 0);

    const std::string big = WriteRaw("big.raw", 0, 8, 40);
    // The same object can be opened again once it was closed. The window now covers rows 5 to 14.
    ASSERT_EQ(reader.Open(big.c_str(), 0, 0, 8, 40, 8, 1, 1, 5, 10), 1);
    EXPECT_EQ(reader.GetRowAddr(15), nullptr);  // first + window rows: at once
    EXPECT_EQ(reader.GetRowAddr(4), nullptr);

    CCacheRead bad;
    EXPECT_EQ(bad.Open((dir_ / "missing.raw").string().c_str(), 0, 0, 8, 4, 8, 1, 1, 0, 2), 0);
    // Refused in turn: no width, a negative first row and an empty window.
    EXPECT_EQ(bad.Open(path.c_str(), 0, 0, 0, 4, 8, 1, 1, 0, 2), 0);
    EXPECT_EQ(bad.Open(path.c_str(), 0, 0, 8, 4, 8, 1, 1, -1, 2), 0);
    EXPECT_EQ(bad.Open(path.c_str(), 0, 0, 8, 4, 8, 1, 1, 0, 0), 0);
    // A row would take 2^20 * 2^12 = 2^32 bytes, more than a 32-bit size can hold.
    EXPECT_EQ(bad.Open(path.c_str(), 0, 0, 1 << 20, 4, 8, 1 << 12, 1 << 12, 0, 2), 0);  // too large
}

TEST_F(ReadCacheTest, SlidingKeepsReadRowsAndReadsOnlyNewOnes) {
    const std::string path = WriteRaw("slide.raw", 0, 8, 40);
    CountingReader reader;
    ASSERT_EQ(reader.Open(path.c_str(), 0, 0, 8, 40, 8, 1, 1, 0, 10), 1);
    ASSERT_NE(reader.GetRowAddr(9), nullptr);  // window full
    // Gives a worker that reads beyond its window time to do so before the count is taken.
    plat::SleepMs(20);
    EXPECT_EQ(reader.reads.load(), 10);
    // The address is kept to show below that sliding leaves a row that is still inside the window
    // in its buffer.
    const void* row7 = reader.GetRowAddr(7);
    ASSERT_EQ(reader.SetBeginBlockRow(5), 1);
    EXPECT_EQ(reader.GetRowAddr(7), row7);  // same buffer, no new read
    for (int r = 5; r < 15; ++r)
        ASSERT_TRUE(RowIs(reader.GetRowAddr(r), ExpectedRow(r, 0, 8, 1, 1))) << r;
    plat::SleepMs(20);
    // Moving from rows 0 to 9 to rows 5 to 14 brings in only rows 10 to 14, so 10 reads become 15.
    EXPECT_EQ(reader.reads.load(), 15);
    // A jump outside the window restarts it; so does a move backwards.
    ASSERT_EQ(reader.SetBeginBlockRow(30), 1);
    EXPECT_TRUE(RowIs(reader.GetRowAddr(39), ExpectedRow(39, 0, 8, 1, 1)));
    ASSERT_EQ(reader.SetBeginBlockRow(2), 1);
    EXPECT_TRUE(RowIs(reader.GetRowAddr(2), ExpectedRow(2, 0, 8, 1, 1)));
    EXPECT_EQ(reader.FirstRow(), 2);
}

TEST_F(ReadCacheTest, RestartWhileAReadIsUnderWayGivesTheNewRows) {
    const std::string path = WriteRaw("restart.raw", 0, 8, 60);
    CountingReader reader(3);
    ASSERT_EQ(reader.Open(path.c_str(), 0, 0, 8, 60, 8, 1, 1, 0, 6), 1);
    // The first restart follows Open directly, while the worker is normally still inside a delayed
    // read of an old row. That result must not be handed out under a new row number. The later
    // starts jump both ways, and 45 to 44 goes back by a single row.
    for (int start : {20, 1, 45, 44, 10}) {
        ASSERT_EQ(reader.SetBeginBlockRow(start), 1);
        for (int r = start; r < start + 6; ++r)
            ASSERT_TRUE(RowIs(reader.GetRowAddr(r), ExpectedRow(r, 0, 8, 1, 1)))
                << start << " " << r;
    }
}

TEST_F(ReadCacheTest, ShortFileRowsAreReportedNotHandedOut) {
    const std::string path = WriteRaw("short.raw", 0, 10, 6);
    CCacheRead reader;
    // Open accepts the height of 9 although the file ends after row 5; the missing rows are only
    // discovered when they are read.
    ASSERT_EQ(reader.Open(path.c_str(), 0, 0, 10, 9, 10, 1, 1, 0, 9), 1);  // three rows missing
    for (int r = 0; r < 6; ++r)
        EXPECT_TRUE(RowIs(reader.GetRowAddr(r), ExpectedRow(r, 0, 10, 1, 1))) << r;
    for (int r = 6; r < 9; ++r) EXPECT_EQ(reader.GetRowAddr(r), nullptr) << r;
    // The count is final here, because the loop above has waited for each of the three missing
    // rows.
    EXPECT_EQ(reader.ReadErrors(), 3);

    // A row cut in the middle is short as well.
    const std::string cut = WriteRaw("cut.raw", 0, 10, 3);
    // 25 bytes are rows 0 and 1 and half of row 2.
    fs::resize_file(cut, 25);
    CCacheRead second;
    ASSERT_EQ(second.Open(cut.c_str(), 0, 0, 10, 3, 10, 1, 1, 0, 3), 1);
    EXPECT_NE(second.GetRowAddr(1), nullptr);
    EXPECT_EQ(second.GetRowAddr(2), nullptr);
}

TEST_F(ReadCacheTest, RepeatedOpenAndCloseStartsAndStopsCleanly) {
    const std::string path = WriteRaw("cycle.raw", 0, 32, 64);
    for (int i = 0; i < 50; ++i) {
        // Slowed and undelayed readers alternate with rounds that wait for a row and rounds that
        // do not, so the close meets the worker in different states.
        CountingReader reader(i % 3 == 0 ? 1 : 0);
        ASSERT_EQ(reader.Open(path.c_str(), 0, 0, 32, 64, 32, 1, 1, i % 64, 8), 1);
        if (i % 2) {
            ASSERT_NE(reader.GetRowAddr(i % 64), nullptr);
        }
        // Closed with the worker possibly in the middle of a row.
    }
    // Every slot went back: a new block job gets slot 1.
    std::vector<BYTE> b(4);
    void* h = InitCache(nullptr, nullptr, b.data(), 0, 0, 0, 0, 0);
    EXPECT_EQ(SlotNo(h), 1u);
    CloseCache(h);
}

TEST_F(ReadCacheTest, DestroyAllCacheWithReadersOpen) {
    const std::string path = WriteRaw("destroy.raw", 0, 16, 300);
    std::vector<std::unique_ptr<CountingReader>> readers;
    for (int i = 0; i < 4; ++i) {
        // At 5 ms a row, a window of 200 rows takes about a second, so the workers are still far
        // from row 199 when the cache is torn down.
        readers.push_back(std::make_unique<CountingReader>(5));
        ASSERT_EQ(readers.back()->Open(path.c_str(), 0, 0, 16, 300, 16, 1, 1, 0, 200), 1);
    }
    ASSERT_TRUE(RowIs(readers[0]->GetRowAddr(0), ExpectedRow(0, 0, 16, 1, 1)));
    std::vector<BYTE> buffer(16);
    void* block = InitCache(nullptr, nullptr, buffer.data(), 0, 0, 0, 0, 0);
    ASSERT_NE(block, kCacheInvalid);

    DestroyAllCache();  // workers mid-row: stopped and joined

    for (auto& r : readers) {
        // The teardown closes the readers from outside, so later calls on them have to return at
        // once; waiting for a row would never end without a worker.
        EXPECT_EQ(r->IsOpen(), 0);
        EXPECT_EQ(r->GetRowAddr(199), nullptr);  // never read, and no reader any more
        EXPECT_EQ(r->SetBeginBlockRow(5), 0);
    }
    EXPECT_TRUE(RowIs(readers[0]->GetRowAddr(0), ExpectedRow(0, 0, 16, 1, 1)));  // read before
    // The block job's slot was cleared too, so its old handle finds no job, and closing it once
    // more has no effect.
    EXPECT_EQ(WaitCache(block), nullptr);
    CloseCache(block);
    readers.clear();  // their buffers are freed by their own close

    // The cache works again afterwards.
    CCacheRead again;
    ASSERT_EQ(again.Open(path.c_str(), 0, 0, 16, 300, 16, 1, 1, 100, 5), 1);
    EXPECT_TRUE(RowIs(again.GetRowAddr(104), ExpectedRow(104, 0, 16, 1, 1)));
}

// ---- windows on internal raster files -----------------------------------------------------

TEST_F(ReadCacheTest, RdpWindowsFindThePixelDataWithAndWithoutBlockHeader) {
    // The rectangle is x, y, w, h; a zero w or h means up to the edge of the layer. For the case
    // at x = 32 in a layer 33 wide and 5 high, that gives one column and all five rows.
    struct Case {
        int width, height, type, alignPower, x, y, w, h;
    };
    const Case cases[] = {
        {13, 20, 1, -1, 0, 0, 0, 0}, {13, 20, 1, 5, 0, 0, 0, 0},  {10, 12, 4, 6, 3, 2, 5, 7},
        {7, 9, 9, 4, -0, 8, 0, 1},   {33, 5, 8, -1, 32, 0, 1, 0}, {6, 30, 14, 10, 1, 4, 4, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " type " << c.type << " align "
                     << c.alignPower << " rect " << c.x << "," << c.y);
        const std::string path = WriteRdp("l.rdp", c.width, c.height, c.type, c.alignPower);
        const int P = iRDPBytesPerPixel(c.type);
        CCacheRDP reader;
        ASSERT_EQ(reader.Open(path.c_str(), c.x, c.y, c.w, c.h, 0, 6), 1);
        EXPECT_EQ(reader.Width, c.width);
        EXPECT_EQ(reader.Height, c.height);
        const int w = c.w ? c.w : c.width - c.x;
        const int h = c.h ? c.h : c.height - c.y;
        for (int r = 0; r < h; ++r) {
            // Rows are counted from the top of the rectangle, not of the layer: reader row r is
            // layer row y + r.
            if (r % 3 == 0) reader.SetBeginBlockRow(r);
            // The bytes are compared as single-byte pixels from x * P on. The third case has P = 2
            // and x = 3, so its rows are bytes 6 to 15.
            ASSERT_TRUE(RowIs(reader.GetRowAddr(r), ExpectedRow(c.y + r, c.x * P, w * P, 1, 1)))
                << r;
        }
        // The rectangle's lower edge is the end for the reader, even where the layer goes on below
        // it, as in the last case with rows 4 to 23 of 30.
        EXPECT_EQ(reader.GetRowAddr(h), nullptr);
    }
}

TEST_F(ReadCacheTest, RdpRefusesShortFilesAndRectanglesOutsideTheLayer) {
    const std::string good = WriteRdp("good.rdp", 10, 10, 3, 5);
    const int64_t size = static_cast<int64_t>(fs::file_size(good));
    CCacheRDP reader;
    // Columns 5 to 10 would be needed and the last one is 9.
    EXPECT_EQ(reader.Open(good.c_str(), 5, 0, 6, 0, 0, 4), 0);   // past the right edge
    EXPECT_EQ(reader.Open(good.c_str(), 0, 10, 0, 0, 0, 4), 0);  // below the last row
    EXPECT_EQ(reader.Open(good.c_str(), -1, 0, 0, 0, 0, 4), 0);
    EXPECT_EQ(reader.Open((dir_ / "none.rdp").string().c_str(), 0, 0, 0, 0, 0, 4), 0);

    for (const bool header : {true, false}) {
        // Both forms lose their last 7 bytes. Without a block header the whole file is 200 pixel
        // bytes plus 100 bytes in front, so it is cut to 293.
        const std::string cut = WriteRdp(header ? "cut64.rdp" : "cut.rdp", 10, 10, 3,
                                         header ? 5 : -1, (header ? size : 10 * 10 * 2 + 100) - 7);
        EXPECT_EQ(reader.Open(cut.c_str(), 0, 0, 0, 0, 0, 4), 0) << header;
    }
    const std::string badType = WriteRdp("type.rdp", 4, 4, 1, -1);
    {
        std::fstream f(badType, std::ios::binary | std::ios::in | std::ios::out);
        // The image tag's type field: header 12, record 28, entry 20, then length, w, h.
        f.seekp(12 + 28 + 20 + 12);
        const int32_t type = 17;
        // Only the type changes; size and pixel data stay valid, so the type value alone must
        // cause the refusal.
        f.write(reinterpret_cast<const char*>(&type), 4);
    }
    EXPECT_EQ(reader.Open(badType.c_str(), 0, 0, 0, 0, 0, 4), 0);
    // A refused Open leaves the reader closed, which is why the one object could be used for all
    // the attempts above.
    EXPECT_EQ(reader.IsOpen(), 0);
}

}  // namespace

namespace {

// ---- background flushing ----------------------------------------------------------------

TEST_F(ReadCacheTest, FlushViewWritesRegionsBackAndOutlastsAFullRequestList) {
    constexpr size_t kSize = 1 << 20;
    // Twice: the flush thread starts again after the cache was torn down.
    for (int round = 0; round < 2; ++round) {
        const std::string path = (dir_ / ("flush" + std::to_string(round) + ".bin")).string();
        plat::MappedFile file;
        ASSERT_EQ(file.Create(path, kSize), plat::kOk);
        uint8_t* base = file.Data();
        ASSERT_NE(base, nullptr);
        // More regions than the 256 requests of the list, at unaligned addresses.
        for (size_t i = 0; i < 600; ++i) {
            // The highest start is 599 * 1543 = 924257, below the modulus, so nothing wraps and
            // the 17-byte regions never overlap.
            const size_t at = (i * 1543) % (kSize - 64);
            // The fill also depends on the round, so the two files differ: the last region holds
            // 87 in the first round and 88 in the second.
            std::memset(base + at, static_cast<int>((i + round) & 0xFF), 17);
            // The third argument runs through -1, 0 and 1.
            FlushView(base + at, 17, static_cast<int>(i % 3) - 1);
        }
        FlushView(nullptr, 17, 0);  // ignored
        FlushView(base, 0, 0);      // ignored
        DestroyAllCache();          // joins the flush thread after its last pass
        file.Close();
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes(kSize);
        in.read(bytes.data(), static_cast<std::streamsize>(kSize));
        // The last region was requested after far more requests than the list holds, so its bytes
        // show that a full list loses nothing.
        const size_t last = (599 * 1543) % (kSize - 64);
        for (size_t k = 0; k < 17; ++k)
            EXPECT_EQ(static_cast<uint8_t>(bytes[last + k]), (599 + round) & 0xFF);
    }
}

}  // namespace
