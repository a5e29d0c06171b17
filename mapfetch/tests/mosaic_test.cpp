// The mosaic driver over GeoTIFF files in the ECW places (GDAL here has no ECW driver) and a
// JPEG 2000 file made from a real sample, compared with GDAL's own reading.
#include <gdal.h>
#include <gdalwarper.h>
#include <ogr_srs_api.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "Samples.h"
#include "tilefetch/tilefetch.h"
#include "trace_capture.h"

namespace fs = std::filesystem;

namespace {

using Pixel = std::function<int(int band, int x, int y)>;

// A north-up GeoTIFF in degrees: west/north corner, square cells.
void WriteMosaic(const fs::path& path, double west, double north, double cell, int w, int h, const Pixel& f,
                 int bands = 3, GDALDataType type = GDT_Byte) {
    // Needed before a driver can be looked up by name; repeated calls do no harm.
    GDALAllRegister();
    fs::create_directories(path.parent_path());
    char* opts[] = {const_cast<char*>(bands == 3 ? "PHOTOMETRIC=RGB" : "PHOTOMETRIC=MINISBLACK"), nullptr};
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), w, h, bands, type, opts);
    // In a helper, a failed ASSERT ends the helper but not the test that called it.
    ASSERT_TRUE(ds);
    // The origin is the upper left corner; the negative row step makes rows run south.
    double gt[6] = {west, cell, 0, north, 0, -cell};
    GDALSetGeoTransform(ds, gt);
    GDALSetProjection(ds, SRS_WKT_WGS84_LAT_LONG);
    // A 16-bit buffer serves both file types, since GDAL converts on writing; for byte files f has
    // to stay within 0 to 255.
    std::vector<uint16_t> row(static_cast<size_t>(w));
    for (int b = 0; b < bands; ++b)
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) row[x] = static_cast<uint16_t>(f(b, x, y));
            // f counts bands from 0, GDAL from 1.
            if (GDALRasterIO(GDALGetRasterBand(ds, b + 1), GF_Write, 0, y, w, 1, row.data(), w, 1, GDT_UInt16, 0, 0) !=
                CE_None)
                ADD_FAILURE() << "writing " << path;
        }
    // Closing writes out what GDAL still holds, so the file is complete before the loader opens
    // it.
    GDALClose(ds);
}

// Gives a test its own root folder, loader and rectangle. Files have to lie at the paths below,
// because the driver looks for its sources under the root.
struct Mosaic {
    fs::path root = fs::temp_directory_path() / ("tf-mosaic-" + std::to_string(std::random_device{}()));
    TfRasterLoader* loader = tfCreateRasterLoader();
    TfRectangle* rect = tfCreateRectangle(nullptr);
    Mosaic() {
        fs::create_directories(root);
        loader->setRootPath(root.c_str());
    }
    ~Mosaic() {
        rect->releaseRef();
        // Released before the folder is removed, so the loader is done with the files in it.
        loader->releaseRef();
        fs::remove_all(root);
    }
    // Mind the order west, east, north, south. A west greater than east asks for a rectangle
    // across 180 degrees.
    TfColorRaster* Load(int type, double west, double east, double north, double south) {
        rect->setLeft(west);
        rect->setRight(east);
        rect->setTop(north);
        rect->setBottom(south);
        return loader->loadColorRaster(rect, type, nullptr);
    }
    int status() const { return static_cast<TfRasterLoaderDev*>(loader)->lastError(); }
    // Source of type 0: mosaic files one folder further down. Types 1 and 2 read the single files
    // File1 and File2.
    fs::path Folder() const { return root / "Landsat 7 TM 15m"; }
    fs::path File1() const { return root / "Landsat 4_5 TM 30m" / "Landsat742.ecw"; }
    fs::path File2() const { return root / "Landsat_world_250m" / "BMNG_t_200408.jp2"; }
};

// Index of a pixel in the row-by-row color planes, row 0 being the northern edge.
int At(const TfColorRaster* r, int row, int col) { return row * r->width() + col; }

}  // namespace

TEST(TilefetchMosaic, SingleFileAtItsOwnResolutionClippedToTheFile) {
    Mosaic m;
    // 0.1 x 0.1 degrees at 0.00025 (4000 per degree); the request is 0.5 degrees wide.
    WriteMosaic(m.File1(), 10.2, 45.3, 0.00025, 400, 400, [](int b, int x, int y) {
        // The values start at 1, so the pixels written here differ from the zeros of an unfilled
        // raster. Red tells the column and green the row.
        return b == 0 ? 1 + x % 200 : b == 1 ? 1 + y % 200 : 77;
    });
    TfColorRaster* r = m.Load(1, 10.0, 10.5, 45.5, 45.0);
    ASSERT_TRUE(r) << m.status();
    EXPECT_EQ(m.status(), 0);
    // 0.5 degrees at the file's 4000 pixels per degree, not at a resolution taken from the
    // request.
    EXPECT_EQ(r->width(), 2000);
    EXPECT_EQ(r->height(), 2000);
    // The file's corner lands at column 800 (0.2 deg east) and row 800 (0.2 deg south).
    EXPECT_EQ(r->blue()[At(r, 799, 800)], 0);
    EXPECT_EQ(r->blue()[At(r, 800, 799)], 0);
    EXPECT_EQ(r->blue()[At(r, 800, 800)], 77);
    EXPECT_EQ(r->red()[At(r, 800, 800)], 1);
    // Column 1000 is file column 200, where the pattern starts over at 1; row 950 below is file
    // row 150.
    EXPECT_EQ(r->red()[At(r, 850, 1000)], 1 + 200 % 200);
    EXPECT_EQ(r->green()[At(r, 950, 900)], 1 + 150);
    // The last file pixel: 800 + 399 = 1199 both ways.
    EXPECT_EQ(r->blue()[At(r, 1199, 1199)], 77);
    EXPECT_EQ(r->blue()[At(r, 1200, 1199)], 0) << "not stretched over the request";
    EXPECT_EQ(r->blue()[At(r, 1199, 1200)], 0);
    r->releaseRef();
}

TEST(TilefetchMosaic, MissingSourcesAndRequestsOutsideTheFile) {
    TraceCapture trace;
    Mosaic m;
    EXPECT_EQ(m.Load(0, 10, 11, 46, 45), nullptr);
    EXPECT_EQ(m.status(), 2);
    EXPECT_EQ(trace.Count("TfECWERDASDriver::prepareRaster: no dir!"), 1);
    EXPECT_EQ(m.Load(1, 10, 11, 46, 45), nullptr);
    EXPECT_EQ(m.status(), 2);
    WriteMosaic(m.File2().string() + ".tif", 10, 46, 0.01, 50, 50, [](int, int, int) { return 5; });
    // The content stays GeoTIFF under a JPEG 2000 name; GDAL chooses the driver by content.
    fs::rename(m.File2().string() + ".tif", m.File2());
    // The file covers 10 to 10.5 degrees east. A source that exists but does not meet the request
    // gives 1, a missing one 2.
    EXPECT_EQ(m.Load(2, 20, 21, 46, 45), nullptr);
    EXPECT_EQ(m.status(), 1);
    fs::create_directories(m.Folder() / "a");
    EXPECT_EQ(m.Load(0, 10, 11, 46, 45), nullptr) << "a folder with no file";
    EXPECT_EQ(m.status(), 2);
    // Replacing the driver of type 0 detaches it: its remaining types answer 4.
    static_cast<TfRasterLoaderDev*>(m.loader)->setColorDriver(nullptr, 0);
    // This rectangle lies inside the file, so the 4 comes from the detached driver and not from
    // the request.
    EXPECT_EQ(m.Load(2, 10, 10.2, 46, 45.8), nullptr);
    EXPECT_EQ(m.status(), 4);
}

TEST(TilefetchMosaic, FolderOfTilesSideBySideAtTheFinerResolution) {
    Mosaic m;
    // West file 10.0..10.5 at 0.001 (1000 per degree); east file 10.5..11.0 at 0.0005 (2000).
    WriteMosaic(m.Folder() / "A" / "west.ecw", 10.0, 46.0, 0.001, 500, 1000, [](int b, int, int) { return b == 0 ? 10 : 1; });
    // Upper-case names have to be found as well.
    WriteMosaic(m.Folder() / "b" / "EAST.ECW", 10.5, 46.0, 0.0005, 1000, 2000, [](int b, int, int) { return b == 0 ? 20 : 1; });
    // Files directly in the folder, 4-band and 16-bit files are not read.
    WriteMosaic(m.Folder() / "top.ecw", 10.0, 46.0, 0.001, 1000, 1000, [](int, int, int) { return 99; });
    WriteMosaic(m.Folder() / "c" / "four.ecw", 10.0, 46.0, 0.001, 100, 100, [](int, int, int) { return 99; }, 4);
    WriteMosaic(m.Folder() / "c" / "wide.ecw", 10.0, 46.0, 0.001, 100, 100, [](int, int, int) { return 99; }, 3,
                GDT_UInt16);
    // Set up after the files are written, so it holds the lines of the load alone.
    TraceCapture trace;
    TfColorRaster* r = m.Load(0, 10.25, 10.75, 45.9, 45.6);
    ASSERT_TRUE(r) << m.status();
    EXPECT_EQ(m.status(), 0);
    // The two files accepted. The others would have added a line here even where they miss the
    // request.
    EXPECT_EQ(trace.CountPrefix("TfECWERDASDriver::updateRasterParts: path"), 2);
    // The finer file sets the scale: 0.5 degrees at 2000 per degree make 1000 columns, 0.3 degrees
    // make 600 rows. The coarser file is enlarged to match.
    EXPECT_EQ(r->width(), 1000);
    EXPECT_EQ(r->height(), 600);
    EXPECT_EQ(r->red()[At(r, 0, 0)], 10);
    // The files meet at 10.5 degrees, 0.25 degrees into the request, which is column 500.
    EXPECT_EQ(r->red()[At(r, 599, 499)], 10);
    EXPECT_EQ(r->red()[At(r, 0, 500)], 20);
    EXPECT_EQ(r->red()[At(r, 599, 999)], 20);
    r->releaseRef();
}

TEST(TilefetchMosaic, FileSouthOfTheRequestStartsLower) {
    Mosaic m;
    WriteMosaic(m.Folder() / "a" / "t.ecw", 10.0, 45.9, 0.001, 500, 500, [](int, int, int) { return 50; });
    TfColorRaster* r = m.Load(0, 10.0, 10.5, 46.0, 45.5);
    ASSERT_TRUE(r) << m.status();
    ASSERT_EQ(r->height(), 500);
    EXPECT_EQ(r->red()[At(r, 99, 10)], 0);
    // The file begins 0.1 degrees below the request's top, so 100 rows at 1000 per degree stay
    // empty above it.
    EXPECT_EQ(r->red()[At(r, 100, 10)], 50);
    EXPECT_EQ(r->red()[At(r, 499, 499)], 50);
    r->releaseRef();
}

TEST(TilefetchMosaic, OnlyAnAllZeroPixelIsNoData) {
    Mosaic m;
    // Name order: "a" first fills (9, 9, 9); "b" over it holds an all-zero pixel, a pixel with a
    // zero band and (1, 1, 1).
    WriteMosaic(m.Folder() / "a" / "t.ecw", 10.0, 46.0, 0.01, 10, 10, [](int, int, int) { return 9; });
    WriteMosaic(m.Folder() / "b" / "t.ecw", 10.0, 46.0, 0.01, 10, 10, [](int b, int x, int) {
        const int px[3][3] = {{0, 0, 0}, {0, 120, 80}, {1, 1, 1}};
        // Columns repeat the three pixels: 0, 3, 6 and 9 are all zero, 1, 4 and 7 hold one zero
        // band.
        return px[x % 3][b];
    });
    TfColorRaster* r = m.Load(0, 10.0, 10.1, 46.0, 45.9);
    ASSERT_TRUE(r) << m.status();
    ASSERT_EQ(r->width(), 10);
    // The all-zero pixel of "b" lets the 9 of "a" show through.
    EXPECT_EQ(r->red()[0], 9);
    EXPECT_EQ(r->green()[0], 9);
    // A zero in one band is data as long as another band is set, so it replaces the 9.
    EXPECT_EQ(r->red()[1], 0);
    EXPECT_EQ(r->green()[1], 120);
    EXPECT_EQ(r->blue()[1], 80);
    EXPECT_EQ(r->red()[2], 1);
    r->releaseRef();
}

TEST(TilefetchMosaic, RequestAcross180IsReadAsTwoPieces) {
    Mosaic m;
    // A world file at 0.25 degrees; red holds the file column modulo 250, plus 1.
    WriteMosaic(m.File1(), -180, 90, 0.25, 1440, 720, [](int b, int x, int) { return b == 0 ? 1 + x % 250 : 5; });
    // From 170 east to 170 west is 20 degrees, 80 columns at 4 per degree.
    TfColorRaster* r = m.Load(1, 170, -170, 10, 0);
    ASSERT_TRUE(r) << m.status();
    ASSERT_EQ(r->width(), 80);
    ASSERT_EQ(r->height(), 40);
    for (int c = 0; c < 80; ++c) {
        // Longitude 170 is file column (170 + 180) * 4 = 1400. The first 40 columns run to the
        // file's end at 1439, the rest start again at column 0.
        const int fileCol = c < 40 ? 1400 + c : c - 40;
        EXPECT_EQ(r->red()[At(r, 5, c)], 1 + fileCol % 250) << c;
    }
    r->releaseRef();
}

TEST(TilefetchMosaic, Jpeg2000MatchesGdalReadingOfTheSameWindow) {
    const std::string sample = SamplePath("geotiff/RGB.byte.tif");
    if (!fs::exists(sample)) GTEST_SKIP() << "sample missing: " << sample;
    GDALAllRegister();
    Mosaic m;
    GDALDatasetH src = GDALOpen(sample.c_str(), GA_ReadOnly);
    ASSERT_TRUE(src);
    // The sample is brought to degrees, as the request is given in degrees. Nearest neighbour
    // copies pixel values instead of mixing them.
    GDALDatasetH warped = GDALAutoCreateWarpedVRT(src, nullptr, SRS_WKT_WGS84_LAT_LONG, GRA_NearestNeighbour, 0, nullptr);
    ASSERT_TRUE(warped);
    fs::create_directories(m.File2().parent_path());
    // Both options are needed for lossless compression, without which the exact comparison below
    // would fail.
    char* opts[] = {const_cast<char*>("REVERSIBLE=YES"), const_cast<char*>("QUALITY=100"), nullptr};
    GDALDatasetH jp2 = GDALCreateCopy(GDALGetDriverByName("JP2OpenJPEG"), m.File2().c_str(), warped, FALSE, opts,
                                      nullptr, nullptr);
    ASSERT_TRUE(jp2);
    // Closed in this order because the copy is finished on closing and the warped dataset reads
    // from src.
    GDALClose(jp2);
    GDALClose(warped);
    GDALClose(src);

    GDALDatasetH ds = GDALOpen(m.File2().c_str(), GA_ReadOnly);
    ASSERT_TRUE(ds);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    // A window of 200 x 150 file pixels, starting 100 and 120 pixels in.
    const int x0 = 100, y0 = 120, w = 200, h = 150;
    // gt[5] is negative, so adding rows moves the edge south.
    const double west = gt[0] + x0 * gt[1], north = gt[3] + y0 * gt[5];
    TfColorRaster* r = m.Load(2, west, west + w * gt[1], north, north + h * gt[5]);
    ASSERT_TRUE(r) << m.status();
    EXPECT_EQ(m.status(), 0);
    // The size is computed from degrees, so rounding may add or drop one pixel.
    EXPECT_NEAR(r->width(), w, 1);
    EXPECT_NEAR(r->height(), h, 1);
    std::vector<uint8_t> ref(size_t(w) * h * 3);
    int bands[3] = {1, 2, 3};
    // Spacings of 0 store the bands one after another: w * h red values, then green, then blue,
    // which gives the offsets used below.
    ASSERT_EQ(GDALDatasetRasterIO(ds, GF_Read, x0, y0, w, h, ref.data(), w, h, GDT_Byte, 3, bands, 0, 0, 0), CE_None);
    GDALClose(ds);
    int compared = 0, differing = 0;
    for (int y = 0; y < std::min(h, r->height()); ++y)
        for (int x = 0; x < std::min(w, r->width()); ++x) {
            const size_t i = size_t(y) * w + x;
            const uint8_t rr = ref[i], gg = ref[i + size_t(w) * h], bb = ref[i + 2 * size_t(w) * h];
            // An all-zero pixel is no data to the driver, so it is left out of the comparison.
            if ((rr | gg | bb) == 0) continue;
            ++compared;
            const int k = At(r, y, x);
            differing += r->red()[k] != rr || r->green()[k] != gg || r->blue()[k] != bb;
        }
    // Guards against passing on an empty window: more than 15000 of the 30000 pixels must have
    // been compared.
    EXPECT_GT(compared, w * h / 2);
    EXPECT_EQ(differing, 0);
    r->releaseRef();
}

TEST(TilefetchMosaic, EcwWithoutAnEcwDriverIsRefusedAsUnsupported) {
    GDALAllRegister();
    if (GDALGetDriverByName("ECW")) GTEST_SKIP() << "GDAL here reads ECW: nothing is refused";
    auto junk = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        // The length is given because the text contains a zero byte, at which a plain conversion
        // would stop.
        std::ofstream(p, std::ios::binary) << std::string("\x02\x01\x00\x10 not readable here", 22);
    };
    auto text = [](const Mosaic& m) { return std::string(static_cast<TfRasterLoaderDev*>(m.loader)->lastErrorText()); };
    const std::string why = "ECW is not supported on this system (GDAL has no ECW driver): ";
    {
        Mosaic m;
        junk(m.File1());
        EXPECT_EQ(m.Load(1, 10, 11, 46, 45), nullptr);
        EXPECT_EQ(m.status(), 6);
        EXPECT_EQ(text(m), why + m.File1().string());
    }
    {
        Mosaic m;
        // Written before the one in "a", so the message checked below shows that files are taken
        // in name order, not in order of creation.
        junk(m.Folder() / "b" / "tile.ECW");
        junk(m.Folder() / "a" / "tile.ecw");
        EXPECT_EQ(m.Load(0, 10, 11, 46, 45), nullptr);
        EXPECT_EQ(m.status(), 6);
        EXPECT_EQ(text(m), why + (m.Folder() / "a" / "tile.ecw").string()) << "the first refused file is named";
        // A readable file beside them is read; the refused ones do not fail the load.
        WriteMosaic(m.Folder() / "c" / "t.ecw", 10.0, 46.0, 0.01, 100, 100, [](int, int, int) { return 9; });
        TfColorRaster* r = m.Load(0, 10, 11, 46, 45);
        ASSERT_TRUE(r);
        EXPECT_EQ(m.status(), 0);
        // A successful load clears the text that the refused one left.
        EXPECT_EQ(text(m), "");
        r->releaseRef();
    }
    {
        // A file GDAL reads but does not accept is no ECW question: data not found, and why.
        Mosaic m;
        WriteMosaic(m.File1(), 10, 46, 0.01, 50, 50, [](int, int, int) { return 5; }, 4);
        EXPECT_EQ(m.Load(1, 10, 10.2, 46, 45.8), nullptr);
        EXPECT_EQ(m.status(), 2);
        EXPECT_EQ(text(m), m.File1().string() + ": not a north-up mosaic of 8-bit red, green and blue");
        fs::remove_all(m.Folder());
        // A folder whose one file has the wrong band count gives 2, like the single file above.
        WriteMosaic(m.Folder() / "a" / "four.ecw", 10, 46, 0.01, 50, 50, [](int, int, int) { return 5; }, 4);
        EXPECT_EQ(m.Load(0, 10, 10.2, 46, 45.8), nullptr);
        EXPECT_EQ(m.status(), 2);
    }
    {
        // Not an ECW name: an unreadable JPEG 2000 file is still data not found.
        Mosaic m;
        // The same unreadable bytes as before; the file's name is what turns 6 into 2.
        junk(m.File2());
        EXPECT_EQ(m.Load(2, 10, 11, 46, 45), nullptr);
        EXPECT_EQ(m.status(), 2);
        EXPECT_EQ(text(m), "no data found for the request");
    }
}
