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
        char b[16];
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

std::string Header(const Stem& st, const std::string& ulx = "", bool nodata = true) {
    char b[512];
    std::snprintf(b, sizeof b,
                  "BYTEORDER      M\r\nLAYOUT       BIL\r\nNROWS         %d\r\nNCOLS         %d\r\nNBANDS        1\r\n"
                  "NBITS         16\r\nBANDROWBYTES         %d\r\nTOTALROWBYTES        %d\r\nBANDGAPBYTES         0\r\n"
                  "%sULXMAP        %s\r\nULYMAP        %.14f\r\nXDIM          0.00833333333333\r\n"
                  "YDIM          0.00833333333333\r\nPIXELTYPE SIGNEDINT\r\n",
                  kSide, kSide, 2 * kSide, 2 * kSide, nodata ? "NODATA        -9999\r\n" : "",
                  ulx.empty() ? std::to_string(st.lon + kS / 2).c_str() : ulx.c_str(), st.lat - kS / 2);
    return b;
}

// Sample (c, r) of tile t holds t * 100 + r * 10 + c; sample (0, 1) of every tile is no data.
std::string Tile(int t) {
    std::string b;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const int16_t v = (r == 1 && c == 0) ? int16_t(-9999) : int16_t(t * 100 + r * 10 + c);
            b += char(uint16_t(v) >> 8);
            b += char(uint16_t(v) & 0xff);
        }
    return b;
}

struct TileSet {
    TempDir dir;
    std::string folder = dir.File("gtopo") + "/";
    std::string ini = dir.Write("Auxiliary Data/GeospatialData.ini", "[Format 0]\nDEMpath=" + folder + "\n");
    explicit TileSet(int count = 33) {
        std::filesystem::create_directories(folder);
        const auto stems = Stems();
        for (int t = 0; t < count; ++t) Put(stems[t], t);
    }
    void Put(const Stem& st, int t, const std::string& sub = "") const {
        dir.Write("gtopo/" + sub + st.Name() + ".DEM", Tile(t));
        dir.Write("gtopo/" + sub + st.Name() + ".HDR", Header(st));
    }
};

double Box[8];
const double* Region(double w, double s, double e, double n) {
    const double c[8] = {w, n, e, n, w, s, e, s};
    std::memcpy(Box, c, sizeof c);
    return Box;
}

int16_t At(const CMemoryMapRDP& m, int x, int y) { return static_cast<const int16_t*>(m.pGetRow(y))[x]; }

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

// A region over the corner of W020N40: the tile's samples where it lies, zeros elsewhere and
// for its no-data sample; each sample within one spacing of GDAL's position of it.
TEST(DemGTOPO30, CutPlacesTheTileAndZeroesTheRest) {
    TileSet set;
    DemGTOPO30 dem;
    ASSERT_EQ(dem.iInitDem(set.ini), 0);
    const int t = 4 * 3 + 1;  // W020N40
    CMemoryMapRDP out;
    ASSERT_EQ(dem.iGetDem(Region(-20.05, 39.95, -19.95, 40.05), out, 1), 0);
    double frame[8];
    const auto* tag = static_cast<const uint8_t*>(out.GetTagData(0, 302, 72));
    ASSERT_NE(tag, nullptr);
    std::memcpy(frame, tag + 8, 64);
    const double north = frame[0], west = frame[1];
#ifdef DARUR_HAVE_GDAL
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen((set.folder + "W020N40.DEM").c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    std::vector<int16_t> g(kSide * kSide);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, kSide, kSide, g.data(), kSide, kSide, GDT_Int16, 0, 0),
              CE_None);
    GDALClose(ds);
#endif
    int seen = 0;
    for (int j = 0; j < out.iGetH(); ++j)
        for (int i = 0; i < out.iGetW(); ++i) {
            const int v = At(out, i, j);
            if (v == 0) continue;
            ASSERT_EQ(v / 100, t);
            const int c = v % 10, r = (v / 10) % 10;
            ++seen;
#ifdef DARUR_HAVE_GDAL
            ASSERT_EQ(g[r * kSide + c], v);
            EXPECT_LE(std::fabs(west + i * kS - (gt[0] + (c + 0.5) * gt[1])), kS + 1e-9) << i;
            EXPECT_LE(std::fabs(north - j * kS - (gt[3] + (r + 0.5) * gt[5])), kS + 1e-9) << j;
#else
            (void)c;
            (void)r;
            (void)north;
            (void)west;
#endif
        }
    EXPECT_EQ(seen, kSide * kSide - 1);  // every sample but the no-data one

    CMemoryMapRDP ocean;
    ASSERT_EQ(dem.iGetDem(Region(-30.5, 20.5, -30.4, 20.6), ocean, 0), 0);
    for (int j = 0; j < ocean.iGetH(); ++j)
        for (int i = 0; i < ocean.iGetW(); ++i) ASSERT_EQ(At(ocean, i, j), 0);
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
// tile holds, and tiles that are gone, give zeros.
TEST(DemGTOPO30, HostileRecordsAndLostTilesGiveZeros) {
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
            for (int i = 0; i < out.iGetW(); ++i) ASSERT_EQ(At(out, i, j), 0) << c.what;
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
    EXPECT_EQ(At(out, 6, 6), 0);
    // The index restored, the tile removed.
    set.dir.Write("gtopo/gtopo30.map", index);
    std::filesystem::remove(set.folder + "W020N40.DEM");
    DemGTOPO30 lost;
    ASSERT_EQ(lost.iInitDem(set.ini), 0);
    CMemoryMapRDP zeros;
    ASSERT_EQ(lost.iGetDem(Region(-20.05, 39.95, -19.95, 40.05), zeros, 0), 0);
    for (int j = 0; j < zeros.iGetH(); ++j)
        for (int i = 0; i < zeros.iGetW(); ++i) ASSERT_EQ(At(zeros, i, j), 0);
    (void)stems;
}
