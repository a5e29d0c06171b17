#pragma once
// The ICEYE reader: the product's XML metadata file, with the image beside it under the same
// name (".h5" for SLC products, ".tif" otherwise) and a quick-look PNG in the same folder.
// It answers size and type, shows the quick-look, fills the "Format table" and "XML tree"
// pages and creates the three output units (complex image, beta and sigma nought in dB).
//
// The size is that of the metadata; the type is the one the image unit writes: for SLC the
// sample type of the HDF5 data sets (complex float or complex int16, from "sample_precision"
// when the HDF5 file cannot be read), for GRD the real type of the GeoTIFF's samples
// (float 32 for "float32", else unsigned 16).
#include <memory>
#include <string>
#include <vector>

#include "IceyeMetadata.h"
#include "ImportInterfaces.h"

class Dlg_prop_tree;
struct FrontEndIds;

namespace iceye {

constexpr int kStrExport = 27832;
constexpr int kStrPreview = 27833;

class Format : public IFormat {
public:
    explicit Format(const std::string& path);
    ~Format() override;

    int GetWidth() override;
    int GetHeight() override;
    int GetDataType() override;
    void FillSheet(SheetPageList& pages, OutputUnitList& units, const char* output) override;
    bool GetPreview(std::vector<unsigned char>& pixels, int& width, int& height,
                    CMeterInfoBase* progress) override;

    static std::string MetadataKey(const std::string& label);
    // 0 decoded; 1 no file (or not a regular file), 2 and 3 no decoder, 4 a damaged picture.
    static int ReadQuicklookPng(const std::string& path, std::vector<unsigned char>& pixels,
                                int& width, int& height, CMeterInfoBase* progress);
    // The quick-look beside the metadata file; empty when the name has no underscore.
    std::string QuicklookPath() const;

    const MetadataDocument& Document() const { return m_doc; }
    Dlg_prop_tree* TreePage() const { return m_tree.get(); }

private:
    std::string m_path;
    MetadataDocument m_doc;
    std::unique_ptr<Dlg_prop_tree> m_tree;
};

// Empty when the metadata file cannot be read.
std::shared_ptr<IFormat> CreateFormat(const std::string& path);

}  // namespace iceye
