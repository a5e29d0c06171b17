#pragma once
// Map coordinates: CoordStruct, the record of one coordinate, and CGeoCoord, a record with
// its projection code (0 not set, 1..7 as in GeoProjectionCodes below), with text forms of
// one field and a one-line description.
//
// Values are degrees and metres. For code 1 the first value is the latitude, the second the
// longitude; for codes 2..6 the northing and the easting; for code 7 geocentric X, Y, Z.
// The zone is meaningful for UTM (code 2) only. Field numbers of the text functions:
//   code 1: 0 longitude, 1 latitude, 2 height; code 2: 0 easting, 1 northing, 2 zone,
//   3 height; codes 3..7: 0 second, 1 first, 2 third value.
// No member changes the held values except SetCoord; the one-line text formats a copy.
// Text is UTF-8; the degree sign of the degree-minute-second form is "°".
#include <cstdint>

#include "plat/mfc/cstring.h"

struct CoordStruct {
    double first;   // latitude / northing / X
    double second;  // longitude / easting / Y
    double third;   // height / Z
    int32_t zone;
};

enum GeoProjectionCodes {
    kPrjNone = 0,
    kPrjGeographic = 1,
    kPrjUTM = 2,
    kPrjGaussKruger = 3,
    kPrjTransverseMercator = 4,
    kPrjMercator = 5,
    kPrjPolarStereographic = 6,
    kPrjDecart = 7,
};

class CGeoCoord {
public:
    CGeoCoord();
    ~CGeoCoord();
    CGeoCoord(const CGeoCoord& other);
    CGeoCoord& operator=(const CGeoCoord& other);

    // 0 and nothing changed for a code outside 1..7 or equal to the current one; else 1.
    int SetProjection(int code);
    int GetProjection() const { return m_projection; }

    // The held record; the address stays valid for the life of the object.
    CoordStruct* GetCoord() { return m_coord; }
    const CoordStruct* GetCoord() const { return m_coord; }
    // Copies all four fields; 0 when no projection code is set.
    int SetCoord(const CoordStruct* values);

    // Text of one field; out is left unchanged for code 0.
    void GetCoord(CString& out, int field, bool decimal) const;
    // Parses one field; nothing happens for code 0.
    void SetCoord(const char* text, int field, bool decimal);

    // One-line description; bit 0 of flags puts the height (or Z) in front. The ellipsoid
    // name may be null. A geographic longitude above 180 is shown reduced by 360.
    void Coord_to_Str(CString* out, unsigned long flags, const char* ellipsoidName) const;

private:
    int m_projection = 0;
    CoordStruct* m_coord;
};

// Degree-minute-second text of 18 characters and more: "%03d° %02d' %02d.%02d'' %c".
// The writers return 0 without writing when size < 18, and cut the text to size - 1; the readers
// return 0 and leave *out unchanged for a text of fewer than 18 bytes or one that does not read as
// degrees, minutes and seconds.
namespace geotext {
int LatitudeDoubleToChar(char* buffer, int size, double degrees);
int LongitudeDoubleToChar(char* buffer, int size, double degrees);
int LatitudeCharToDouble(double* out, const char* text);
int LongitudeCharToDouble(double* out, const char* text);
}  // namespace geotext
