// Creating, appending, opening, closing and removing layers; temporary layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "KZRegKey.h"
#include "RDPFormat.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "layer_test_support.h"

using layertest::FakeMeter;
using layertest::TempFolder;
using layertest::ThrownCode;

namespace {

int64_t FileSize(const std::string& p) {
    // Signed, so the result compares with pointer differences and 64-bit offsets without mixing
    // signedness.
    return static_cast<int64_t>(std::filesystem::file_size(p));
}

// Reads the statistics by path, not from an open CRDPLayer, so checks on the result cover what the
// file itself holds. If the tag can't be read, the test is marked failed but goes on with a
// default-constructed StatsTag.
StatsTag ReadStats(const std::string& path, int layer = 0) {
    StatsTag s;
    EXPECT_TRUE(GetTag(path.c_str(), layer, kRDPTagStats, sizeof s, &s));
    return s;
}

// Layer of w x h type-1 pixels with value = (row + column) % 256.
void FillRamp(void** rows, int w, int h) {
    // Rows are reached through their own pointers, so padding between them needs no arithmetic
    // here and is left untouched.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<uint8_t*>(rows[y])[x] = uint8_t((x + y) % 256);
}

// A version-3 file of one w x h type-1 layer written with the given entry width.
std::string WriteFile(const TempFolder& dir, const char* name, int entryWidth, int version = 3) {
    RDPVectorSink sink;
    RDPLayoutWriter w(sink);
    w.SetEntryWidth(entryWidth);
    w.bPutHeader(version, iRDPFlagsWord(2));
    // A version-2 file gets no layer record, so its tag list starts right behind the header.
    if (version > 2) w.bBeginLayer(0);
    RDPImageTag image;
    image.width = 3;
    image.height = 2;
    image.type_data = 1;
    // The statistics are stored with their defaults; ReadOnlyOpenStaysReadOnly relies on the
    // default max of -DBL_MAX.
    StatsTag stats;
    w.bAddTag(kRDPTagImage, &image, sizeof image);
    w.bAddTag(kRDPTagStats, &stats, sizeof stats);
    const uint8_t row[3] = {7, 8, 9};
    // The callback ignores the row number, so both rows hold 7, 8, 9. Tests depend on it: pixel 1
    // of row 0 must read 8, and pixel 2 of row 1 must read 9.
    w.bAddPixelTag(kRDPTagData, 2, 3, 2, [&](int64_t) { return row; });
    w.bEndList();
    const std::string path = dir.File(name);
    // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
    // closed before the caller gets its path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(sink.bytes.data()),
               std::streamsize(sink.bytes.size()));
    return path;
}

TEST(RDPLayer, CreateLaysOutAlignedRowsEndingAtTheLastPadding) {
    TempFolder dir;
    const std::string path = dir.File("a.rdp");
    CRDPLayer layer;
    void** rows = layer.CreateLayer(path.c_str(), 100, 50, 1, 7);
    ASSERT_NE(rows, nullptr);
    // 100 one-byte pixels are rounded up to the next multiple of 32, which is 128 and leaves 28
    // bytes of padding in a row.
    EXPECT_EQ(layer.m_i64RowBytes, 128);
    EXPECT_EQ(layer.m_iAlign, 32);
    EXPECT_EQ(static_cast<uint8_t*>(rows[1]) - static_cast<uint8_t*>(rows[0]), 128);
    // The last row keeps its padding too: 6400 bytes follow the start of the pixels, not 6372.
    EXPECT_EQ(FileSize(path), (layer.m_pData - layer.m_pBase) + 128 * 50);
    EXPECT_EQ((layer.m_pData - layer.m_pBase) % 32, 0);
    // Statistics are filled in by CloseLayer. Until then the minimum is DBL_MAX, both in the
    // object and in the file.
    EXPECT_EQ(layer.Min(), DBL_MAX);
    EXPECT_EQ(ReadStats(path).min, DBL_MAX);
    EXPECT_NE(layer.GetTag(kRDPTagPreviewEx), nullptr);
    FillRamp(rows, 100, 50);
    EXPECT_EQ(layer.CloseLayer(), 1);
    // A second close finds nothing open and reports that with 0 instead of throwing.
    EXPECT_EQ(layer.CloseLayer(), 0);

    const StatsTag s = ReadStats(path);
    EXPECT_EQ(s.stats_ready, 1);
    EXPECT_EQ(s.min, 0);
    // The ramp peaks in the last pixel, 99 + 49 = 148, so it never wraps at 256.
    EXPECT_EQ(s.max, 148);
    uint64_t total = 0;
    for (uint32_t b : s.histogram) total += b;
    // The bins add up to 100 * 50 pixels. If padding were counted as well, the sum would be 128 *
    // 50 = 6400.
    EXPECT_EQ(total, 5000u);
    EXPECT_EQ(GetSizeTag(path.c_str(), 0, kRDPTagPreview), 40004);
    EXPECT_EQ(GetSizeTag(path.c_str(), 0, kRDPTagPreviewEx), 80012);

    CRDPLayer again;
    // The last argument asks for write access; 0 opens the layer for reading.
    void** back = again.OpenLayer(path.c_str(), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(back[49])[99], (99 + 49) % 256);
    EXPECT_EQ(again.Max(), 148);
}

// A new layer's file as read from the disk: its tags, and zeros from the first row to the
// last row's padding, for rows with and without padding, real and complex.
TEST(RDPLayer, ANewLayerReadsAsZeroRowsToItsEnd) {
    struct Case {
        int width, height, type, flags;
    };
    // At 32-byte alignment, eight type-9 pixels fill 64 bytes and need no padding, while 3601
    // type-4 pixels take 7202 bytes and are padded to 7232.
    const Case cases[] = {{100, 50, 1, 7}, {33, 7, 14, 7}, {8, 3, 9, 3}, {1, 1, 4, 7}, {3601, 5, 4, 7}};
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string path = dir.File("z.rdp");
        CRDPLayer layer;
        void** rows = layer.CreateLayer(path.c_str(), c.width, c.height, c.type, c.flags);
        ASSERT_NE(rows, nullptr);
        const int64_t data = layer.m_pData - layer.m_pBase;
        EXPECT_EQ(FileSize(path), data + layer.m_i64RowBytes * c.height);
        // The file is read through a separate stream while the layer is still open, so its tags
        // and zero rows must be there as soon as CreateLayer returns, without a CloseLayer.
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // Fatal on mismatch, because the iterator begin() + data below is valid only if the file
        // was read in full.
        ASSERT_EQ(int64_t(bytes.size()), FileSize(path));
        EXPECT_TRUE(std::all_of(bytes.begin() + data, bytes.end(), [](char b) { return b == 0; }));
        RDPImageTag image;
        ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagImage, sizeof image, &image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.type_data, c.type);
        // Destroying the only layer deletes the file, so the next case creates z.rdp from nothing.
        layer.DestroyLayer();
    }
}

TEST(RDPLayer, FlagsWithoutPreviewWriteNoPreviewTags) {
    TempFolder dir;
    const std::string path = dir.File("b.rdp");
    CRDPLayer layer;
    // Flags 3 lack the bit of value 4 that is set in the 7 used where previews are expected. The
    // phase and real/imaginary tags are still written.
    void** rows = layer.CreateLayer(path.c_str(), 4, 4, 9, 3);
    ASSERT_NE(rows, nullptr);
    // A type-9 pixel is two floats, real then imaginary. This makes the first pixel 3 + 4i and
    // leaves the others zero, so the largest magnitude is sqrt(9 + 16) = 5, the max expected
    // below.
    float* px = static_cast<float*>(rows[0]);
    px[0] = 3;
    px[1] = 4;
    layer.CloseLayer();
    EXPECT_EQ(GetSizeTag(path.c_str(), 0, kRDPTagPreview), 0);
    EXPECT_EQ(GetSizeTag(path.c_str(), 0, kRDPTagPreviewEx), 0);
    EXPECT_EQ(ReadStats(path).max, 5.0);
    StatsTag phase;
    ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagPhaseStats, sizeof phase, &phase));
    EXPECT_EQ(phase.stats_ready, 1);
    RealImagMinMaxTag reIm;
    ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagRealImagMinMax, sizeof reIm, &reIm));
    EXPECT_EQ(reIm.real_max, 3.0);
    EXPECT_EQ(reIm.imag_max, 4.0);
}

TEST(RDPLayer, MisuseThrowsItsCode) {
    TempFolder dir;
    const std::string path = dir.File("c.rdp");
    CRDPLayer layer;
    ASSERT_NE(layer.CreateLayer(path.c_str(), 2, 2, 1, 0), nullptr);
    // The layer is still open, which is what these four calls trip over: the three that would
    // create a layer throw 4, and OpenLayer throws 5. They have to run before CloseLayer.
    EXPECT_EQ(ThrownCode([&] { layer.CreateLayer(path.c_str(), 2, 2, 1, 0); }), 4);
    EXPECT_EQ(ThrownCode([&] { layer.AddLayer(path.c_str(), 2, 2, 1, 0); }), 4);
    EXPECT_EQ(ThrownCode([&] { layer.CreateTempLayer(2, 2, 1); }), 4);
    EXPECT_EQ(ThrownCode([&] { layer.OpenLayer(path.c_str(), 0); }), 5);
    layer.CloseLayer();
    // With no layer open, SetHistogram throws 3. The two calls after it fail without throwing:
    // type 17 lies above the highest pixel type, 16, and GetTag has no layer to look in, so both
    // return null.
    EXPECT_EQ(ThrownCode([&] { layer.SetHistogram(nullptr); }), 3);
    EXPECT_EQ(layer.CreateLayer(path.c_str(), 2, 2, 17, 0), nullptr);
    EXPECT_EQ(layer.GetTag(kRDPTagStats), nullptr);
}

TEST(RDPLayer, AddLayerAppendsPackedRowsBehindTheOldEnd) {
    TempFolder dir;
    const std::string path = dir.File("d.rdp");
    {
        // The inner scope destroys this object, and so lets go of the file, before the file is
        // measured and appended to.
        CRDPLayer first;
        ASSERT_NE(first.CreateLayer(path.c_str(), 10, 3, 1, 1), nullptr);
    }
    const int64_t end = FileSize(path);
    CRDPLayer layer;
    void** rows = layer.AddLayer(path.c_str(), 5, 4, 3, 7);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(layer.m_iLayer, 1);
    // Appended rows are packed: five 2-byte pixels take 10 bytes and the alignment is 1, unlike
    // the 32 of a created layer.
    EXPECT_EQ(layer.m_i64RowBytes, 10);
    EXPECT_EQ(layer.m_iAlign, 1);
    // The 96 bytes are the layer record of 28, two 20-byte entries, the image tag of 24 and the
    // pixel length of 4. The other tags of the layer therefore lie behind its pixels.
    EXPECT_EQ(layer.m_pData - layer.m_pBase, end + 96);
    // The last pixel of the last row; reading it back shows that the whole pixel area was stored.
    static_cast<uint16_t*>(rows[3])[4] = 1234;
    layer.CloseLayer();
    EXPECT_EQ(GetNumLayer(path.c_str()), 2);
    EXPECT_EQ(ReadStats(path, 1).max, 1234);
    EXPECT_EQ(GetSizeTag(path.c_str(), 1, kRDPTagPreviewEx), 120012);

    CRDPLayer reopened;
    void** back = reopened.OpenLayerEx(path.c_str(), 1, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(reopened.m_iType, 3);
    EXPECT_EQ(static_cast<uint16_t*>(back[3])[4], 1234);
}

TEST(RDPLayer, AddLayerKeepsTheFilesEntryWidth) {
    TempFolder dir;
    // The existing file uses the narrow entries, and the appended layer has to follow it rather
    // than the wider entries of a newly created file.
    const std::string path = WriteFile(dir, "old.rdp", kRDPEntry32);
    const int64_t end = FileSize(path);
    CRDPLayer layer;
    void** rows = layer.AddLayer(path.c_str(), 2, 2, 1, 1);
    ASSERT_NE(rows, nullptr);
    // record 28, two 12-byte entries, image tag 24, pixel length 4
    EXPECT_EQ(layer.m_pData - layer.m_pBase, end + 80);
    static_cast<uint8_t*>(rows[1])[1] = 42;
    layer.CloseLayer();
    RDPFileSource src(path);
    RDPTagMap map;
    ASSERT_EQ(iRDPReadTagMap(src, 1, map), 0);
    EXPECT_EQ(map.entrySize, kRDPEntry32);
    EXPECT_EQ(ReadStats(path, 1).max, 42);
    CRDPLayer old;
    // Appending must leave the first layer readable, with its pixels unchanged.
    void** back = old.OpenLayerEx(path.c_str(), 0, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(back[1])[2], 9);
}

TEST(RDPLayer, AddLayerToVersion2FailsAndToAMissingFileCreates) {
    TempFolder dir;
    const std::string v2 = WriteFile(dir, "v2.rdp", kRDPEntry64, 2);
    const int64_t size = FileSize(v2);
    CRDPLayer layer;
    // Version 2 has no layer records to chain a new one to, so AddLayer returns null and leaves
    // the file's size as it was. The same object is then used again, so a refused call must not
    // leave it open.
    EXPECT_EQ(layer.AddLayer(v2.c_str(), 2, 2, 1, 7), nullptr);
    EXPECT_EQ(FileSize(v2), size);
    const std::string fresh = dir.File("new.rdp");
    ASSERT_NE(layer.AddLayer(fresh.c_str(), 2, 2, 1, 7), nullptr);
    EXPECT_EQ(layer.m_iLayer, 0);
    layer.CloseLayer();
    EXPECT_EQ(GetNumLayer(fresh.c_str()), 1);
}

TEST(RDPLayer, DestroyFirstOfThreeLayersRenumbersTheRest) {
    TempFolder dir;
    const std::string path = dir.File("e.rdp");
    for (int i = 0; i < 3; ++i) {
        CRDPLayer l;
        void** rows = l.AddLayer(path.c_str(), 2, 1, 1, 1);
        ASSERT_NE(rows, nullptr);
        // Marks the layers 10, 11 and 12 in their first pixel, so they can be told apart whatever
        // number they carry later. The first pass creates the file, since AddLayer does so when it
        // is missing.
        static_cast<uint8_t*>(rows[0])[0] = uint8_t(10 + i);
    }
    ASSERT_EQ(GetNumLayer(path.c_str()), 3);
    const int64_t size = FileSize(path);
    CRDPLayer layer;
    ASSERT_NE(layer.OpenLayerEx(path.c_str(), 0, 1), nullptr);
    layer.DestroyLayer();
    EXPECT_EQ(layer.m_bClosed, 1);
    EXPECT_EQ(GetNumLayer(path.c_str()), 2);
    // Removal takes the layer out of the chain without shrinking the file; its bytes stay behind.
    EXPECT_EQ(FileSize(path), size);
    RDPFileSource src(path);
    for (int k = 0; k < 2; ++k) {
        CRDPLayer l;
        void** rows = l.OpenLayerEx(path.c_str(), k, 0);
        ASSERT_NE(rows, nullptr) << k;
        // The old layers 1 and 2 now answer to 0 and 1, so number k finds the mark 11 + k.
        EXPECT_EQ(static_cast<uint8_t*>(rows[0])[0], 11 + k);
    }
    // the numbers in the records follow the chain
    RDPLayerRecord r0, r1;
    // The first record still sits right behind the 12-byte header although the first layer was the
    // one removed. From there the chain runs through next, and 0 ends it.
    ASSERT_TRUE(src.bRead(12, r0));
    const int64_t second = r0.next;
    ASSERT_TRUE(src.bRead(second, r1));
    // EXPECT_EQ takes its arguments by reference; copies avoid binding references to fields inside
    // the records, whatever their alignment.
    const int32_t n0 = r0.layer, n1 = r1.layer;
    const int64_t last = r1.next;
    EXPECT_EQ(n0, 0);
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(last, 0);

    // the middle one of the remaining two: the last goes, the file keeps one layer
    ASSERT_NE(layer.OpenLayerEx(path.c_str(), 1, 1), nullptr);
    layer.DestroyLayer();
    EXPECT_EQ(GetNumLayer(path.c_str()), 1);
    // One layer is left, and destroying it deletes the file instead of leaving one without layers.
    ASSERT_NE(layer.OpenLayer(path.c_str(), 1), nullptr);
    layer.DestroyLayer();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RDPLayer, OpenRefusesBrokenFiles) {
    TempFolder dir;
    const std::string good = WriteFile(dir, "g.rdp", kRDPEntry64);
    std::vector<char> bytes(static_cast<size_t>(FileSize(good)));
    std::ifstream(good, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    // The source only views bytes, so the vector must stay alive and unresized while src is in
    // use. The map gives the offset of the image tag, which the patches below need.
    RDPMemorySource src({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    RDPTagMap map;
    ASSERT_EQ(iRDPReadTagMap(src, 0, map), 0);
    const int64_t image = map.data.at(kRDPTagImage);
    const auto write = [&](const char* name, std::vector<char> b) {
        const std::string p = dir.File(name);
        std::ofstream(p, std::ios::binary).write(b.data(), std::streamsize(b.size()));
        return p;
    };
    std::vector<char> type0 = bytes;
    std::memset(type0.data() + image + offsetof(RDPImageTag, type_data), 0, 4);
    std::vector<char> tall = bytes;
    // 1000 rows of 3 bytes need 3000 bytes, far more than the two rows stored.
    const int32_t height = 1000;
    std::memcpy(tall.data() + image + offsetof(RDPImageTag, height), &height, 4);
    std::vector<char> cut(bytes.begin(), bytes.end() - 2);
    std::vector<char> magic = bytes;
    magic[0] = 'X';

    CRDPLayer layer;
    // The unpatched file opens, so the refusals below come from the patches and not from the way
    // the file was built.
    ASSERT_NE(layer.OpenLayer(good.c_str(), 0), nullptr);
    layer.CloseLayer();
    for (const auto& [name, b] :
         {std::pair{"type0", type0}, {"tall", tall}, {"cut", cut}, {"magic", magic}}) {
        const std::string p = write(name, b);
        // A broken file gives null, not an exception, and resets the object to closed with type
        // -1, ready for the next pass of the loop.
        EXPECT_EQ(layer.OpenLayer(p.c_str(), 0), nullptr) << name;
        EXPECT_EQ(layer.m_bClosed, 1);
        EXPECT_EQ(layer.m_iType, -1);
    }
    EXPECT_EQ(layer.OpenLayer(dir.File("missing.rdp").c_str(), 0), nullptr);
}

TEST(RDPLayer, ReadOnlyOpenStaysReadOnly) {
    TempFolder dir;
    const std::string path = WriteFile(dir, "ro.rdp", kRDPEntry64);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    CRDPLayer layer;
    void** rows = layer.OpenLayer(path.c_str(), 0);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(rows[0])[1], 8);
    // in-memory statistics only; the mapping is never written
    layer.SetMax(99);
    EXPECT_EQ(layer.Max(), 99);
    StatsTag s;
    // A layer opened for reading refuses SetTag with 0, whereas SetMax above still changes the
    // value held in memory.
    EXPECT_EQ(layer.SetTag(kRDPTagStats, sizeof s, &s), 0);
    EXPECT_EQ(layer.CloseLayer(), 1);
    // The 99 did not reach the file, which still has the default max it was written with.
    EXPECT_EQ(ReadStats(path).max, -DBL_MAX);
    CRDPLayer rw;
    // Some accounts, such as root, may write despite the permission bits. This probe opens in
    // append mode, which leaves the content alone, and the refusal is checked only if the system
    // really denies writing.
    const bool writable = std::ofstream(path, std::ios::binary | std::ios::app).is_open();
    if (!writable) {
        EXPECT_EQ(rw.OpenLayer(path.c_str(), 1), nullptr);
    }
}

TEST(RDPLayer, TagsOfTheOpenLayer) {
    TempFolder dir;
    const std::string path = dir.File("t.rdp");
    CRDPLayer layer;
    ASSERT_NE(layer.CreateLayer(path.c_str(), 2, 2, 1, 0), nullptr);
    RDPImageTag image;
    ASSERT_EQ(layer.GetTag(kRDPTagImage, sizeof image, &image), &image);
    EXPECT_EQ(image.width, 2);
    // A buffer smaller than the tag gets only the bytes that fit: 8 here, the second integer being
    // 2 for this layer.
    int32_t small[2] = {};
    layer.GetTag(kRDPTagImage, sizeof small, small);
    EXPECT_EQ(small[1], 2);
    StatsTag s;
    s.min = -5;
    EXPECT_EQ(layer.SetTag(kRDPTagStats, sizeof s, &s), 1);
    EXPECT_EQ(layer.Min(), -5);
    EXPECT_EQ(layer.SetTag(kRDPTagStats, 100, &s), 0);  // shorter than the record
    // Flags 0 gave this layer no preview tag, and SetTag replaces existing tags but does not add
    // one.
    EXPECT_EQ(layer.SetTag(kRDPTagPreview, sizeof s, &s), 0);
    EXPECT_EQ(layer.GetTag(77), nullptr);
    layer.SetMax(12);
    // On a writable layer SetMax also updates the stored tag that this pointer leads to. The value
    // is fetched with memcpy because a tag in the file need not be aligned for a double.
    auto* stored = static_cast<StatsTag*>(layer.GetTag(kRDPTagStats));
    double max;
    std::memcpy(&max, &stored->max, sizeof max);
    EXPECT_EQ(max, 12);
    uint32_t bins[256];
    // Every bin holds its own index, so a shifted or truncated histogram would show up at index
    // 200.
    for (int i = 0; i < 256; ++i) bins[i] = uint32_t(i);
    layer.SetHistogram(bins);
    EXPECT_EQ(layer.HistAdr()[200], 200u);
}

TEST(RDPLayer, CancellationWhileClosingDeletesTheFile) {
    TempFolder dir;
    const std::string path = dir.File("x.rdp");
    FakeMeter meter;
    CRDPLayer layer(&meter);
    ASSERT_NE(layer.CreateLayer(path.c_str(), 20, 20, 4, 7), nullptr);
    EXPECT_EQ(meter.text, CString("before"));
    // Values that differ from the usual ones, so the checks at the end can tell whether the
    // meter's range was put back.
    meter.lower = 3;
    meter.upper = 9;
    // Counted from the steps CreateLayer has already used, so the cancellation falls inside
    // CloseLayer.
    meter.cancelAfter = meter.steps + 5;
    EXPECT_EQ(ThrownCode([&] { layer.CloseLayer(); }), 11);
    // A cancelled close leaves no half-finished file behind, and it still closes the object and
    // restores the caller's meter although it ends in an exception.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(layer.m_bClosed, 1);
    EXPECT_EQ(meter.text, CString("before"));
    EXPECT_EQ(meter.lower, 3);
    EXPECT_EQ(meter.upper, 9);
    EXPECT_EQ(meter.step, 1);
}

TEST(RDPLayer, TemporaryLayersInMemoryAndInFiles) {
    TempFolder dir;
    ASSERT_TRUE(setRegistryStrKey("General", "TempDir", (dir.Path().string() + "/").c_str()));
    CRDPLayer small;
    // 1024 * 256 two-byte pixels are 512 KiB and stay in memory without a path; the 2 MiB layers
    // below go to files in the folder set above.
    void** rows = small.CreateTempLayer(1024, 256, 4);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(small.m_bTempInMemory, 1);
    EXPECT_TRUE(small.m_strPath.empty());
    static_cast<int16_t*>(rows[255])[1023] = -3;
    small.SetMin(-3);
    EXPECT_EQ(small.Min(), -3);
    EXPECT_EQ(small.Mean(), 0);
    // A layer in memory has no histogram, so callers must expect null here.
    EXPECT_EQ(small.HistAdr(), nullptr);
    EXPECT_EQ(small.CloseLayer(), 1);

    CRDPLayer big, other;
    ASSERT_NE(big.CreateTempLayer(1024, 1024, 4), nullptr);
    ASSERT_NE(other.CreateTempLayer(1024, 1024, 4), nullptr);
    // Copied before DestroyLayer, because the name is still needed afterwards to check that the
    // file is gone.
    const std::string name = big.m_strPath;
    EXPECT_NE(name, other.m_strPath);
    EXPECT_EQ(std::filesystem::path(name).parent_path(), dir.Path());
    const std::string leaf = std::filesystem::path(name).filename().string();
    EXPECT_EQ(leaf.rfind("##TEMP", 0), 0u) << leaf;
    EXPECT_EQ(leaf.substr(leaf.size() - 6), "##.000");
    // Exactly the pixels, 2097152 bytes: a temporary file has no header, tags or padding.
    EXPECT_EQ(FileSize(name), 1024 * 1024 * 2);
    static_cast<int16_t*>(big.m_ppRows[1023])[1023] = 5;
    big.DestroyLayer();
    EXPECT_FALSE(std::filesystem::exists(name));
    other.CloseLayer();
    // The setting outlives this test, while the folder belongs to dir.
    setRegistryStrKey("General", "TempDir", "");
}

TEST(RDPLayer, NotExistFileNamesAreCreatedAndUnique) {
    TempFolder dir;
    const CString a = GetNotExistFileName(dir.Path().string().c_str());
    // The folder may be given with or without a trailing separator.
    const CString b = GetNotExistFileName((dir.Path().string() + "\\").c_str());
    ASSERT_GT(a.GetLength(), 0);
    EXPECT_NE(std::string(a.GetString()), std::string(b.GetString()));
    // The function creates the file as well as naming it, which keeps the name taken for later
    // calls. A folder that does not exist gives an empty name.
    EXPECT_TRUE(std::filesystem::exists(a.GetString()));
    EXPECT_TRUE(std::filesystem::exists(b.GetString()));
    EXPECT_EQ(GetNotExistFileName(dir.File("no/such/folder").c_str()).GetLength(), 0);
}

TEST(RDPLayer, TmpFlagReadsTheDoubleOrGivesTwo) {
    TempFolder dir;
    const double v = 0.25;
    std::ofstream(dir.File("img.tmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(&v), 8);
    std::ofstream(dir.File("short.tmp"), std::ios::binary).write("abc", 3);
    // The extension is swapped for .tmp and the double in that file is returned as a float; 0.25
    // is exact in both types, so comparing for equality works. A file shorter than 8 bytes counts
    // as absent and gives 2.
    EXPECT_EQ(GetTMPFlag(CString(dir.File("img.rdp").c_str())), 0.25f);
    EXPECT_EQ(GetTMPFlag(CString(dir.File("short.rdp").c_str())), 2.0f);
    EXPECT_EQ(GetTMPFlag(CString(dir.File("none.rdp").c_str())), 2.0f);
}

}  // namespace
