// GeoTIFF export: the file layout byte for byte, the row conversions, refusals, the round
// trip through our import and the readings of tiffinfo, listgeo and GDAL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GeoTiffPlugClass.h"
#include "KillingMeter.h"
#include "MemoryMapRDP.h"
#include "MessageLog.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "TiffDescription.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

using gtiff::CGeoTiffClass;

namespace {

// A raster of W x H of type T with the frame of a UTM zone 33 north image of 10 m pixels.
std::unique_ptr<CMemoryMapRDP> Raster(int W, int H, int type, const char* projection = "UTM") {
    auto m = std::make_unique<CMemoryMapRDP>();
    m->bCreateDataOfType(W, H, type, 5);
    for (int y = 0; y < H; ++y) {
        auto* row = static_cast<uint8_t*>(m->pGetRow(y));
        for (int i = 0; i < W * m->iGetBytesPerPixel(); ++i) row[i] = uint8_t(y * 7 + i);
    }
    gtiff::FrameTag frame;
    const double x0 = 500005, y0 = 3999995, X = x0 + 10.0 * (W - 1), Y = y0 - 10.0 * (H - 1);
    const double v[8] = {y0, x0, y0, X, Y, x0, Y, X};
    std::memcpy(frame.v, v, sizeof v);
    m->SetTag(0, 302, sizeof frame, &frame);
    ProjectionParamTag p{};
    p.size = 170;
    p.version = 1;
    std::strcpy(p.name, projection);
    p.iparam1 = 1;
    p.iparam2 = 33;
    m->SetTag(0, 1000, sizeof p, &p);
    DatumParamTag d{};
    d.size = 136;
    d.version = 1;
    std::strcpy(d.datumName, "WGS 84");
    d.axisKm = 6378.137;
    m->SetTag(0, 1001, sizeof d, &d);
    return m;
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
double F64(const std::vector<uint8_t>& b, size_t at) {
    double v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

std::vector<Entry> Entries(const std::vector<uint8_t>& b) {
    std::vector<Entry> e;
    const uint16_t n = U16(b, 8);
    for (uint16_t i = 0; i < n; ++i) {
        const size_t at = 10 + 12 * size_t(i);
        e.push_back({U16(b, at), U16(b, at + 2), U32(b, at + 4), U32(b, at + 8)});
    }
    return e;
}

int Export(CMemoryMapRDP& m, const std::string& path, CMeterInfoBase* progress = nullptr) {
    CGeoTiffClass g;
    return g.WriteRDPtoTIFF(nullptr, &m, 0, path.c_str(), progress, nullptr, 0);
}

bool Tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string RunTool(const TempDir& dir, const std::string& command) {
    const std::string out = dir.File("tool.txt");
    if (std::system((command + " >'" + out + "' 2>&1").c_str()) != 0)
        return "FAILED: " + ReadFile(out);
    return ReadFile(out);
}

}  // namespace

TEST(Export, EightBitFixtureByteForByte) {
    TempDir dir;
    auto m = Raster(100, 50, 1);
    const std::string path = dir.File("fixture.tif");
    MessageLog::Clear();
    ASSERT_EQ(Export(*m, path), 1);
    EXPECT_TRUE(MessageLog::Texts().empty());
    const std::vector<uint8_t> b = ReadBytes(path);
    ASSERT_EQ(b.size(), 712u + 5000u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 2), "II");
    EXPECT_EQ(U16(b, 2), 42);
    EXPECT_EQ(U32(b, 4), 8u);
    const std::vector<Entry> expect = {
        {256, 4, 1, 100},    {257, 4, 1, 50},     {258, 3, 1, 8},     {259, 3, 1, 1},
        {262, 3, 1, 1},      {273, 4, 50, 194},   {277, 3, 1, 1},     {278, 4, 1, 1},
        {279, 4, 50, 394},   {284, 3, 1, 1},      {305, 2, 14, 594},  {339, 3, 1, 1},
        {33550, 12, 3, 608}, {33922, 12, 6, 632}, {34735, 3, 16, 680}};
    const std::vector<Entry> got = Entries(b);
    ASSERT_EQ(got.size(), expect.size());
    for (size_t i = 0; i < expect.size(); ++i) {
        EXPECT_EQ(got[i].tag, expect[i].tag) << i;
        EXPECT_EQ(got[i].type, expect[i].type) << expect[i].tag;
        EXPECT_EQ(got[i].count, expect[i].count) << expect[i].tag;
        EXPECT_EQ(got[i].value, expect[i].value) << expect[i].tag;
    }
    EXPECT_EQ(U32(b, 190), 0u) << "no further directory";
    for (uint32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(U32(b, 194 + 4 * i), 712 + 100 * i);
        EXPECT_EQ(U32(b, 394 + 4 * i), 100u);
    }
    EXPECT_EQ(std::string(b.begin() + 594, b.begin() + 608), "Quorvane Darur");
    EXPECT_EQ(F64(b, 608), 10.0);
    EXPECT_EQ(F64(b, 616), 10.0);
    EXPECT_EQ(F64(b, 624), 0.0);
    const double tie[6] = {0, 0, 0, 500000, 4000000, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(F64(b, 632 + 8 * i), tie[i]) << i;
    const uint16_t keys[16] = {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, 32633};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(U16(b, 680 + 2 * i), keys[i]) << i;
    for (int y = 0; y < 50; ++y)
        EXPECT_EQ(std::memcmp(b.data() + 712 + 100 * y, m->pGetRow(y), 100), 0) << y;
}

TEST(Export, PaletteEntriesInAscendingOrderWithValuesAsLaidOut) {
    TempDir dir;
    auto m = Raster(100, 50, 1);
    RDPPaletteTag palette;
    for (int j = 0; j < 256; ++j) {
        palette.entries[j][0] = uint8_t(j);
        palette.entries[j][1] = uint8_t(255 - j);
        palette.entries[j][2] = 3;
    }
    m->SetTag(0, 201, sizeof palette, &palette);
    const std::string path = dir.File("palette.tif");
    ASSERT_EQ(Export(*m, path), 1);
    const std::vector<uint8_t> b = ReadBytes(path);
    EXPECT_EQ(U16(b, 8), 16);
    const std::vector<Entry> e = Entries(b);
    for (size_t i = 1; i < e.size(); ++i) EXPECT_LT(e[i - 1].tag, e[i].tag) << "entries ascending";
    auto find = [&](uint16_t tag) {
        for (const Entry& x : e)
            if (x.tag == tag) return x;
        return Entry{};
    };
    EXPECT_EQ(find(262).value, 3u);
    EXPECT_EQ(find(273).value, 206u);
    EXPECT_EQ(find(279).value, 406u);
    EXPECT_EQ(find(320).value, 606u);
    EXPECT_EQ(find(320).count, 768u);
    EXPECT_EQ(find(305).value, 606u + 1536u);
    // Components scaled by 257: 255 becomes 65535, read back as 255 by either convention.
    EXPECT_EQ(U16(b, 606 + 2 * 10), 10 * 257);
    EXPECT_EQ(U16(b, 606 + 2 * (256 + 10)), 245 * 257);
    EXPECT_EQ(U16(b, 606 + 2 * (512 + 10)), 3 * 257);
    EXPECT_EQ(U16(b, 606 + 2 * 255), 65535);

    // A 16-bit raster would need 65536 entries per colour: it goes out as grey.
    auto wide = Raster(10, 5, 3);
    wide->SetTag(0, 201, sizeof palette, &palette);
    ASSERT_EQ(Export(*wide, dir.File("wide.tif")), 1);
    const std::vector<uint8_t> w = ReadBytes(dir.File("wide.tif"));
    EXPECT_EQ(U16(w, 8), 15);
    for (const Entry& x : Entries(w)) {
        EXPECT_NE(x.tag, 320);
        if (x.tag == 262) {
            EXPECT_EQ(x.value, 1u);
        }
    }
}

TEST(Export, RowConversions) {
    TempDir dir;
    // Complex float (3, 4) and an amplitude over the int16 range.
    auto c = Raster(2, 1, 9);
    float* z = static_cast<float*>(c->pGetRow(0));
    z[0] = 3;
    z[1] = 4;
    z[2] = 40000;
    z[3] = 0;
    ASSERT_EQ(Export(*c, dir.File("c.tif")), 1);
    std::vector<uint8_t> b = ReadBytes(dir.File("c.tif"));
    const size_t px = b.size() - 8;
    EXPECT_EQ(int16_t(U16(b, px)), 5);
    EXPECT_EQ(int16_t(U16(b, px + 2)), 9272);
    EXPECT_EQ(int16_t(U16(b, px + 4)), 32767);
    EXPECT_EQ(int16_t(U16(b, px + 6)), 0);
    for (const Entry& e : Entries(b)) {
        if (e.tag == 258) {
            EXPECT_EQ(e.value, 16u | 16u << 16);
        }
        if (e.tag == 339) {
            EXPECT_EQ(e.value, 2u | 2u << 16);
        }
    }

    // Signed 8 and 32-bit samples go out as they are, under SampleFormat 2.
    auto s = Raster(3, 1, 2);
    int8_t* v = static_cast<int8_t*>(s->pGetRow(0));
    v[0] = -5;
    v[1] = 7;
    v[2] = -128;
    ASSERT_EQ(Export(*s, dir.File("s.tif")), 1);
    b = ReadBytes(dir.File("s.tif"));
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 3, b.end()), (std::vector<uint8_t>{251, 7, 128}));
    for (const Entry& e : Entries(b))
        if (e.tag == 339) {
            EXPECT_EQ(e.value, 2u);
        }
    auto l = Raster(2, 1, 6);
    int32_t* n = static_cast<int32_t*>(l->pGetRow(0));
    n[0] = -70000;
    n[1] = INT32_MIN;
    ASSERT_EQ(Export(*l, dir.File("l.tif")), 1);
    b = ReadBytes(dir.File("l.tif"));
    EXPECT_EQ(int32_t(U32(b, b.size() - 8)), -70000);
    EXPECT_EQ(int32_t(U32(b, b.size() - 4)), INT32_MIN);
    for (const Entry& e : Entries(b))
        if (e.tag == 339) {
            EXPECT_EQ(e.value, 2u);
        }

    // Signed 16-bit goes out unchanged under SampleFormat 2.
    auto w = Raster(2, 1, 4);
    int16_t* q = static_cast<int16_t*>(w->pGetRow(0));
    q[0] = -300;
    q[1] = 300;
    ASSERT_EQ(Export(*w, dir.File("w.tif")), 1);
    b = ReadBytes(dir.File("w.tif"));
    EXPECT_EQ(int16_t(U16(b, b.size() - 4)), -300);
    EXPECT_EQ(int16_t(U16(b, b.size() - 2)), 300);
    for (const Entry& e : Entries(b))
        if (e.tag == 339) {
            EXPECT_EQ(e.value, 2u);
        }

    // Doubles become floats.
    auto d = Raster(1, 1, 8);
    *static_cast<double*>(d->pGetRow(0)) = 0.1;
    ASSERT_EQ(Export(*d, dir.File("d.tif")), 1);
    b = ReadBytes(dir.File("d.tif"));
    float f;
    std::memcpy(&f, b.data() + b.size() - 4, 4);
    EXPECT_EQ(f, 0.1f);
}

TEST(Export, Refusals) {
    TempDir dir;
    // A system that has no GeoTIFF form here is named.
    MessageLog::Clear();
    auto mercator = Raster(4, 4, 1, "Mercator");
    EXPECT_EQ(Export(*mercator, dir.File("p.tif")), 0);
    EXPECT_EQ(MessageLog::Texts(),
              std::vector<std::string>{
                  "The coordinate system of the raster cannot be written to Geo TIFF: Mercator, WGS 84"});
    EXPECT_FALSE(std::filesystem::exists(dir.File("p.tif")));

    MessageLog::Clear();
    CMemoryMapRDP bare;
    bare.bCreateDataOfType(4, 4, 1, 5);
    EXPECT_EQ(Export(bare, dir.File("b.tif")), 0);
    EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>{"Unable find RDP geographical tags"});

    MessageLog::Clear();
    auto pulkovo = Raster(4, 4, 1, "Gauss-Kruger");
    DatumParamTag d{};
    d.size = 136;
    d.version = 1;
    std::strcpy(d.datumName, "Pulkovo 1942");
    pulkovo->SetTag(0, 1001, sizeof d, &d);
    // Without its EPSG code the keys would name no system: refused, and the system named.
    EXPECT_EQ(Export(*pulkovo, dir.File("g.tif")), 0);
    EXPECT_EQ(MessageLog::Texts(),
              std::vector<std::string>{"The coordinate system of the raster cannot be written to "
                                       "Geo TIFF: Gauss-Kruger, Pulkovo 1942"});
    EXPECT_FALSE(std::filesystem::exists(dir.File("g.tif")));

    CGeoTiffClass g;
    EXPECT_EQ(g.WriteRDPtoTIFF(dir.File("none.rdp").c_str(), dir.File("n.tif").c_str(), nullptr,
                               nullptr, 0),
              0);
}

TEST(Export, CancellationRemovesThePartialFile) {
    TempDir dir;
    auto m = Raster(10, 400, 1);
    RecordingMeter meter;
    meter.cancelAfter = 3;
    bool cancelled = false;
    try {
        Export(*m, dir.File("c.tif"), &meter);
    } catch (CException* e) {
        cancelled = true;
        e->Delete();
    }
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir.File("c.tif")));
}

TEST(Export, RoundTripThroughOurImportKeepsCornersAndPixels) {
    TempDir dir;
    for (int type : {1, 3, 4, 5, 7}) {
        auto m = Raster(37, 23, type);
        const std::string tif = dir.File("rt.tif");
        ASSERT_EQ(Export(*m, tif), 1);
        std::vector<CMemoryMapRDP*> back;
        CGeoTiffClass g;
        ASSERT_EQ(g.WriteTIFFtoRDP(tif.c_str(), back, nullptr), 1) << type;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->iGetType(), type);
        for (int y = 0; y < 23; ++y)
            EXPECT_EQ(std::memcmp(back[0]->pGetRow(y), m->pGetRow(y), 37 * m->iGetBytesPerPixel()),
                      0);
        gtiff::FrameTag a, b;
        m->GetTag(0, 302, sizeof a, &a);
        ASSERT_TRUE(back[0]->GetTag(0, 302, sizeof b, &b));
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(b.v[i], a.v[i], 1e-7) << i;
        ProjectionParamTag p;
        ASSERT_TRUE(back[0]->GetTag(0, 1000, sizeof p, &p));
        EXPECT_EQ(std::string(p.name), "UTM");
        EXPECT_EQ(int{p.iparam2}, 33);
        CGeoTiffClass::s_clearVectorCmmRDP(back);
    }
}

TEST(Export, ToolsReadTheFileBack) {
    TempDir dir;
    auto m = Raster(100, 50, 1);
    const std::string tif = dir.File("tools.tif");
    ASSERT_EQ(Export(*m, tif), 1);
    if (Tool("tiffinfo")) {
        const std::string info = RunTool(dir, "tiffinfo '" + tif + "'");
        EXPECT_NE(info.find("Image Width: 100 Image Length: 50"), std::string::npos) << info;
        EXPECT_NE(info.find("Quorvane Darur"), std::string::npos) << info;
        EXPECT_EQ(info.find("FAILED"), std::string::npos) << info;
    } else {
        std::printf("tiffinfo absent: not checked\n");
    }
    if (Tool("listgeo")) {
        const std::string geo = RunTool(dir, "listgeo '" + tif + "'");
        EXPECT_NE(geo.find("ProjectedCSTypeGeoKey (Short,1): PCS_WGS84_UTM_zone_33N"),
                  std::string::npos)
            << geo;
        EXPECT_NE(geo.find("RasterPixelIsArea"), std::string::npos) << geo;
    } else {
        std::printf("listgeo absent: not checked\n");
    }
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_TRUE(ds);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    // Outer corner of the first pixel, 10 m pixels.
    EXPECT_DOUBLE_EQ(gt[0], 500000);
    EXPECT_DOUBLE_EQ(gt[1], 10);
    EXPECT_DOUBLE_EQ(gt[3], 4000000);
    EXPECT_DOUBLE_EQ(gt[5], -10);
    std::vector<uint8_t> px(100 * 50);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, 100, 50, px.data(), 100, 50,
                           GDT_Byte, 0, 0),
              CE_None);
    for (int y = 0; y < 50; ++y) EXPECT_EQ(std::memcmp(px.data() + 100 * y, m->pGetRow(y), 100), 0);
    GDALClose(ds);
#else
    std::printf("GDAL absent: the reading of GDAL is not compared\n");
#endif
}

TEST(Export, AffineModelWithGeocodingData) {
    TempDir dir;
    auto m = Raster(20, 10, 1);
    std::vector<uint8_t> geocoding(984, 0);
    m->SetTag(0, 309, 984, geocoding.data());
    const std::string tif = dir.File("affine.tif");
    ASSERT_EQ(Export(*m, tif), 1);
    const std::vector<uint8_t> b = ReadBytes(tif);
    EXPECT_EQ(U16(b, 8), 14);
    uint32_t at = 0;
    for (const Entry& e : Entries(b)) {
        EXPECT_NE(e.tag, 33550);
        if (e.tag == 34264) at = e.value;
    }
    ASSERT_NE(at, 0u);
    // X = 10 col + 500000, Y = -10 row + 4000000 over raster positions from the outer corner.
    EXPECT_NEAR(F64(b, at), 10, 1e-9);
    EXPECT_NEAR(F64(b, at + 8), 0, 1e-9);
    EXPECT_NEAR(F64(b, at + 24), 500000, 1e-6);
    EXPECT_NEAR(F64(b, at + 40), -10, 1e-9);
    EXPECT_NEAR(F64(b, at + 56), 4000000, 1e-6);
    EXPECT_EQ(F64(b, at + 120), 1.0);

    double c[6];
    const double map[4] = {1, 2, 3, 4}, raster[4] = {0, 0, 1, 1};
    EXPECT_EQ(CGeoTiffClass::s_AffineTransformEstimation(c, map, raster, 2), 0);
    const double line[6] = {0, 0, 1, 1, 2, 2}, same[6] = {0, 0, 1, 1, 2, 2};
    EXPECT_EQ(CGeoTiffClass::s_AffineTransformEstimation(c, line, same, 3), 0) << "collinear";
}

TEST(Export, SaveFunctionOfTheRegistryWritesLowerCaseTif) {
    TempDir dir;
    auto m = Raster(6, 4, 1);
    const std::string upper = dir.File("quick.TIF");
    EXPECT_EQ(m->bSaveCMemoryMapRDP(upper.c_str(), 1, nullptr, nullptr, 0), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.File("quick.tif")));
    EXPECT_FALSE(std::filesystem::exists(upper));
    CMemoryMapRDP bare;
    bare.bCreateDataOfType(4, 4, 1, 5);
    MessageLog::Clear();
    EXPECT_EQ(bare.bSaveCMemoryMapRDP(dir.File("bare.tif").c_str(), 1, nullptr, nullptr, 0), 0);
}

TEST(Export, FileRowByRowGivesTheSameFileAsTheMappedImage) {
    TempDir dir;
    auto m = Raster(33, 17, 7);
    const std::string rdp = dir.File("src.rdp");
    ASSERT_EQ(m->iWriteRDP(rdp.c_str(), 0, 0, 1, 1, nullptr, nullptr), 0);
    CGeoTiffClass byFile;
    ASSERT_EQ(byFile.WriteRDPtoTIFF(rdp.c_str(), dir.File("file.tif").c_str(), nullptr, nullptr, 0),
              1);
    CMemoryMapRDP mapped;
    ASSERT_TRUE(mapped.m_FileMap.Open(rdp, 0, 0));
    ASSERT_TRUE(mapped.bCreateDataFromRDP());
    CGeoTiffClass byImage;
    ASSERT_EQ(byImage.WriteRDPtoTIFF(rdp.c_str(), &mapped, 0, dir.File("image.tif").c_str(),
                                     nullptr, nullptr, 0),
              1);
    const std::vector<uint8_t> a = ReadBytes(dir.File("file.tif")),
                               b = ReadBytes(dir.File("image.tif"));
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
    EXPECT_EQ(std::memcmp(a.data() + a.size() - 33 * 4, m->pGetRow(16), 33 * 4), 0);
}

TEST(Export, ProgressTextByMode) {
    TempDir dir;
    auto m = Raster(4, 4, 1);
    struct Case {
        const char* text;
        int mode;
        const char* expect;
    };
    for (Case c : {Case{nullptr, 1, "RDP to Geo TIFF file writing"},
                   Case{": a", 1, "RDP to Geo TIFF file writing: a"},
                   Case{"b: ", -1, "b: RDP to Geo TIFF file writing"},
                   Case{"c", 5, "RDP to Geo TIFF file writing"}}) {
        RecordingMeter meter;
        CGeoTiffClass g;
        ASSERT_EQ(g.WriteRDPtoTIFF(nullptr, m.get(), 0, dir.File("p.tif").c_str(), &meter, c.text,
                                   c.mode),
                  1);
        EXPECT_STREQ(meter.text.GetString(), c.expect);
    }
}

TEST(Export, WindowOfALargerFrameScalesByTheFrameAndShiftsTheTiepoint) {
    TempDir dir;
    auto m = Raster(100, 50, 1);
    // The frame is 200 x 100 pixels of 10 m (corner centres), the raster starts 20 pixels
    // right of and 10 below its upper-left pixel.
    gtiff::FrameTag frame;
    const double x0 = 500005, y0 = 3999995, X = x0 + 1990, Y = y0 - 990;
    const double v[8] = {y0, x0, y0, X, Y, x0, Y, X};
    std::memcpy(frame.v, v, sizeof v);
    m->SetTag(0, 302, sizeof frame, &frame);
    gtiff::WindowTag window;
    window.width = 200;
    window.height = 100;
    m->SetTag(0, 303, sizeof window, &window);
    gtiff::TransformTag transform;
    transform.a[4] = 20;
    transform.a[5] = -10;
    m->SetTag(0, 308, sizeof transform, &transform);
    ASSERT_EQ(Export(*m, dir.File("w.tif")), 1);
    const std::vector<uint8_t> b = ReadBytes(dir.File("w.tif"));
    EXPECT_DOUBLE_EQ(F64(b, 608), 10);
    EXPECT_DOUBLE_EQ(F64(b, 616), 10);
    EXPECT_DOUBLE_EQ(F64(b, 632 + 24), 500000 + 200);
    EXPECT_DOUBLE_EQ(F64(b, 632 + 32), 4000000 - 100);
}

TEST(Export, OneRowHoldsItsStripInTheEntries) {
    TempDir dir;
    auto m = Raster(5, 1, 3);
    // The height of its 10 m pixels, in tag 336 as the import keeps it.
    const std::vector<uint8_t> points = FrameTiePointsTag(5, 1, [](double col, double row) {
        return std::pair<double, double>(500000 + 10 * col, 4000000 - 10 * row);
    });
    m->SetTag(0, 336, static_cast<int>(points.size()), points.data());
    ASSERT_EQ(Export(*m, dir.File("one.tif")), 1);
    const std::vector<uint8_t> b = ReadBytes(dir.File("one.tif"));
    ASSERT_EQ(U16(b, 8), 15);
    const uint32_t pixels = 14 + 12 * 15 + 14 + 24 + 48 + 32;
    ASSERT_EQ(b.size(), pixels + 10u);
    for (const Entry& e : Entries(b)) {
        if (e.tag == 273) {
            EXPECT_EQ(e.value, pixels);
        }
        if (e.tag == 279) {
            EXPECT_EQ(e.value, 10u);
        }
        if (e.tag == 305) {
            EXPECT_EQ(e.value, 194u);
        }
    }
    EXPECT_EQ(std::memcmp(b.data() + pixels, m->pGetRow(0), 10), 0);
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(dir.File("one.tif").c_str(), GA_ReadOnly);
    ASSERT_TRUE(ds);
    uint16_t px[5];
    ASSERT_EQ(
        GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, 5, 1, px, 5, 1, GDT_UInt16, 0, 0),
        CE_None);
    EXPECT_EQ(std::memcmp(px, m->pGetRow(0), 10), 0);
    GDALClose(ds);
#else
    std::printf("GDAL absent: the reading of GDAL is not compared\n");
#endif
}

// Classic TIFF has 32-bit offsets: an image past 4 GiB is refused, not written with wrapped
// strip offsets.
TEST(Export, RefusesAFileLargerThanClassicTiffOffsetsReach) {
    TempDir dir;
    auto m = Raster(65536, 2, 1);
    // 65537 rows that all show the first row held in memory.
    std::vector<void*> rows(65537, m->pGetRow(0));
    void** own = m->m_ppRows;
    const int64_t height = m->m_i64H;
    m->m_ppRows = rows.data();
    m->m_i64H = 65537;
    MessageLog::Clear();
    const int result = Export(*m, dir.File("big.tif"));
    m->m_ppRows = own;
    m->m_i64H = height;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>{"Unable write Geo TIFF file"});
    EXPECT_FALSE(std::filesystem::exists(dir.File("big.tif")));
}

namespace {

std::string FileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Names in the folder, the hidden ones (a killed writer's temporary) removed.
std::vector<std::string> VisibleNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (n.front() == '.')
            std::filesystem::remove(e.path());
        else
            names.push_back(n);
    }
    return names;
}

}  // namespace

// An export killed or cancelled mid-write leaves the file it would have replaced as it was.
TEST(Export, AKilledOrCancelledExportLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("c.tif");
    const std::string old(30000, 'o');
    std::ofstream(path, std::ios::binary) << old;
    auto m = Raster(10, 400, 1);
    EXPECT_EQ(plat::RunForked([&] {
                  KillingMeter meter(20);
                  Export(*m, path, &meter);
              }),
              SIGKILL);
    EXPECT_TRUE(FileText(path) == old);
    EXPECT_EQ(VisibleNames(dir.Path().string()), std::vector<std::string>{"c.tif"});
    RecordingMeter meter;
    meter.cancelAfter = 3;
    try {
        Export(*m, path, &meter);
        ADD_FAILURE() << "not cancelled";
    } catch (CException* e) {
        e->Delete();
    }
    EXPECT_TRUE(FileText(path) == old);
    EXPECT_EQ(VisibleNames(dir.Path().string()), std::vector<std::string>{"c.tif"});
    ASSERT_EQ(Export(*m, path), 1);
    EXPECT_EQ(FileText(path).substr(0, 2), "II");
}

#ifdef DARUR_HAVE_GDAL
// The voids of an elevation raster (signed 16-bit, -32768) carry GDAL's no-data tag, so that GDAL
// reads them as no data and not as heights, in both forms of the export; other pixel types have
// no no-data value.
TEST(Export, ElevationVoidsAreNoDataForGdal) {
    TempDir dir;
    GDALAllRegister();
    for (const int type : {4, 3, 7}) {
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (fromFile ? " file" : " image"));
            auto m = Raster(6, 4, type);
            if (type == 4) static_cast<int16_t*>(m->pGetRow(1))[2] = -32768;
            const std::string tif = dir.File("dem.tif");
            if (fromFile) {
                const std::string rdp = dir.File("dem.rdp");
                ASSERT_EQ(m->iWriteRDP(rdp.c_str(), 0, 0, 1, 1, nullptr, nullptr), 0);
                ASSERT_EQ(CGeoTiffClass().WriteRDPtoTIFF(rdp.c_str(), tif.c_str(), nullptr, nullptr, 0), 1);
            } else {
                ASSERT_EQ(Export(*m, tif), 1);
            }
            GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
            ASSERT_NE(ds, nullptr);
            int has = 0;
            const double value = GDALGetRasterNoDataValue(GDALGetRasterBand(ds, 1), &has);
            EXPECT_EQ(has != 0, type == 4);
            if (type == 4) {
                EXPECT_EQ(value, -32768);
                int16_t v = 0;
                ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 2, 1, 1, 1, &v, 1, 1,
                                       GDT_Int16, 0, 0), CE_None);
                EXPECT_EQ(v, -32768);
            }
            GDALClose(ds);
        }
    }
}
#endif
