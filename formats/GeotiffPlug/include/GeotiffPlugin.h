#pragma once
// The GeoTIFF plug-in's format: "Geo TIFF format" with the extension "tif", chosen by its
// file filter alone. Its command function answers the capability word for every command it
// does not serve and 0 for a sub-format index other than 0. Command 1 and command 11 probe
// the file with the TIFF reader of the conversion library (0 when it refuses the file);
// command 11 gives the in-place read fields only for uncompressed strips that follow each
// other from the first one (other files answer 1 with the fields untouched, to be imported);
// command 13 imports (0 when nothing was written or the target sub-format is not 0);
// command 14 exports an internal raster file (0 when it cannot be mapped or the export
// failed).
#include <cstdint>

namespace gtiff {

constexpr unsigned long kGeotiffCapabilities = 0x1D840;

// The first directory's pixel type, size, pixel and row bytes and first strip offset; every
// output 0 first. 1 read (or an empty path), 0 when the file cannot be read or interpreted.
int GetGeotiffFileInfo(const char* path, int& pixelType, uint32_t& width, uint32_t& height,
                       uint32_t& pixelBytes, uint32_t& rowBytes, uint32_t& firstStrip);
// 1 when GetGeotiffFileInfo succeeds.
int TestGeotiffFile(const char* path);

}  // namespace gtiff

// The command function, for callers that hold the library (tests, the console).
extern "C" unsigned long GeotiffFormatInfo(int index, const char* path, int command, void* data,
                                           int64_t param);
