#pragma once
// Tilefetch: base-map rasters of a geographic rectangle for outside programs.
//
// The boundary is a family of abstract, reference-counted interfaces and six factories exported
// with C linkage. Coordinates are degrees (north and east positive); a rectangle with left > right
// crosses the 180 degree meridian. Rasters are row-major, row 0 along the north edge; a colour
// raster keeps three byte planes, a height raster one plane of signed 16-bit metres; uncovered
// pixels are 0. Every object handed out starts with count 1 and ends with releaseRef. Nothing
// here is safe for two threads at once: counts are plain integers.
//
// A caller makes a rectangle, a loader (tfCreateRasterLoader), asks it for a colour or height
// raster of a type, reads the result and lastError, and releases all three.
//
// Status codes of loads and drivers: 0 done; 1 no, empty or uncovered request; 2 data not found;
// 3 partly done; 4 a needed object missing; 5 no driver for the type; 6 the data's format is not
// supported on this system (an ECW mosaic where GDAL has no ECW driver). lastErrorText gives the
// reason of the last load in words ("" after a whole load).
#include <cstdint>

class TfMemory {
public:
    virtual void addRef() = 0;
    virtual void releaseRef() = 0;
};

class TfRectangle : public TfMemory {
public:
    virtual double top() const = 0;
    virtual void setTop(double v) = 0;
    virtual double bottom() const = 0;
    virtual void setBottom(double v) = 0;
    virtual double left() const = 0;
    virtual void setLeft(double v) = 0;
    virtual double right() const = 0;
    virtual void setRight(double v) = 0;
};

class TfRaster : public TfRectangle {
public:
    virtual int height() const = 0;
    virtual void setHeight(int v) = 0;
    virtual int width() const = 0;
    virtual void setWidth(int v) = 0;
};

class TfColorRaster : public TfRaster {
public:
    virtual uint8_t* red() = 0;
    virtual const uint8_t* red() const = 0;
    virtual uint8_t* green() = 0;
    virtual const uint8_t* green() const = 0;
    virtual uint8_t* blue() = 0;
    virtual const uint8_t* blue() const = 0;
};

class TfHeightRaster : public TfRaster {
public:
    virtual int16_t* heights() = 0;
    virtual const int16_t* heights() const = 0;
};

class TfRasterPart : public TfRaster {
public:
    virtual const char* path() const = 0;
    virtual void setPath(const char* text) = 0;
    virtual const char* url() const = 0;
    virtual void setUrl(const char* text) = 0;
};

// Implemented by the caller; not counted. Percent 0..100, strictly increasing within a load.
class TfClient {
public:
    virtual void progress(uint8_t percent) = 0;
};

class TfRasterLoader : public TfMemory {
public:
    virtual TfColorRaster* loadColorRaster(const TfRectangle* rect, int type, TfClient* client) = 0;
    virtual TfHeightRaster* loadHeightRaster(const TfRectangle* rect, int type, TfClient* client) = 0;
    virtual int cacheAge() const = 0;          // seconds a cached tile stays fresh
    virtual void setCacheAge(int seconds) = 0;
    virtual uint8_t tries() const = 0;         // reads of one part at most
    virtual void setTries(uint8_t n) = 0;
    virtual const char* rootPath() const = 0;  // mosaics and the tile cache lie below it
    virtual bool setRootPath(const char* folder) = 0;
};

class TfRasterDriver;
class TfColorRasterDriver;
class TfHeightRasterDriver;

class TfRasterLoaderDev : public TfRasterLoader {
public:
    virtual int lastError() const = 0;
    virtual TfColorRasterDriver* colorDriver(int type) const = 0;
    virtual void setColorDriver(TfColorRasterDriver* driver, int type) = 0;
    virtual TfHeightRasterDriver* heightDriver(int type) const = 0;
    virtual void setHeightDriver(TfHeightRasterDriver* driver, int type) = 0;
    // Valid until the next load or the loader's release.
    virtual const char* lastErrorText() const = 0;
};

class TfRasterDriver : public TfMemory {
public:
    virtual int prepareRaster(const TfRectangle* rect) = 0;
    virtual int updateRasterParts() = 0;
    virtual int loadRasterPart(unsigned index) = 0;
    virtual TfRasterLoader* loader() const = 0;
    virtual void setLoader(TfRasterLoader* loader) = 0;
    virtual TfClient* client() const = 0;
    virtual void setClient(TfClient* client) = 0;
    virtual unsigned partsCount() const = 0;
    virtual TfRasterPart* rasterPart(unsigned index) const = 0;
    virtual void addRasterPart(const TfRasterPart* part) = 0;
    virtual void clearRasterParts() = 0;
};

class TfColorRasterDriver : public virtual TfRasterDriver {
public:
    virtual int colorType() const = 0;
    virtual void setColorType(int type) = 0;
    virtual TfColorRaster* colorRaster() const = 0;
    virtual void setColorRaster(TfColorRaster* raster) = 0;
};

class TfHeightRasterDriver : public virtual TfRasterDriver {
public:
    virtual int heightType() const = 0;
    virtual void setHeightType(int type) = 0;
    virtual TfHeightRaster* heightRaster() const = 0;
    virtual void setHeightRaster(TfHeightRaster* raster) = 0;
};

extern "C" {
// Each returns a new object (count 1), or null when it cannot be made. A null source gives an
// empty object.
TfRectangle* tfCreateRectangle(const TfRectangle* source);
TfRaster* tfCreateRaster(const TfRaster* source);
TfColorRaster* tfCreateColorRaster(const TfColorRaster* source);
TfHeightRaster* tfCreateHeightRaster(const TfHeightRaster* source);
TfRasterLoader* tfCreateRasterLoader();
// The bounding rectangle of four corners (lon, lat pairs), as a 0 x 0 raster; null for null.
TfRaster* tfCreateRectangleFromFrame(const double* frame);
}
