// The WMS tile driver: a fixed tile grid per layer, tiles kept as files in a cache folder below
// the loader's root, downloaded when no cached copy is young enough. Settings of the key
// "SOFTWARE\Quorvane Darur\Tilefetch": "WMS Server" (e.g. "https://host:port" or with a path
// before "/wms.cgi", no default: nothing is downloaded without it), "WMS Timeout" (milliseconds
// per tile, redirects included; 0 or unset: 30000), "WMS CA File" (PEM certificates trusted in
// place of the system's) and "WMS Proxy" (e.g. "http://proxy:3128"; unset: the environment's).
// A tile enters the cache only once it decoded to the layer's size and kind.
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <system_error>

#include "plat/file_checks.h"
#include "plat/settings.h"
#include "plat/status.h"
#include "tf_driver.h"
#include "tf_http.h"
#include "tf_tile.h"

namespace tilefetch {
namespace {

namespace fs = std::filesystem;

// One key serves two readers: configure takes the server from it when a layer is chosen, and
// loadTile takes timeout, CA file and proxy from it before each download. A new server address is
// therefore not picked up until the next setColorType or setHeightType.
constexpr const char* kSettingsKey = "SOFTWARE\\Quorvane Darur\\Tilefetch";
constexpr uint32_t kDefaultTimeoutMs = 30000;

// One row of the tables below. A color row gives tileSize and a height row gives pixelsPerDegree;
// configure computes the other from the tile's side in pixels, 512 or 300, so that side must agree
// with width and height in the query.
struct Layer {
    const char* folder;
    // Has to end in "bbox=", because updateRasterParts appends the tile's west,south,east,north
    // straight to it.
    const char* query;
    double tileSize;       // 0: derived from the resolution
    double pixelsPerDegree;  // 0: derived from the tile size
    // Limits in degrees for prepareRaster. A rectangle that reaches past one of them gets status
    // 1; it is not clipped.
    double west, east, south, north;
    bool feet;
};

// Indexed by color type minus 3, so type 3 is the first row and type 4 the second; the order of
// the rows is part of the interface.
const Layer kColorLayers[] = {
    {"/Landsat15",
     "request=GetMap&layers=global_mosaic&srs=EPSG:4326&format=image/jpeg&styles=visual&width=512&height=512&bbox=",
     0.0625, 0, -180, 180, -90, 90, false},
    {"/Landsat30",
     "request=GetMap&layers=global_mosaic_base&srs=EPSG:4326&format=image/jpeg&styles=visual&width=512&height=512&bbox=",
     0.125, 0, -180, 180, -90, 90, false},
};
// Indexed by the height type itself, 0 to 2. The range test in setHeightType has to follow the
// number of rows.
const Layer kHeightLayers[] = {
    {"/SRTM1",
     "request=GetMap&layers=us_ned&srs=EPSG:4326&width=300&height=300&format=image/png&styles=feet_short_int&bbox=",
     0, 3600, -125, -64, 24, 50, true},
    {"/SRTM3",
     "request=GetMap&layers=worldwind_dem&srs=EPSG:4326&width=300&height=300&format=image/png&styles=short_int&bbox=",
     0, 1200, -180, 180, -90, 90, false},
    {"/ASTER",
     "request=GetMap&layers=gdem&srs=EPSG:4326&width=300&height=300&format=image/png&styles=short_int&bbox=",
     0, 2400, -180, 180, -90, 90, false},
};

// "%g": six significant digits, '.' whatever the locale.
std::string G(double v) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range up to r.ptr.
    // Sign, six digits, point and exponent fit well within 32 characters.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

std::string ReadSmallFile(const std::string& path, bool& ok) {
    std::string s;
    // An empty file counts as a failed read, so loadTile goes on to download instead of handing
    // zero bytes to the decoder.
    ok = plat::ReadInputFile(path, kMaxTileBytes, s) == plat::kOk && !s.empty();
    if (!ok) s.clear();
    return s;
}

struct TfWMSNasaDriverData {
    // The raster given to the last raster setter, color or height. While it is null,
    // updateRasterParts answers 4.
    TfRaster* target = nullptr;
    double requestWidth = 0, requestHeight = 0;
    double tileSize = 0, pixelsPerDegree = 0;
    double west = -180, east = 180, south = -90, north = 90;
    std::string requestTemplate, cacheFolder, extension;
    int status = 0;
    bool feet = false;
    bool configured = false;  // a layer of the table is set up under a loader
};

class TfWMSNasaDriverBase {};

// The methods build on one another through d_: a type setter configures the layer, a raster setter
// stores the target, prepareRaster gives the target its edges and size, updateRasterParts lists
// the grid tiles covering it, and loadRasterPart gets, checks and copies one of them. Color and
// height share the same d_, so the last type set decides the layer for both. Statuses: 0 done, 1
// request refused, 2 no data, 4 no loader, layer or target.
class WmsDriver final
    : public TfColorRasterDriverT<TfHeightRasterDriverT<TfRasterDriverT<TfMemoryT<TfWMSNasaDriverMultiBase>>>>,
      public TfWMSNasaDriverBase,
      public TfDriverReason {
public:
    WmsDriver() { Trace("+ TfWMSNasaDriver: constructor"); }
    ~WmsDriver() override { Trace("- TfWMSNasaDriver: destructor"); }

    void setColorType(int type) override {
        // configure reads the loader's root path, so a type set while no loader is attached leaves
        // the driver unconfigured. A type outside 3 and 4 passes a null layer with the same
        // result.
        configure(type >= 3 && type <= 4 ? &kColorLayers[type - 3] : nullptr, false);
        TfColorRasterDriverT::setColorType(type);
    }
    void setHeightType(int type) override {
        configure(type >= 0 && type <= 2 ? &kHeightLayers[type] : nullptr, true);
        TfHeightRasterDriverT::setHeightType(type);
    }
    void setColorRaster(TfColorRaster* r) override {
        TfColorRasterDriverT::setColorRaster(r);
        d_.target = r;
    }
    void setHeightRaster(TfHeightRaster* r) override {
        TfHeightRasterDriverT::setHeightRaster(r);
        d_.target = r;
    }

    int prepareRaster(const TfRectangle* rect) override {
        if (!loader()) return d_.status = 4;
        if (!rect) return d_.status = 1;
        const double w = WidthInDegrees(*rect), h = HeightInDegrees(*rect);
        d_.requestWidth = w;
        d_.requestHeight = h;
        Trace("TfWMSNasaDriver debug: w", w, "h", h);
        // Written as !(w > 0) rather than w <= 0, so that a NaN size is refused as well.
        if (!(w > 0) || !(h > 0)) return d_.status = 1;
        if (rect->left() < d_.west || rect->right() > d_.east || rect->top() > d_.north ||
            rect->bottom() < d_.south) {
            Trace("TfWMSNasaDriver debug: limits!");
            return d_.status = 1;
        }
        if (!d_.target || !d_.configured) return d_.status = 4;
        const int64_t pw = DimensionOf(w, d_.pixelsPerDegree), ph = DimensionOf(h, d_.pixelsPerDegree);
        // A negative result of either helper means too large. This has to be settled before the
        // 64-bit sizes are cast to int below; the target is not touched until then.
        if (pw < 0 || ph < 0 || PixelCount(pw, ph) < 0) {
            Trace("TfWMSNasaDriver debug: raster too large");
            return d_.status = 1;
        }
        CopyEdges(*rect, *d_.target);
        d_.target->setWidth(static_cast<int>(pw));
        d_.target->setHeight(static_cast<int>(ph));
        Trace("TfWMSNasaDriver debug: raster", pw, "x", ph, "pixels");
        return d_.status = 0;
    }

    int updateRasterParts() override {
        // Cleared before the checks, so a repeated call does not pile up parts and an early 4
        // leaves none of the previous request.
        clearRasterParts();
        if (!loader() || !d_.target || !d_.configured) return d_.status = 4;
        const TfRaster& r = *d_.target;
        const double t = d_.tileSize;
        // Number of tile columns from longitude 0 to 180, for example 180 / 0.0625 = 2880.
        const int64_t half = static_cast<int64_t>(std::floor(180 / t));
        const int64_t c0 = static_cast<int64_t>(std::floor(r.left() / t));
        int64_t cEnd = static_cast<int64_t>(std::ceil(r.right() / t));
        // A left edge east of the right one means the request crosses 180 degrees. With 0.0625
        // degree tiles, 170 to -170 gives columns 2720 to -2720; adding 2 * 2880 makes the end
        // 3040, so the loop runs on eastward.
        if (r.left() > r.right()) {
            Trace("TfWMSNasaDriver debug: +-180 longitude!");
            cEnd += 2 * half;
        }
        // Row j spans (j - 1) * t to j * t, so a row is named by its top edge and a column by its
        // left one. With t = 0.0625, top 45.1 gives row 722 (45.0625 to 45.125) and bottom 45.0
        // gives 720, which the loop excludes.
        const int64_t rTop = static_cast<int64_t>(std::ceil(r.top() / t));
        const int64_t rBot = static_cast<int64_t>(std::floor(r.bottom() / t));
        Trace("TfWMSNasaDriver debug: bounding box tiles index (", c0, ",", cEnd, ";", rTop, ",", rBot, ")");
        RasterPartImpl part;
        // Rounded, because 300 / pixelsPerDegree * pixelsPerDegree need not come back as exactly
        // 300. loadRasterPart compares the decoded size with this value.
        const int side = static_cast<int>(std::lround(t * d_.pixelsPerDegree));
        part.setWidth(side);
        part.setHeight(side);
        for (int64_t j = rTop; j > rBot; --j) {
            for (int64_t i = c0; i < cEnd; ++i) {
                // Beyond 180 degrees the server and the cache name need the wrapped column: 2880
                // becomes -2880, which is longitude -180. The part's own edges keep the unwrapped
                // i, so they go on rising from the raster's left edge.
                const int64_t k = i < half ? i : i - 2 * half;
                part.setTop(double(j) * t);
                part.setBottom(double(j - 1) * t);
                part.setLeft(double(i) * t);
                part.setRight(double(i + 1) * t);
                const std::string url = d_.requestTemplate.empty()
                                            ? std::string()
                                            : d_.requestTemplate + G(double(k) * t) + "," + G(double(j - 1) * t) +
                                                  "," + G(double(k + 1) * t) + "," + G(double(j) * t);
                part.setUrl(url.c_str());
                const std::string path = d_.cacheFolder + "/r" + std::to_string(j) + "c" + std::to_string(k) +
                                         d_.extension;
                part.setPath(path.c_str());
                addRasterPart(&part);
            }
        }
        return d_.status = partsCount() == 0 ? 2 : 0;
    }

    int loadRasterPart(unsigned index) override {
        // Set first, so that the plain returns of d_.status below all mean 2, data not found.
        d_.status = 2;
        if (!loader()) return d_.status = 4;
        TfRasterPart* part = rasterPart(index);
        if (!part) return d_.status;
        std::string bytes;
        bool downloaded = false;
        if (!loadTile(*part, bytes, downloaded)) return d_.status;
        const std::string name = "WMS tile " + fs::path(part->path()).filename().string() + ": ";
        DecodedTile tile;
        if (!DecodeTile(bytes, d_.extension == ".png" ? TileFormat::Png : TileFormat::Jpeg, tile)) {
            reason = name + "not a tile image of the layer";
            return d_.status;
        }
        if (tile.width != part->width() || tile.height != part->height()) {
            Trace("GetMap debug: readTile: size error");
            reason = name + "not a tile image of the layer";
            return d_.status;
        }
        TileTarget target;
        target.raster = d_.target;
        target.color = colorRaster();
        target.height = heightRaster();
        target.pixelsPerDegree = d_.pixelsPerDegree;
        target.feet = d_.feet;
        // Two bytes per pixel mark a height tile, anything else a color one; the raster of that
        // kind must be present before CopyTile writes to it.
        if (tile.bytesPerPixel == 2 ? !target.height : !target.color) {
            Trace("GetMap debug: readTile: bits error: bpp =", tile.bytesPerPixel);
            reason = name + "not a tile image of the layer";
            return d_.status;
        }
        // Stored after the checks on format, size and kind, so a reply that fails them does not
        // become a cache file. A tile that came from the cache is not written again.
        if (downloaded && !store(part->path(), bytes)) {
            reason = name + "cannot write the cache file";
            return d_.status;
        }
        if (!CopyTile(tile, *part, target)) return d_.status;
        return d_.status = 0;
    }

private:
    void configure(const Layer* layer, bool height) {
        // Dropped first and set again at the very end, so each early return leaves a driver that
        // answers 4 instead of one with half of the old layer.
        d_.configured = false;
        d_.west = -180;
        d_.east = 180;
        d_.south = -90;
        d_.north = 90;
        if (height) d_.feet = false;
        d_.extension = height ? ".png" : ".jpeg";
        d_.requestTemplate.clear();
        if (!loader()) return;  // detached: nothing of a missing loader is read
        const std::string root = loader()->rootPath();
        d_.cacheFolder = (root.empty() ? std::string(".") : root) + "/Cache";
        if (!layer) return;
        d_.cacheFolder += layer->folder;
        std::string server;
        plat::SettingsStore::User().GetString(kSettingsKey, "WMS Server", server);
        while (!server.empty() && server.back() == '/') server.pop_back();
        if (!server.empty()) d_.requestTemplate = server + "/wms.cgi?" + layer->query;
        d_.tileSize = layer->tileSize;
        d_.pixelsPerDegree = layer->pixelsPerDegree;
        d_.west = layer->west;
        d_.east = layer->east;
        d_.south = layer->south;
        d_.north = layer->north;
        d_.feet = layer->feet;
        // Examples: 300 / 1200 makes SRTM3 tiles 0.25 degrees wide, and 512 / 0.0625 gives
        // Landsat15 8192 pixels per degree.
        if (height) d_.tileSize = 300 / d_.pixelsPerDegree;
        else d_.pixelsPerDegree = 512 / d_.tileSize;
        std::error_code ec;
        // The error code is not looked at; if the folder is missing, store fails later and
        // loadRasterPart gives the reason.
        fs::create_directories(d_.cacheFolder, ec);
        d_.configured = true;
    }

    bool loadTile(const TfRasterPart& part, std::string& bytes, bool& downloaded) {
        downloaded = false;
        std::error_code ec;
        const std::string path = part.path();
        const auto mtime = fs::last_write_time(path, ec);
        if (!ec) {
            const auto age = std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() - mtime);
            // Strictly younger: with a cacheAge of 0 a file written this very second is already
            // too old and is downloaded again.
            if (age.count() < loader()->cacheAge()) {
                bool ok = false;
                bytes = ReadSmallFile(path, ok);
                if (ok) return true;
            }
        }
        // Tested after the cache, so a young cached tile loads without a server being set.
        if (!*part.url()) {
            reason = "no WMS server is set";
            Trace("GetMap warning: loadTile: error", reason);
            return false;
        }
        const auto settings = plat::SettingsStore::User();
        FetchOptions o;
        o.maxBytes = kMaxTileBytes;
        uint32_t timeout = 0;
        o.timeoutMs = settings.GetDword(kSettingsKey, "WMS Timeout", timeout) == plat::kOk && timeout != 0
                          ? timeout
                          : kDefaultTimeoutMs;
        settings.GetString(kSettingsKey, "WMS CA File", o.caFile);
        settings.GetString(kSettingsKey, "WMS Proxy", o.proxy);
        FetchResult reply = HttpFetch(part.url(), o);
        // Both tests are needed: a completed exchange such as a 404 has FetchError::None and shows
        // its failure in the status alone.
        if (reply.error != FetchError::None || reply.status != 200) {
            reason = "WMS tile " + fs::path(path).filename().string() + ": " + FetchText(reply);
            Trace("GetMap warning: loadTile: error", FetchText(reply));
            return false;
        }
        bytes = std::move(reply.body);
        downloaded = true;
        return true;
    }

    // Replaces the cache file through a temporary file of its folder.
    static bool store(const std::string& path, const std::string& bytes) {
        // In the same folder as the final file, so the rename stays within one file system and
        // replaces the old tile in one step.
        const std::string tmp = path + ".part";
        {
            std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
            if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Flushed here so that a write error, such as a full disk, shows before the rename;
            // the block's end then closes the file.
            if (!f || !(f.flush())) {
                Trace("GetMap warning: loadTile: can not open file:", path);
                std::error_code ec;
                fs::remove(tmp, ec);
                return false;
            }
        }
        std::error_code ec;
        fs::rename(tmp, path, ec);
        if (ec) {
            Trace("GetMap warning: loadTile: can not open file:", path);
            fs::remove(tmp, ec);
            return false;
        }
        return true;
    }

    TfWMSNasaDriverData d_;
};

}  // namespace

// Returns null when there is no memory for the object, so the result needs a check.
TfWMSNasaDriverMultiBase* CreateWmsDriver() { return new (std::nothrow) WmsDriver(); }

}  // namespace tilefetch
