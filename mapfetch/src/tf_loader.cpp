// The raster loader: driver tables by type, the load with its attempts, and the progress
// client that turns per-part percentages into one rising sequence.
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <system_error>

#include "tf_driver.h"

namespace tilefetch {
namespace {

// Stands between a driver and the caller's client: the driver reports 0 to 100 for its current
// part, the caller sees the share of the whole load. reset and setPart must come before progress.
class TfClientDev : public TfClient {
public:
    void reset(unsigned parts) {
        current_ = 0;
        // Below 0, so that the first report of 0% gets through.
        highest_ = -1;
        parts_ = parts;
    }
    void setCaller(TfClient* c) { caller_ = c; }
    void setPart(unsigned i) { part_ = i; }
    void progress(uint8_t p) override {
        if (parts_ == 0) return;
        // With 4 parts, 50% of part 1 gives (100 + 50) / 4 = 37.
        current_ = static_cast<int32_t>((double(part_) * 100 + p) * (1.0 / parts_));
        // A repeated attempt starts again at a low percentage; such reports are dropped, so the
        // caller sees each value at most once and only rising.
        if (current_ <= highest_) return;
        highest_ = current_;
        if (caller_) caller_->progress(static_cast<uint8_t>(current_));
        Trace("TfClient::progress:", current_, "%");
    }

private:
    TfClient* caller_ = nullptr;
    uint32_t part_ = 0, parts_ = 0;
    int32_t current_ = 0, highest_ = -1;
};

std::string CurrentFolder() {
    // The error code form does not throw; an unreadable working folder gives an empty root.
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string() : p.string();
}

template <class B>
class TfRasterLoaderT : public B {
public:
    int cacheAge() const override { return cacheAge_; }
    void setCacheAge(int s) override { cacheAge_ = s; }
    uint8_t tries() const override { return tries_; }
    void setTries(uint8_t n) override { tries_ = n; }
    const char* rootPath() const override { return root_.c_str(); }
    // Creates the folder when needed. False means null, unchanged or unusable; root_ is replaced
    // only after the steps that can fail.
    bool setRootPath(const char* folder) override {
        if (!folder || root_ == folder) return false;
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path p(folder);
        if (!fs::is_directory(p, ec)) {
            // create_directories also returns false when it had nothing to create, so the second
            // look at the folder decides.
            if (!fs::create_directories(p, ec) && !fs::is_directory(p, ec)) return false;
        }
        const fs::path abs = fs::absolute(p, ec);
        if (ec) return false;
        // "/data/./maps/" becomes "/data/maps/", and the next line drops the last slash because
        // the mosaic driver appends names that begin with one. A bare "/" stays.
        root_ = abs.lexically_normal().string();
        if (root_.size() > 1 && root_.back() == '/') root_.pop_back();
        return true;
    }

private:
    int32_t cacheAge_ = 0;
    uint8_t tries_ = 1;
    std::string root_ = CurrentFolder();
};

// Keeps the drivers by type and runs the loads. Status, text and progress client are shared by all
// loads of one loader, so only one load may run at a time.
template <class B>
class TfRasterLoaderDevT : public B {
public:
    // Each table entry holds its own reference. The driver's plain pointer back is cleared first,
    // since a driver that others still hold outlives the loader.
    ~TfRasterLoaderDevT() override {
        for (auto& [t, d] : color_) {
            d->setLoader(nullptr);
            d->releaseRef();
        }
        for (auto& [t, d] : height_) {
            d->setLoader(nullptr);
            d->releaseRef();
        }
        if (raster_) raster_->releaseRef();
    }
    int lastError() const override { return status_; }
    const char* lastErrorText() const override { return text_.c_str(); }
    TfColorRasterDriver* colorDriver(int type) const override { return Find(color_, type); }
    TfHeightRasterDriver* heightDriver(int type) const override { return Find(height_, type); }
    void setColorDriver(TfColorRasterDriver* d, int type) override { Set(color_, d, type); }
    void setHeightDriver(TfHeightRasterDriver* d, int type) override { Set(height_, d, type); }

    // On success the caller receives the raster and must release it. A non-null raster can still
    // be partial, which lastError then shows as 3.
    TfColorRaster* loadColorRaster(const TfRectangle* rect, int type, TfClient* client) override {
        status_ = 0;
        text_.clear();
        if (!rect) return Fail<TfColorRaster>(1);
        TfColorRasterDriver* d = colorDriver(type);
        if (!d) return Fail<TfColorRaster>(5);
        auto* r = new (std::nothrow) ColorRasterImpl();
        if (!r) return Fail<TfColorRaster>(4);
        // One driver may be registered under several types, so it is told before each load which
        // one is wanted.
        d->setColorType(type);
        d->setColorRaster(r);
        client_.setCaller(client);
        Trace("TfRasterLoaderDev::loadColorRaster::begin");
        raster_ = r;
        const bool ok = loadRaster(*d, rect);
        raster_ = nullptr;
        Trace("TfRasterLoaderDev::loadColorRaster::end");
        // The driver holds the raster without a reference, so it must let go before the raster is
        // released or handed to the caller.
        d->setColorRaster(nullptr);
        client_.setCaller(nullptr);
        if (!ok) {
            r->releaseRef();
            return nullptr;
        }
        return r;
    }

    // Runs the same steps as loadColorRaster, with the height table and a height raster.
    TfHeightRaster* loadHeightRaster(const TfRectangle* rect, int type, TfClient* client) override {
        status_ = 0;
        text_.clear();
        if (!rect) return Fail<TfHeightRaster>(1);
        TfHeightRasterDriver* d = heightDriver(type);
        if (!d) return Fail<TfHeightRaster>(5);
        auto* r = new (std::nothrow) HeightRasterImpl();
        if (!r) return Fail<TfHeightRaster>(4);
        d->setHeightType(type);
        d->setHeightRaster(r);
        client_.setCaller(client);
        raster_ = r;
        const bool ok = loadRaster(*d, rect);
        raster_ = nullptr;
        d->setHeightRaster(nullptr);
        client_.setCaller(nullptr);
        if (!ok) {
            r->releaseRef();
            return nullptr;
        }
        return r;
    }

private:
    template <class R>
    R* Fail(int code) {
        // Used for refusals before a driver is at work, so the general text applies.
        status_ = code;
        text_ = StatusText(code);
        return nullptr;
    }

    static const char* StatusText(int code) {
        switch (code) {
            case 0: return "";
            case 1: return "no request, an empty one, or one outside the data's coverage";
            case 2: return "no data found for the request";
            case 3: return "some parts of the raster could not be read";
            case 4: return "a needed object is missing";
            case 5: return "no driver for the raster type";
            case 6: return "the data's format is not supported on this system";
            default: return "the raster could not be loaded";
        }
    }

    // The load's result in words: the driver's own reason when it gives one.
    void Explain(TfRasterDriver& d) {
        // A cross-cast: TfDriverReason is no base of TfRasterDriver, and a driver without it gives
        // null. A reason left by an attempt that later succeeded is ignored, as the status is then
        // 0.
        const auto* r = dynamic_cast<const TfDriverReason*>(&d);
        if (status_ == 0 || !r || r->reason.empty()) text_ = StatusText(status_);
        else if (status_ == 3) text_ = std::string(StatusText(3)) + " (last: " + r->reason + ")";
        else text_ = r->reason;
    }

    template <class D>
    static D* Find(const std::map<int, D*>& table, int type) {
        auto it = table.find(type);
        return it == table.end() ? nullptr : it->second;
    }

    template <class D>
    void Set(std::map<int, D*>& table, D* d, int type) {
        auto it = table.find(type);
        if (it != table.end()) {
            D* old = it->second;
            table.erase(it);
            old->setLoader(nullptr);
            old->releaseRef();
        }
        // Passing null just empties the slot.
        if (!d) return;
        // The table takes a reference of its own; the caller keeps the one it had.
        d->addRef();
        d->setLoader(this);
        d->setClient(&client_);
        table[type] = d;
    }

    bool loadRaster(TfRasterDriver& d, const TfRectangle* rect) {
        // Otherwise the reason of an earlier load could be reported for this one.
        if (auto* r = dynamic_cast<TfDriverReason*>(&d)) r->reason.clear();
        const bool ok = loadParts(d, rect);
        Explain(d);
        return ok;
    }

    // The driver first prepares the raster, then lists the parts, then reads them one by one.
    // Results 0 and 3 let the load go on; any other ends it and becomes the status.
    bool loadParts(TfRasterDriver& d, const TfRectangle* rect) {
        int a = d.prepareRaster(rect);
        if (a != 0 && a != 3) {
            status_ = a;
            return false;
        }
        d.clearRasterParts();
        a = d.updateRasterParts();
        if (a != 0 && a != 3) {
            status_ = a;
            return false;
        }
        const unsigned n = d.partsCount();
        Trace("TfRasterLoaderDev::loadRaster: partsCount", n);
        // From here on only failed parts decide the status.
        status_ = 0;
        client_.reset(n);
        // At least one read per part, also when the attempt count is 0.
        const unsigned attempts = this->tries() == 0 ? 1u : this->tries();
        unsigned failed = 0;
        for (unsigned i = 0; i < n; ++i) {
            client_.setPart(i);
            // Start and end of each part are reported here, so progress moves even with a driver
            // that reports nothing itself.
            client_.progress(0);
            for (unsigned t = 0; t < attempts; ++t) {
                a = d.loadRasterPart(i);
                if (a == 0) break;
                Trace("TfRasterLoaderDev::loadRaster: load part", i, "try", t, "failure");
            }
            client_.progress(100);
            if (a != 0) {
                ++failed;
                // Stays set when later parts succeed. With 4 parts and 1 failed, the raster is
                // returned with status 3; with all 4 failed, the result is null with status 2.
                status_ = 3;
                Trace("TfRasterLoaderDev::loadRaster: load part", i, "failure");
            } else {
                Trace("TfRasterLoaderDev::loadRaster: load part", i, "success");
            }
        }
        if (n > 0 && failed == n) {
            // Nothing was read: data not found, not a partial result.
            status_ = 2;
            return false;
        }
        return true;
    }

    std::map<int, TfColorRasterDriver*> color_;
    std::map<int, TfHeightRasterDriver*> height_;
    int status_ = 0;
    std::string text_;
    TfRaster* raster_ = nullptr;
    TfClientDev client_;
};

using LoaderImpl = TfRasterLoaderDevT<TfRasterLoaderT<TfMemoryT<TfRasterLoaderDev>>>;

}  // namespace
}  // namespace tilefetch

using namespace tilefetch;

// Returns null only when the loader itself cannot be made. A driver that cannot be made leaves its
// types empty, and loading them gives status 5.
extern "C" TfRasterLoader* tfCreateRasterLoader() {
    auto* loader = new (std::nothrow) LoaderImpl();
    if (!loader) return nullptr;
    if (TfWMSNasaDriverMultiBase* wms = CreateWmsDriver()) {
        loader->setColorDriver(wms, 3);
        loader->setColorDriver(wms, 4);
        for (int t : {0, 1, 2}) loader->setHeightDriver(wms, t);
        // The cast picks one of the two driver bases, which share one count. This drops the
        // creation reference; the five table entries keep the driver alive.
        static_cast<TfColorRasterDriver*>(wms)->releaseRef();
    }
    if (TfColorRasterDriver* ecw = CreateMosaicDriver()) {
        for (int t : {0, 1, 2}) loader->setColorDriver(ecw, t);
        ecw->releaseRef();
    }
    return loader;
}
