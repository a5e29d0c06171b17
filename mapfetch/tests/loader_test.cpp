// The loader against a scripted driver: status codes, attempts, progress, driver tables.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "tf_driver.h"
#include "tilefetch/tilefetch.h"
#include "trace_capture.h"

using namespace tilefetch;

namespace {

// Fills each part's columns with its index + 1; part i fails its first failures[i] reads.
class ScriptDriver final : public TfColorRasterDriverT<TfRasterDriverT<TfMemoryT<TfColorRasterDriver>>> {
public:
    // The length of failures is the number of parts. If destroyed is given, the destructor sets
    // it, so the flag must outlive the driver.
    explicit ScriptDriver(std::vector<int> failures, bool* destroyed = nullptr)
        : failures_(std::move(failures)), destroyed_(destroyed) {}
    ~ScriptDriver() override {
        if (destroyed_) *destroyed_ = true;
    }
    // Statuses that prepareRaster and updateRasterParts return, set by a test before it loads.
    int prepare = 0, update = 0;
    std::vector<int> reads;  // per part
    std::vector<int> progressSteps = {50};

    int prepareRaster(const TfRectangle* r) override {
        // Statuses 0 and 3 let the load go on, so the raster is set up for these two; with others
        // it is left alone.
        if (prepare != 0 && prepare != 3) return prepare;
        CopyEdges(*r, *colorRaster());
        // Two columns per part in a single row: three parts make a raster of 6 x 1.
        colorRaster()->setWidth(static_cast<int>(failures_.size()) * 2);
        colorRaster()->setHeight(1);
        return prepare;
    }
    int updateRasterParts() override {
        RasterPartImpl p;
        for (size_t i = 0; i < failures_.size(); ++i) addRasterPart(&p);
        // Reset on each update, so reads counts the attempts of the latest load.
        reads.assign(failures_.size(), 0);
        return update;
    }
    int loadRasterPart(unsigned i) override {
        if (i >= partsCount()) return 2;
        // Reported before the outcome is decided, so a failing attempt reports progress too.
        // client() is used unchecked although tests load with a null client; the loader has to
        // supply one here.
        for (int s : progressSteps) client()->progress(static_cast<uint8_t>(s));
        // The count rises on success as well. With failures {2}, reads 0 and 1 fail, the third
        // succeeds and reads ends at 3.
        if (reads[i]++ < failures_[i]) return 2;
        // Part i owns columns 2i and 2i + 1; part 2 writes the value 3 to columns 4 and 5.
        colorRaster()->red()[2 * i] = colorRaster()->red()[2 * i + 1] = static_cast<uint8_t>(i + 1);
        return 0;
    }

private:
    std::vector<int> failures_;
    bool* destroyed_;
};

struct Progress : TfClient {
    std::vector<int> seen;
    void progress(uint8_t p) override { seen.push_back(p); }
};

struct Fixture {
    TfRasterLoaderDev* loader = static_cast<TfRasterLoaderDev*>(tfCreateRasterLoader());
    TfRectangle* rect = tfCreateRectangle(nullptr);
    Fixture() {
        rect->setTop(1);
        rect->setRight(1);
    }
    ~Fixture() {
        rect->releaseRef();
        loader->releaseRef();
    }
    // The default type 9 is not among those a new loader registers, so no built-in driver takes
    // part.
    ScriptDriver* Install(std::vector<int> failures, int type = 9) {
        auto* d = new ScriptDriver(std::move(failures));
        loader->setColorDriver(d, type);
        // Gives up the creating reference. The returned pointer stays valid only while the loader
        // keeps the driver.
        d->releaseRef();
        return d;
    }
};

}  // namespace

TEST(TilefetchLoader, NullRectangleAndUnknownTypes) {
    Fixture f;
    EXPECT_EQ(f.loader->loadColorRaster(nullptr, 3, nullptr), nullptr);
    // Status 1 is a refused request; 5 below is a type without a driver. Type 3 has a color driver
    // but no height driver.
    EXPECT_EQ(f.loader->lastError(), 1);
    EXPECT_EQ(f.loader->loadColorRaster(f.rect, 7, nullptr), nullptr);
    EXPECT_EQ(f.loader->lastError(), 5);
    EXPECT_EQ(f.loader->loadHeightRaster(f.rect, 3, nullptr), nullptr);
    EXPECT_EQ(f.loader->lastError(), 5);
}

TEST(TilefetchLoader, DefaultRegistration) {
    Fixture f;
    for (int t : {0, 1, 2, 3, 4}) EXPECT_NE(f.loader->colorDriver(t), nullptr) << t;
    for (int t : {0, 1, 2}) EXPECT_NE(f.loader->heightDriver(t), nullptr) << t;
    EXPECT_EQ(f.loader->colorDriver(3), f.loader->colorDriver(4));
    // Color and height interfaces are different types, so both pointers are brought to their
    // common base before the addresses are compared.
    EXPECT_EQ(static_cast<TfRasterDriver*>(f.loader->colorDriver(3)),
              static_cast<TfRasterDriver*>(f.loader->heightDriver(0)))
        << "one WMS driver serves both kinds";
    EXPECT_EQ(f.loader->colorDriver(0), f.loader->colorDriver(2));
    EXPECT_EQ(f.loader->colorDriver(5), nullptr);
    EXPECT_EQ(f.loader->tries(), 1);
    EXPECT_EQ(f.loader->cacheAge(), 0);
    EXPECT_EQ(std::string(f.loader->rootPath()), std::filesystem::current_path().string());
}

TEST(TilefetchLoader, ReleasingTheLoaderDestroysBothDrivers) {
    // Created before the loader, so that the lines of the drivers' constructors are captured.
    TraceCapture trace;
    TfRasterLoader* l = tfCreateRasterLoader();
    // Eight registered types, five color and three height, share two driver objects.
    EXPECT_EQ(trace.Count("TfRasterDriver +"), 2);
    l->releaseRef();
    EXPECT_EQ(trace.Count("TfRasterDriver -"), 2);
    EXPECT_EQ(trace.Count("- TfWMSNasaDriver: destructor"), 1);
}

TEST(TilefetchLoader, AttemptsRetryAFailedPart) {
    TraceCapture trace;
    Fixture f;
    f.loader->setTries(3);
    auto* d = f.Install({2});
    TfColorRaster* r = f.loader->loadColorRaster(f.rect, 9, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(f.loader->lastError(), 0);
    // Two failures and one success use up the three allowed attempts exactly.
    EXPECT_EQ(d->reads[0], 3);
    EXPECT_EQ(trace.Count("TfRasterLoaderDev::loadRaster: load part 0 try 0 failure"), 1);
    EXPECT_EQ(trace.Count("TfRasterLoaderDev::loadRaster: load part 0 try 1 failure"), 1);
    EXPECT_EQ(trace.CountPrefix("TfRasterLoaderDev::loadRaster: load part 0 try 2"), 0);
    EXPECT_EQ(trace.Count("TfRasterLoaderDev::loadRaster: load part 0 success"), 1);
    r->releaseRef();
}

TEST(TilefetchLoader, ZeroAttemptsStillReadsOnce) {
    Fixture f;
    f.loader->setTries(0);
    auto* d = f.Install({0, 0});
    TfColorRaster* r = f.loader->loadColorRaster(f.rect, 9, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(f.loader->lastError(), 0);
    EXPECT_EQ(d->reads, (std::vector<int>{1, 1}));
    EXPECT_EQ(r->red()[0], 1);
    r->releaseRef();
}

TEST(TilefetchLoader, AFailingPartGivesPartialRaster) {
    Fixture f;
    // Part 1 would need 100 reads and gets two. The load goes on to part 2, ends with 3 and leaves
    // columns 2 and 3 at zero.
    f.loader->setTries(2);
    f.Install({0, 99, 0});
    TfColorRaster* r = f.loader->loadColorRaster(f.rect, 9, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(f.loader->lastError(), 3);
    const uint8_t want[6] = {1, 1, 0, 0, 3, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r->red()[i], want[i]) << i;
    r->releaseRef();
}

TEST(TilefetchLoader, AllPartsFailingIsDataNotFound) {
    Fixture f;
    // No part arrives, so the result is null with status 2, not an empty raster with the 3 of a
    // partial one.
    f.Install({9, 9});
    EXPECT_EQ(f.loader->loadColorRaster(f.rect, 9, nullptr), nullptr);
    EXPECT_EQ(f.loader->lastError(), 2);
}

TEST(TilefetchLoader, DriverStatusesEndTheLoad) {
    struct Case {
        int prepare, update, status;
        // Columns are prepare, update, expected status, raster returned. A 3 from either step does
        // not stop the load and ends as 0; the other nonzero values are passed on.
        bool raster;
    } cases[] = {{1, 0, 1, false}, {4, 0, 4, false}, {0, 2, 2, false}, {3, 3, 0, true}, {0, 3, 0, true}};
    for (const auto& c : cases) {
        Fixture f;
        auto* d = f.Install({0});
        d->prepare = c.prepare;
        d->update = c.update;
        TfColorRaster* r = f.loader->loadColorRaster(f.rect, 9, nullptr);
        EXPECT_EQ(r != nullptr, c.raster) << c.prepare << "/" << c.update;
        EXPECT_EQ(f.loader->lastError(), c.status) << c.prepare << "/" << c.update;
        if (r) r->releaseRef();
    }
}

TEST(TilefetchLoader, ProgressRisesOnceThroughEachValue) {
    Fixture f;
    auto* d = f.Install({0, 0, 0, 0});
    d->progressSteps = {50};
    Progress p;
    TfColorRaster* r = f.loader->loadColorRaster(f.rect, 9, &p);
    ASSERT_TRUE(r);
    // Part i of 4 at step s counts as (100 * i + s) / 4, rounded down: 50 / 4 gives 12 and 150 / 4
    // gives 37. A part's end and the next one's start are both 25, which is reported once.
    EXPECT_EQ(p.seen, (std::vector<int>{0, 12, 25, 37, 50, 62, 75, 87, 100}));
    r->releaseRef();
    // A second load starts again at 0.
    Progress q;
    r = f.loader->loadColorRaster(f.rect, 9, &q);
    ASSERT_TRUE(r);
    EXPECT_EQ(q.seen.front(), 0);
    EXPECT_EQ(q.seen.back(), 100);
    r->releaseRef();
}

TEST(TilefetchLoader, ReplacingAndRemovingDrivers) {
    Fixture f;
    TfColorRasterDriver* wms = f.loader->colorDriver(3);
    wms->addRef();  // watch it past its replacement
    // Written by the driver's destructor. The fixture is declared earlier and would outlive this
    // flag, so the driver has to go before the test ends.
    bool destroyed = false;
    auto* d = new ScriptDriver({0}, &destroyed);
    f.loader->setColorDriver(d, 3);
    d->releaseRef();
    EXPECT_EQ(f.loader->colorDriver(3), d);
    EXPECT_EQ(d->loader(), f.loader);
    EXPECT_EQ(wms->loader(), nullptr) << "the old driver is detached";
    // The detached WMS driver answers 4 for its remaining type.
    EXPECT_EQ(f.loader->loadColorRaster(f.rect, 4, nullptr), nullptr);
    EXPECT_EQ(f.loader->lastError(), 4);
    wms->releaseRef();
    // Removing an unregistered type changes nothing.
    f.loader->setColorDriver(nullptr, 9);
    f.loader->setHeightDriver(nullptr, 9);
    EXPECT_EQ(f.loader->colorDriver(3), d);
    EXPECT_NE(f.loader->heightDriver(1), nullptr);
    f.loader->setColorDriver(nullptr, 3);
    // The loader held the last reference, so d dangles from here on; only the flag may be read.
    EXPECT_EQ(f.loader->colorDriver(3), nullptr);
    EXPECT_TRUE(destroyed);
}

TEST(TilefetchLoader, RootPath) {
    Fixture f;
    const std::string same = f.loader->rootPath();
    // False means nothing changed, here because the path is already the root.
    EXPECT_FALSE(f.loader->setRootPath(same.c_str()));
    const auto base = std::filesystem::temp_directory_path() / ("tf-root-" + std::to_string(std::random_device{}()));
    const auto deep = base / "a" / "b";
    // Missing parents are created too: neither base nor "a" exists yet.
    EXPECT_TRUE(f.loader->setRootPath(deep.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_EQ(std::string(f.loader->rootPath()), deep.string());
    EXPECT_FALSE(f.loader->setRootPath(deep.c_str()));
    // A folder that cannot be made changes nothing.
    std::ofstream(base / "file") << "x";
    // "file" is a regular file, so no folder can be made below it.
    EXPECT_FALSE(f.loader->setRootPath((base / "file" / "sub").c_str()));
    EXPECT_EQ(std::string(f.loader->rootPath()), deep.string());
    std::filesystem::remove_all(base);
}
