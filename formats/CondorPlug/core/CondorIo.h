#pragma once
// Bounded reading helpers of the Condor reader: integers of either byte order, the walk of a
// chain of CEOS records by their own lengths, and the values of one line prefix.
#include <cstdint>
#include <vector>

#include "NewTimePrec.h"

class RDPByteSource;

namespace condorio {

bool ReadInt32(const RDPByteSource& src, int64_t at, bool bigEndian, int32_t& out);

// Offsets of the records of a CEOS file: the first at 0 (its length at byte 8 within the
// file, at least 12), then each further record whose length field (big-endian, at least 12)
// keeps it within the file, at most maxFurther of them. Empty when the first record does
// not fit.
std::vector<int64_t> WalkChain(const RDPByteSource& src, int maxFurther);
// End of the record at at by its length field; -1 when unreadable.
int64_t RecordEnd(const RDPByteSource& src, int64_t at);

// The values of a line prefix in host order; coordinates in degrees.
struct LineValues {
    int32_t sequence = 0;
    int32_t length = 0;
    int32_t pixels = 0;
    int32_t year = 0, dayOfYear = 0, msOfDay = 0;
    double slantRange = 0;
    double lat[3] = {}, lon[3] = {};
};
// From 192 bytes of a prefix of the sample format (0 raw layout, else processed).
LineValues ReadLine(const unsigned char* bytes, int sampleFormat, int byteOrder);
// The line's time: day number from 1900 and seconds of day.
NewTimePrec LineTime(const LineValues& v);

}  // namespace condorio

struct CEOSImportStruct;

namespace condorio {

// The window to convert of an import record within an image of width x height: a negative
// origin becomes 0, a zero size the whole image, a negative size its magnitude.
struct Window {
    int x0 = 0, y0 = 0, w = 0, h = 0;
};
Window WindowOf(const CEOSImportStruct& r, int width, int height);

// The factor that brings a position (metres or millimetres) to km, or a velocity
// (m/s or mm/s) to km/s, by the magnitude of the vector: the rule of the CEOS reader.
double ToKm(double magnitude, double limit);
constexpr double kOrbitRadiusLimitKm = 1e5;
constexpr double kOrbitSpeedLimitKmS = 100;

}  // namespace condorio
