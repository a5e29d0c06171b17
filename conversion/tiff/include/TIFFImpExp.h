#pragma once
// Import and export between TIFF / BigTIFF files (GeoTIFF keys, RPC coefficients) and
// internal raster files or in-memory rasters. libtiff decodes and encodes the pixels; the
// structure and the georeference are read by TiffDescription.
//
// TIFF2RDP writes one internal raster per converted directory (the page number follows
// "_" before the extension for pages other than 0 of a multi-page file), one per plane of
// separate tiled planes ("_0", "_1", ...), "_Alpha"/"_Betta" for two tiled samples and
// "_R", "_G", "_B" ("_A") for colour channels; the suffix goes before the file's extension.
// The georeference of each page comes from that page's directory. GetImage reads one
// directory into a caller's CMemoryMapRDP with its georeference tags. Failures leave no
// output and no message; iTIFF2RDP and iRDP2TIFF tell what happened. YCbCr images are
// decoded to red, green and blue through libtiff's RGBA interface (subsampling included).
// RDP2TIFF writes a SAR scene (or a window of one) by its own geolocation
// (LocatedGeoreference.h), other rasters by their frame, and GDAL's no-data tag for the voids
// of signed 16-bit elevation rasters (ElevationNoData.h).
//
// Pixel types: unsigned / signed 8, 16, 32-bit (1..6), float 32 / 64 (7, 8), complex
// integers of 8, 16, 32-bit parts (12, 14, 16) and complex floats (9, 10). tiff_width and
// tiff_height throw std::runtime_error("unable to open tiff").
#include <cstdint>
#include <string>

#include "TiffDescription.h"

class CMemoryMapRDP;
class CMeterInfoBase;

class TIFFImpExp_new {
public:
    TIFFImpExp_new() = default;

    void TIFF2RDP(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter,
                  const Subset* subset, bool allDirectories, int directory);
    void GetImage(const char* tiffPath, CMemoryMapRDP* image, CMeterInfoBase* meter,
                  const Subset* subset, int directory);
    void RDP2TIFF(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter);

    unsigned tiff_width(const std::string& path);
    unsigned tiff_height(const std::string& path);

    // The same conversions with a result: TIFF2RDP gives the number of rasters written (0
    // when nothing was); RDP2TIFF gives 0 when written, 1 the raster cannot be loaded, 2 the
    // TIFF cannot be created, 3 the pixel type has no TIFF form, 4 a write failed, 5 the
    // file was written but the georeference of the raster (frame or coordinate system) could
    // not be, with the reason in message.
    // A file that cannot be read, whose sample layout (1-bit, 12-bit, half float, ...) the
    // converters do not take, or whose header gives a size its uncompressed strips or tiles
    // do not hold, gives 0 with the reason in message. Rasters written without the
    // file's coordinate system (parameters their projection record cannot hold) give their
    // count with the reason in message.
    static int iTIFF2RDP(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter,
                         const Subset* subset, bool allDirectories, int directory,
                         std::string* message = nullptr);
    static int iRDP2TIFF(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter,
                         std::string* message = nullptr);
};

// Probe of the first directory of a single-band file for reading its rows in place:
// byteOrder 0 "II", 1 "MM". 0 on success, else a code (1 open, 10 short header, 20 mark,
// 30 version, 1000..1030 / 2000..2030 directory, 1,000,000 / 2,000,000 + tag an entry,
// 3000 a tag missing, 3010 no pixel type, 3020 more than one sample).
int iReadTiffOrBigTiffFile(const char* path, int& byteOrder, int& pixelType, uint64_t& width,
                           uint64_t& height, uint64_t& bytesPerSample, uint64_t& bytesPerRow,
                           uint64_t& stripOffset);

// Output name of a channel, plane or page: the suffix goes before the extension ".rdp"
// (any case) of the file name, else before the file name's extension, else at its end.
std::string TiffOutputName(const std::string& path, const std::string& suffix);
