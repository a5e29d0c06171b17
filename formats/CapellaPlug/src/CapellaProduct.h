#pragma once
// Capella products: a GeoTIFF image with its extended JSON metadata ("..._extended.json"
// beside "....tif" and "..._thumb.png"), or a NITF file holding one SICD complex image with
// its SICD XML. The product is read once into CapellaMetadata; units convert it into
// internal raster files with their tags.
//
// Contract: no JSON, HDF5 or standard exception leaves this interface. Open answers null
// with the reason; the size and type queries answer 0 when the metadata lacks a value;
// Convert answers a status and a message (a JSON value of another type than the one read is
// named there). Every window is checked against the image, the SICD image is read only when
// the NITF image segment holds R x C samples (computed in 64 bits), and output names come
// from the caller's output path only. Every file of a product (metadata, NITF file,
// thumbnail) is read only when it is a regular file: a FIFO or device is refused without
// being waited on. The JSON metadata is read only up to kMaxJsonBytes.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "NitfSicd.h"

class BXMLElement;
class CMeterInfoBase;

namespace capella {

constexpr int kIdNameExtList = 27807;
constexpr int kIdFormatTable = 27809;
constexpr int kIdTreeTitle = 27810;
constexpr int kIdProgressText = 27832;
constexpr int kIdPreviewText = 27833;

// Largest extended JSON file read (the products' own hold a few hundred kilobytes).
constexpr size_t kMaxJsonBytes = 16u << 20;

struct SicdDocument {
    std::shared_ptr<BXMLElement> root;  // holds the "SICD" element as its child
    std::string path;
    NitfLayout layout;
};

struct CapellaMetadata {
    std::string path;
    bool is_json = false;
    nlohmann::json json;
    SicdDocument sicd;
};

struct UnitRecipe {
    std::string name;
    bool checked = false;
    std::string file;
    std::string kind;  // "image", "beta", "sigma", "sigma_from_beta"
    std::string imagePath;
};

// Conversion window in image pixels (w = h = 0: the whole image).
struct Window {
    int64_t x = 0, y = 0, w = 0, h = 0;
};

enum ConvertStatus : int { kConvertFailed = 0, kConvertDone = 1, kConvertCancelled = -1 };

struct ConvertResult {
    int status = kConvertFailed;
    std::string message;           // why it failed, or which tags were left out
    std::vector<int> skippedTags;
};

// The value at a chain of keys; throws json::exception when a key is missing.
const nlohmann::json& JsonAt(const nlohmann::json& j, std::initializer_list<const char*> keys);
// The integer a value holds: an integer, or a number without a fraction, within the range of
// int64_t. Throws json::type_error for any other value (1e25 has no integer to give).
int64_t JsonInt64(const nlohmann::json& v);

class ITreeItem {
public:
    virtual ~ITreeItem() = default;
    // Null when the item could not be inserted.
    virtual std::unique_ptr<ITreeItem> AddChild(const std::string& text) = 0;
};

class Product {
public:
    // Null (and the reason) when the path names no product of either form.
    static std::shared_ptr<Product> Open(const std::string& path, std::string* why = nullptr);

    const CapellaMetadata& Metadata() const { return m_meta; }
    int Width() const;
    int Height() const;
    int DataType() const;

    // Format-table rows; a JSON value that is missing or of another type shows the error.
    std::vector<std::pair<std::string, std::string>> TableRows() const;
    // The image beside the JSON file, or the NITF file itself.
    std::string ImagePath() const;
    std::vector<UnitRecipe> Units(const std::string& outputPath) const;
    // The JSON document as a tree (objects and arrays as nodes); SICD products fill the tree
    // from their XML elsewhere.
    void FillJsonTree(ITreeItem& root) const;
    // The thumbnail beside the metadata as a bottom-up grey picture, or 400 x 400 mid grey.
    bool Preview(std::vector<uint8_t>& pixels, int& width, int& height, CMeterInfoBase* progress) const;
    std::string ThumbnailPath() const;

private:
    CapellaMetadata m_meta;
};

// Text of the element at "SICD." + path below the document root; empty when missing.
std::string SicdText(const SicdDocument& doc, const std::string& path);
double SicdDouble(const SicdDocument& doc, const std::string& path);  // "%lf"; 0 otherwise
int64_t SicdInt64(const SicdDocument& doc, const std::string& path);  // base 10; 0 otherwise

// Converts one unit: the JSON route for is_json metadata, else the SICD route.
ConvertResult Convert(const CapellaMetadata& meta, const UnitRecipe& unit, Window window,
                      CMeterInfoBase* progress);

// Kind of a path: 1 extended JSON, 2 NITF, 0 neither.
int FileKind(const std::string& path);

// Bottom-up grey picture of a PNG file (red byte of each pixel three times, rows padded to
// four bytes); 0 when decoded, else a failure code. Pictures larger than 16384 on a side
// are refused.
int ReadPngGrey(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
                CMeterInfoBase* progress);

}  // namespace capella
