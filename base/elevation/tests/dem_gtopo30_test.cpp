// GTOPO30 tiles: header parsing, the 33-tile index, cuts across tiles and the antimeridian,
// hostile index records; the synthetic tiles are read back through GDAL's EHdr driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DemGTOPO30.h"
#include "MemoryMapRDP.h"
#include "TempDir.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

constexpr double kS = 0.00833333333333;
constexpr int kSide = 6;

struct Stem {
    int lon, lat;
    std::string Name() const {
        char b[32];
        std::snprintf(b, sizeof b, "%c%03d%c%02d", lon < 0 ? 'W' : 'E', std::abs(lon), lat < 0 ? 'S' : 'N', std::abs(lat));
        return b;
    }
};

std::vector<Stem> Stems() {
    std::vector<Stem> s;
    for (int lon : {-180, -140, -100, -60, -20, 20, 60, 100, 140})
        for (int lat : {90, 40, -10}) s.push_back({lon, lat});
    for (int lon : {-180, -120, -60, 0, 60, 120}) s.push_back({lon, -60});
    return s;  // 33
}

std::string Header(const Stem& st, const std::string& ulx = "", bool nodata = true, int ncols = kSide) {
    char centre[32];
    std::snprintf(centre, sizeof centre, "%.14f", st.lon + kS / 2);
    char b[512];
    std::snprintf(b, sizeof b,
                  "BYTEORDER      M\r\nLAYOUT       BIL\r\nNROWS         %d\r\nNCOLS         %d\r\nNBANDS        1\r\n"
                  "NBITS         16\r\nBANDROWBYTES         %d\r\nTOTALROWBYTES        %d\r\nBANDGAPBYTES         0\r\n"
                  "%sULXMAP        %s\r\nULYMAP        %.14f\r\nXDIM          0.00833333333333\r\n"
                  "YDIM          0.00833333333333\r\nPIXELTYPE SIGNEDINT\r\n",
                  kSide, ncols, 2 * ncols, 2 * ncols, nodata ? "NODATA        -9999\r\n" : "",
                  ulx.empty() ? centre : ulx.c_str(), st.lat - kS / 2);
    return b;
}

// Sample (c, r) of tile t holds t * 100 + r * 10 + c % 10; sample (0, 1) of every tile is no data.
std::string Tile(int t, int ncols = kSide) {
    std::string b;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < ncols; ++c) {
            const int16_t v = (r == 1 && c == 0) ? int16_t(-9999) : int16_t(t * 100 + r * 10 + c % 10);
            b += char(uint16_t(v) >> 8);
            b += char(uint16_t(v) & 0xff);
        }
    return b;
}

struct TileSet {
    TempDir dir;
    std::string folder = dir.File("gtopo") + "/";
    std::string ini = dir.Write("Auxiliary Data/GeospatialData.ini", "[Format 0]\nDEMpath=" + folder + "\n");
    // wide: the tiles W020N40 and E020N40 are 40 degrees wide and so meet at longitude 20.
    explicit TileSet(int count = 33, bool wide = false) {
        std::filesystem::create_directories(folder);
        const auto stems = Stems();
        for (int t = 0; t < count; ++t) Put(stems[t], t, "", wide && (t == 13 || t == 16) ? 4800 : kSide);
    }
    void Put(const Stem& st, int t, const std::string& sub = "", int ncols = kSide) const {
        dir.Write("gtopo/" + sub + st.Name() + ".DEM", Tile(t, ncols));
        dir.Write("gtopo/" + sub + st.Name() + ".HDR", Header(st, "", true, ncols));
    }
};

double Box[8];
const double* Region(double w, double s, double e, double n) {
    const double c[8] = {w, n, e, n, w, s, e, s};
    std::memcpy(Box, c, sizeof c);
    return Box;
}

int16_t At(const CMemoryMapRDP& m, int x, int y) { return static_cast<const int16_t*>(m.pGetRow(y))[x]; }

constexpr int16_t kVoid = -32768;

// The corners of tag 302: north, west, north, east, south, west, south, east.
std::vector<double> Frame(const CMemoryMapRDP& m) {
    const auto* tag = static_cast<const uint8_t*>(m.GetTagData(0, 302, 72));
    if (!tag) return {};
    std::vector<double> f(8);
    std::memcpy(f.data(), tag + 8, 64);
    return f;
}

}  // namespace

TEST(DataGTOPO30, HeaderFieldsAndTheirCodes) {
    TempDir dir;
    DataGTOPO30 rec;
    EXPECT_EQ(rec.iInit(dir.Write("a.HDR", Header({-20, 40}))), 0);
    EXPECT_NEAR(rec.ulxmap, -20 + kS / 2, 1e-6);
    EXPECT_EQ(rec.nrows, kSide);
    EXPECT_EQ(rec.totalRowBytes, 2 * kSide);
    EXPECT_EQ(rec.nodata, -9999);
    EXPECT_EQ(DataGTOPO30().iInit(dir.Write("b.HDR", Header({-20, 40}, "", false))), -170);
    EXPECT_EQ(DataGTOPO30().iInit(dir.Write("c.HDR", Header({-20, 40}, "-180"))), -10);  // no point: an integer
    EXPECT_EQ(DataGTOPO30().iInit(dir.File("missing.HDR")), -10);

    Options o;
    DataGTOPO30::s_ParseInput(dir.Write("d.HDR", "A  -\nB\t12\nC 1.5\nD x y\nE 3.\nB 13\nF --4\n"), o);
    EXPECT_EQ(o.ints.count("A"), 0u);  // a lone minus does not convert
    EXPECT_EQ(o.strings.at("A"), "-");
    EXPECT_EQ(o.ints.at("B"), 13);
    EXPECT_EQ(o.reals.at("C"), 1.5);
    EXPECT_EQ(o.all.count("D"), 0u);  // a value with a blank is no line of the form
    EXPECT_EQ(o.reals.at("E"), 3.0);
    EXPECT_EQ(o.ints.count("F"), 0u);
}

TEST(DemGTOPO30, IndexNeedsExactlyThirtyThreeTiles) {
    {
        TileSet set(32);
        DemGTOPO30 dem;
        EXPECT_EQ(dem.iInitDem(set.ini), -50);
        EXPECT_FALSE(std::filesystem::exists(set.folder + "gtopo30.map"));
    }
    {
        TileSet set;
        set.Put(Stems()[0], 0, "again/");  // the same tile twice
        DemGTOPO30 dem;
        EXPECT_EQ(dem.iCreateFileList(), -50);  // not configured: no folder
        EXPECT_EQ(dem.iInitDem(set.ini), -50);
    }
    {
        TileSet set;
        set.dir.Write("gtopo/W020N40.HDR", Header({-20, 40}, "-20"));
        DemGTOPO30 dem;
        EXPECT_EQ(dem.iInitDem(set.ini), -50);
    }
    TileSet set;
    DemGTOPO30 dem;
    ASSERT_EQ(dem.iInitDem(set.ini), 0);
    EXPECT_GE(std::filesystem::file_size(set.folder + "gtopo30.map"), size_t(DemGTOPO30::kRecordBytes + 33 * 12));
    EXPECT_EQ(DemGTOPO30().iInitDem(set.dir.File("none.ini")), -30);
    double c[8] = {};
    CMemoryMapRDP out;
    EXPECT_EQ(DemGTOPO30().iGetDem(c, out, 0), -10);
}

#ifdef DARUR_HAVE_GDAL
namespace {

// A tile as GDAL's EHdr driver reads it.
struct GdalTile {
    int w = 0, h = 0;
    double gt[6] = {};
    std::vector<int16_t> v;
    bool Read(const std::string& path) {
        GDALAllRegister();
        GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
        if (!ds) return false;
        w = GDALGetRasterXSize(ds);
        h = GDALGetRasterYSize(ds);
        v.resize(size_t(w) * h);
        const bool ok = GDALGetGeoTransform(ds, gt) == CE_None &&
                        GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, v.data(), w, h, GDT_Int16, 0, 0) == CE_None;
        GDALClose(ds);
        return ok;
    }
    // The sample whose centre is (lon, lat), when the tile has one there.
    bool At(double lon, double lat, int16_t& value) const {
        const double c = (lon - gt[0]) / gt[1] - 0.5, r = (lat - gt[3]) / gt[5] - 0.5;
        const long ci = std::lround(c), ri = std::lround(r);
        if (ci < 0 || ri < 0 || ci >= w || ri >= h) return false;
        EXPECT_NEAR(c, double(ci), 1e-6) << "between the tile's samples at " << lon;
        EXPECT_NEAR(r, double(ri), 1e-6) << "between the tile's samples at " << lat;
        value = v[size_t(ri) * w + ci];
        return true;
    }
};

// Every sample of the cut at the position tag 302 gives it holds GDAL's sample there, or no
// data where GDAL has none or no tile; returns how many samples came from each tile.
std::vector<int> CompareWithGdal(const CMemoryMapRDP& out, const std::vector<GdalTile>& tiles) {
    const auto f = Frame(out);
    EXPECT_EQ(f.size(), 8u);
    if (f.size() != 8) return {};
    const int W = out.iGetW(), H = out.iGetH();
    const double dx = (f[3] - f[1]) / (W - 1), dy = (f[0] - f[4]) / (H - 1);
    EXPECT_NEAR(dx, kS, 1e-12);
    EXPECT_NEAR(dy, kS, 1e-12);
    std::vector<int> from(tiles.size());
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            const double lon = f[1] + i * kS, lat = f[0] - j * kS;
            int16_t want = kVoid;
            for (size_t t = 0; t < tiles.size(); ++t) {
                int16_t g;
                if (!tiles[t].At(lon, lat, g)) continue;
                if (g != -9999) want = g;
                ++from[t];
            }
            EXPECT_EQ(At(out, i, j), want) << i << "," << j;
            if (At(out, i, j) != want) return from;
        }
    return from;
}

}  // namespace

// A region over the corner of W020N40: the tile's samples where GDAL places them, no data
// for its void sample and outside it.
TEST(DemGTOPO30, CutPlacesTheTileSamplesWhereGdalHasThem) {
    TileSet set;
    DemGTOPO30 dem;
    ASSERT_EQ(dem.iInitDem(set.ini), 0);
    std::vector<GdalTile> g(1);
    ASSERT_TRUE(g[0].Read(set.folder + "W020N40.DEM"));
    CMemoryMapRDP out;
    ASSERT_EQ(dem.iGetDem(Region(-20.05, 39.95, -19.95, 40.05), out, 1), 0);
    EXPECT_EQ(CompareWithGdal(out, g), std::vector<int>{kSide * kSide});
}

// Two tiles meeting at longitude 20: each sample on both sides of the edge where GDAL reads it.
TEST(DemGTOPO30, CutAcrossATileEdgeMatchesGdal) {
    TileSet set(33, true);
    DemGTOPO30 dem;
    ASSERT_EQ(dem.iInitDem(set.ini), 0);
    std::vector<GdalTile> g(2);
    ASSERT_TRUE(g[0].Read(set.folder + "W020N40.DEM"));
    ASSERT_TRUE(g[1].Read(set.folder + "E020N40.DEM"));
    for (double west : {19.93, 19.9351, 19.9399}) {
        CMemoryMapRDP out;
        ASSERT_EQ(dem.iGetDem(Region(west, 39.97, 20.04, 39.99), out, 0), 0);
        const auto from = CompareWithGdal(out, g);
        ASSERT_EQ(from.size(), 2u);
        EXPECT_GT(from[0], 0) << west;
        EXPECT_GT(from[1], 0) << west;
    }
}
#endif

TEST(DemGTOPO30, RegionWithoutTileHoldsNoData) {
    TileSet set;
    DemGTOPO30 dem;
    ASSERT_EQ(dem.iInitDem(set.ini), 0);
    CMemoryMapRDP ocean;
    ASSERT_EQ(dem.iGetDem(Region(-30.5, 20.5, -30.4, 20.6), ocean, 0), 0);
    for (int j = 0; j < ocean.iGetH(); ++j)
        for (int i = 0; i < ocean.iGetW(); ++i) ASSERT_EQ(At(ocean, i, j), kVoid);
}

TEST(DemGTOPO30, AntimeridianRegionReadsTheWesternTileThroughTheWrap) {
    TileSet set;
    DemGTOPO30 dem;
    ASSERT_EQ(dem.iInitDem(set.ini), 0);
    CMemoryMapRDP out;
    ASSERT_EQ(dem.iGetDem(Region(179.95, 39.95, -179.95, 40.0), out, 0), 0);
    int fromW180 = 0;
    for (int j = 0; j < out.iGetH(); ++j)
        for (int i = 0; i < out.iGetW(); ++i)
            if (At(out, i, j) / 100 == 1) {  // W180N40
                ++fromW180;
                EXPECT_GE(i, out.iGetW() / 2);  // east of the antimeridian
            }
    EXPECT_GT(fromW180, 0);
}

// Index records that point outside the index or the folder, or promise more rows than their
// tile holds, and tiles that are gone, give no data.
TEST(DemGTOPO30, HostileRecordsAndLostTilesGiveNoData) {
    TileSet set;
    DemGTOPO30 first;
    ASSERT_EQ(first.iInitDem(set.ini), 0);
    std::string index = ReadFile(set.folder + "gtopo30.map");
    first = DemGTOPO30();
    const auto stems = Stems();
    auto record = [&](int t) { return reinterpret_cast<DataGTOPO30*>(&index[size_t(t) * 84]); };
    int w020 = -1;
    for (int t = 0; t < 33; ++t)
        if (std::string(index.c_str() + record(t)->nameOffset) == "W020N40.DEM") w020 = t;
    ASSERT_GE(w020, 0);
    struct Case { const char* what; int32_t DataGTOPO30::*field; int32_t value; } cases[] = {
        {"name beyond the file", &DataGTOPO30::nameOffset, 1 << 30},
        {"name inside the records", &DataGTOPO30::nameOffset, 10},
        {"more rows than the tile", &DataGTOPO30::nrows, 1000},
        {"rows shorter than the samples", &DataGTOPO30::totalRowBytes, 4},
        {"negative columns", &DataGTOPO30::ncols, -5},
    };
    for (const Case& c : cases) {
        std::string bad = index;
        DataGTOPO30 rec;
        std::memcpy(&rec, &bad[size_t(w020) * 84], 84);
        rec.*c.field = c.value;
        std::memcpy(&bad[size_t(w020) * 84], &rec, 84);
        set.dir.Write("gtopo/gtopo30.map", bad);
        DemGTOPO30 dem;
        ASSERT_EQ(dem.iInitDem(set.ini), 0);
        CMemoryMapRDP out;
        ASSERT_EQ(dem.iGetDem(Region(-20.05, 39.95, -19.95, 40.05), out, 0), 0) << c.what;
        for (int j = 0; j < out.iGetH(); ++j)
            for (int i = 0; i < out.iGetW(); ++i) ASSERT_EQ(At(out, i, j), kVoid) << c.what;
    }
    // A path that leaves the folder.
    std::string escape = index + "../outside.DEM" + '\0';
    DataGTOPO30 rec;
    std::memcpy(&rec, &escape[size_t(w020) * 84], 84);
    rec.nameOffset = int32_t(index.size());
    std::memcpy(&escape[size_t(w020) * 84], &rec, 84);
    set.dir.Write("outside.DEM", Tile(77));
    set.dir.Write("gtopo/gtopo30.map", escape);
    DemGTOPO30 dem;
    ASSERT_EQ(dem.iInitDem(set.ini), 0);
    CMemoryMapRDP out;
    ASSERT_EQ(dem.iGetDem(Region(-20.05, 39.95, -19.95, 40.05), out, 0), 0);
    EXPECT_EQ(At(out, 6, 6), kVoid);
    // The index restored, the tile removed.
    set.dir.Write("gtopo/gtopo30.map", index);
    std::filesystem::remove(set.folder + "W020N40.DEM");
    DemGTOPO30 lost;
    ASSERT_EQ(lost.iInitDem(set.ini), 0);
    CMemoryMapRDP zeros;
    ASSERT_EQ(lost.iGetDem(Region(-20.05, 39.95, -19.95, 40.05), zeros, 0), 0);
    for (int j = 0; j < zeros.iGetH(); ++j)
        for (int i = 0; i < zeros.iGetW(); ++i) ASSERT_EQ(At(zeros, i, j), kVoid);
    (void)stems;
}
