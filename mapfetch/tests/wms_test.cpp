// The WMS driver against a local server of the test: tile grid, requests, cache, decoding.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "plat/http.h"
#include "plat/settings.h"
#include "tiles.h"
#include "tilefetch/tilefetch.h"
#include "tls_server.h"
#include "trace_capture.h"

namespace fs = std::filesystem;

namespace {

// Values written under this key outlast the test that wrote them. Each WmsServer therefore sets
// address and timeout anew, and the test without a server deletes the key first.
constexpr const char* kKey = "SOFTWARE\\Quorvane Darur\\Tilefetch";

enum class Mode { Tiles, Error500, XmlBody, WrongSize, OneByte, Grey, HangUp, Stall };

// The WMS server of a test: answers "/wms.cgi" queries with tiles of the test's making.
class WmsServer {
public:
    // Answer reads mode, colour and height without taking m_, so change them between loads and not
    // during one.
    Mode mode = Mode::Tiles;
    std::function<std::string(const std::string&)> colour = [](const std::string&) { return ColourTile(200, 100, 50); };
    std::function<std::string(const std::string&)> height = [](const std::string&) {
        return HeightTile([](int, int) { return 1000; });
    };

    WmsServer() {
        // Listening comes first, so the address in the settings is one that already answers.
        EXPECT_EQ(server_.Listen([this](const std::string& target) { return Answer(target); }), plat::kOk);
        plat::SettingsStore::User().SetString(kKey, "WMS Server", server_.BaseUrl());
        plat::SettingsStore::User().SetDword(kKey, "WMS Timeout", 2000);
    }
    // Members die in reverse order, queries_ and m_ before server_. Stopping here keeps a late
    // request from running Answer on members that are already gone.
    ~WmsServer() { server_.Stop(); }
    // Returns a copy made under the lock, so a test can walk it while requests still arrive.
    std::vector<std::string> Queries() {
        std::lock_guard<std::mutex> g(m_);
        return queries_;
    }
    // Cuts the fixed path by its length; at() throws when fewer than i + 1 requests have come in.
    std::string Query(size_t i) { return Queries().at(i).substr(std::string("/wms.cgi?").size()); }

private:
    plat::HttpServer::Reply Answer(const std::string& target) {
        {
            // The target is logged before the path check, so a request answered with 404 counts
            // too. The lock ends with this block and is not held while a tile is encoded.
            std::lock_guard<std::mutex> g(m_);
            queries_.push_back(target);
        }
        plat::HttpServer::Reply r;
        if (target.rfind("/wms.cgi?", 0) != 0) {
            r.status = 404;
            return r;
        }
        // The image format in the query decides between a height tile and a colour tile.
        const bool png = target.find("image/png") != std::string::npos;
        switch (mode) {
            case Mode::Tiles: r.body = png ? height(target) : colour(target); break;
            case Mode::Error500: r.status = 500; r.body = "oops"; break;
            case Mode::XmlBody:
                r.contentType = "application/vnd.ogc.se_xml";
                r.body = "<?xml version='1.0'?><ServiceExceptionReport><ServiceException>bad</ServiceException></ServiceExceptionReport>";
                break;
            // Valid images of the wrong side: 200 instead of 300 for heights, 256 instead of 512
            // for colour.
            case Mode::WrongSize: r.body = png ? HeightTile([](int, int) { return 1; }, 200) : ColourTile(1, 2, 3, 256); break;
            case Mode::OneByte: r.body = "x"; break;
            case Mode::Grey:
                // The side of 512 is right, so the single band is what must get this tile refused.
                r.body = MakeImage("JPEG", GDT_Byte, 1, 512, 512, [](int, int, int) { return 90; });
                break;
            case Mode::HangUp: r.hangUp = true; break;
            case Mode::Stall: r.stallMs = 60000; break;
        }
        return r;
    }
    plat::HttpServer server_;
    std::mutex m_;
    std::vector<std::string> queries_;
};

// One load's loader, rectangle and root folder. The random folder name gives each Request an empty
// cache, so a tile from another test cannot answer in place of the server.
struct Request {
    TfRasterLoader* loader = tfCreateRasterLoader();
    TfRectangle* rect = tfCreateRectangle(nullptr);
    fs::path root = fs::temp_directory_path() / ("tf-wms-" + std::to_string(std::random_device{}()));
    Request(double west, double east, double north, double south) {
        rect->setLeft(west);
        rect->setRight(east);
        rect->setTop(north);
        rect->setBottom(south);
        loader->setRootPath(root.c_str());
    }
    ~Request() {
        rect->releaseRef();
        loader->releaseRef();
        fs::remove_all(root);
    }
    // The tests below expect 0 for a complete raster, 1 for a rectangle refused before any
    // request, 2 when no raster could be read and 3 for a partial one. The cast relies on the
    // factory returning an object that implements TfRasterLoaderDev.
    int status() const { return static_cast<TfRasterLoaderDev*>(loader)->lastError(); }
    std::string text() const { return static_cast<TfRasterLoaderDev*>(loader)->lastErrorText(); }
};

}  // namespace

TEST(TilefetchWms, ColourGridRequestsAndCacheNames) {
    WmsServer server;
    TraceCapture trace;
    Request q(10.0, 10.1, 45.1, 45.0);
    TfColorRaster* r = q.loader->loadColorRaster(q.rect, 3, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(q.status(), 0);
    // A type 3 tile spans 0.0625 degrees with 512 pixels, which is 8192 pixels per degree; 0.1
    // degrees is 819.2, cut to 819.
    EXPECT_EQ(r->width(), 819);
    EXPECT_EQ(r->height(), 819);
    // The indexes are edges divided by 0.0625: west 160, east 161.6 raised to 162, north 721.6
    // raised to 722, south 720. That makes two columns by two rows.
    EXPECT_EQ(trace.Count("TfWMSNasaDriver debug: bounding box tiles index ( 160 , 162 ; 722 , 720 )"), 1);
    const auto queries = server.Queries();
    ASSERT_EQ(queries.size(), 4u);
    // Tiles are asked for row by row from the north, west to east in each row. The bbox is west,
    // south, east, north.
    EXPECT_EQ(queries[0],
              "/wms.cgi?request=GetMap&layers=global_mosaic&srs=EPSG:4326&format=image/jpeg&styles=visual&width=512&"
              "height=512&bbox=10,45.0625,10.0625,45.125");
    EXPECT_EQ(server.Query(1).substr(server.Query(1).find("bbox=")), "bbox=10.0625,45.0625,10.125,45.125");
    EXPECT_EQ(server.Query(2).substr(server.Query(2).find("bbox=")), "bbox=10,45,10.0625,45.0625");
    const fs::path cache = q.root / "Cache" / "Landsat15";
    // A file is named by its north edge and west edge in tile units: 722 x 0.0625 = 45.125 and 160
    // x 0.0625 = 10.
    for (const char* f : {"r722c160.jpeg", "r722c161.jpeg", "r721c160.jpeg", "r721c161.jpeg"})
        EXPECT_TRUE(fs::is_regular_file(cache / f)) << f;
    EXPECT_TRUE(fs::is_empty(cache) == false);
    // Any other extension would be a temporary file left behind by the cache writer.
    for (const auto& e : fs::directory_iterator(cache)) EXPECT_EQ(e.path().extension(), ".jpeg") << e.path();
    // Every pixel is covered by a tile.
    for (int i : {0, 818, 819 * 409 + 409, 819 * 819 - 1}) {
        // The indexes are the first pixel, the end of the first row, the centre and the last
        // pixel, which between them touch all four tiles.
        EXPECT_NEAR(r->red()[i], 200, 3) << i;
        EXPECT_NEAR(r->green()[i], 100, 3) << i;
        EXPECT_NEAR(r->blue()[i], 50, 3) << i;
    }
    r->releaseRef();
}

TEST(TilefetchWms, TilesLandAtTheirOffsets) {
    WmsServer server;
    // Each tile a colour of its bbox; the upper half of each tile brighter than the lower.
    server.colour = [](const std::string& q) {
        // Matching "bbox=" together with the number tests the west edge alone; a western tile also
        // contains 10.0625, but as its east edge.
        const bool east = q.find("bbox=10.0625") != std::string::npos;
        const bool north = q.find(",45.125") != std::string::npos;
        const int r = east ? 200 : 40, g = north ? 220 : 60;
        // Blue changes at row 256, so a tile pasted upside down or from the wrong row would show.
        return MakeImage("JPEG", GDT_Byte, 3, 512, 512, [=](int b, int, int y) {
            return b == 0 ? r : b == 1 ? g : (y < 256 ? 250 : 10);
        });
    };
    Request q(10.0, 10.1, 45.1, 45.0);
    TfColorRaster* r = q.loader->loadColorRaster(q.rect, 3, nullptr);
    ASSERT_TRUE(r);
    // North edge 45.1 lies 0.025 deg = 204 rows inside the northern tiles (north 45.125).
    auto at = [&](int row, int col) { return row * r->width() + col; };
    EXPECT_NEAR(r->red()[at(0, 0)], 40, 4);
    EXPECT_NEAR(r->green()[at(0, 0)], 220, 4);
    EXPECT_NEAR(r->blue()[at(0, 0)], 250, 4) << "tile row 204 is in its upper half";
    EXPECT_NEAR(r->blue()[at(60, 0)], 10, 4) << "tile row 264 is in its lower half";
    // The tile border at 45.0625 lies 0.0375 degrees south of the raster's top, which is 307.2
    // rows, so 306 and 308 are on either side of it.
    EXPECT_NEAR(r->green()[at(306, 0)], 220, 4) << "last row of the northern tiles";
    EXPECT_NEAR(r->green()[at(308, 0)], 60, 4) << "first row of the southern tiles";
    EXPECT_NEAR(r->red()[at(511, 511)], 40, 4);
    // The raster's west edge is also a tile edge, so raster and tile columns agree up to 511.
    EXPECT_NEAR(r->red()[at(511, 512)], 200, 4) << "column 512 starts the eastern tiles";
    r->releaseRef();
}

TEST(TilefetchWms, RequestAcross180IsNamedWithTheReducedColumn) {
    WmsServer server;
    Request q(179.9, -179.9, 45.1, 45.0);
    TfColorRaster* r = q.loader->loadColorRaster(q.rect, 4, nullptr);
    ASSERT_TRUE(r);
    // Type 4 has 4096 pixels per degree, and the width across the date line is 0.2 degrees: 819.2,
    // cut to 819. Taken as plain numbers, east minus west would be negative.
    EXPECT_EQ(r->width(), 819);
    const auto queries = server.Queries();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_NE(queries[0].find("bbox=179.875,45,180,45.125"), std::string::npos) << queries[0];
    EXPECT_NE(queries[1].find("bbox=-180,45,-179.875,45.125"), std::string::npos) << queries[1];
    // Tiles here span 0.125 degrees. The column after 1439 would be 1440, at 180 degrees; it is
    // reduced to -180 / 0.125 = -1440, for the name as for the bbox.
    EXPECT_TRUE(fs::is_regular_file(q.root / "Cache" / "Landsat30" / "r361c-1440.jpeg"));
    EXPECT_TRUE(fs::is_regular_file(q.root / "Cache" / "Landsat30" / "r361c1439.jpeg"));
    EXPECT_NEAR(r->red()[r->width() - 1], 200, 3) << "the piece east of 180 filled the last column";
    r->releaseRef();
}

TEST(TilefetchWms, CacheAgeByFileTime) {
    WmsServer server;
    Request q(10.0, 10.05, 45.1, 45.07);  // one tile
    TfColorRaster* r = q.loader->loadColorRaster(q.rect, 3, nullptr);
    ASSERT_TRUE(r);
    r->releaseRef();
    ASSERT_EQ(server.Queries().size(), 1u);
    const fs::path tile = q.root / "Cache" / "Landsat15" / "r722c160.jpeg";
    // Moves the file 600 seconds into the past, between the two ages tried below: 3600 accepts it
    // and 300 does not.
    fs::last_write_time(tile, fs::file_time_type::clock::now() - std::chrono::minutes(10));
    q.loader->setCacheAge(3600);
    server.mode = Mode::Error500;  // would fail if asked
    r = q.loader->loadColorRaster(q.rect, 3, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(q.status(), 0);
    EXPECT_NEAR(r->red()[0], 200, 3);
    r->releaseRef();
    EXPECT_EQ(server.Queries().size(), 1u) << "a young cached tile is not requested";
    q.loader->setCacheAge(300);  // now stale: requested, the error fails it
    // A stale file is no fallback: when the new request fails, the load fails although the old
    // tile is still on disk. The count below also shows that a tile is requested once when
    // setTries was not called.
    EXPECT_EQ(q.loader->loadColorRaster(q.rect, 3, nullptr), nullptr);
    EXPECT_EQ(q.status(), 2);
    EXPECT_EQ(server.Queries().size(), 2u);
    q.loader->setCacheAge(0);
    server.mode = Mode::Tiles;
    r = q.loader->loadColorRaster(q.rect, 3, nullptr);
    ASSERT_TRUE(r);
    r->releaseRef();
    EXPECT_EQ(server.Queries().size(), 3u) << "age 0 always requests";
}

// A cached tile is written through a staged file of the cache folder: a FIFO at the name an
// earlier cache used for its temporary is never opened (a writer there would wait for a
// reader), and a FIFO at the tile's own name is refused without waiting and left alone.
TEST(TilefetchWms, CacheWritesWaitOnNoFifo) {
    WmsServer server;
    Request q(10.0, 10.05, 45.1, 45.07);  // one tile
    const fs::path cache = q.root / "Cache" / "Landsat15";
    fs::create_directories(cache);
    const fs::path tile = cache / "r722c160.jpeg", part = cache / "r722c160.jpeg.part";
    ASSERT_EQ(mkfifo(part.c_str(), 0600), 0);
    // Lets a writer that blocks on a FIFO go after a while, so that the test fails instead of
    // hanging; true when it had to.
    const auto released = [](const fs::path& fifo, const std::function<void()>& call) {
        // The call runs on its own thread so that this one can time it. The future's destructor
        // waits for that thread, so giving up without freeing the writer would still hang the
        // test.
        auto done = std::async(std::launch::async, call);
        if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return false;
        // Opening the read end with O_NONBLOCK returns at once even without a writer, and its
        // presence lets a blocked open for writing go on.
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        char drain[4096];
        // Draining repeats until the call returns, because a writer would block again once the
        // pipe is full.
        while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            if (reader >= 0) while (read(reader, drain, sizeof drain) > 0) {}
        if (reader >= 0) close(reader);
        return true;
    };
    TfColorRaster* r = nullptr;
    EXPECT_FALSE(released(part, [&] { r = q.loader->loadColorRaster(q.rect, 3, nullptr); }));
    ASSERT_TRUE(r);
    r->releaseRef();
    EXPECT_TRUE(fs::is_regular_file(tile));
    EXPECT_TRUE(fs::is_fifo(part));

    // The first load left a regular file here, and mkfifo fails on a name that exists.
    fs::remove(tile);
    ASSERT_EQ(mkfifo(tile.c_str(), 0600), 0);
    // Age 0 makes the load request the tile and then write it, so it gets as far as the FIFO
    // instead of looking for a cached tile there.
    q.loader->setCacheAge(0);
    EXPECT_FALSE(released(tile, [&] { r = q.loader->loadColorRaster(q.rect, 3, nullptr); }));
    // The server sent a good tile, yet the load fails, because the tile could not be stored.
    EXPECT_EQ(r, nullptr);
    EXPECT_NE(q.text().find("cannot write the cache file"), std::string::npos) << q.text();
    EXPECT_TRUE(fs::is_fifo(tile));
}

TEST(TilefetchWms, HeightsInFeetBecomeMetres) {
    WmsServer server;
    server.height = [](const std::string&) {
        // The columns split at 150, so one row of the raster holds both a positive and a negative
        // height.
        return HeightTile([](int x, int) { return x < 150 ? 1000 : -10; });
    };
    // Type 0 (feet): within its limits; one tile of 300/3600 degrees.
    Request q(-100.0, -99.95, 40.0, 39.95);
    TfHeightRaster* h = q.loader->loadHeightRaster(q.rect, 0, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(q.status(), 0);
    EXPECT_EQ(h->width(), 180);  // 0.05 degrees at 3600 per degree
    // 1000 feet are 304.8 metres and -10 feet are -3.048; both are cut toward zero, as rounding
    // would give 305 and rounding down -4.
    EXPECT_EQ(h->heights()[0], 304);
    EXPECT_EQ(h->heights()[h->width() - 1], -3);
    EXPECT_EQ(server.Queries().size(), 1u);
    EXPECT_NE(server.Query(0).find("layers=us_ned"), std::string::npos);
    // Tiles of 300/3600 degrees put 40 at row 480 and -100 at column -1200.
    EXPECT_TRUE(fs::is_regular_file(q.root / "Cache" / "SRTM1" / "r480c-1200.png"));
    h->releaseRef();
    // Type 1 keeps the values as they are.
    Request w(10.0, 10.25, 45.25, 45.0);
    h = w.loader->loadHeightRaster(w.rect, 1, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->heights()[0], 1000);
    // The tile stores -10 as the unsigned pattern 65526; it must be read back as a signed 16-bit
    // value.
    EXPECT_EQ(h->heights()[299], -10);
    h->releaseRef();
}

TEST(TilefetchWms, OutsideTheLayerIsRefusedWithoutARequest) {
    WmsServer server;
    Request q(-100, -99, 20, 19);  // south of latitude 24 for type 0
    EXPECT_EQ(q.loader->loadHeightRaster(q.rect, 0, nullptr), nullptr);
    EXPECT_EQ(q.status(), 1);
    Request e(10, 10, 45, 44);  // empty
    EXPECT_EQ(e.loader->loadColorRaster(e.rect, 3, nullptr), nullptr);
    EXPECT_EQ(e.status(), 1);
    // At 8192 pixels per degree this is 2,949,120 by 1,474,560, so the size has to be checked
    // before any tile is fetched.
    Request big(-180, 180, 90, -90);  // 2.9 million by 1.5 million pixels
    EXPECT_EQ(big.loader->loadColorRaster(big.rect, 3, nullptr), nullptr);
    EXPECT_EQ(big.status(), 1);
    EXPECT_TRUE(server.Queries().empty());
}

TEST(TilefetchWms, BadRepliesFailTheTileAndStayOutOfTheCache) {
    struct Case {
        Mode mode;
        const char* what;
    } cases[] = {{Mode::Error500, "500"},       {Mode::XmlBody, "XML error body with 200"},
                 {Mode::WrongSize, "wrong size"}, {Mode::OneByte, "one byte"},
                 {Mode::Grey, "1 byte per pixel"}, {Mode::HangUp, "no answer"}};
    for (const auto& c : cases) {
        WmsServer server;
        server.mode = c.mode;
        Request q(10.0, 10.05, 45.1, 45.07);
        // With two tries a bad reply is asked for again, whether it failed in transfer or in
        // decoding; hence the two queries expected for every case.
        q.loader->setTries(2);
        EXPECT_EQ(q.loader->loadColorRaster(q.rect, 3, nullptr), nullptr) << c.what;
        EXPECT_EQ(q.status(), 2) << c.what;
        EXPECT_EQ(server.Queries().size(), 2u) << c.what << ": one request per attempt";
        // is_empty throws on a missing folder, so this also needs the load to have created it.
        EXPECT_TRUE(fs::is_empty(q.root / "Cache" / "Landsat15")) << c.what;
    }
}

TEST(TilefetchWms, ColourTileDuringAHeightLoadFails) {
    WmsServer server;
    // The side of 300 is the right one for heights, so the format alone gets the tile refused.
    server.height = [](const std::string&) { return ColourTile(1, 2, 3, 300); };  // JPEG bytes for a PNG
    Request q(10.0, 10.25, 45.25, 45.0);
    EXPECT_EQ(q.loader->loadHeightRaster(q.rect, 1, nullptr), nullptr);
    EXPECT_EQ(q.status(), 2);
    server.height = [](const std::string&) {
        // Now format and size both fit, and the three bands are what is wrong.
        return MakeImage("PNG", GDT_Byte, 3, 300, 300, [](int, int, int) { return 7; });
    };
    EXPECT_EQ(q.loader->loadHeightRaster(q.rect, 1, nullptr), nullptr) << "RGB PNG is not heights";
    EXPECT_EQ(q.status(), 2);
}

TEST(TilefetchWms, OneBadTileOfFourGivesPartialRaster) {
    WmsServer server;
    server.colour = [](const std::string& q) {
        // This matches the north-east tile alone, r722c161, whose west and south edges are 10.0625
        // and 45.0625.
        return q.find("bbox=10.0625,45.0625") != std::string::npos
                   ? MakeImage("JPEG", GDT_Byte, 1, 512, 512, [](int, int, int) { return 90; })
                   : ColourTile(200, 100, 50);
    };
    TraceCapture trace;
    Request q(10.0, 10.1, 45.1, 45.0);
    TfColorRaster* r = q.loader->loadColorRaster(q.rect, 3, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(q.status(), 3);
    EXPECT_EQ(trace.Count("GetMap debug: readTile: bits error: bpp = 1"), 1);
    EXPECT_EQ(q.text(), "some parts of the raster could not be read (last: WMS tile r722c161.jpeg: not a tile image "
                        "of the layer)");
    // 818 is the last column of the first row, inside the failed tile; pixel 0 belongs to its
    // western neighbour.
    EXPECT_EQ(r->red()[818], 0) << "the failed tile's area stays zero";
    EXPECT_NEAR(r->red()[0], 200, 3);
    r->releaseRef();
}

TEST(TilefetchWms, DownloadsAreBoundedInTime) {
    WmsServer server;
    server.mode = Mode::Stall;
    // This must follow the server's construction, which writes 2000 to the same setting.
    plat::SettingsStore::User().SetDword(kKey, "WMS Timeout", 300);
    TraceCapture trace;
    Request q(10.0, 10.05, 45.1, 45.07);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(q.loader->loadColorRaster(q.rect, 3, nullptr), nullptr);
    EXPECT_EQ(q.status(), 2);
    // The server stalls for 60 seconds, so finishing within 20 shows that the client gave up by
    // itself.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
    EXPECT_EQ(trace.Count("GetMap warning: loadTile: error timed out"), 1);
    EXPECT_EQ(q.text(), "WMS tile r722c160.jpeg: timed out");
}

TEST(TilefetchWms, NoServerSetContactsNothing) {
    // Earlier tests leave a server address in the settings, which would otherwise be contacted.
    plat::SettingsStore::User().DeleteKey(kKey);
    TraceCapture trace;
    Request q(10.0, 10.05, 45.1, 45.07);
    EXPECT_EQ(q.loader->loadColorRaster(q.rect, 3, nullptr), nullptr);
    EXPECT_EQ(q.status(), 2);
    EXPECT_EQ(trace.Count("GetMap warning: loadTile: error no WMS server is set"), 1);
    EXPECT_EQ(q.text(), "no WMS server is set");
}

TEST(TilefetchWms, TilesOverHttpsChunkedAndRedirected) {
    const std::string tile = ColourTile(200, 100, 50);
    TLS_SERVER_OR_SKIP(server, tile);
    auto settings = plat::SettingsStore::User();
    // The server's certificate is self-signed, so it has to be named as trusted for the loads in
    // the loop to succeed.
    settings.SetString(kKey, "WMS CA File", server.Cert());
    struct Case {
        const char* prefix;
        std::vector<std::string> requests;
    } cases[] = {
        {"/chunked", {"/chunked/wms.cgi?"}},
        {"/redirect/", {"/redirect/wms.cgi?", "/chunked/wms.cgi?"}},  // a trailing '/' is dropped
    };
    // The server's log keeps growing over the cases, so each case looks only at the entries after
    // this count.
    size_t seen = 0;
    for (const auto& c : cases) {
        settings.SetString(kKey, "WMS Server", server.Base() + c.prefix);
        Request q(10.0, 10.05, 45.1, 45.07);  // one tile
        TfColorRaster* r = q.loader->loadColorRaster(q.rect, 3, nullptr);
        ASSERT_TRUE(r) << c.prefix << ": " << q.text();
        EXPECT_EQ(q.status(), 0) << c.prefix;
        EXPECT_EQ(q.text(), "") << c.prefix;
        EXPECT_NEAR(r->red()[0], 200, 3) << c.prefix;
        EXPECT_NEAR(r->blue()[r->width() * r->height() - 1], 50, 3) << c.prefix;
        r->releaseRef();
        const fs::path cached = q.root / "Cache" / "Landsat15" / "r722c160.jpeg";
        ASSERT_TRUE(fs::is_regular_file(cached)) << c.prefix;
        // Equal sizes show that no chunk framing went into the file.
        EXPECT_EQ(fs::file_size(cached), tile.size()) << c.prefix << ": the decoded body is cached";
        const auto all = server.Requests();
        ASSERT_EQ(all.size(), seen + c.requests.size()) << c.prefix;
        for (size_t i = 0; i < c.requests.size(); ++i) {
            EXPECT_EQ(all[seen + i].rfind(c.requests[i], 0), 0u) << all[seen + i];
            // The query has to survive the redirect, so the bbox is looked for in both requests.
            EXPECT_NE(all[seen + i].find("&bbox=10,45.0625,10.0625,45.125"), std::string::npos) << all[seen + i];
        }
        seen = all.size();
    }
    // Without the test's certificate the server is not trusted, and the reason says so.
    settings.DeleteValue(kKey, "WMS CA File");
    settings.SetString(kKey, "WMS Server", server.Base() + "/plain");
    // A new Request brings an empty cache, so the tile cached in the loop cannot hide the refused
    // certificate.
    Request q(10.0, 10.05, 45.1, 45.07);
    EXPECT_EQ(q.loader->loadColorRaster(q.rect, 3, nullptr), nullptr);
    EXPECT_EQ(q.status(), 2);
    EXPECT_EQ(q.text(), "WMS tile r722c160.jpeg: server certificate not trusted");
    EXPECT_TRUE(fs::is_empty(q.root / "Cache" / "Landsat15"));
}

TEST(TilefetchWms, TileOffsetsRoundToTheNearestPixel) {
    // Raster pixels take the tile pixel under their centre, also where an edge difference in
    // degrees comes out a hair below a whole pixel count (0.18 * 1200 = 215.99999...).
    WmsServer server;
    {
        // Height type 1: one tile, north 45.25, west 10.0, 1200 per degree; each value names its
        // tile row and column (low 8 bits of each).
        server.height = [](const std::string&) {
            // Row goes to the high byte and column to the low byte; tile row 216, column 84 gives
            // 216 x 256 + 84 = 55380.
            return HeightTile([](int x, int y) { return (y & 0xFF) << 8 | (x & 0xFF); });
        };
        Request q(10.07, 10.2, 45.07, 45.0);
        TfHeightRaster* h = q.loader->loadHeightRaster(q.rect, 1, nullptr);
        ASSERT_TRUE(h);
        // 0.13 and 0.07 degrees at 1200 per degree give 156 by 84.
        ASSERT_EQ(h->width(), 156);
        ASSERT_EQ(h->height(), 84);
        // Raster row 0 is 0.18 degrees = 216 tile rows south of the tile's north edge, column 0
        // 0.07 degrees = 84 tile columns east of its west edge.
        for (auto [row, col] : {std::pair{0, 0}, {1, 1}, {40, 70}, {83, 155}}) {
            // Rows above 255 lose their high bit on both sides: raster row 83 is tile row 299,
            // kept as 43, and with column 84 + 155 = 239 the value is 43 x 256 + 239 = 11247.
            const int want = ((216 + row) & 0xFF) << 8 | ((84 + col) & 0xFF);
            // Heights are signed, and 55380 comes back negative, so the cast restores the pattern
            // before comparing.
            EXPECT_EQ(static_cast<uint16_t>(h->heights()[row * h->width() + col]), want)
                << "row " << row << " col " << col << ": tile row "
                << (static_cast<uint16_t>(h->heights()[row * h->width() + col]) >> 8);
        }
        h->releaseRef();
    }
    {
        // Colour type 3 from west 10.00006: the eastern tiles start 511.51 raster columns in,
        // so column 511 (centre 10.0624990) is still western and 512 eastern.
        server.colour = [](const std::string& q) {
            return q.find("bbox=10.0625") != std::string::npos ? ColourTile(200, 128, 250) : ColourTile(40, 128, 10);
        };
        Request q(10.00006, 10.1, 45.1, 45.0);
        TfColorRaster* r = q.loader->loadColorRaster(q.rect, 3, nullptr);
        ASSERT_TRUE(r);
        // Row 0 falls in the northern tiles and row 400 in the southern ones, so the column border
        // is checked in both.
        for (int row : {0, 400}) {
            EXPECT_NEAR(r->red()[row * r->width() + 511], 40, 3) << "column 511 lies west of 10.0625";
            EXPECT_NEAR(r->red()[row * r->width() + 512], 200, 3);
        }
        r->releaseRef();
    }
}
