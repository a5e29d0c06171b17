// The 8-bit copy and the GeoTIFF of the map viewer.
#include "MapViewerCopy.h"

#include <vector>

#include "FileLayer.h"
#include "GeoTiffPlugClass.h"
#include "KmlArea.h"
#include "LineDoubleConvert.h"
#include "MeterInfo.h"
#include "RDPTagFunctions.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace {

// All three tags must be present with a size above zero. One absent or empty tag is enough for
// WriteMapViewerFiles to answer MissingTags before it creates anything.
bool HasGeoreference(const char* path) {
    return GetSizeTag(path, 302) > 0 && GetSizeTag(path, 1000) > 0 && GetSizeTag(path, 1001) > 0;
}

bool WriteCopy(const std::string& image, const std::string& copy, CMeterInfoBase* progress) {
    CFileLayer in(nullptr);
    if (in.Open(image.c_str(), 272, 0, 0x80000000) != 1) return false;
    const int w = in.Width(), h = in.Height(), type = in.Type();
    // The buffers below are sized from the width, so empty images and types outside this range
    // stop here, before the output is created.
    if (w <= 0 || h <= 0 || type < RDP_UINT8 || type > RDP_CSINT32) return false;
    // One stretch, taken from the whole image's mean and deviation, serves every row, so equal
    // amplitudes give equal bytes all over the copy.
    const ByteStretch st = MapViewerStretch(in.Mean(), in.StdDev());
    CFileLayer out(nullptr);
    if (out.Create(copy.c_str(), w, h, RDP_UINT8, 273, 7) != 1) return false;
    std::vector<BYTE> row(static_cast<size_t>(in.LineSize()));
    std::vector<double> values(static_cast<size_t>(w));
    std::vector<BYTE> bytes(static_cast<size_t>(w));
    if (progress) progress->SetRange(0, h);
    for (int y = 0; y < h; ++y) {
        // Thrown as a pointer; WriteMapViewerFiles catches it, frees it with Delete and reports
        // CopyFailed.
        if (in.ReadRow(row.data(), 0, y, w) == 0) throw new CRDPExcept(kRdpBadArgument, "read");
        ConvertLineToDoubleAmpl(row.data(), uint64_t(w), type, values.data());
        for (int x = 0; x < w; ++x) bytes[size_t(x)] = StretchRealToByte(values[size_t(x)], st);
        out.WriteRow(bytes.data(), 0, y, w, 1);
        if (progress) progress->SetPos(y);
    }
    // Both layers are closed before CopyTag, which works on the two files by path.
    in.Close();
    out.Close();
    return CopyTag(copy.c_str(), image.c_str()) >= 0;
}

}  // namespace

MapViewerFiles WriteMapViewerFiles(const std::string& imagePath, CMeterInfoBase* progress,
                                   std::string& tiffPath) {
    if (!HasGeoreference(imagePath.c_str())) return MapViewerFiles::MissingTags;
    const std::string copy = MapViewerCopyPath(imagePath);
    // Both files are made in a hidden folder beside the image and moved into place together:
    // a kill or a failure leaves the old pair (or nothing).
    plat::StagedFolder staged;
    if (staged.Open(copy) != plat::kOk) return MapViewerFiles::CopyFailed;
    bool ok = false;
    try {
        ok = WriteCopy(imagePath, staged.File(), progress);
    } catch (CRDPExcept* e) {
        e->Delete();
        ok = false;
    }
    if (!ok) return MapViewerFiles::CopyFailed;
    gtiff::CGeoTiffClass g;
    // The TIFF is made from the staged 8-bit copy, not from the image, and is named from the
    // staged path so that it lands in the same folder.
    if (g.WriteRDPtoTIFF(staged.File().c_str(), MapViewerTiffPath(staged.File()).c_str(),
                         progress, nullptr, 0) != 1)
        return MapViewerFiles::TiffFailed;
    if (staged.Commit() != plat::kOk) return MapViewerFiles::CopyFailed;
    // Set only after the commit, so on every failure the caller's string keeps its old value.
    tiffPath = MapViewerTiffPath(copy);
    return MapViewerFiles::Written;
}
