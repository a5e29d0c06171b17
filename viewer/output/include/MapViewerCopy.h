#pragma once
// The files the map viewer is given: an 8-bit copy of an internal raster file beside it
// ("<stem>_.rdp"), stretched so that [mean - dev, mean + 5 dev] of the image's statistics
// fills 0..255, with the image's tags copied over, and its GeoTIFF ("<stem>_.tif"). Complex
// images give the stretched amplitude. Both are made in a hidden folder beside the image and
// moved into place together once both are written: a kill or a failure leaves the old pair.
#include <string>

class CMeterInfoBase;

enum class MapViewerFiles {
    Written,
    MissingTags,  // tags 302, 1000 or 1001 absent: "Error of options file opening!"
    CopyFailed,   // the image could not be read or the copy written
    TiffFailed,   // the GeoTIFF writer refused (it told the user itself)
};

// On success tiffPath names the GeoTIFF.
MapViewerFiles WriteMapViewerFiles(const std::string& imagePath, CMeterInfoBase* progress,
                                   std::string& tiffPath);
