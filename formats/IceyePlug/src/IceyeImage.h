#pragma once
// The image files of an ICEYE product and their pixels.
//
// ImagePathOf: the metadata path with its extension replaced by ".h5" (product level "SLC")
// or ".tif". ImageTypeOf: the pixel type the image unit writes (see IceyeFormat.h).
//
// ReadSlcWindow reads a window of the complex samples of the HDF5 data sets "s_i" and "s_q"
// by the sets' own extent: both must be two-dimensional of one size, and the window must lie
// inside them, whatever the metadata says. Float sets give complex float (9), 16-bit integer
// sets complex int16 (14). Rows are read one at a time into the raster. Errors: the codes
// of SlcReadResult; cancellation arrives as the progress object's exception.
#include <cstdint>
#include <string>

#include "IceyeMetadata.h"

class CMemoryMapRDP;
class CMeterInfoBase;

namespace iceye {

enum SlcReadResult {
    kSlcOk = 0,
    kSlcNoFile = 1,
    kSlcBadSets = 2,
    kSlcOutside = 3,
    kSlcNoMemory = 4
};

struct Window {
    int64_t x = 0, y = 0, width = 0, height = 0;
};

std::string ImagePathOf(const MetadataDocument& doc);
bool IsSlc(const MetadataDocument& doc);
bool IsGrd(const MetadataDocument& doc);
int ImageTypeOf(const MetadataDocument& doc);

// The stored type of the "s_i" set (9 or 14); 0 when it cannot be read.
int SlcSampleType(const std::string& h5);
// The extent of "s_i" (width = columns); false when it cannot be read.
bool SlcExtent(const std::string& h5, int64_t& width, int64_t& height);

int ReadSlcWindow(const std::string& h5, const Window& window, CMemoryMapRDP& out,
                  CMeterInfoBase* progress);

}  // namespace iceye
