// Creating, opening, appending, closing and removing file layers.
#include <sys/resource.h>

#include <climits>
#include <csignal>

#include "FileMgrBlockMap.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "file_layer_fixture.h"

using namespace flt;

namespace {

class FileLayerTest : public TempDirTest {};

// Values for the mode argument of Create and AddLayer. New files carry version 3 in row layout and
// version 4 in block layout, which is what the mode ? 3 : 4 in the tests stands for.
constexpr DWORD kRows = 1, kBlocks = 0;

// The file header's version.
int VersionOf(const std::string& path) {
    return GetVersion(path.c_str());
}

// Gives the place of the pixel tag's 4-byte length field, not of the pixels, which begin 4 bytes
// later. Returns -1 when the file cannot be opened.
int64_t DataOffsetOf(const std::string& path, int layer = 0) {
    CFile f;
    if (!f.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone)) return -1;
    return GetTagOffset(f, layer, kRDPTagData);
}

}  // namespace

TEST_F(FileLayerTest, OnePixelLayoutsMatchTheFormat) {
    // D is the offset of the length field. In block layout it is 65532, so that the pixels start
    // at 65536, and the single pixel takes a full block of 65536 bytes. In row layout the data
    // follows the tag entry at once: 1188, plus 4 bytes for the float, plus 12 for the length
    // field and the 8 bytes that close the file.
    struct Case {
        DWORD mode;
        int64_t D, length;
    } cases[] = {
        {kBlocks, 65532, 65536 + 65536 + 8},
        {kRows, 1188, 1188 + 4 + 12},
    };
    for (const Case& c : cases) {
        const std::string path = Path("one.rdp");
        {
            CFileLayer layer;
            ASSERT_EQ(layer.Create(path.c_str(), 1, 1, RDP_FLOAT32, c.mode, 0), 1);
            EXPECT_EQ(layer.GetDataOffset(), c.D + 4);
            layer.Close();
        }
        const auto bytes = ReadBytes(path);
        ASSERT_EQ(int64_t(bytes.size()), c.length) << c.mode;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RDPR");
        EXPECT_EQ(At<int32_t>(bytes, 4), c.mode ? 3 : 4);
        EXPECT_EQ(At<int32_t>(bytes, 8), 0);
        // Tag 1's entry follows the statistics record, ending at 1168.
        EXPECT_EQ(At<int32_t>(bytes, 1168), kRDPTagData);
        EXPECT_EQ(At<int64_t>(bytes, 1172), c.D);
        EXPECT_EQ(At<int64_t>(bytes, 1180), 0);
        // The length counts itself, so it is the pixel bytes plus 4: 8 in row layout, 65540 in
        // block layout.
        EXPECT_EQ(At<int32_t>(bytes, c.D), (c.mode ? 4 : 65536) + 4);
        StatsTag s;
        ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagStats, sizeof s, &s));
        EXPECT_EQ(s.length, 1064);
        // Without statistics the range stays inverted, from DBL_MAX down to -DBL_MAX, so that the
        // first value compared with it would replace both ends.
        EXPECT_EQ(s.min, DBL_MAX);
        EXPECT_EQ(s.max, -DBL_MAX);
    }
}

TEST_F(FileLayerTest, FixedAndExtraTagsComeInOrderBeforeThePixels) {
    const std::string path = Path("tags.rdp");
    struct Rec {
        int32_t length, copy, value;
    } a{12, 1, 111}, b{12, 1, 222};
    // The numbers are deliberately out of order: extra tags are stored in the order of this array,
    // not sorted.
    CFileLayer::ExtraTag extra[] = {{1000, sizeof a, &a}, {700, sizeof b, &b}};
    for (DWORD mode : {kRows, kBlocks}) {
        fs::remove(path);  // a new layer destroyed leaves the file it would have replaced
        {
            CFileLayer layer;
            ASSERT_EQ(
                layer.Create(path.c_str(), 3, 2, RDP_CSINT16, mode, FL_CLOSE_PREVIEW, extra, 2), 1);
            layer.DestroyLayer();  // a closed file would carry computed previews; the layout is
                                   // enough
        }
        ASSERT_FALSE(fs::exists(path));
        {
            CFileLayer layer;
            ASSERT_EQ(
                layer.Create(path.c_str(), 3, 2, RDP_CSINT16, mode, FL_CLOSE_PREVIEW, extra, 2), 1);
            const char* p = path.c_str();
            // Asking for the tag after 0 gives the first one. The fixed tags come first, then 1000
            // and 700 as passed in, and the pixel tag 1 comes last, so asking for the tag after it
            // gives 0.
            const int order[] = {0, 2, 3, 5, 4, 6, 1000, 700, 1};
            for (size_t i = 0; i + 1 < std::size(order); ++i)
                EXPECT_EQ(GetNextTag(p, 0, order[i]), order[i + 1]);
            EXPECT_EQ(GetNextTag(p, 0, 1), 0);
            // Two planes of 40000 bytes, amplitude and phase, plus 4 bytes for the length.
            EXPECT_EQ(GetSizeTag(p, 0, 4), 80004);
            EXPECT_EQ(GetSizeTag(p, 0, 6), PreViewExTag::s_iGetSizeByTypeData(RDP_CSINT16));
            Rec r{};
            ASSERT_TRUE(GetTag(p, 0, 700, sizeof r, &r));
            EXPECT_EQ(r.value, 222);
            if (mode == kBlocks) {
                // The tags in front push the pixels back, yet in block layout they must still
                // begin on a multiple of 65536.
                EXPECT_EQ(layer.GetDataOffset() % 65536, 0);
            } else {
                EXPECT_EQ(layer.GetDataOffset(), DataOffsetOf(path) + 4);
            }
        }
    }
}

// Every pixel type in both layouts: rows written come back from a new opening, by rows and
// (block layout) by columns; the size crosses block edges in both directions.
TEST_F(FileLayerTest, EveryTypeRoundTripsInBothLayouts) {
    // A block is 256 bytes wide and 256 rows high, so even one-byte pixels need a second block
    // across, and 260 rows need a second one down.
    const int W = 300, H = 260;
    for (DWORD mode : {kRows, kBlocks}) {
        for (int type = 1; type <= 16; ++type) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " type " << type);
            const std::string path = Path("rt.rdp");
            const int p = GetSize(type);
            {
                CFileLayer layer;
                ASSERT_EQ(layer.Create(path.c_str(), W, H, type, mode, 0), 1);
                EXPECT_EQ(layer.PixelSize(), p);
                EXPECT_EQ(layer.LineSize(), W * p);
                EXPECT_EQ(layer.ImageSize(), int64_t(H) * W * p);
                // Types 1 to 8 are real and 9 to 16 complex.
                EXPECT_EQ(layer.IsComplex(), type >= 9);
                for (int y = 0; y < H; ++y) {
                    auto row = PatternRow(W, y, p);
                    ASSERT_EQ(layer.WriteRow(row.data(), 0, y, W, 0), 1);
                }
                layer.Close();
                EXPECT_FALSE(layer.IsOpen());
                EXPECT_STREQ(layer.GetFileName(), "");
            }
            EXPECT_EQ(VersionOf(path), mode ? 3 : 4);
            CFileLayer layer;
            ASSERT_EQ(layer.Open(path.c_str(), 0, 0, 0), 1);
            EXPECT_EQ(layer.Width(), W);
            EXPECT_EQ(layer.Height(), H);
            EXPECT_EQ(layer.Type(), type);
            std::vector<uint8_t> got(size_t(W) * p);
            // Rows 255 and 256 lie on either side of the block edge, and the last row lies in the
            // partly used second row of blocks.
            for (int y : {0, 1, 255, 256, H - 1}) {
                ASSERT_EQ(layer.ReadRow(got.data(), 0, y, W), 1);
                EXPECT_EQ(got, PatternRow(W, y, p)) << "row " << y;
            }
            std::vector<uint8_t> value(static_cast<size_t>(p));
            layer.ReadValue(value.data(), W - 1, H - 1);
            EXPECT_EQ(value[0], PatternByte(W - 1, H - 1, 0));
            if (mode == kBlocks) {
                std::vector<uint8_t> col(size_t(H) * p);
                // The column is gathered from blocks that lie apart in the file. Its element 257
                // comes from the second row of blocks.
                ASSERT_EQ(layer.ReadCol(col.data(), 0, W - 1, H), 1);
                EXPECT_EQ(col[size_t(257) * p], PatternByte(W - 1, 257, 0));
            }
            // Opened without write access: writes fail.
            auto row = PatternRow(W, 0, p);
            // The layer was opened with an access of 0, so WriteRow must return 0 even though the
            // position and the data are valid.
            EXPECT_EQ(layer.WriteRow(row.data(), 0, 0, W, 0), 0);
        }
    }
}

TEST_F(FileLayerTest, OpensRowsOfTheInMemoryWriterWithTheirPaddedStride) {
    const std::string path = Path("mem.rdp");
    const int W = 5, H = 3, type = RDP_UINT16;
    const int align = 5;  // 32-byte rows
    // Five pixels of 2 bytes make 10 bytes, padded up to 32.
    const int64_t stride = i64RDPRowStride(W, type, align);
    ASSERT_EQ(stride, 32);
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < H; ++y) {
        auto r = PatternRow(W, y, 2);
        // The padding is filled with 0xEE, so a reader that took rows as 10 bytes apart would
        // return these bytes instead of row 1.
        r.resize(size_t(stride), 0xEE);
        rows.push_back(r);
    }
    {
        RDPFileSink sink(path, true);
        RDPLayoutWriter w(sink);
        RDPImageTag image;
        image.width = W;
        image.height = H;
        image.type_data = type;
        // The alignment is recorded in the header's flags word, and the pixel tag below must be
        // written with the same one, or the reader would assume another stride.
        ASSERT_TRUE(w.bPutHeader(3, iRDPFlagsWord(align)));
        ASSERT_TRUE(w.bBeginLayer(0));
        ASSERT_TRUE(w.bAddTag(kRDPTagImage, &image, sizeof image));
        ASSERT_TRUE(w.bAddPixelTag(kRDPTagData, align, stride, H,
                                   [&](int64_t y) { return rows[size_t(y)].data(); }));
        ASSERT_TRUE(w.bEndList());
        ASSERT_TRUE(sink.bFlush());
    }
    CFileLayer layer;
    ASSERT_EQ(layer.Open(path.c_str(), 0, 0, 0), 1);
    // LineSize is the distance between rows in the file, padding included, while ReadRow returns
    // only the W pixels asked for.
    EXPECT_EQ(layer.LineSize(), stride);
    std::vector<uint8_t> got(W * 2);
    for (int y = 0; y < H; ++y) {
        ASSERT_EQ(layer.ReadRow(got.data(), 0, y, W), 1);
        EXPECT_EQ(got, PatternRow(W, y, 2));
    }
}

TEST_F(FileLayerTest, OpenRefusesWhatItCannotServe) {
    const std::string path = Path("bad.rdp");
    {
        CFileLayer layer;
        ASSERT_EQ(layer.Create(path.c_str(), 4, 4, RDP_UINT8, kRows, 0), 1);
        layer.Close();
    }
    CFileLayer layer;
    // One layer object is used for all the refusals, so each failed Open must also leave it closed
    // and ready for the next attempt.
    EXPECT_EQ(layer.Open(path.c_str(), 0, 1, 0), 0) << "no layer 1";
    EXPECT_EQ(layer.Open(Path("missing.rdp").c_str(), 0, 0, 0), 0);

    // A pixel type outside 1..16.
    RDPImageTag image;
    ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagImage, sizeof image, &image));
    image.type_data = 17;
    ASSERT_TRUE(SetTag(path.c_str(), 0, kRDPTagImage, sizeof image, &image));
    EXPECT_EQ(layer.Open(path.c_str(), 0, 0, 0), 0);

    // Rows said to run past the end of the file.
    image.type_data = RDP_UINT8;
    // The type is made valid again first, so that only the height is wrong: 1000 rows of 4 bytes
    // cannot fit in a file that holds 16 bytes of pixels.
    image.height = 1000;
    ASSERT_TRUE(SetTag(path.c_str(), 0, kRDPTagImage, sizeof image, &image));
    EXPECT_EQ(layer.Open(path.c_str(), 0, 0, 0), 0);
    EXPECT_FALSE(layer.IsOpen());
}

TEST_F(FileLayerTest, OpenForWritingChangesPixelsInPlace) {
    const std::string path = Path("edit.rdp");
    for (DWORD mode : {kRows, kBlocks}) {
        {
            CFileLayer layer;
            ASSERT_EQ(layer.Create(path.c_str(), 8, 8, RDP_SINT32, mode, 0), 1);
            layer.SetZero();
            layer.Close();
        }
        {
            CFileLayer layer;
            ASSERT_EQ(layer.Open(path.c_str(), 0, 0, GENERIC_WRITE), 1);
            int32_t v = -77;
            // WriteValue changes one pixel of the existing file. Its left neighbour is read back
            // below to show that nothing beside it was touched.
            layer.WriteValue(&v, 7, 7);
            layer.Close();
        }
        CFileLayer layer;
        ASSERT_EQ(layer.Open(path.c_str(), 0, 0, 0), 1);
        int32_t got = 0;
        layer.ReadValue(&got, 7, 7);
        EXPECT_EQ(got, -77);
        layer.ReadValue(&got, 6, 7);
        EXPECT_EQ(got, 0);
    }
}

TEST_F(FileLayerTest, TemporaryLayerLeavesNoFile) {
    CFileLayer layer;
    ASSERT_EQ(layer.CreateTempLayer(50, 40, RDP_FLOAT64, kRows), 1);
    // The name has to be kept before Close, which clears it, or there would be nothing to look for
    // afterwards.
    const std::string name = layer.GetFileName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(VersionOf(name), 4) << "always the block layout";
    std::vector<double> row(50, 2.5);
    // Writing the last of the 40 rows shows that the file has its full size from the start.
    EXPECT_EQ(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, 39, 50, 1), 1);
    layer.Close();
    EXPECT_FALSE(fs::exists(name));
}

TEST_F(FileLayerTest, CreateFailuresLeaveNoFile) {
    CFileLayer layer;
    const std::string path = Path("none.rdp");
    // The last case has valid numbers, but a row of 536870911 pixels of 16 bytes is about 8.6e9
    // bytes, more than an int can hold. It has to be refused before any file is made.
    struct Case {
        const char* path;
        int w, h, type;
    } cases[] = {
        {"/nonexistent-folder/x.rdp", 4, 4, 1},
        {path.c_str(), 4, 4, 0},
        {path.c_str(), 4, 4, 17},
        {path.c_str(), 0, 4, 1},
        {path.c_str(), 4, -1, 1},
        {path.c_str(), INT_MAX / 4, 1, RDP_CFLOAT64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer.Create(c.path, c.w, c.h, c.type, kRows, 0), 0) << c.w << " " << c.type;
        EXPECT_FALSE(layer.IsOpen());
        EXPECT_FALSE(fs::exists(c.path));
    }
    // A tag list with a record but no data.
    CFileLayer::ExtraTag broken{900, 16, nullptr};
    EXPECT_EQ(layer.Create(path.c_str(), 4, 4, 1, kRows, 0, &broken, 1), 0);
    EXPECT_FALSE(fs::exists(path));
    // An open layer refuses a second creation.
    ASSERT_EQ(layer.Create(path.c_str(), 4, 4, 1, kRows, 0), 1);
    // The refusal must come before the second path is touched, so no file may appear there, and
    // the layer already open is not replaced.
    EXPECT_EQ(layer.Create(Path("second.rdp").c_str(), 4, 4, 1, kRows, 0), 0);
    EXPECT_FALSE(fs::exists(Path("second.rdp")));
}

// Files beyond 4 GiB: 64-bit offsets in the layout and in both managers.
TEST_F(FileLayerTest, LayersBeyondFourGiB) {
    const int W = 70000, H = 16000;  // 4.48e9 bytes of float
    for (DWORD mode : {kRows, kBlocks}) {
        const std::string path = Path("big.rdp");
        std::vector<float> row(W);
        for (int x = 0; x < W; ++x) row[size_t(x)] = float(x);
        {
            CFileLayer layer;
            // Create reserves the whole file, so on a small disk it fails here and the test is
            // skipped instead of failing.
            if (layer.Create(path.c_str(), W, H, RDP_FLOAT32, mode, 0) != 1)
                GTEST_SKIP() << "the temporary folder cannot hold a file of 4.5 GB";
            EXPECT_GT(layer.ImageSize(), int64_t{1} << 32);
            // Only the last row is written. That is enough to reach an offset above 4 GiB, and it
            // leaves row 0 as Create made it for the check of pixel (0, 0).
            ASSERT_EQ(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, H - 1, W, 0), 1);
            layer.Close();
        }
        const int64_t D = DataOffsetOf(path);
        // In row layout this is 280000 x 16000 = 4.48e9 bytes. In block layout the width is
        // rounded up to 1094 blocks, or 280064 bytes, and the height to 63 blocks, or 16128 rows,
        // which gives 4516872192 bytes.
        const int64_t S = mode ? int64_t(W) * 4 * H
                               : int64_t((W * 4 + 255) / 256) * 256 * ((H + 255) / 256) * 256;
        EXPECT_EQ(int64_t(fs::file_size(path)), D + S + 12);
        CFileLayer layer;
        ASSERT_EQ(layer.Open(path.c_str(), 0, 0, 0), 1);
        std::vector<float> got(W);
        ASSERT_EQ(layer.ReadRow(got.data(), 0, H - 1, W), 1);
        EXPECT_EQ(got, row);
        float v = -1;
        // Pixel (0, 0) follows the 4-byte length field directly. This size does not fit in 4
        // bytes, so a wider write of it would show up here.
        layer.ReadValue(&v, 0, 0);
        EXPECT_EQ(v, 0.0f) << "the length field spills nothing into the first pixel";
        layer.Close();
        fs::remove(path);
    }
}

// Appending: the new layer is open for writing and readable afterwards in files of either
// layout, and layer 0 stays as it was.
TEST_F(FileLayerTest, AddLayerAppendsAnOpenLayerInEitherLayout) {
    for (DWORD mode : {kRows, kBlocks}) {
        SCOPED_TRACE(mode);
        const std::string path = Path("multi.rdp");
        // Without this the second pass would append to the file of the first, and the layer
        // numbers below would be wrong.
        fs::remove(path);
        {
            CFileLayer layer;
            EXPECT_EQ(layer.AddLayer(path.c_str(), 6, 5, RDP_UINT8, mode, 0), 1)
                << "a new path is Create";
            auto img = Image(6, 5, RDP_UINT8,
                             [](int x, int y) { return std::pair(double(x + 10 * y), 0.0); });
            WriteImage(layer, img);
            layer.Close();
        }
        // The new layer differs from layer 0 in size and type, so reading it with the tags of the
        // wrong layer could not go unnoticed.
        auto second = Image(300, 3, RDP_CSINT16,
                            [](int x, int y) { return std::pair(double(x), double(-y)); });
        {
            CFileLayer layer;
            ASSERT_EQ(layer.AddLayer(path.c_str(), 300, 3, RDP_CSINT16, mode,
                                     FL_CLOSE_STATS | FL_CLOSE_HIST),
                      1);
            EXPECT_TRUE(layer.IsOpen());
            EXPECT_EQ(layer.GetLayer(), 1);
            WriteImage(layer, second, 1);
            layer.Close();
        }
        EXPECT_EQ(GetNumLayer(path.c_str()), 2);
        CFileLayer layer;
        ASSERT_EQ(layer.Open(path.c_str(), 0, 1, 0), 1);
        EXPECT_EQ(layer.Type(), RDP_CSINT16);
        std::vector<uint8_t> got(300 * 4);
        ASSERT_EQ(layer.ReadRow(got.data(), 0, 2, 300), 1);
        // Row 2 starts after two rows of 300 pixels of 4 bytes each.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), second.begin() + 2 * 300 * 4));
        // The statistics of layer 1 went to layer 1.
        EXPECT_EQ(layer.rGetRealImagMinMax().imag_min, -2.0);
        // The largest amplitude is at (299, 2), the pixel 299 - 2i.
        EXPECT_EQ(layer.Max(), std::hypot(299.0, 2.0));
        layer.Close();
        ASSERT_EQ(layer.Open(path.c_str(), 0, 0, 0), 1);
        uint8_t v = 0;
        layer.ReadValue(&v, 5, 4);
        EXPECT_EQ(v, 45);
        EXPECT_EQ(layer.Min(), DBL_MAX) << "layer 0 was closed without statistics";
    }
}

TEST_F(FileLayerTest, DestroyLayerUnlinksItsRecord) {
    const std::string path = Path("three.rdp");
    // Three different pixel types serve as labels, showing which layers are left and in what
    // order. The first AddLayer creates the file and the others append to it.
    for (int type : {RDP_UINT8, RDP_UINT16, RDP_FLOAT32}) {
        CFileLayer layer;
        ASSERT_EQ(layer.AddLayer(path.c_str(), 4, 4, type, kRows, 0), 1);
        layer.SetZero();
        layer.Close();
    }
    ASSERT_EQ(GetNumLayer(path.c_str()), 3);
    // Returns the pixel type of layer n, or 0, which is no valid type, when that layer has no
    // image tag.
    auto typeOf = [&](int n) {
        RDPImageTag image{};
        return GetTag(path.c_str(), n, kRDPTagImage, sizeof image, &image) ? image.type_data : 0;
    };
    {
        CFileLayer layer;
        ASSERT_EQ(layer.Open(path.c_str(), 0, 1, GENERIC_WRITE), 1);
        layer.DestroyLayer();
        EXPECT_FALSE(layer.IsOpen());
    }
    ASSERT_EQ(GetNumLayer(path.c_str()), 2);
    EXPECT_EQ(typeOf(0), RDP_UINT8);
    // Layers are numbered by their place in the file, so once layer 1 is gone the former layer 2
    // answers to 1. A number kept from before a DestroyLayer may therefore mean another layer.
    EXPECT_EQ(typeOf(1), RDP_FLOAT32);
    {
        CFileLayer layer;
        ASSERT_EQ(layer.Open(path.c_str(), 0, 0, GENERIC_WRITE), 1);
        layer.DestroyLayer();
    }
    ASSERT_EQ(GetNumLayer(path.c_str()), 1);
    EXPECT_EQ(typeOf(0), RDP_FLOAT32);
    CFileLayer layer;
    ASSERT_EQ(layer.Open(path.c_str(), 0, 0, GENERIC_WRITE), 1);
    float v = 1;
    layer.ReadValue(&v, 3, 3);
    // The pixels of the remaining layer are still found after it has moved from number 2 to number
    // 0.
    EXPECT_EQ(v, 0.0f);
    layer.DestroyLayer();
    EXPECT_FALSE(fs::exists(path)) << "the last layer takes the file with it";
}

// What Close stores by its flags; statistics alone are stored too.
TEST_F(FileLayerTest, CloseStoresTheTagsItsFlagsAskFor) {
    // FL_CLOSE_HIST alone must store statistics as well, because the bins need a range. The
    // running column switches between sums gathered while writing and a pass made by Close; both
    // must store the same numbers.
    struct Case {
        DWORD flags;
        int type;
        bool stats, preview;
        int running;  // statistics gathered while writing
    } cases[] = {
        {0, RDP_FLOAT32, false, false, 0},
        {FL_CLOSE_STATS, RDP_FLOAT32, true, false, 0},
        {FL_CLOSE_STATS, RDP_SINT8, true, false, 1},
        {FL_CLOSE_HIST, RDP_UINT8, true, false, 0},
        {FL_CLOSE_HIST, RDP_FLOAT64, true, false, 1},
        {FL_CLOSE_STATS | FL_CLOSE_HIST, RDP_CFLOAT32, true, false, 1},
        {FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW, RDP_UINT16, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " type " << c.type);
        const std::string path = Path("close.rdp");
        auto img =
            Image(20, 10, c.type, [](int x, int y) { return std::pair(double(x + y), 1.0); });
        {
            CFileLayer layer;
            ASSERT_EQ(layer.Create(path.c_str(), 20, 10, c.type, kBlocks, c.flags), 1);
            WriteImage(layer, img, c.running);
            layer.Close();
        }
        StatsTag s;
        ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagStats, sizeof s, &s));
        EXPECT_EQ(s.stats_ready, c.stats ? 1 : 0);
        if (c.stats) {
            const bool cplx = IsComplex(c.type);
            // The pixels are x + y, from 0 to 28, with an imaginary part of 1 in complex types.
            // Amplitudes therefore run from 1 to the root of 785, while the real values average
            // 9.5 + 4.5 = 14.
            EXPECT_DOUBLE_EQ(s.min, cplx ? 1.0 : 0.0);
            EXPECT_DOUBLE_EQ(s.max, cplx ? std::hypot(28.0, 1.0) : 28.0);
            if (!cplx) {
                EXPECT_DOUBLE_EQ(s.mean, 14.0);
            }
        }
        if (c.flags & FL_CLOSE_HIST) {
            // The smallest value occurs only at (0, 0) and the largest only at (19, 9), and their
            // neighbours fall in other bins. A count of 1 also shows that every pixel was counted
            // once, since a coarser step would add more than 1 per sample.
            EXPECT_EQ(s.histogram[0], 1u);
            EXPECT_EQ(s.histogram[255], 1u);
        }
        if (IsComplex(c.type)) {
            StatsTag phase;
            RealImagMinMaxTag reIm;
            ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagPhaseStats, sizeof phase, &phase));
            ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagRealImagMinMax, sizeof reIm, &reIm));
            EXPECT_EQ(phase.stats_ready, 1);
            EXPECT_EQ(reIm.real_max, 28.0);
            EXPECT_EQ(reIm.imag_min, 1.0);
        }
        // The preview tag must be absent, not just empty, when its flag was not given.
        EXPECT_EQ(GetSizeTag(path.c_str(), 0, kRDPTagPreview) > 0, c.preview);
        if (c.preview) {
            PreViewTag p;
            ASSERT_TRUE(GetTag(path.c_str(), 0, kRDPTagPreview, sizeof p, &p));
            EXPECT_TRUE(std::any_of(std::begin(p.data), std::end(p.data),
                                    [](uint8_t b) { return b != 0; }));
        }
        fs::remove(path);
    }
}

TEST_F(FileLayerTest, CancelWhileClosingRemovesTheFile) {
    const std::string path = Path("cancel.rdp");
    TestMeter meter;
    CFileLayer layer(&meter);
    ASSERT_EQ(layer.Create(path.c_str(), 64, 64, RDP_FLOAT32, kRows,
                           FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW),
              1);
    EXPECT_EQ(meter.text, "before") << "the creation text is put back";
    auto img = Image(64, 64, RDP_FLOAT32, [](int x, int) { return std::pair(double(x), 0.0); });
    WriteImage(layer, img);
    // The cancel is armed only after the pixels are written, so it strikes while Close computes.
    // The exception leaves Close, but by then the layer must be closed, the unfinished file
    // removed and the meter restored.
    meter.cancelAt = 70;
    EXPECT_EQ(ThrownCode([&] { layer.Close(); }), kRdpCancel);
    EXPECT_FALSE(layer.IsOpen());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(meter.text, "before");
    EXPECT_EQ(meter.lo, 0);
    EXPECT_EQ(meter.hi, 100);
}

// Whether rows of the uint16 layer at path hold the pattern rows (every row when none given).
::testing::AssertionResult HoldsPatternRows(const std::string& path, int W, int H,
                                            std::vector<int> rows = {}) {
    // An empty list stands for all rows, so a caller cannot use it to check none. The file is
    // opened anew, so what is compared comes from the file and not from the memory of the layer
    // that wrote it.
    if (rows.empty())
        for (int y = 0; y < H; ++y) rows.push_back(y);
    CFileLayer back;
    if (back.Open(path.c_str(), 0, 0, 0) != 1) return ::testing::AssertionFailure() << "not open";
    std::vector<uint8_t> got(size_t(W) * 2);
    for (int y : rows)
        if (back.ReadRow(got.data(), 0, y, W) != 1 || got != PatternRow(W, y, 2))
            return ::testing::AssertionFailure() << "row " << y;
    return ::testing::AssertionSuccess();
}

// Block rows the manager still holds at Close: written back, and a failed write-back is
// reported, not lost in silence, also without finishing flags.
TEST_F(FileLayerTest, CloseReportsBlockRowsItCouldNotWriteBack) {
    const int W = 300, H = 260;  // two block rows, both held in memory until Close
    // The failure count is static and would spill over into later tests. The destructor clears it
    // even when a failed ASSERT leaves the test early.
    struct Reset {
        ~Reset() { CFileMgrBlockMap::FailBandWritesForTest(0); }
    } reset;
    for (int failures : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << failures << " failed write-backs");
        const std::string path = Path("held" + std::to_string(failures) + ".rdp");
        CFileLayer layer;
        ASSERT_EQ(layer.Create(path.c_str(), W, H, RDP_UINT16, kBlocks, 0), 1);
        for (int y = 0; y < H; ++y) {
            auto row = PatternRow(W, y, 2);
            ASSERT_EQ(layer.WriteRow(row.data(), 0, y, W, 0), 1);
        }
        // The failures are armed after all rows have been accepted, so only the write-back in
        // Close can meet them.
        CFileMgrBlockMap::FailBandWritesForTest(failures);
        // ThrownCode gives -1 when nothing was thrown. One failure and two give the same code, 1,
        // so Close reports the loss but not how much was lost.
        EXPECT_EQ(ThrownCode([&] { layer.Close(); }), failures ? 1 : -1);
        CFileMgrBlockMap::FailBandWritesForTest(0);
        EXPECT_FALSE(layer.IsOpen());
        if (failures) continue;
        EXPECT_TRUE(HoldsPatternRows(path, W, H, {0, 255, 256, H - 1}));
    }
}

// Row layout: the end of a row past its last boundary of the hold unit waits for the next
// row; when that piece cannot be written, a row write or Close says so.
TEST_F(FileLayerTest, RowEndsHeldForTheNextRowAreReportedWhenLost) {
    const int W = 5000, H = 9;  // rows of 10000 bytes: most end inside a unit
    struct Reset {
        ~Reset() { CFileMgrRaster::FailHeldWritesForTest(0); }
    } reset;
    for (int failures : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << failures << " failed writes");
        const std::string path = Path("rowends" + std::to_string(failures) + ".rdp");
        CFileLayer layer;
        ASSERT_EQ(layer.Create(path.c_str(), W, H, RDP_UINT16, kRows, 0), 1);
        int refused = 0;
        for (int y = 0; y < H; ++y) {
            // The first three rows go through. The failure then hits a piece held back from an
            // earlier row, so the row write that reports it need not be the one whose data is
            // lost.
            if (y == 3) CFileMgrRaster::FailHeldWritesForTest(failures);
            auto row = PatternRow(W, y, 2);
            if (layer.WriteRow(row.data(), 0, y, W, 0) != 1) ++refused;
        }
        const int code = ThrownCode([&] { layer.Close(); });
        CFileMgrRaster::FailHeldWritesForTest(0);
        if (failures) {
            // The loss is reported twice, by one refused row write and again by Close, so a caller
            // that overlooks the first still learns of it.
            EXPECT_EQ(refused, 1);
            EXPECT_EQ(code, 1);
            continue;
        }
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(code, -1);
        // All rows are compared, including the last one: no further row follows to push its end
        // out, so Close has to write it.
        EXPECT_TRUE(HoldsPatternRows(path, W, H));
    }
}

// Block rows leave memory while later ones are written: every one reaches the file, and one
// that could not be written is reported by a later row write or by Close, never lost in
// silence. Block rows of 5200-byte rows (21 blocks) go out in more than one write.
TEST_F(FileLayerTest, BlockRowsWrittenBackWhileTheNextOnesFillAreReported) {
    // 1297 rows fill five rows of blocks and 17 rows of a sixth, more than stays in memory, so the
    // earlier ones have to be written while later ones fill.
    const int H = 5 * 256 + 17;
    struct Reset {
        ~Reset() { CFileMgrBlockMap::FailBandWritesForTest(0); }
    } reset;
    for (int W : {300, 2600})
        for (int failures : {0, 1}) {
            SCOPED_TRACE(::testing::Message()
                         << W << " columns, " << failures << " failed write-backs");
            const std::string path =
                Path("behind" + std::to_string(W) + "_" + std::to_string(failures) + ".rdp");
            CFileLayer layer;
            ASSERT_EQ(layer.Create(path.c_str(), W, H, RDP_UINT16, kBlocks, 0), 1);
            // The failure is armed before the first row, because write-backs already happen during
            // the loop and not just in Close.
            CFileMgrBlockMap::FailBandWritesForTest(failures);
            int refused = 0;
            for (int y = 0; y < H; ++y) {
                auto row = PatternRow(W, y, 2);
                if (layer.WriteRow(row.data(), 0, y, W, 0) != 1) ++refused;
            }
            const int code = ThrownCode([&] { layer.Close(); });
            CFileMgrBlockMap::FailBandWritesForTest(0);
            if (failures) {
                // When a row of blocks is written is not fixed, so either place may report the
                // failure, but at least one must. The contents are not compared, since part of the
                // pixels may be missing.
                EXPECT_TRUE(refused > 0 || code == 1) << "refused " << refused << ", code " << code;
                continue;
            }
            EXPECT_EQ(refused, 0);
            EXPECT_EQ(code, -1);
            EXPECT_TRUE(HoldsPatternRows(path, W, H));
        }
}

TEST_F(FileLayerTest, CloseShowsItsWorkOnTheProgressAndPutsTheOldStateBack) {
    const std::string path = Path("progress.rdp");
    TestMeter meter;
    // The range is set to values other than the usual 0 and 100, so that a Close which merely
    // resets the meter would not pass for one that restores it.
    meter.lo = 5;
    meter.hi = 50;
    CFileLayer layer(&meter);
    ASSERT_EQ(layer.Create(path.c_str(), 30, 30, RDP_UINT8, kRows,
                           FL_CLOSE_STATS | FL_CLOSE_HIST | FL_CLOSE_PREVIEW),
              1);
    auto img = Image(30, 30, RDP_UINT8, [](int x, int y) { return std::pair(double(x * y), 0.0); });
    WriteImage(layer, img);
    layer.Close();
    // Range, text and step are put back, but the position stays where the last pass left it, which
    // is how the amount of work can be measured here.
    EXPECT_GT(meter.pos, 200) << "200 preview rows plus the histogram pass";
    EXPECT_EQ(meter.lo, 5);
    EXPECT_EQ(meter.hi, 50);
    EXPECT_EQ(meter.text, "before");
    EXPECT_EQ(meter.step, 10);
}

// Disk full while sizing: a message that shows the path as it is, and no file.
TEST_F(FileLayerTest, NoSpaceForTheFileShowsThePathAndLeavesNothing) {
    // The path contains printf conversions. Used as a format string it would come out changed, or
    // read arguments that were never passed.
    const std::string path = Path("100%s%n%x.rdp");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, to 1 MiB, because a process may raise it again up to the
    // hard limit.
    small.rlim_cur = 1 << 20;
    // Growing a file past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // turns into an ordinary error that Create can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const int oldApp = g_iSetTypeApp(1);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ::testing::internal::CaptureStderr();  // an error box
    CFileLayer layer;
    // 4096 x 4096 floats take 64 MiB, far above the limit, and this is the 64 Mb expected in the
    // message.
    const int created = layer.Create(path.c_str(), 4096, 4096, RDP_FLOAT32, kRows, 0);
    const std::string out = ::testing::internal::GetCapturedStderr();
    // The limit, the application type and the signal handler belong to the whole process, so they
    // are put back before the results are checked.
    setrlimit(RLIMIT_FSIZE, &old);
    g_iSetTypeApp(oldApp);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(created, 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_NE(out.find("Error of file creating !"), std::string::npos) << out;
    EXPECT_NE(out.find("There is not enough free space\nFile size: " + path + " \n64 Mb"),
              std::string::npos)
        << out;
}

// Layers appended in row layout to a block-layout file by earlier versions stay readable.
TEST_F(FileLayerTest, OpensRowLayersOfBlockLayoutFiles) {
    const std::string path = Path("legacy.rdp");
    // The first pass creates the file and the second appends layer 1. Adding n to the pattern row
    // keeps the two layers different.
    for (int n = 0; n < 2; ++n) {
        CFileLayer layer;
        ASSERT_EQ(layer.AddLayer(path.c_str(), 3, 2, RDP_UINT16, kRows, 0), 1);
        for (int y = 0; y < 2; ++y) {
            auto row = PatternRow(3, y + n, 2);
            ASSERT_EQ(layer.WriteRow(row.data(), 0, y, 3, 0), 1);
        }
        layer.Close();
    }
    {
        // The version is the 32-bit number at offset 4. Changing it from 3 to 4 makes the header
        // announce block layout while both layers are still stored in rows, so Open cannot go by
        // the version alone.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        const int32_t four = 4;
        f.seekp(4);
        f.write(reinterpret_cast<const char*>(&four), 4);
    }
    ASSERT_EQ(VersionOf(path), 4);
    CFileLayer layer;
    ASSERT_EQ(layer.Open(path.c_str(), 0, 1, 0), 1);
    std::vector<uint8_t> got(6);
    ASSERT_EQ(layer.ReadRow(got.data(), 0, 1, 3), 1);
    // Row 1 of layer 1 was written with pattern row 1 + 1. Pattern row 1 here would mean that
    // layer 0 had been read.
    EXPECT_EQ(got, PatternRow(3, 2, 2));
}

// Window lines written back feed the running statistics with the window's own pixels.
TEST_F(FileLayerTest, WindowLinesWrittenBackFeedTheStatistics) {
    CFileLayer layer;
    ASSERT_EQ(layer.Create(Path("window.rdp").c_str(), 6, 4, RDP_SINT16, kBlocks, FL_CLOSE_STATS),
              1);
    layer.SetZero();
    // The window starts at column 4, so of its 10 columns only layer columns 4 and 5 exist. That
    // is why just line[0] and line[1] are set below.
    ASSERT_EQ(layer.SetBlockMode(FMB_ROWS_FORWARD, 4, 0, 10, 4), 1);
    for (int y = 0; y < 4; ++y) {
        // GetRowAddr points into the window's memory. Changes made there reach the layer and its
        // statistics only through the WriteRow(y, 1) that follows.
        auto* line = static_cast<int16_t*>(layer.GetRowAddr(y));
        line[0] = int16_t(-y);
        line[1] = int16_t(10 * y);
        ASSERT_EQ(layer.WriteRow(y, 1), 1);
    }
    // No StatsCalc is needed: the values come from the written lines, -3 from line[0] and 30 from
    // line[1], both in row 3.
    EXPECT_EQ(layer.Min(), -3);
    EXPECT_EQ(layer.Max(), 30);
    int16_t v = 0;
    layer.ReadValue(&v, 5, 2);
    // Column 1 of the window is column 5 of the layer, so row 2 holds 10 x 2 there.
    EXPECT_EQ(v, 20);
}
