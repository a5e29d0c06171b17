#pragma once
// libgeotiff on first use: Transvert does not link it (it pulls in PROJ, SQLite and a second
// curl, which every program would then load at start-up, since every module of the folder is
// opened). OpenGeoTiff opens a TIFF with the GeoTIFF tags registered, the way XTIFFOpen does,
// loading the library, by the soname the build found, the first time it is called; it answers
// null, with the reason in *why, when the library or its functions are missing or the file
// cannot be opened. CloseGeoTiff closes what OpenGeoTiff opened (null is ignored). Thread-safe.
#include <string>

#include <tiffio.h>

TIFF* OpenGeoTiff(const char* path, const char* mode, std::string* why = nullptr);
void CloseGeoTiff(TIFF* tif);
