// SRTM tiles: index building and reading, cuts over one, four and antimeridian tiles, tags,
// heights and gap filling; the real samples are checked against GDAL's reading of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemSRTM.h"
#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"
#include "Samples.h"
#include "TempDir.h"

#ifdef DARUR_HAVE_GDAL
#include <cpl_vsi.h>
#include <gdal.h>
#endif

namespace {

constexpr int kN = 1201;  // three arc-second tiles
constexpr double kS = 0.000833333333333;

// A tile of big-endian samples value(column, row).
template <class F>
std::string TileBytes(F value) {
    std::string b(size_t(kN) * kN * 2, '\0');
    for (int r = 0; r < kN; ++r)
        for (int c = 0; c < kN; ++c) {
            const uint16_t v = uint16_t(int16_t(value(c, r)));
            b[(size_t(r) * kN + c) * 2] = char(v >> 8);
            b[(size_t(r) * kN + c) * 2 + 1] = char(v & 0xff);
        }
    return b;
}

// A tile folder and an "Auxiliary Data/GeospatialData.ini" naming it for [Format 1].
struct TileSet {
    TempDir dir;
    std::string folder = dir.File("tiles") + "/";
    std::string ini;
    TileSet() {
        std::filesystem::create_directories(folder);
        ini = dir.Write("Auxiliary Data/GeospatialData.ini",
                        "# tiles\n[Format 0]\nDEMpath=/nowhere/\n[Format 1]\nDEMpath=" + folder + "\n");
    }
    void Put(const std::string& rel, const std::string& bytes) const { dir.Write("tiles/" + rel, bytes); }
};

int16_t At(const CMemoryMapRDP& m, int x, int y) { return static_cast<const int16_t*>(m.pGetRow(y))[x]; }

std::vector<double> Frame(const CMemoryMapRDP& m) {
    std::vector<double> v(8);
    const auto* p = static_cast<const uint8_t*>(m.GetTagData(0, 302, 72));
    if (!p) return {};
    std::memcpy(v.data(), p + 8, 64);
    return v;
}

double Corners[8];
const double* Box(double w, double s, double e, double n) {
    const double c[8] = {w, n, e, n, w, s, e, s};
    std::memcpy(Corners, c, sizeof c);
    return Corners;
}

}  // namespace

TEST(DemSRTM, ConfigurationErrors) {
    TileSet set;
    DemSRTM dem;
    EXPECT_EQ(dem.iInitDem(dem_type(7), set.ini), -20);
    EXPECT_EQ(dem.iInitDem(dem_type_srtm1, set.ini), -30);  // no [Format 2]
    EXPECT_EQ(dem.iInitDem(dem_type_srtm3, set.dir.File("missing.ini")), -30);
    EXPECT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), -50);  // no tile
    EXPECT_FALSE(std::filesystem::exists(set.folder + "srtm.map"));
    double c[8] = {};
    CMemoryMapRDP out;
    EXPECT_EQ(dem.iGetDem(c, out, 0, 0), -10);
}

// Nested folders, a repeated cell (the later one wins), names that are no tile names.
TEST(DemSRTM, IndexKeepsRelativePathsAndRefusesOtherNames) {
    TileSet set;
    const std::string tile = TileBytes([](int, int) { return 5; });
    set.Put("a/N10E020.hgt", tile);
    set.Put("b/deep/N10E020.hgt", TileBytes([](int, int) { return 6; }));
    set.Put("N1AE006.hgt", tile);
    set.Put("X10E020.hgt", tile);
    set.Put(".hidden/N11E020.hgt", tile);
    DemSRTM dem;
    ASSERT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), 0);
    std::string index = ReadFile(set.folder + "srtm.map");
    ASSERT_GE(index.size(), size_t(DemSRTM::kIndexTableBytes));
    auto entry = [&](int lat, int lon) {
        int32_t v;
        std::memcpy(&v, index.data() + ((lat + 90) * 361 + lon + 180) * 4, 4);
        return v;
    };
    ASSERT_NE(entry(10, 20), 0);
    EXPECT_STREQ(index.c_str() + entry(10, 20), "b/deep/N10E020.hgt");
    EXPECT_EQ(entry(27, 6), 0);   // N1A is no latitude
    EXPECT_EQ(entry(11, 20), 0);  // folders starting with '.' are not searched
    const int pos[4] = {200, 79, 3, 3};
    EXPECT_EQ(dem.GetHeightValue(pos), 6);

    // An existing index is used as it stands.
    std::filesystem::remove(set.folder + "b/deep/N10E020.hgt");
    DemSRTM again;
    ASSERT_EQ(again.iInitDem(dem_type_srtm3, set.ini), 0);
    EXPECT_EQ(again.GetHeightValue(pos), -32767);  // indexed tile gone
}

TEST(DemSRTM, FolderWithoutAcceptedNamesGetsAnEmptyIndex) {
    TileSet set;
    set.Put("Q10E020.hgt", "x");
    DemSRTM dem;
    ASSERT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), 0);
    EXPECT_EQ(std::filesystem::file_size(set.folder + "srtm.map"), size_t(DemSRTM::kIndexTableBytes));
    CMemoryMapRDP out;
    EXPECT_EQ(dem.iGetDem(Box(20.2, 10.2, 20.4, 10.4), out, 0, 0), -200);  // no tile
}

// Index entries that point outside the file, lose their terminator or leave the folder.
TEST(DemSRTM, HostileIndexEntriesGiveNoTile) {
    TileSet set;
    set.Put("N10E020.hgt", TileBytes([](int, int) { return 1; }));
    set.dir.Write("secret/N10E021.hgt", TileBytes([](int, int) { return 2; }));
    std::string index(DemSRTM::kIndexTableBytes, '\0');
    auto setEntry = [&](int lat, int lon, int32_t v) { std::memcpy(&index[((lat + 90) * 361 + lon + 180) * 4], &v, 4); };
    const int32_t base = DemSRTM::kIndexTableBytes;
    const std::string names = std::string("N10E020.hgt") + '\0' + "../secret/N10E021.hgt" + '\0' +
                              set.dir.File("secret/N10E021.hgt") + '\0' + "unterminated";
    setEntry(10, 20, base);
    setEntry(10, 21, base + 12);
    setEntry(10, 22, base + 12 + 22);
    setEntry(10, 23, base + int32_t(names.size()) - 12);  // runs to the end without a zero
    setEntry(10, 24, base + int32_t(names.size()) + 100);
    setEntry(10, 25, 100);  // inside the table
    setEntry(10, 26, -5);
    index += names;
    set.Put("srtm.map", index);
    DemSRTM dem;
    ASSERT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), 0);
    EXPECT_NE(dem.pGetDemData(200, 79), nullptr);
    for (int lon = 21; lon <= 26; ++lon) EXPECT_EQ(dem.pGetDemData(lon + 180, 79), nullptr) << lon;
    EXPECT_EQ(dem.pGetDemData(-1000, 79), nullptr);
    EXPECT_EQ(dem.pGetDemData(200, 500), nullptr);
}

TEST(DemSRTM, TileOfTheWrongSizeIsNotUsed) {
    TileSet set;
    set.Put("N10E020.hgt", std::string(1000, '\x01'));
    DemSRTM dem;
    ASSERT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), 0);
    EXPECT_EQ(dem.pGetDemData(200, 79), nullptr);
    const int pos[4] = {200, 79, 0, 0};
    EXPECT_EQ(dem.GetHeightValue(pos), -32767);
}

// Four tiles with values that differ on their shared edges: every edge sample comes from the
// southern or eastern tile, and the cut equals the tiles on the global grid.
TEST(DemSRTM, FourTileMosaicTakesSharedEdgesFromTheLaterTile) {
    TileSet set;
    struct T { const char* name; int lat, lon, id; } tiles[] = {
        {"N10E020.hgt", 10, 20, 0}, {"N10E021.hgt", 10, 21, 1}, {"N09E020.hgt", 9, 20, 2}, {"N09E021.hgt", 9, 21, 3}};
    for (const T& t : tiles) set.Put(t.name, TileBytes([&](int c, int r) { return t.id * 5000 + (c % 50) * 100 + r % 97; }));
    DemSRTM dem;
    ASSERT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), 0);
    CMemoryMapRDP out;
    ASSERT_EQ(dem.iGetDem(Box(20.9, 9.9, 21.1, 10.1), out, 0, 0), 0);
    ASSERT_EQ(out.iGetType(), RDP_SINT16);
    const int x0 = int((20.9 + 180 + kS / 2) / kS - 1), y0 = int((90 + kS / 2 - 10.1) / kS - 1);
    for (int j = 0; j < out.iGetH(); ++j)
        for (int i = 0; i < out.iGetW(); ++i) {
            const int gx = x0 + i, gy = y0 + j;
            // The tile holding the sample: the later one on a shared edge, except at the last row/column.
            int tx = gx / 1200, ty = gy / 1200;
            if (i == out.iGetW() - 1 && gx % 1200 == 0) --tx;
            if (j == out.iGetH() - 1 && gy % 1200 == 0) --ty;
            const int lon = tx - 180, lat = 89 - ty;
            const int id = (lat == 10 ? 0 : 2) + (lon == 21 ? 1 : 0);
            const int c = gx - tx * 1200, r = gy - ty * 1200;
            ASSERT_EQ(At(out, i, j), id * 5000 + (c % 50) * 100 + r % 97) << i << "," << j;
        }
    const auto f = Frame(out);
    ASSERT_EQ(f.size(), 8u);
    EXPECT_NEAR(f[0], 90 - y0 * kS, 1e-12);   // north: the first row's latitude
    EXPECT_NEAR(f[1], x0 * kS - 180, 1e-12);  // west: the first column's longitude
    EXPECT_NEAR(f[4], 90 - (y0 + out.iGetH() - 1) * kS, 1e-12);  // south
    EXPECT_NEAR(f[7], x0 * kS - 180 + (out.iGetW() - 1) * kS, 1e-12);  // east
    int32_t size[6];
    ASSERT_EQ(out.GetTag(0, 303, 24, size), 1);
    EXPECT_EQ(size[2], out.iGetW());
    EXPECT_EQ(size[3], out.iGetH());
    const auto* prj = static_cast<const char*>(out.GetTagData(0, 1000, 170));
    ASSERT_NE(prj, nullptr);
    EXPECT_STREQ(prj + 8, "Geographic");
    const auto* datum = static_cast<const uint8_t*>(out.GetTagData(0, 1001, 136));
    ASSERT_NE(datum, nullptr);
    double axis;
    std::memcpy(&axis, datum + 108, 8);
    EXPECT_EQ(axis, 6378.137);
    EXPECT_STREQ(reinterpret_cast<const char*>(datum + 58), "WGS 84");
}

TEST(DemSRTM, AntimeridianRegionUsesBothEnds) {
    TileSet set;
    set.Put("N10E179.hgt", TileBytes([](int, int) { return 179; }));
    set.Put("N10W180.hgt", TileBytes([](int, int) { return -180; }));
    DemSRTM dem;
    ASSERT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), 0);
    CMemoryMapRDP out;
    ASSERT_EQ(dem.iGetDem(Box(179.5, 10.2, -179.5, 10.4), out, 0, 0), 0);
    const int w = out.iGetW();
    EXPECT_NEAR(w, 1.0 / kS + 3, 2);
    EXPECT_EQ(At(out, 0, 5), 179);
    EXPECT_EQ(At(out, w - 1, 5), -180);
    const auto f = Frame(out);
    EXPECT_NEAR(f[1], 179.5, 0.01);   // west
    EXPECT_NEAR(f[3], -179.5, 0.01);  // east, taken back below 180
    // 540 reads as 180 (the tiles beside the antimeridian), 95 as 90 (no tile there).
    CMemoryMapRDP turned;
    ASSERT_EQ(dem.iGetDem(Box(539.6, 10.2, 540, 10.4), turned, 0, 0), 0);
    EXPECT_NEAR(Frame(turned)[1], 179.6, 0.01);
    EXPECT_EQ(At(turned, turned.iGetW() - 1, 5), -180);
    CMemoryMapRDP polar;
    EXPECT_EQ(dem.iGetDem(Box(179.1, 89.9, 179.2, 95), polar, kDemUseFill, 7), -200);
}

TEST(DemSRTM, FlagsChooseTheFillOfVoids) {
    TileSet set;
    set.Put("N10E020.hgt", TileBytes([](int c, int) { return c >= 300 && c < 304 ? -32768 : 100 + (c >= 304 ? 10 : 0); }));
    DemSRTM dem;
    ASSERT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), 0);
    const double* box = Box(20.2, 10.2, 20.3, 10.3);
    const int x0 = int((20.2 + 180 + kS / 2) / kS - 1) - 200 * 1200;
    CMemoryMapRDP a, b, c;
    ASSERT_EQ(dem.iGetDem(box, a, 0, 0), 0);
    EXPECT_EQ(At(a, 300 - x0, 3), -32768);
    ASSERT_EQ(dem.iGetDem(box, b, kDemClearNoData | kDemReleaseTiles, 0), 0);
    const int16_t want[6] = {100, 102, 104, 106, 108, 110};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(At(b, 299 - x0 + i, 3), want[i]) << i;
    ASSERT_EQ(dem.iGetDem(box, c, kDemUseFill | kDemClearNoData, 0), 0);
    EXPECT_EQ(At(c, 300 - x0, 3), 0);
}

// A region reaching into a cell without tile fails whatever the flags; one that needs only the
// edge row and column a missing neighbour would share with the tile is served by the tile.
TEST(DemSRTM, MissingTilesFailTheCut) {
    TileSet set;
    set.Put("N10E020.hgt", TileBytes([](int c, int r) { return c + r; }));
    DemSRTM dem;
    ASSERT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), 0);
    const struct { const char* what; double w, s, e, n; int result; } cases[] = {
        {"east into E021", 20.9, 10.5, 21.2, 10.6, -200},
        {"south into N09", 20.5, 9.8, 20.6, 10.1, -200},
        {"north into N11", 20.5, 10.9, 20.6, 11.3, -200},
        {"west into E019", 19.5, 10.5, 20.1, 10.6, -200},
        {"all of the cell", 20.001, 10.001, 20.999, 10.999, 0},
    };
    for (const auto& k : cases)
        for (int flags : {0, int(kDemUseFill), kDemClearNoData | kDemReleaseTiles}) {
            CMemoryMapRDP out;
            ASSERT_EQ(dem.iGetDem(Box(k.w, k.s, k.e, k.n), out, flags, -1), k.result) << k.what << " " << flags;
            EXPECT_EQ(out.GetTagData(0, 302, 72) != nullptr, k.result == 0) << k.what;
            if (k.result != 0) continue;
            // The last row and column are the tile's south and east edges (column and row 1200).
            EXPECT_EQ(out.iGetW(), kN);
            EXPECT_EQ(out.iGetH(), kN);
            EXPECT_EQ(At(out, kN - 1, kN - 1), 2400);
        }
}

TEST(DemSRTM, ClearNoDataFillsRunsAlongRows) {
    CMemoryMapRDP m;
    ASSERT_EQ(m.bCreateDataOfType(6, 4, RDP_SINT16, 5), 1);
    const int16_t N = -32768;
    const int16_t rows[4][6] = {{100, N, N, N, N, 110}, {N, N, N, N, N, N}, {N, N, 5, 7, N, N}, {9, -4, N, 2, N, 3}};
    const int16_t want[4][6] = {{100, 102, 104, 106, 108, 110}, {0, 0, 0, 0, 0, 0}, {5, 5, 5, 7, 7, 7}, {9, -4, -1, 2, 2, 3}};
    for (int r = 0; r < 4; ++r) std::memcpy(m.pGetRow(r), rows[r], 12);
    DemSRTM::s_ClearNoData(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(At(m, c, r), want[r][c]) << r << "," << c;
    CMemoryMapRDP other;
    ASSERT_EQ(other.bCreateDataOfType(2, 1, RDP_UINT16, 5), 1);
    static_cast<uint16_t*>(other.pGetRow(0))[0] = 0x8000;
    DemSRTM::s_ClearNoData(other);
    EXPECT_EQ(static_cast<uint16_t*>(other.pGetRow(0))[0], 0x8000);
}

#ifdef DARUR_HAVE_GDAL
namespace {

// The tile as GDAL's SRTMHGT driver reads it: 1201 x 1201 heights and the geotransform.
bool GdalTile(const std::string& path, std::vector<int16_t>& v, double gt[6]) {
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return false;
    v.resize(size_t(kN) * kN);
    const bool ok = GDALGetRasterXSize(ds) == kN && GDALGetRasterYSize(ds) == kN &&
                    GDALGetGeoTransform(ds, gt) == CE_None &&
                    GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, kN, kN, v.data(), kN, kN, GDT_Int16, 0, 0) == CE_None;
    GDALClose(ds);
    return ok;
}

std::string VsiBytes(const std::string& path) {
    VSILFILE* f = VSIFOpenL(path.c_str(), "rb");
    if (!f) return {};
    std::string b;
    char buf[65536];
    size_t n;
    while ((n = VSIFReadL(buf, 1, sizeof buf, f)) > 0) b.append(buf, n);
    VSIFCloseL(f);
    return b;
}

}  // namespace

// The real tiles (one unpacked from its zip) cut whole and queried sample by sample.
TEST(DemSRTM, RealTilesAgreeWithGdal) {
    const std::string n43 = SamplePath("srtm_hgt/N43E007.hgt"), zip = SamplePath("srtm_hgt/S29W072.hgt.zip");
    if (!std::filesystem::exists(n43) || !std::filesystem::exists(zip)) GTEST_SKIP() << "SRTM samples absent";
    TileSet set;
    set.Put("N43E007.hgt", ReadFile(n43));
    const std::string s29 = VsiBytes("/vsizip/" + zip + "/S29W072.hgt");
    ASSERT_EQ(s29.size(), size_t(kN) * kN * 2);
    set.Put("S29W072.hgt", s29);
    DemSRTM dem;
    ASSERT_EQ(dem.iInitDem(dem_type_srtm3, set.ini), 0);
    struct Case { const char* file; int lat, lon; int voids; } cases[] = {{"N43E007.hgt", 43, 7, 1595}, {"S29W072.hgt", -29, -72, -1}};
    for (const Case& k : cases) {
        std::vector<int16_t> g;
        double gt[6];
        ASSERT_TRUE(GdalTile(set.folder + k.file, g, gt)) << k.file;
        if (k.voids >= 0) {
            EXPECT_EQ(std::count(g.begin(), g.end(), int16_t(-32768)), k.voids);
        }
        CMemoryMapRDP out;
        ASSERT_EQ(dem.iGetDem(Box(k.lon + 0.001, k.lat + 0.001, k.lon + 0.999, k.lat + 0.999), out, 0, 0), 0) << k.file;
        const auto f = Frame(out);
        // The frame corners sit on the centres of GDAL's corner pixels.
        const double west = f[1], north = f[0];
        const double cx = gt[0] + gt[1] / 2, cy = gt[3] + gt[5] / 2;
        const int ci = int(std::lround((west - cx) / gt[1])), ri = int(std::lround((north - cy) / gt[5]));
        EXPECT_NEAR(west, cx + ci * gt[1], 1e-6);
        EXPECT_NEAR(north, cy + ri * gt[5], 1e-6);
        EXPECT_NEAR(f[3], cx + (ci + out.iGetW() - 1) * gt[1], 1e-6);
        EXPECT_NEAR(f[4], cy + (ri + out.iGetH() - 1) * gt[5], 1e-6);
        EXPECT_EQ(ci, 0);  // the cell's corner sample, the neighbours' samples beyond
        EXPECT_EQ(ri, 0);
        for (int j = 0; j < out.iGetH(); ++j)
            for (int i = 0; i < out.iGetW(); ++i) {
                const int c = ci + i, r = ri + j;
                // The neighbouring cells; the shared edges come from this tile (no neighbour).
                if (c < 0 || r < 0 || c >= kN || r >= kN) continue;
                ASSERT_EQ(At(out, i, j), g[size_t(r) * kN + c]) << k.file << " " << c << "," << r;
            }
        const int tc = k.lon + 180, tr = 89 - k.lat;
        for (int p : {0, 1, 600, 1200 * kN + 1200, 777 * kN + 31}) {
            const int pos[4] = {tc, tr, p % kN, p / kN};
            EXPECT_EQ(dem.GetHeightValue(pos), g[p]) << k.file << " " << p;
        }
        const int outside[4] = {tc, tr, 0, kN};
        EXPECT_EQ(dem.GetHeightValue(outside), -32768);
    }
    const int ocean[4] = {0, 0, 0, 0};
    EXPECT_EQ(dem.GetHeightValue(ocean), -32767);
}
#endif
