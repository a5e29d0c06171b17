#pragma once
// Products stored as one HDF5 file with layer groups "/S01", "/S02", ... each holding the
// image dataset "SBI" (rank 2, or rank 3 with in-phase and quadrature parts) and the
// one-byte quick look "QLK", with product-wide attributes on "/" and image attributes on
// "SBI". Two missions use this layout; a Variant holds what differs between their importers.
//
// Contract: no HDF5 exception leaves this interface. Reading operations answer empty texts,
// zero sizes or false when an object is missing or cannot be read as asked; Convert answers a
// status and a message. Every window is checked against the dataset before a selection is
// made, every buffer is sized from the object it receives, and the tree walk visits each
// object once (hard links may form cycles) and stops at a fixed depth.
//
// The HDF5 library has faults of its own on damaged files (reads past its blocks, freed
// blocks read again), and what they do depends on what earlier files left in its memory. So
// this process never reads a product through the library: each reading runs in a reader
// process of its own (hdf5_reader.h), forked from this one, which opens the file afresh. A
// reader that dies answers as an unreadable file does ("the HDF5 library failed on this
// file" where a reason is given). Only regular files are opened (never a FIFO or a device).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plat/process.h"

class CFileLayer;
class CMeterInfoBase;

namespace h5prod {

struct Variant {
    const char* platform;       // tag 307
    int progressTextId;         // string of the conversion's progress text
    const char* progressText;   // used when the string table has no such string
    bool tableAsText;           // table values formatted as AttributeText, else raw bytes
    bool treeAsText;            // tree values formatted as AttributeText, else by class
};

struct Window {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// One output: an image layer or its quick look.
struct UnitRecipe {
    std::string name;
    bool checked = false;
    std::string file;
    std::string layerGroup;  // "/S01", ...
    std::string dataset;     // "SBI" or "QLK"
};

// An item of the HDF5 tree: AddChild returns the new child's item, owned by the caller.
class ITree_item {
public:
    virtual ~ITree_item() = default;
    virtual std::unique_ptr<ITree_item> AddChild(const std::string& text) = 0;
};

// Receiver of image rows in file order.
class IExport {
public:
    virtual ~IExport() = default;
    // Row of count pixels of bytesPerPixel bytes; false stops the reading.
    virtual bool PutRow(const uint8_t* row, int bytesPerPixel, int count) = 0;
};

// Bottom-up grey picture of three bytes per pixel, rows padded to four bytes, filled from
// one-byte rows (the form of the import sheet's preview).
class Export_rgb : public IExport {
public:
    Export_rgb(std::vector<uint8_t>& pixels, int width, int height, bool mirrorColumns,
               bool mirrorRows);
    bool PutRow(const uint8_t* row, int bytesPerPixel, int count) override;
    static size_t Stride(int width) { return (static_cast<size_t>(width) * 3 + 3) / 4 * 4; }

private:
    std::vector<uint8_t>& m_pixels;
    int m_rows = 0;
    int m_width, m_height;
    bool m_mirrorColumns, m_mirrorRows;
};

// Rows into a new internal raster file of the window's size (statistics, histogram and
// preview made when it closes), with the variant's progress text. The file is made by the
// constructor (Created tells whether it was); Finish closes it, Discard removes the layer, and
// a layer neither finished nor discarded is closed by the destructor, its failures dropped.
class Export_rdp : public IExport {
public:
    Export_rdp(const std::string& path, Window window, int pixelType, CMeterInfoBase* progress,
               const Variant& v);
    ~Export_rdp() override;
    Export_rdp(const Export_rdp&) = delete;
    Export_rdp& operator=(const Export_rdp&) = delete;

    bool Created() const { return m_created; }
    bool PutRow(const uint8_t* row, int bytesPerPixel, int count) override;
    bool WriteFailed() const { return m_writeFailed; }
    // False when finishing failed (the layer then removes itself); a cancellation during the
    // close is passed on.
    bool Finish();
    void Discard();

private:
    std::unique_ptr<CFileLayer> m_layer;
    CMeterInfoBase* m_progress;
    int m_rows = 0;
    bool m_created = false, m_open = false, m_writeFailed = false;
};

enum ConvertStatus : int {
    kConvertFailed = 0,
    kConvertDone = 1,
    kConvertCancelled = -1,
};

struct ConvertResult {
    int status = kConvertFailed;
    std::string message;              // why it failed
    std::vector<int> skippedTags;     // metadata tags left out for missing attributes
};

class Product {
public:
    // Null when the path names no regular file or the file cannot be opened as HDF5.
    static std::shared_ptr<Product> Open(const std::string& path);
    ~Product();
    Product(const Product&) = delete;
    Product& operator=(const Product&) = delete;

    const std::string& Path() const { return m_path; }
    // Columns and rows of "/S01/SBI" when the product was opened; 0 when absent.
    int Width() const;
    int Height() const;
    // Rows and columns of a dataset of rank 2 or 3; false when there is none such.
    bool Extent(const std::string& group, const std::string& dataset, uint64_t& rows,
                uint64_t& columns) const;

    // The quick look of "/S01" as a bottom-up picture; false when it cannot be read.
    bool Preview(std::vector<uint8_t>& pixels, int& width, int& height) const;

    // Format-table rows: "/", the fourteen product attributes, then per layer its group and
    // its "Polarisation" and "Beam ID".
    std::vector<std::pair<std::string, std::string>> TableRows(const Variant& v) const;
    // Number of layer groups: "Image Layers" of "/", or, when the attribute is missing, the
    // count of consecutive groups "/S01", "/S02", ... present.
    int LayerCount() const;
    // Two units per layer (image checked, quick look unchecked) named after the output path.
    std::vector<UnitRecipe> Units(const std::string& outputPath) const;
    // The HDF5 tree below root: attributes of "/", then members with their attributes.
    void FillTree(ITree_item& root, const Variant& v) const;

    // Streams the rows of a dataset window (w = h = 0: the whole dataset) into the sink, ten
    // rows per read. False when the dataset or the window does not fit or a read fails.
    bool ReadRows(const std::string& group, const std::string& dataset, Window window,
                  IExport& sink, std::string* error = nullptr) const;

    // Writes the unit's file and then, for an image unit, its tags. Never throws: a
    // cancellation gives kConvertCancelled, any failure kConvertFailed with the reason; in
    // both cases no output file is left. Tags whose attributes are missing are left out and
    // listed.
    ConvertResult Convert(const UnitRecipe& unit, Window window, CMeterInfoBase* progress,
                          const Variant& v) const;

private:
    explicit Product(std::string path);
    std::string m_path;
    int m_width = 0, m_height = 0;
};

// Watchers of the reader processes (plat::ForkedCallWatch), for the fuzz targets; ended is
// called after each reader that ended by itself. Set before any product is opened.
using ReaderObserver = plat::ForkedCallWatch;
void ObserveReaders(const ReaderObserver& observer);

// Name of layer group k: "/S" and k with at least two digits.
std::string LayerGroupName(int k);

// Pixel type of a dataset element: size and sign of integers kept, 4-byte floats as 7
// (complex 9); 0 for anything else. rank3 marks a complex dataset.
int PixelTypeOf(bool isInteger, bool isFloat, bool isSigned, size_t size, bool rank3);

}  // namespace h5prod
