#pragma once
// Converters from libtiff's decoded strips and tiles to in-memory rasters, and the stores
// that attach the georeference of the description to them.
#include <cstdint>
#include <string>

#include "TiffDescription.h"

class CMemoryMapRDP;
class CMeterInfoBase;

// Stores the ready georeference blocks in image (tag set 0) when the current directory's
// size equals the image's.
void StoreImageTags(TIFF* tif, TiffDescription* desc, CMemoryMapRDP* image, CMeterInfoBase* meter);
// Stores the tags as above, writes the image as an internal raster file (the page number
// joins the name for pages other than 0 of a multi-page file) and frees its pixels. 1 when a
// file was written.
int StoreTagsAndWriteRdp(TIFF* tif, TiffDescription* desc, CMemoryMapRDP* image,
                         const char* rdpPath, int directoryIndex, CMeterInfoBase* meter);
// Stores the ready georeference blocks in holder (tag set 0) when the current directory's
// size is width x height, for a raster of the type.
void StoreDirectoryTags(TIFF* tif, TiffDescription* desc, int64_t width, int64_t height,
                        int type, CMemoryMapRDP* holder, CMeterInfoBase* meter);
// The file name of page directoryIndex: the page number joins the name for pages other than
// 0 of a multi-page file.
std::string TiffPageOutputName(const TiffDescription& desc, const char* rdpPath,
                               int directoryIndex);
// Stores the ready blocks 302, 310, 1000, 1001, 0, 303, 308 (and 201 with palette) on image.
void StoreReadyBlocks(const TiffDescription& desc, CMemoryMapRDP* image, bool palette);
// Parameters of a transverse Mercator or polar stereographic projection record; false for
// other records.
struct PlaneSystem;
bool PlaneOfRecord(const TiffProjectionBlock& record, PlaneSystem* system);

// One routine per stored sample size (1, 2, 4, 8 or 16 bytes); a null subset converts each
// directory whole. Results: rasters written (TiffSamplesToImage: 1 when the target was filled).
int TiffSamplesToRdpBySize(int sampleBytes, TIFF* tif, TiffDescription* desc, const char* outPath,
                           CMeterInfoBase* meter, const Subset* subset, bool allDirectories,
                           int directory);
int TiffSamplesToImageBySize(int sampleBytes, CMemoryMapRDP* target, TIFF* tif,
                             TiffDescription* desc, int directory, int pixelType,
                             const Subset* subset, CMeterInfoBase* meter);

template <class T>
int TiffSamplesToRdp(TIFF* tif, TiffDescription* desc, const char* outPath, CMeterInfoBase* meter,
                     const Subset* subset, bool allDirectories, int directory) {
    return TiffSamplesToRdpBySize(sizeof(T), tif, desc, outPath, meter, subset, allDirectories,
                                  directory);
}
template <class T>
int TiffSamplesToImage(CMemoryMapRDP* target, TIFF* tif, TiffDescription* desc, int directory,
                       int pixelType, const Subset* subset, CMeterInfoBase* meter) {
    return TiffSamplesToImageBySize(sizeof(T), target, tif, desc, directory, pixelType, subset,
                                    meter);
}

// What the converters cannot take in libtiff's current directory (sample type, compression,
// sample layout), as a short text of its TIFF values; empty when they take it.
std::string TiffLayoutRefusal(TIFF* tif);

// Adds the RPC coefficient tag to libtiff's fields (once).
void RegisterTiffTagExtension();

// Does the file exist (written by a converter)?
bool TiffFileExists(const std::string& path);
