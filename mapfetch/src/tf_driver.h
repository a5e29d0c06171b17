#pragma once
// Implementation layers of the drivers: the parts list with loader and client (TfRasterDriverT),
// and the colour and height roles with their type and target raster. Drivers hold their loader,
// client and target without a reference; their parts they own.
#include <deque>
#include <string>

#include "tf_objects.h"

namespace tilefetch {

template <class B>
class TfRasterDriverT : public B {
public:
    explicit TfRasterDriverT(const TfRasterDriver* src = nullptr) {
        if (src)
            for (unsigned i = 0; i < src->partsCount(); ++i) addRasterPart(src->rasterPart(i));
        Trace("TfRasterDriver +");
    }
    ~TfRasterDriverT() override {
        clearRasterParts();
        Trace("TfRasterDriver -");
    }
    TfRasterLoader* loader() const override { return loader_; }
    void setLoader(TfRasterLoader* l) override { loader_ = l; }
    TfClient* client() const override { return client_; }
    void setClient(TfClient* c) override { client_ = c; }
    unsigned partsCount() const override { return static_cast<unsigned>(parts_.size()); }
    TfRasterPart* rasterPart(unsigned index) const override {
        return index < parts_.size() ? parts_[index] : nullptr;
    }
    void addRasterPart(const TfRasterPart* part) override {
        if (!part) return;
        if (auto* p = new (std::nothrow) RasterPartImpl(part)) parts_.push_back(p);
    }
    void clearRasterParts() override {
        for (TfRasterPart* p : parts_) p->releaseRef();
        parts_.clear();
    }

private:
    TfRasterLoader* loader_ = nullptr;
    TfClient* client_ = nullptr;
    std::deque<TfRasterPart*> parts_;
};

template <class B>
class TfColorRasterDriverT : public B {
public:
    using B::B;
    int colorType() const override { return colorType_; }
    void setColorType(int t) override { colorType_ = t; }
    TfColorRaster* colorRaster() const override { return colorRaster_; }
    void setColorRaster(TfColorRaster* r) override { colorRaster_ = r; }

private:
    int colorType_ = 3;
    TfColorRaster* colorRaster_ = nullptr;
};

template <class B>
class TfHeightRasterDriverT : public B {
public:
    using B::B;
    int heightType() const override { return heightType_; }
    void setHeightType(int t) override { heightType_ = t; }
    TfHeightRaster* heightRaster() const override { return heightRaster_; }
    void setHeightRaster(TfHeightRaster* r) override { heightRaster_ = r; }

private:
    int heightType_ = 0;
    TfHeightRaster* heightRaster_ = nullptr;
};

// The reason a driver gives for its last refusal or failed part, in words for the user; the
// loader reports it (lastErrorText) and clears it before each load. Empty: no reason of its own.
class TfDriverReason {
public:
    virtual ~TfDriverReason() = default;
    std::string reason;
};

// Both roles over one parts list, loader, client and count.
class TfWMSNasaDriverMultiBase : public TfColorRasterDriver, public TfHeightRasterDriver {};

// Drivers the default loader registers; null when one cannot be made.
TfWMSNasaDriverMultiBase* CreateWmsDriver();
TfColorRasterDriver* CreateMosaicDriver();

}  // namespace tilefetch
