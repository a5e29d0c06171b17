// GeoTIFF import: small fixtures for each layout and each refusal, cancellation.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "GeoTiffPlugClass.h"
#include "MemoryMapRDP.h"
#include "MessageLog.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "TiffBuilder.h"

using gtiff::CGeoTiffClass;
using tifftest::TiffBuilder;

namespace {

std::string WriteTiff(const TempDir& dir, const std::string& name, const TiffBuilder& b) {
    return dir.Write(name, b.Build());
}

struct Imported {
    int result = 0;
    std::vector<CMemoryMapRDP*> images;
    ~Imported() { CGeoTiffClass::s_clearVectorCmmRDP(images); }
};

void ImportToMemory(const std::string& path, Imported& out) {
    CGeoTiffClass g;
    out.result = g.WriteTIFFtoRDP(path.c_str(), out.images, nullptr);
}

std::vector<uint8_t> Ramp(size_t n, int mul = 1) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * mul);
    return v;
}

// Literal runs of up to 3 bytes and, for repeated bytes, repeat runs.
std::vector<uint8_t> PackBits(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < in.size();) {
        size_t run = 1;
        while (i + run < in.size() && in[i + run] == in[i] && run < 128) ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(257 - run));
            out.push_back(in[i]);
            i += run;
            continue;
        }
        const size_t n = std::min<size_t>(3, in.size() - i);
        out.push_back(static_cast<uint8_t>(n - 1));
        out.insert(out.end(), in.begin() + i, in.begin() + i + n);
        i += n;
    }
    out.push_back(128);  // a no-op control byte
    return out;
}

}  // namespace

TEST(Import, GreyRowsLandAtTheStartOfAlignedRowsAndSignedBytesStaySigned) {
    TempDir dir;
    TiffBuilder b;
    b.Grey(100, 3, 8, 2);
    b.data = Ramp(300);
    Imported im;
    ImportToMemory(WriteTiff(dir, "g.tif", b), im);
    ASSERT_EQ(im.result, 1);
    ASSERT_EQ(im.images.size(), 1u);
    CMemoryMapRDP& r = *im.images[0];
    EXPECT_EQ(r.iGetType(), 2);
    EXPECT_EQ(r.i64GetStride(), 128);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(r.pGetRow(y), b.data.data() + 100 * y, 100), 0) << y;
}

TEST(Import, WithoutRowsPerStripOneStripHoldsEveryRow) {
    TempDir dir;
    for (uint16_t compression : {1, 32773}) {
        TiffBuilder b;
        b.Grey(4, 3, 8).Remove(278).Set<uint16_t>(259, {compression});
        const std::vector<uint8_t> plain = Ramp(12, 5);
        b.data = compression == 1 ? plain : PackBits(plain);
        b.Set<uint32_t>(279, {static_cast<uint32_t>(b.data.size())});
        Imported im;
        ImportToMemory(WriteTiff(dir, "n.tif", b), im);
        ASSERT_EQ(im.result, 1);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(im.images[0]->pGetRow(y), plain.data() + 4 * y, 4), 0) << y;
    }
}

TEST(Import, LastStripClaimingTooManyRowsIsCutAndEarlierStripsStay) {
    TempDir dir;
    TiffBuilder b;
    b.Grey(4, 5, 8);
    b.data = Ramp(40, 3);
    // Strips of 3 rows at 8 and of 2 rows at 20 whose count claims 5 rows.
    b.Set<uint32_t>(273, {tifftest::kData, tifftest::kData + 12}).Set<uint32_t>(278, {3});
    b.Set<uint32_t>(279, {12, 20});
    Imported im;
    ImportToMemory(WriteTiff(dir, "s.tif", b), im);
    ASSERT_EQ(im.result, 1);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(std::memcmp(im.images[0]->pGetRow(y), b.data.data() + 4 * y, 4), 0) << y;
}

TEST(Import, PackBitsStripsOfSixteenRows) {
    TempDir dir;
    const uint32_t W = 8, H = 40;
    std::vector<uint8_t> plain(W * H);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = (i / 5) % 3 == 0 ? 7 : uint8_t(i);
    TiffBuilder b;
    b.Grey(W, H, 8).Set<uint16_t>(259, {32773}).Set<uint32_t>(278, {16});
    std::vector<uint32_t> offsets, counts;
    for (uint32_t s = 0; s < 3; ++s) {
        const uint32_t rows = std::min<uint32_t>(16, H - 16 * s);
        const std::vector<uint8_t> strip(plain.begin() + 16 * s * W,
                                         plain.begin() + (16 * s + rows) * W);
        const std::vector<uint8_t> packed = PackBits(strip);
        offsets.push_back(tifftest::kData + static_cast<uint32_t>(b.data.size()));
        counts.push_back(static_cast<uint32_t>(packed.size()));
        b.data.insert(b.data.end(), packed.begin(), packed.end());
    }
    b.Set(273, offsets).Set(279, counts);
    Imported im;
    ImportToMemory(WriteTiff(dir, "p.tif", b), im);
    ASSERT_EQ(im.result, 1);
    for (uint32_t y = 0; y < H; ++y)
        ASSERT_EQ(std::memcmp(im.images[0]->pGetRow(y), plain.data() + W * y, W), 0) << y;

    // A strip whose stream ends early is refused, not read past.
    b.Set<uint32_t>(279, {counts[0], counts[1], 3});
    MessageLog::Clear();
    Imported cut;
    ImportToMemory(WriteTiff(dir, "cut.tif", b), cut);
    EXPECT_EQ(cut.result, 0);
    EXPECT_TRUE(cut.images.empty());
    EXPECT_EQ(MessageLog::Texts(),
              std::vector<std::string>{"Unable read the image rows of the Geo TIFF file"});
}

TEST(Import, BigEndianTiledSixteenBitSamplesEndInHostOrder) {
    TempDir dir;
    const uint32_t W = 5, H = 3, T = 4;  // 2 x 1 tiles of 4 x 4, cut at the edges
    TiffBuilder b(true);
    b.Long(256, {W}).Long(257, {H}).Short(258, {16}).Short(259, {1}).Short(262, {1});
    b.Short(277, {1}).Short(284, {1}).Long(322, {T}).Long(323, {T});
    std::vector<uint16_t> expect(W * H);
    for (uint32_t tile = 0; tile < 2; ++tile)
        for (uint32_t k = 0; k < T; ++k)
            for (uint32_t l = 0; l < T; ++l) {
                const uint16_t v =
                    static_cast<uint16_t>(0x1000 * (tile + 1) + 0x10 * k + l + 0x0100);
                b.data.push_back(uint8_t(v >> 8));
                b.data.push_back(uint8_t(v));
                const uint32_t x = tile * T + l, y = k;
                if (x < W && y < H) expect[y * W + x] = v;
            }
    b.Long(324, {tifftest::kData, tifftest::kData + 2 * T * T}).Short(339, {1});
    Imported im;
    ImportToMemory(WriteTiff(dir, "t.tif", b), im);
    ASSERT_EQ(im.result, 1);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            EXPECT_EQ(static_cast<const uint16_t*>(im.images[0]->pGetRow(y))[x], expect[y * W + x])
                << x << "," << y;

    // Fewer tile offsets than tiles: refused, nothing read outside the list.
    b.Set<uint32_t>(324, {tifftest::kData});
    Imported fewer;
    ImportToMemory(WriteTiff(dir, "few.tif", b), fewer);
    EXPECT_EQ(fewer.result, 0);

    // A tile outside the file.
    b.Set<uint32_t>(324, {tifftest::kData, 1u << 30});
    Imported outside;
    ImportToMemory(WriteTiff(dir, "out.tif", b), outside);
    EXPECT_EQ(outside.result, 0);
    EXPECT_TRUE(outside.images.empty());
}

TEST(Import, RefusalsWithTheirMessagesLeaveNoOutput) {
    struct Case {
        const char* what;
        TiffBuilder tiff;
        std::vector<std::string> messages;
    };
    std::vector<Case> cases;
    auto grey = [] {
        TiffBuilder b;
        b.Grey(4, 4, 8);
        b.data.assign(16, 9);
        return b;
    };
    cases.push_back(
        {"LZW", grey().Set<uint16_t>(259, {5}), {"Unsupportable type of image compression (Compression 5)"}});
    cases.push_back(
        {"planar 2 RGB",
         grey().Set<uint16_t>(258, {8, 8, 8}).Set<uint16_t>(262, {2}).Set<uint16_t>(284, {2}),
         {"Unsupportable planar configuration (PlanarConfiguration 2)"}});
    cases.push_back({"white is zero",
                     grey().Set<uint16_t>(262, {0}),
                     {"Unsupportable photometric interpretation (PhotometricInterpretation 0)"}});
    cases.push_back({"grey of three samples",
                     grey().Set<uint16_t>(258, {8, 8, 8}),
                     {"Unsupportable number of samples per pixel (SamplesPerPixel 3)"}});
    cases.push_back({"strip outside the file",
                     grey().Set<uint32_t>(273, {1u << 30}),
                     {"Unable read the image rows of the Geo TIFF file"}});
    cases.push_back({"strip count past the file",
                     grey().Set<uint32_t>(279, {0xFFFFFFF0u}).Set<uint16_t>(259, {32773}),
                     {"Unable read the image rows of the Geo TIFF file"}});
    cases.push_back({"64-bit float",
                     grey().Set<uint16_t>(258, {64}).Set<uint16_t>(339, {3}),
                     {"Unsupportable bits per sample and sample format (BitsPerSample 64, "
                      "SampleFormat 3)"}});
    cases.push_back({"complex integers",
                     grey().Set<uint16_t>(258, {32}).Set<uint16_t>(339, {5}),
                     {"Unsupportable bits per sample and sample format (BitsPerSample 32, "
                      "SampleFormat 5)"}});
    // The header says 65535 columns; the one strip holds 4 x 4 bytes.
    cases.push_back({"width past the strips",
                     grey().Set<uint32_t>(256, {65535}),
                     {"The image size in the Geo TIFF header does not fit its strips or tiles "
                      "(65535 x 4)"}});
    cases.push_back({"height past the strips",
                     grey().Set<uint32_t>(257, {65535}),
                     {"The image size in the Geo TIFF header does not fit its strips or tiles "
                      "(4 x 65535)"}});
    cases.push_back({"packed strips short of the height",
                     grey().Set<uint16_t>(259, {32773}).Set<uint32_t>(278, {2}),
                     {"The image size in the Geo TIFF header does not fit its strips or tiles "
                      "(4 x 4)"}});
    {
        TiffBuilder big;
        big.Grey(4, 4, 8);
        big.version = 43;
        cases.push_back({"BigTIFF", big, {"BigTIFF files are not read by the Geo TIFF format"}});
    }
    for (Case& c : cases) {
        TempDir dir;
        const std::string tif = WriteTiff(dir, "in.tif", c.tiff);
        const std::string out = dir.File("out.rdp");
        MessageLog::Clear();
        CGeoTiffClass g;
        EXPECT_EQ(g.WriteTIFFtoRDP(tif.c_str(), out.c_str(), nullptr), 0) << c.what;
        EXPECT_EQ(MessageLog::Texts(), c.messages) << c.what;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    }
}

TEST(Import, WithoutGeoKeysTheRasterStaysWithoutGeoreference) {
    TempDir dir;
    TiffBuilder b;
    b.Grey(4, 4, 8);
    b.data = Ramp(16);
    const std::string tif = WriteTiff(dir, "plain.tif", b), out = dir.File("plain.rdp");
    MessageLog::Clear();
    CGeoTiffClass g;
    ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), out.c_str(), nullptr), 1);
    EXPECT_EQ(MessageLog::Texts(),
              std::vector<std::string>{"Unsupported geographical parameters in Geo TIFF file"});
    EXPECT_EQ(MessageLog::Captions(), std::vector<std::string>{"Geo TIFF Import/Export"});
    EXPECT_EQ(GetSizeTag(out.c_str(), 302), 0);
    CMemoryMapRDP back;
    ASSERT_EQ(back.iRDPOpenAndLoad(out.c_str()), 0);
    EXPECT_EQ(std::memcmp(back.pGetRow(3), b.data.data() + 12, 4), 0);
}

TEST(Import, GeoreferencedFileGetsEveryTagAndPaletteImagesTheirPalette) {
    TempDir dir;
    TiffBuilder b;
    std::vector<uint16_t> map(768);
    for (int j = 0; j < 256; ++j) map[j] = map[256 + j] = map[512 + j] = uint16_t(j << 8);
    b.Grey(4, 4, 8).Set<uint16_t>(262, {3}).Short(320, map);
    b.Double(33550, {10, 10, 0}).Double(33922, {0, 0, 0, 500000, 4000000, 0});
    b.Short(34735, tifftest::ProjectedKeys(32633));
    b.data = Ramp(16);
    const std::string tif = WriteTiff(dir, "pal.tif", b), out = dir.File("pal.rdp");
    MessageLog::Clear();
    CGeoTiffClass g;
    ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), out.c_str(), nullptr), 1);
    EXPECT_TRUE(MessageLog::Texts().empty());
    for (auto [id, size] : {std::pair{302, 72},
                            {1000, 170},
                            {1001, 136},
                            {303, 24},
                            {201, 1032},
                            {308, 56},
                            {310, 752}})
        EXPECT_EQ(GetSizeTag(out.c_str(), id), size) << id;
    gtiff::RpcTag rpc;
    ASSERT_TRUE(GetTag(out.c_str(), 310, sizeof rpc, &rpc));
    EXPECT_EQ(int{rpc.valid}, 0);
    RDPPaletteTag palette;
    ASSERT_TRUE(GetTag(out.c_str(), 201, sizeof palette, &palette));
    EXPECT_EQ(palette.entries[200][1], 200);
    DatumParamTag datum;
    ASSERT_TRUE(GetTag(out.c_str(), 1001, sizeof datum, &datum));
    EXPECT_NEAR(double{datum.axisKm}, 6378.137, 1e-6) << "semi-major axis in kilometres";
}

TEST(Import, RgbGivesThreeRastersAndNoInterleavedFile) {
    TempDir dir;
    TiffBuilder b;
    b.Grey(3, 2, 8).Set<uint16_t>(258, {8, 8, 8}).Set<uint16_t>(262, {2}).Set<uint32_t>(279, {18});
    b.data = Ramp(18);
    const std::string tif = WriteTiff(dir, "rgb.tif", b), out = dir.File("rgb.rdp");
    CGeoTiffClass g;
    ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), out.c_str(), nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    const char* names[3] = {"rgb_R.rdp", "rgb_G.rdp", "rgb_B.rdp"};
    for (int c = 0; c < 3; ++c) {
        CMemoryMapRDP band;
        ASSERT_EQ(band.iRDPOpenAndLoad(dir.File(names[c]).c_str()), 0) << names[c];
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(static_cast<const uint8_t*>(band.pGetRow(y))[x], 9 * y + 3 * x + c);
    }
}

TEST(Import, CancellationLeavesNoPartialOutput) {
    TempDir dir;
    TiffBuilder b;
    b.Grey(4, 8, 8).Set<uint32_t>(278, {1}).Set<uint32_t>(273, {8, 12, 16, 20, 24, 28, 32, 36});
    b.Set<uint32_t>(279, {4, 4, 4, 4, 4, 4, 4, 4});
    b.data = Ramp(32);
    const std::string tif = WriteTiff(dir, "c.tif", b), out = dir.File("c.rdp");
    RecordingMeter meter;
    meter.cancelAfter = 3;
    CGeoTiffClass g;
    bool cancelled = false;
    try {
        g.WriteTIFFtoRDP(tif.c_str(), out.c_str(), &meter);
    } catch (CException* e) {
        cancelled = true;
        e->Delete();
    }
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(Import, XmlTextAsTag) {
    TempDir dir;
    TiffBuilder b;
    b.Grey(2, 2, 8);
    b.data = Ramp(4);
    const std::string tif = WriteTiff(dir, "x.tif", b), out = dir.File("x.rdp");
    CGeoTiffClass g;
    ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), out.c_str(), nullptr), 1);
    const std::string empty = dir.Write("empty.xml", ""), text = dir.Write("a.xml", "<a/>");
    EXPECT_EQ(g.iSetTagXML(dir.File("none.xml").c_str(), out.c_str(), 1000000), 1);
    EXPECT_EQ(g.iSetTagXML(empty.c_str(), out.c_str(), 1000000), 2);
    EXPECT_EQ(GetSizeTag(out.c_str(), 1000000), 0);
    EXPECT_EQ(g.iSetTagXML(text.c_str(), out.c_str(), 1000000), 0);
    char record[8] = {};
    ASSERT_TRUE(GetTag(out.c_str(), 1000000, 8, record));
    EXPECT_EQ(std::string(record + 4, 4), "<a/>");
}
