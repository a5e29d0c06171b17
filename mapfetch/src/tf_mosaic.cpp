// The mosaic driver: colour rasters from local mosaics below the loader's root, read through
// GDAL at the mosaic's own resolution. Type 0 is a folder of tile files in sub-folders (one
// level), types 1 and 2 one file each. Accepted files have 3 bands of 8-bit red, green and blue,
// a north-up geotransform without rotation, and coordinates in degrees. GDAL stands in for the
// ECW/JPEG 2000 SDK. Where GDAL has no ECW driver, an ".ecw" file that GDAL cannot open is
// refused with status 6 and a reason that says so, not taken for missing data.
//
// Only a pixel whose three bands are all 0 is no-data. Single-file parts are clipped to the
// file, and a request across 180 degrees is read as two pieces placed side by side.
//
// GDAL is opened on first use; where it cannot be, a request is refused with status 6 and the
// reason. A mosaic file is opened only when it is a regular file.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "lazy_gdal.h"
#include "plat/file_checks.h"
#include "plat/files.h"
#include "tf_driver.h"

namespace tilefetch {
namespace {

namespace fs = std::filesystem;

// Origin is the upper left corner in degrees and cells are degrees per pixel; in an accepted file
// cellHeight is negative, as rows run south.
struct FileInfo {
    double originX = 0, originY = 0, cellWidth = 0, cellHeight = 0;
    int64_t sizeX = 0, sizeY = 0;
};

using lazygdal::Functions;

// An ".ecw" name, where GDAL reads no ECW (asked only of files GDAL could not open).
bool EcwUnsupported(const std::string& path) {
    const Functions* g = lazygdal::Table();
    return g && plat::WildcardMatch("*.ecw", fs::path(path).filename().string(), true) &&
           g->GDALGetDriverByName("ECW") == nullptr;
}

std::string EcwReason(const std::string& path) {
    return "ECW is not supported on this system (GDAL has no ECW driver): " + path;
}

// An open, accepted mosaic file.
class MosaicFile {
public:
    // A refused file leaves the handle null. opened() then tells a file GDAL could not open from
    // one it opened but whose layout does not fit.
    explicit MosaicFile(const std::string& path) : g_(lazygdal::Table()) {
        // GDAL opens the file itself: a FIFO or device that took its name is not waited on.
        if (!g_ || !plat::bRegularInput(path)) return;
        // Keeps GDAL quiet about files it cannot open. The push and the pop must stay paired, or
        // the quiet handler would remain in place.
        g_->CPLPushErrorHandler(g_->CPLQuietErrorHandler);
        ds_ = g_->GDALOpen(path.c_str(), GA_ReadOnly);
        g_->CPLPopErrorHandler();
        if (!ds_) return;
        opened_ = true;
        double gt[6];
        // GDAL's order is origin x, cell width, rotation, origin y, rotation, cell height. The
        // band count is tested first, so KindOk asks only for bands that exist.
        const bool ok = g_->GDALGetRasterCount(ds_) == 3 && g_->GDALGetGeoTransform(ds_, gt) == CE_None &&
                        gt[2] == 0 && gt[4] == 0 && gt[1] > 0 && gt[5] < 0 && KindOk();
        if (!ok) {
            g_->GDALClose(ds_);
            // Marks the file as refused and keeps the destructor from closing it twice.
            ds_ = nullptr;
            return;
        }
        info_ = {gt[0], gt[3], gt[1], gt[5], g_->GDALGetRasterXSize(ds_), g_->GDALGetRasterYSize(ds_)};
    }
    ~MosaicFile() {
        if (ds_) g_->GDALClose(ds_);
    }
    MosaicFile(const MosaicFile&) = delete;
    MosaicFile& operator=(const MosaicFile&) = delete;
    bool ok() const { return ds_ != nullptr; }
    bool opened() const { return opened_; }  // GDAL read it, accepted or not
    const FileInfo& info() const { return info_; }
    GDALDatasetH handle() const { return ds_; }
    const Functions& gdal() const { return *g_; }  // only while ok()

private:
    bool KindOk() const {
        const GDALColorInterp want[3] = {GCI_RedBand, GCI_GreenBand, GCI_BlueBand};
        for (int b = 0; b < 3; ++b) {
            // GDAL numbers bands from 1.
            GDALRasterBandH band = g_->GDALGetRasterBand(ds_, b + 1);
            if (g_->GDALGetRasterDataType(band) != GDT_Byte || g_->GDALGetRasterColorInterpretation(band) != want[b])
                return false;
        }
        return true;
    }
    const Functions* g_;
    GDALDatasetH ds_ = nullptr;
    bool opened_ = false;
    FileInfo info_;
};

// Sets edges and size but leaves the path alone. From top 90, 1800 rows of -0.1 degrees give
// bottom -90.
void ExtentFromFileInfo(const FileInfo& fi, TfRasterPart& e) {
    e.setLeft(fi.originX);
    e.setRight(fi.originX + double(fi.sizeX) * fi.cellWidth);
    e.setTop(fi.originY);
    e.setBottom(fi.originY + double(fi.sizeY) * fi.cellHeight);
    e.setWidth(static_cast<int>(std::min<int64_t>(fi.sizeX, INT32_MAX)));
    e.setHeight(static_cast<int>(std::min<int64_t>(fi.sizeY, INT32_MAX)));
}

}  // namespace

// 4 request or extent missing; 1 no overlap (or an empty request); 0 overlap, and with an
// output the request lies inside the extent; 3 the output holds the request clipped to it.
int IntersectRectangle(const TfRectangle* req, const TfRectangle* ext, TfRectangle* out) {
    if (!req || !ext) return 4;
    // Rectangles that only touch do not overlap: a request ending at 10 misses an extent starting
    // at 10. Edges are compared as plain numbers, so the file types split a request crossing 180
    // degrees beforehand. The negated tests also refuse NaN.
    if (!(WidthInDegrees(*req) > 0) || !(HeightInDegrees(*req) > 0) || req->left() >= ext->right() ||
        req->right() <= ext->left() || req->top() <= ext->bottom() || req->bottom() >= ext->top())
        return 1;
    // Without an output, a request that would be clipped gives 0 as well; overlaps() relies on
    // this.
    if (!out) return 0;
    CopyEdges(*req, *out);
    int r = 0;
    // A request from 5 to 15 against an extent from 10 to 20 leaves 10 to 15 and returns 3.
    if (ext->left() > req->left()) { out->setLeft(ext->left()); r = 3; }
    if (req->right() > ext->right()) { out->setRight(ext->right()); r = 3; }
    if (req->top() > ext->top()) { out->setTop(ext->top()); r = 3; }
    if (ext->bottom() > req->bottom()) { out->setBottom(ext->bottom()); r = 3; }
    return r;
}

namespace {

// State carried between the steps of one load: resolution in pixels per degree, the last status,
// and the extent of the file looked at last.
struct TfERDASDriverData {
    double xres = 0, yres = 0;
    int status = 0;
    RasterPartImpl extent;
};

// Types 1 and 2 get extent, resolution and raster size in prepareRaster, and updateRasterParts
// builds on them. Type 0 learns its resolution only while updateRasterParts goes through the
// files, so the raster is sized there. loadRasterPart then opens each part's file anew and copies
// its pixels.
class MosaicDriver final : public TfColorRasterDriverT<TfRasterDriverT<TfMemoryT<TfColorRasterDriver>>>,
                           public TfDriverReason {
public:
    int prepareRaster(const TfRectangle* rect) override {
        TfColorRaster* t = colorRaster();
        // The loader gives the root folder and the raster is the target; without either no step
        // can run.
        if (!loader() || !t) return 4;
        if (!rect) return d_.status = 1;
        if (!GdalReady()) return d_.status = 6;
        // Counts as data not found until a source proves otherwise.
        d_.status = 2;
        d_.xres = d_.yres = 0;
        const int type = colorType();
        if (type == 0) {
            if (fs::is_directory(source(0))) {
                // Only the edges are set for a folder; the size waits until the resolution of its
                // files is known.
                CopyEdges(*rect, *t);
                d_.status = 0;
            } else {
                Trace("TfECWERDASDriver::prepareRaster: no dir!");
            }
        } else if (type == 1 || type == 2) {
            std::error_code ec;
            const std::string path = source(type);
            if (fs::is_regular_file(path, ec)) {
                // The absolute path is kept in the extent, from where updateRasterParts copies it
                // into the parts.
                d_.extent.setPath(fs::absolute(path, ec).string().c_str());
                MosaicFile f(d_.extent.path());
                if (f.ok()) {
                    ExtentFromFileInfo(f.info(), d_.extent);
                    // Cells of 0.25 degrees give 4 pixels per degree; the sign is turned for the
                    // height, so both resolutions are positive.
                    d_.xres = 1 / f.info().cellWidth;
                    d_.yres = -1 / f.info().cellHeight;
                    d_.status = overlaps(*rect) ? 0 : 1;
                    if (d_.status == 0) {
                        const int64_t w = DimensionOf(WidthInDegrees(*rect), d_.xres);
                        const int64_t h = DimensionOf(HeightInDegrees(*rect), d_.yres);
                        // A negative width, height or pixel count refuses the request before the
                        // raster is given a size.
                        if (w < 0 || h < 0 || PixelCount(w, h) < 0) {
                            d_.status = 1;
                        } else {
                            CopyEdges(*rect, *t);
                            t->setWidth(static_cast<int>(w));
                            t->setHeight(static_cast<int>(h));
                        }
                    }
                    Trace("TfECWERDASDriver::prepareRaster: file has been open and closed");
                } else if (f.opened()) {
                    reason = std::string(d_.extent.path()) + ": not a north-up mosaic of 8-bit red, green and blue";
                } else if (EcwUnsupported(path)) {
                    d_.status = 6;
                    reason = EcwReason(d_.extent.path());
                }
            }
        }
        Trace("TfECWERDASDriver::prepareRaster: raster ", t->left(), t->right(), t->bottom(), t->top(), " : ",
              t->height(), "x", t->width());
        return d_.status;
    }

    // Builds the parts list for the raster prepared before; a part carries its path, its clipped
    // edges and its size in output pixels.
    int updateRasterParts() override {
        TfColorRaster* t = colorRaster();
        if (!loader() || !t) return 4;
        if (!GdalReady()) return d_.status = 6;
        d_.status = 2;
        clearRasterParts();
        RasterPartImpl part;
        const int type = colorType();
        if (type == 0) {
            const std::string dir = source(0);
            if (!fs::is_directory(dir)) return d_.status;
            d_.status = 0;
            std::string unsupported;  // the first ECW file refused for want of a driver
            for (const auto& sub : SortedEntries(dir, true)) {
                for (const auto& file : SortedEntries(sub, false)) {
                    if (!plat::WildcardMatch("*.ecw", fs::path(file).filename().string(), true)) continue;
                    MosaicFile f(file);
                    // A file that is not accepted is passed over and does not spoil the folder. It
                    // matters only when no part is found at all.
                    if (!f.ok()) {
                        if (unsupported.empty() && !f.opened() && EcwUnsupported(file)) unsupported = file;
                        continue;
                    }
                    // The extent serves as scratch space here, overwritten by each file.
                    ExtentFromFileInfo(f.info(), d_.extent);
                    // Fills part with the raster's edges clipped to this file; 1 means that the
                    // file lies outside.
                    const int r = IntersectRectangle(t, &d_.extent, &part);
                    if (r != 0 && r != 3) continue;
                    // Cells of 0.5 and 0.25 degrees give 2 and 4 pixels per degree, and 4 is kept
                    // for the whole raster.
                    d_.xres = std::max(d_.xres, 1 / f.info().cellWidth);
                    d_.yres = std::max(d_.yres, -1 / f.info().cellHeight);
                    part.setPath(file.c_str());
                    Trace("TfECWERDASDriver::updateRasterParts: path", file);
                    addRasterPart(&part);
                }
            }
            if (partsCount() == 0) {
                // Without a refused ECW file there is simply no data here; otherwise the missing
                // driver is the likelier cause and is reported.
                if (unsupported.empty()) return d_.status = 2;
                reason = EcwReason(unsupported);
                return d_.status = 6;
            }
            // Each part is sized at the finest resolution found.
            for (unsigned i = 0; i < partsCount(); ++i) {
                TfRasterPart* p = rasterPart(i);
                // Waits for the end of the search because any file may raise the resolution. A
                // negative dimension becomes 0, and loadRasterPart fails such a part.
                p->setWidth(static_cast<int>(std::max<int64_t>(DimensionOf(WidthInDegrees(*p), d_.xres), 0)));
                p->setHeight(static_cast<int>(std::max<int64_t>(DimensionOf(HeightInDegrees(*p), d_.yres), 0)));
                Trace("Crossing ", p->height(), "x", p->width());
            }
            const int64_t w = DimensionOf(WidthInDegrees(*t), d_.xres), h = DimensionOf(HeightInDegrees(*t), d_.yres);
            if (w < 0 || h < 0 || PixelCount(w, h) < 0) {
                // Leaves no parts behind for a raster that could not be sized.
                clearRasterParts();
                return d_.status = 1;
            }
            t->setWidth(static_cast<int>(w));
            t->setHeight(static_cast<int>(h));
        } else if (type == 1 || type == 2) {
            // The raster, split at 180 degrees when it crosses, each piece clipped to the file.
            RasterPartImpl piece;
            CopyEdges(*t, piece);
            std::vector<std::pair<double, double>> spans;
            // A left edge greater than the right one marks the crossing: 170 to -170 becomes 170
            // to 180 and -180 to -170.
            if (t->left() > t->right()) spans = {{t->left(), 180.0}, {-180.0, t->right()}};
            else spans = {{t->left(), t->right()}};
            for (auto [l, r] : spans) {
                piece.setLeft(l);
                piece.setRight(r);
                const int k = IntersectRectangle(&piece, &d_.extent, &part);
                // A piece beside the file is dropped; one remaining piece is enough for the load
                // to go on.
                if (k != 0 && k != 3) continue;
                if (k == 0) CopyEdges(piece, part);
                part.setPath(d_.extent.path());
                part.setWidth(static_cast<int>(std::max<int64_t>(DimensionOf(WidthInDegrees(part), d_.xres), 0)));
                part.setHeight(static_cast<int>(std::max<int64_t>(DimensionOf(HeightInDegrees(part), d_.yres), 0)));
                addRasterPart(&part);
            }
            if (partsCount() == 0) return d_.status = 2;
            d_.status = 0;
            Trace("TfECWERDASDriver::updateRasterParts: all good!");
        }
        return d_.status;
    }

    // Reads one part in strips, scaled by GDAL to the part's size, and copies it into the colour
    // planes. Any result but 0 makes the loader try again or count the part as failed.
    int loadRasterPart(unsigned index) override {
        TfColorRaster* t = colorRaster();
        if (!t) return 4;
        d_.status = 2;
        TfRasterPart* p = rasterPart(index);
        // An index past the list gives a null part, and a raster without colour planes has nowhere
        // to copy to.
        if (!p || !t->red()) return d_.status;
        MosaicFile f(p->path());
        if (!f.ok()) return d_.status;
        const FileInfo& fi = f.info();
        ExtentFromFileInfo(fi, d_.extent);
        const double xr = d_.xres, yr = d_.yres;
        // Source window in file pixels (the part lies inside the file but for rounding).
        const double sx0 = std::clamp((p->left() - fi.originX) / fi.cellWidth, 0.0, double(fi.sizeX));
        const double sx1 = std::clamp((p->right() - fi.originX) / fi.cellWidth, 0.0, double(fi.sizeX));
        // Both the difference and cellHeight are negative below the top edge, so the row is
        // positive: origin 90, top 80 and cells of -0.5 give row 20.
        const double sy0 = std::clamp((p->top() - fi.originY) / fi.cellHeight, 0.0, double(fi.sizeY));
        const double sy1 = std::clamp((p->bottom() - fi.originY) / fi.cellHeight, 0.0, double(fi.sizeY));
        const int64_t colsOut = p->width(), rowsOut = p->height();
        if (sx1 <= sx0 || sy1 <= sy0 || colsOut <= 0 || rowsOut <= 0) return d_.status;
        // The piece east of 180 degrees continues the raster's columns.
        double pl = p->left();
        // For a raster from 170 to -170, the piece starting at -180 is moved to 180. That is 10
        // degrees from the left edge, column 40 at 4 pixels per degree.
        if (t->left() > t->right() && pl < t->left()) pl += 360;
        // The small addition keeps a product such as 39.9999999 from being rounded down a whole
        // column.
        const int64_t dx = static_cast<int64_t>(std::floor((pl - t->left()) * xr + 1e-6));
        const int64_t dy = static_cast<int64_t>(std::floor((t->top() - p->top()) * yr + 1e-6));
        const int64_t tW = t->width(), tH = t->height();
        // A part starting left of or above the raster has a negative offset; at dx = -3 its first
        // 3 columns are skipped.
        const int64_t c0 = std::max<int64_t>(-dx, 0), r0 = std::max<int64_t>(-dy, 0);
        // Copies no further than the raster or the part reaches: width 100, offset 90 and a part
        // of 20 columns leave 10.
        const int64_t cols = std::min(tW - std::max<int64_t>(dx, 0), colsOut - c0);
        const int64_t rows = std::min(tH - std::max<int64_t>(dy, 0), rowsOut - r0);
        Trace("Scale = ", xr * fi.cellWidth);
        Trace("sourceOffsetXp = ", sx0, "sourceOffsetYp = ", sy0, "crossingXp = ", sx1 - sx0,
              "crossingYp = ", sy1 - sy0);
        d_.status = 0;
        // A part that falls off the raster after rounding has nothing to copy and counts as read.
        if (cols <= 0 || rows <= 0) return d_.status;
        constexpr int64_t kStrip = 64;
        // Holds one strip of three bands, so memory depends on the part's width and not its
        // height: 1000 columns take 1000 * 64 * 3 = 192000 bytes.
        std::vector<uint8_t> buf(static_cast<size_t>(colsOut * kStrip * 3));
        int reported = 0;
        int bands[3] = {1, 2, 3};
        for (int64_t y = 0; y < rowsOut && d_.status == 0; y += kStrip) {
            const int64_t n = std::min(kStrip, rowsOut - y);
            GDALRasterIOExtraArg extra;
            INIT_RASTERIO_EXTRA_ARG(extra);
            // Nearest neighbour takes pixels as they are; blending would mix no-data zeros into
            // the colours at the border.
            extra.eResampleAlg = GRIORA_NearestNeighbour;
            // Makes GDAL use the fractional window below, so that strips join without shifting by
            // part of a source pixel.
            extra.bFloatingPointWindowValidity = TRUE;
            extra.dfXOff = sx0;
            extra.dfXSize = sx1 - sx0;
            // Each strip gets its share of the source rows. For 256 source rows and 128 output
            // rows, the second strip starts 128 rows below sy0 and covers 128.
            extra.dfYOff = sy0 + (sy1 - sy0) * double(y) / double(rowsOut);
            extra.dfYSize = (sy1 - sy0) * double(n) / double(rowsOut);
            // The whole-pixel window must enclose the fractional one, so its start is rounded down
            // and its end up. It is cut at the file's edge but keeps at least one pixel.
            const int xoff = static_cast<int>(std::floor(extra.dfXOff));
            const int yoff = static_cast<int>(std::floor(extra.dfYOff));
            const int xsize = std::max(1, std::min(static_cast<int>(std::ceil(extra.dfXOff + extra.dfXSize)) - xoff,
                                                   static_cast<int>(fi.sizeX) - xoff));
            const int ysize = std::max(1, std::min(static_cast<int>(std::ceil(extra.dfYOff + extra.dfYSize)) - yoff,
                                                   static_cast<int>(fi.sizeY) - yoff));
            // The bands lie one after the other in the buffer, each colsOut * n bytes long. The
            // spacing uses n, not kStrip, since the last strip may be shorter.
            if (f.gdal().GDALDatasetRasterIOEx(f.handle(), GF_Read, xoff, yoff, xsize, ysize, buf.data(),
                                      static_cast<int>(colsOut), static_cast<int>(n), GDT_Byte, 3, bands, 1,
                                      colsOut, colsOut * n, &extra) != CE_None) {
                // Strips copied so far stay in the raster; another attempt starts again at the
                // first strip.
                d_.status = 3;
                break;
            }
            for (int64_t k = 0; k < n; ++k) {
                const int64_t row = y + k;
                // Rows above or below the raster are read with their strip but not copied.
                if (row < r0 || row - r0 >= rows) continue;
                const uint8_t* rb = buf.data() + k * colsOut;
                const uint8_t* gb = rb + colsOut * n;
                const uint8_t* bb = gb + colsOut * n;
                // Index of the row's first target pixel. With dy = 10, r0 = 0, dx = 5 and a raster
                // 100 wide, row 2 starts at 12 * 100 + 5 = 1205.
                const int64_t dst = (std::max<int64_t>(dy, 0) + row - r0) * tW + std::max<int64_t>(dx, 0);
                for (int64_t c = 0; c < cols; ++c) {
                    const int64_t s = c0 + c;
                    // Leaves the raster's pixel as it was, so the empty border of one file does
                    // not blot out a neighbour read before. Where both have colour, the part read
                    // later wins.
                    if (rb[s] == 0 && gb[s] == 0 && bb[s] == 0) continue;  // no-data
                    t->red()[dst + c] = rb[s];
                    t->green()[dst + c] = gb[s];
                    t->blue()[dst + c] = bb[s];
                }
            }
            if (client()) {
                const int pct = static_cast<int>((y + n) * 100 / rowsOut);
                // Reports only rising values and leaves 100 to the loader, which sends it after
                // the last attempt. With 256 rows, the first strip gives 64 * 100 / 256 = 25.
                if (pct > reported && pct < 100) {
                    reported = pct;
                    client()->progress(static_cast<uint8_t>(pct));
                }
            }
        }
        return d_.status;
    }

private:
    // GDAL can be used; otherwise the reason is set.
    bool GdalReady() {
        std::string why;
        if (lazygdal::Table(&why)) return true;
        // Kept as the driver's reason, which the loader shows in place of its general text for
        // status 6.
        reason = why;
        return false;
    }

    // The type is an index into three names, so callers must have checked that it is 0, 1 or 2.
    // The loader must be set.
    std::string source(int type) const {
        static const char* const names[3] = {"/Landsat 7 TM 15m", "/Landsat 4_5 TM 30m/Landsat742.ecw",
                                             "/Landsat_world_250m/BMNG_t_200408.jp2"};
        return std::string(loader()->rootPath()) + names[type];
    }

    bool overlaps(const TfRectangle& rect) {
        // A request across 180 degrees is tested as two pieces, and one hit is enough: 170 to -170
        // is tried as 170 to 180, then as -180 to -170.
        if (rect.left() > rect.right()) {
            RasterPartImpl piece;
            CopyEdges(rect, piece);
            piece.setRight(180);
            if (IntersectRectangle(&piece, &d_.extent, nullptr) == 0) return true;
            piece.setLeft(-180);
            piece.setRight(rect.right());
            return IntersectRectangle(&piece, &d_.extent, nullptr) == 0;
        }
        return IntersectRectangle(&rect, &d_.extent, nullptr) == 0;
    }

    // Entries of a folder (sub-folders or regular files) in name order, case ignored.
    static std::vector<std::string> SortedEntries(const std::string& dir, bool folders) {
        std::vector<std::string> out;
        std::error_code ec;
        // With the error code, a folder that cannot be opened gives an empty list instead of an
        // exception.
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            std::error_code e2;
            if (folders ? e.is_directory(e2) : e.is_regular_file(e2)) out.push_back(e.path().string());
        }
        auto lower = [](std::string s) {
            for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        // The order of a folder listing is not defined. Sorting fixes the order of the parts, and
        // with it which file wins where two overlap.
        std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
            return lower(a) < lower(b);
        });
        return out;
    }

    TfERDASDriverData d_;
};

}  // namespace

// Null when memory runs out. The caller releases its own reference once the loader's table holds
// the driver.
TfColorRasterDriver* CreateMosaicDriver() { return new (std::nothrow) MosaicDriver(); }

}  // namespace tilefetch
