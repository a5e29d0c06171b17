#pragma once
// The USGS DEM exchange format as this plug-in reads and writes it: fixed 1024-byte text
// records, one record A, one record group B per elevation profile (a column of elevations
// from south to north) and a closing record C.
//
// Fields are read from a record by offset and width. An integer field holds blanks, an
// optional sign and digits, then blanks; a real field blanks, a decimal number whose exponent
// letter is E, e, D or d, then blanks. Anything else in a field (two numbers, stray letters,
// a field cut by the end of the record) does not convert: the reader writes its trace line to
// standard output and answers false. Every read goes through an RDPByteSource, so nothing is
// read outside the file.
//
// A profile of m elevations occupies 1 + ceil((m - 146) / 170) records (1 when m <= 146):
// the first record holds up to 146 of them from byte 144, each continuation record up to 170
// from byte 0.
#include <cstdint>
#include <string>

#include "RDPFormat.h"

namespace usgs {

constexpr int kRecordSize = 1024;
constexpr int kFirstRecordValues = 146;
constexpr int kContinuationValues = 170;

// Record A fields.
constexpr int kOffPlanimetric = 156;
constexpr int kOffZone = 162;
constexpr int kOffGroundUnit = 528;
constexpr int kOffElevationUnit = 534;
constexpr int kOffSides = 540;
constexpr int kOffCorners = 546;
constexpr int kOffMinimum = 738;
constexpr int kOffMaximum = 762;
constexpr int kOffResolutionX = 816;
constexpr int kOffResolutionY = 828;
constexpr int kOffResolutionZ = 840;
constexpr int kOffProfileRows = 852;
constexpr int kOffProfileColumns = 858;
constexpr int kOffDatum = 890;

// Record B fields (first record of a group).
constexpr int kOffRowId = 0;
constexpr int kOffColumnId = 6;
constexpr int kOffCount = 12;
constexpr int kOffProfileX = 24;
constexpr int kOffProfileY = 48;
constexpr int kOffDatumElevation = 72;
constexpr int kOffValues = 144;

// Records of a profile of m elevations; 1 for m <= 146.
int64_t ProfileRecords(int64_t m);

// Field readers over one record's bytes; false (with the trace line) when the field does not
// convert. group is the number of the record group, for the trace line.
bool ReadIntField(const char* record, int offset, int width, int group, int& out);
bool ReadRealField(const char* record, int offset, int width, double& out);
// The conversions themselves, on a field's text (no trace).
bool ParseInt(const char* text, int width, int& out);
bool ParseReal(const char* text, int width, double& out);

// Reads record number index (0 = record A) into buffer (kRecordSize bytes); false when it
// does not lie wholly inside the source.
bool ReadRecord(const RDPByteSource& src, int64_t offset, char* buffer);

// Result of the profile scan: the largest column identifier, or the number of profiles with
// a column identifier when that is larger (W), and the largest count (H).
struct ProfileScan {
    int width = 0;
    int height = 0;
};

// The file test on a source: 0 when one of the first 4097 bytes is NUL, LF or CR, or when
// the scan finds no profile; else 1 with the scan in scan.
int TestSource(const RDPByteSource& src, ProfileScan& scan);
// The same on a file; 0 for an empty path or a file that cannot be opened.
int TestUsgsDem(const char* path, ProfileScan& scan);

}  // namespace usgs

namespace usgs {

// Real fields as the export writes them, right-aligned in their widths.
// D24 (record B): 0.dddddddddddddddd followed by e, the exponent's sign and its digits,
// 123.4 giving "  0.1234000000000000e+03".
std::string FormatD24(double value);
// E12 (record A resolutions): "%12.6E" (3.000000E+00), with fewer mantissa digits when the
// value needs more room (a sign, a three-digit exponent).
std::string FormatE12(double value);

}  // namespace usgs
