#pragma once
// Reader and output-unit interfaces of the Sentinel-1 style import sheet, the product
// description a reader fills for it, and the window of one conversion.
//
// A reader (sentinel::IFormat) is created per command from a product path and deleted when
// the command ends. FillProduct fills a SentinelProduct whose output units refer to the
// reader's own data: units must be released before, or together with, their reader.
// Convert answers true only when the raster file and its tags were written; it reports its
// own errors and never lets an exception out (a cancel gives false).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMeterInfoBase;

// Conversion window in image pixels; width and height both 0 mean the whole image.
struct GeoTiffSubset {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

namespace sentinel {

class IOutputUnit {
public:
    virtual ~IOutputUnit() = default;
    virtual std::string GetName() const = 0;
    virtual std::string GetFileName() const = 0;
    virtual bool GetState() const = 0;
    virtual void SetState(int state) = 0;
    virtual void SetDeburst(int on) = 0;
    virtual void SetDeramp(int on) = 0;
    virtual bool Convert(const GeoTiffSubset& subset, CMeterInfoBase* progress) = 0;
};

struct SentinelProduct {
    std::string manifestPath;
    std::string mission, productType, mode, startTime, stopTime;
    int32_t absoluteOrbit = 0;
    int32_t dataTakeId = 0;
    std::string pass, projection;
    int32_t width = 0;
    int32_t height = 0;
    std::string pixelValue, outputPixels;
    double rangePixelSpacing = 0;
    double azimuthPixelSpacing = 0;
    int32_t previewWidth = 0;
    int32_t previewHeight = 0;
    std::vector<uint8_t> preview;  // blue, green, red per pixel, top row first
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<std::pair<std::string, std::string>> xmlPages;  // title, file path
    std::vector<std::shared_ptr<IOutputUnit>> units;
    std::vector<std::string> missing;  // listed measurements whose image or annotation is absent
};

class IFormat {
public:
    virtual ~IFormat() = default;
    virtual int GetImageCount() const = 0;
    virtual int GetDataType() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void FillProduct(SentinelProduct& product, const std::string& outputPath) = 0;
};

}  // namespace sentinel
