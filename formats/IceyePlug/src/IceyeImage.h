#pragma once
// The image files of an ICEYE product and their pixels.
//
// ImagePathOf: the metadata path with its extension replaced by ".h5" (product level "SLC")
// or ".tif". ImageTypeOf: the pixel type the image unit writes (see IceyeFormat.h).
//
// ReadSlcWindow reads a window of the complex samples of the HDF5 data sets "s_i" and "s_q"
// by the sets' own extent: both must be two-dimensional of one size, of integers or floats of
// at most 8 bytes, and the window must lie inside them, whatever the metadata says. Float sets give complex float (9), 16-bit integer
// sets complex int16 (14). Rows are read one at a time into the raster. Errors: the codes
// of SlcReadResult; cancellation arrives as the progress object's exception. The HDF5 library
// reads the sets in a forked reader process for each call (SlcSampleType and SlcExtent too):
// a fault of the library on a damaged file ends the reader and refuses the file.
#include <cstdint>
#include <string>

#include "IceyeMetadata.h"
#include "plat/process.h"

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

struct IncidencePolynomial {
    double c0 = 0, c1 = 0, c2 = 0;
    double operator()(double k) const { return (c2 * k + c1) * k + c0; }
};

// Decibels of a power; 0 stays 0.
double PowerToDb(double power);
// Beta and sigma nought of a GRD amplitude sample (sigma-nought scaled, as the product
// stores them) at incidence theta (degrees); 0 stays 0.
double GrdSigmaDb(double amplitude, double k);
double GrdBetaDb(double amplitude, double k, double thetaDegrees);

// A GRD image: the GeoTIFF converted whole into a temporary raster beside the output
// (removed again), cut to the window (which must lie inside the GeoTIFF's own extent) and
// written to out; beta and sigma become float 32 in dB. False when nothing was written.
bool WriteGrdImage(const std::string& tif, const std::string& out, const Window& window,
                   const std::string& kind, double k, const IncidencePolynomial& theta,
                   CMeterInfoBase* progress, int& type);
// The pixel type of the GeoTIFF's samples; 0 when unknown.
int GrdSampleType(const std::string& tif);
// The temporary raster of an output: "_temp.rdp" in place of its extension.
std::string GrdTempPath(const std::string& out);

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

// Watchers of the reader processes (plat::ForkedCallWatch), for the fuzz target; ended is
// called after each reader. Set before any file is read.
using SlcReaderObserver = plat::ForkedCallWatch;
void ObserveSlcReaders(const SlcReaderObserver& observer);

}  // namespace iceye
