// Product type, common parameters, orbit points, corners and the geocoding record of CEOS
// leaders.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BaseBinaryFile.h"
#include "CeosTime.h"
#include "GeoReferenceData.h"
#include "GeocodData.h"
#include "MeterInfo.h"
#include "OrbitUnits.h"
#include "Orthogen.h"
#include "RDPFormat.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"
#include "ceos_strings.h"
#include "ceos_text.h"

namespace {

// Reads fixed-position text fields from CEOS leader records, and line prefixes from the image
// file, and stores them as numbered binary tags in the RDP file. ReadGeocodData takes no leader:
// it combines tags written before it, 307, 305, 306, 308, 303 and 0, into an orbit and imaging
// model, so it has to run last. The Kepleria methods write tag 305, whose byte offsets are shared
// by hand between writers and reader. Most tags open with their own size and a version of 1.
constexpr int kTag305Size = 284;
// Satellite name at 58, a fixed text at 108 and the product at 118, with 50 bytes for the product:
// 118 + 50 = 168.
constexpr int kTag307Size = 168;

// Reads up to chars bytes, cut at the end of the file and at the first NUL. A position outside the
// file or a failed read gives an empty string, so callers need no range check of their own.
std::string field(const RDPByteSource& src, int64_t at, size_t chars) {
    std::string s(chars, '\0');
    const int64_t size = src.i64Size();
    if (at < 0 || at >= size) return std::string();
    const size_t k = static_cast<size_t>(std::min<int64_t>(size - at, static_cast<int64_t>(chars)));
    if (!src.bReadAt(at, s.data(), k)) return std::string();
    s.resize(k);
    const size_t nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    return s;
}
int32_t int_at(const RDPByteSource& src, int64_t at, size_t chars) {
    const std::string s = field(src, at, chars);
    return ceos::TextToInt(s.data(), s.size());
}
double real_at(const RDPByteSource& src, int64_t at, size_t chars) {
    const std::string s = field(src, at, chars);
    return ceos::TextToDouble(s.data(), s.size());
}

// Copies bytes instead of casting the pointer, since the tags place doubles at unaligned offsets
// such as 44 and 52. Values go out in host byte order, and the caller must keep offset plus size
// inside the record.
template <class T>
void put(unsigned char* rec, size_t offset, T v) {
    std::memcpy(rec + offset, &v, sizeof v);
}
template <class T>
T get(const unsigned char* rec, size_t offset) {
    T v;
    std::memcpy(&v, rec + offset, sizeof v);
    return v;
}
// A time takes 12 bytes, a 32-bit day and then a double of seconds. The three times of tag 305 at
// 8, 20 and 32 therefore lie back to back and end at 44.
void put_time(unsigned char* rec, size_t offset, const NewTimePrec& t) {
    put<int32_t>(rec, offset, t.m_iDay);
    put<double>(rec, offset + 4, t.m_dSec);
}
NewTimePrec get_time(const unsigned char* rec, size_t offset) {
    return NewTimePrec(get<int32_t>(rec, offset), get<double>(rec, offset + 4));
}

std::string text_of(const unsigned char* rec, size_t offset, size_t chars) {
    const char* p = reinterpret_cast<const char*>(rec + offset);
    // strnlen, because a name that fills its whole field has no NUL after it.
    return std::string(p, strnlen(p, chars));
}

// Keeps a leader file together with the index of its records. A file that does not open leaves the
// index empty, so such a leader is handled like one without the wanted records.
struct Leader {
    RDPFileSource file;
    std::vector<LeaderRecordHeader> index;
    explicit Leader(const char* path, uint64_t size) : file(path ? path : "") {
        // The smaller of the given and the real size, so that the index cannot run past the end of
        // the file.
        if (file.bIsOpen())
            index = BuildLeaderIndex(file, std::min<uint64_t>(size, file.i64Size()));
    }
    // Offset of the first record of a type; -1 when absent.
    int64_t Record(int type) const {
        const int at = FindLeaderRecord(index.data(), static_cast<unsigned>(index.size()), type);
        if (at < 0) return -1;
        return static_cast<int64_t>(LeaderRecordOffset(index.data(), static_cast<unsigned>(at)));
    }
};

// Corners of a frame of L lines and P pixels, bilinear between its four corner values.
struct Corners {
    double c11[2], c1P[2], cLP[2], cL1[2];  // (latitude, longitude)
    double At(double x, double y, int k, double L, double P) const {
        // Pixels and lines count from 0, so the last ones give u = 1 and v = 1. With P = 101, x =
        // 25 and y = 0 the result is 0.75 * c11 + 0.25 * c1P. L and P must be at least 2, or this
        // divides by zero; both callers check that.
        const double u = x / (P - 1), v = y / (L - 1);
        return (1 - u) * (1 - v) * c11[k] + u * (1 - v) * c1P[k] + u * v * cLP[k] +
               (1 - u) * v * cL1[k];
    }
};

bool map_projection_corners(const Leader& leader, Corners* c) {
    const int64_t at = leader.Record(kCeosMapProjection);
    if (at < 0) return false;
    double v[8];
    // Eight 16-character numbers in a row, as latitude and longitude pairs. They run around the
    // frame: first line first pixel, first line last pixel, last line last pixel, last line first
    // pixel.
    for (int k = 0; k < 8; ++k) v[k] = real_at(leader.file, at + 1072 + 16 * k, 16);
    *c = Corners{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}};
    return true;
}

void write_corner_tag(const char* rdp, int tag, const double (&lu)[2], const double (&ru)[2],
                      const double (&ld)[2], const double (&rd)[2]) {
    unsigned char rec[72] = {};
    put<int32_t>(rec, 0, 72);
    put<int32_t>(rec, 4, 1);
    // The tag stores the corners row by row, left before right, unlike Corners, which runs around
    // the frame. Callers holding a Corners must therefore pass cL1 before cLP.
    const double* pts[4] = {lu, ru, ld, rd};
    for (int i = 0; i < 4; ++i) {
        put<double>(rec, 8 + 16 * i, pts[i][0]);
        put<double>(rec, 16 + 16 * i, pts[i][1]);
    }
    SetTag(rdp, tag, 72, rec);
}

// Subset corners of tags 301 / 302 and the row coordinates of tag 321 by one rule.
bool subset_corners(const Corners& c, const BaseBinaryFile& f, double (&lu)[2], double (&ru)[2],
                    double (&ld)[2], double (&rd)[2]) {
    const double L = f.m_Lines, P = f.m_Pixels;
    // Covers the divisions in Corners::At and an empty window; the four outputs are then left
    // unset, so the result has to be tested.
    if (L < 2 || P < 2 || f.m_SubsetWidth < 1 || f.m_SubsetHeight < 1) return false;
    const double x0 = f.m_SubsetLeft, y0 = f.m_SubsetTop;
    // Centres of the last column and row, both inclusive: left 10 and width 100 give 109.
    const double x1 = x0 + f.m_SubsetWidth - 1, y1 = y0 + f.m_SubsetHeight - 1;
    for (int k = 0; k < 2; ++k) {
        lu[k] = c.At(x0, y0, k, L, P);
        ru[k] = c.At(x1, y0, k, L, P);
        ld[k] = c.At(x0, y1, k, L, P);
        rd[k] = c.At(x1, y1, k, L, P);
    }
    return true;
}

// Stores for each row of the window the coordinates of its first, middle and last pixel. Nothing
// is written when the frame or the window is too small.
void write_row_tag(const char* rdp, const Corners& c, const BaseBinaryFile& f) {
    const double L = f.m_Lines, P = f.m_Pixels;
    const int64_t rows = f.m_SubsetHeight;
    if (L < 2 || P < 2 || rows < 1 || f.m_SubsetWidth < 1) return;
    // A 12-byte head and six doubles per row. The size is stored as a 32-bit integer, which ends
    // at 44739242 rows; beyond that the tag is left out.
    const int64_t size = 48 * rows + 12;
    if (size > INT32_MAX) return;
    std::vector<unsigned char> rec(static_cast<size_t>(size));
    put<int32_t>(rec.data(), 0, static_cast<int32_t>(size));
    put<int32_t>(rec.data(), 4, 1);
    put<int32_t>(rec.data(), 8, static_cast<int32_t>(rows));
    const double xa = f.m_SubsetLeft, xb = xa + f.m_SubsetWidth - 1;
    for (int64_t r = 0; r < rows; ++r) {
        const double y = f.m_SubsetTop + static_cast<double>(r);
        const double la = c.At(xa, y, 0, L, P), lb = c.At(xb, y, 0, L, P);
        const double oa = c.At(xa, y, 1, L, P), ob = c.At(xb, y, 1, L, P);
        // Three latitudes, then three longitudes. The plain mean is exact for the middle, as the
        // interpolation is linear along a row.
        const double row[6] = {la, (la + lb) / 2, lb, oa, (oa + ob) / 2, ob};
        std::memcpy(rec.data() + 12 + 48 * r, row, sizeof row);
    }
    SetTag(rdp, 321, static_cast<int>(size), rec.data());
}

// Takes off one turn above 180, so 190 becomes -170. Negative values pass unchanged.
double wrap180(double v) {
    return v > 180 ? v - 360 : v;
}

// The codes go into tag 305 and are read back by ReadGeocodData: 1 becomes a step of +1, 2 a step
// of -1, and 0 leaves the default direction.
int direction(const std::string& s) {
    if (s.find("INCREASE") != std::string::npos) return 1;
    if (s.find("DECREASE") != std::string::npos) return 2;
    return 0;
}

// Look code of tag 305 from the sensor clock angle (90 right, -90 left); 90 when absent.
int look_code(const Leader& leader, int64_t dss) {
    if (dss < 0) return 90;
    const std::string s = field(leader.file, dss + 476, 8);
    // A field of spaces only counts as absent, like a missing record.
    if (s.find_first_not_of(' ') == std::string::npos) return 90;
    const double a = ceos::TextToDouble(s.data(), s.size());
    // Only the sign of the angle counts, and zero falls on the right side.
    return a < 0 ? -90 : 90;
}

// Platform position record into tags 306 and the orbit fields of 305.
void platform_points(const char* rdp, const Leader& leader, unsigned char* t305, double factor,
                     bool hourAngle, int frame) {
    // Without the record tag 305 keeps its zeros here, and the zero point count later makes
    // ReadGeocodData stop.
    const int64_t at = leader.Record(kCeosPlatformPosition);
    if (at < 0) return;
    const RDPByteSource& s = leader.file;
    // Count, date, start second and interval are stored even when the points themselves are
    // refused below.
    const int32_t n = int_at(s, at + 140, 4);
    put<int32_t>(t305, 200, n);
    put<int32_t>(t305, 204, int_at(s, at + 144, 4));
    put<int32_t>(t305, 208, int_at(s, at + 148, 4));
    put<int32_t>(t305, 212, int_at(s, at + 152, 4));
    put<int32_t>(t305, 216, int_at(s, at + 156, 4));
    put<double>(t305, 240, real_at(s, at + 160, 22));
    put<double>(t305, 248, real_at(s, at + 182, 22));
    if (hourAngle) put<double>(t305, 260, real_at(s, at + 268, 22));
    // A negative frame asks for the code to be taken from the reference text, 1 for inertial and 0
    // otherwise; any other value is stored as given.
    if (frame < 0) {
        const std::string ref = field(s, at + 204, 64);
        std::string up;
        for (char ch : ref) up += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        frame = up.find("INERTIAL") != std::string::npos ? 1 : 0;
    }
    put<int32_t>(t305, 256, frame);
    // The points that the record holds: n of six 22-character values from offset 386.
    const uint32_t length = [&] {
        // The length from the record index limits how many points are believed. After the 386
        // bytes before the points each takes 6 * 22 = 132, so a record of 4082 bytes holds 28.
        for (size_t i = 0; i < leader.index.size(); ++i)
            if (leader.index[i].type == kCeosPlatformPosition) return leader.index[i].length;
        return 0u;
    }();
    if (n <= 0 || length < 386 || n > static_cast<int32_t>((length - 386) / 132)) return;
    const int64_t size = 48 * static_cast<int64_t>(n) + 8;
    std::vector<unsigned char> rec(static_cast<size_t>(size));
    put<int32_t>(rec.data(), 0, static_cast<int32_t>(size));
    put<int32_t>(rec.data(), 4, 1);
    // Positions and velocities are scaled by the same factor.
    for (int32_t i = 0; i < 6 * n; ++i)
        put<double>(rec.data(), 8 + 8 * static_cast<size_t>(i),
                    real_at(s, at + 386 + 22 * i, 22) * factor);
    SetTag(rdp, 306, static_cast<int>(size), rec.data());
}

// Satellite named by a leader text (the file name field or the mission identifier); empty
// when the text names none.
std::string mission_of(const std::string& text) {
    // Searched in this order, and the first code found anywhere in the text wins. The right-hand
    // names end up in tag 307, where other methods compare them letter by letter, so a changed
    // spelling has to be changed there too.
    static const std::pair<const char*, const char*> kMissions[] = {
        {"RSAT-1", "RADARSAT-1"}, {"JERS", "JERS"}, {"ERS1", "ERS-1"}, {"ERS2", "ERS-2"},
        {"XSAR", "X-SAR"},        {"ALOS2", "ALOS-2"},
    };
    for (const auto& [code, satellite] : kMissions)
        if (text.find(code) != std::string::npos) return satellite;
    return std::string();
}

// The size must agree exactly before the read, because the callers pass buffers of fixed length.
bool read_tag(const char* path, int id, int size, unsigned char* buf) {
    return GetSizeTag(path, id) == size && GetTag(path, id, size, buf);
}

}  // namespace

// Sets the head of tag 305 and zeroes the rest. The fields at 68 and 72 start at -1, so that a
// leader without the summary record can be told from one that holds 0.
void InitCommonParamsRecord(unsigned char record[284]) {
    std::memset(record, 0, kTag305Size);
    put<int32_t>(record, 0, kTag305Size);
    put<int32_t>(record, 4, 1);
    put<int32_t>(record, 68, -1);
    put<int32_t>(record, 72, -1);
}

// Writes tag 307, which the later methods use to choose their path, so it has to come before them.
// The file name field of the leader is tried first for both names.
void BaseBinaryFile::ReadCommonInfo(const char* rdpPath, const char* leaderPath) {
    RDPFileSource leader(leaderPath ? leaderPath : "");
    const std::string name = leader.bIsOpen() ? field(leader, 48, 16) : std::string();
    auto has = [&](const char* t) { return name.find(t) != std::string::npos; };
    std::string satellite = mission_of(name), product;
    const char* const palsar[3][2] = {{"AL1 PSRA", "RAW"}, {"AL1 PSRB", "SLC"}, {"AL1 PSRC", "CGC"}};
    // For these leaders one match settles both satellite and product, so the search for a product
    // code below is skipped.
    for (int k = 0; k < 3 && satellite.empty(); ++k)
        if (has(palsar[k][0])) satellite = "ALOS PALSAR", product = palsar[k][1];
    // A file name field that names no mission (RADARSAT-1 and ALOS-2 leaders): the mission
    // identifier of the data set summary record.
    if (satellite.empty() && leader.bIsOpen()) {
        const Leader whole(leaderPath, static_cast<uint64_t>(leader.i64Size()));
        const int64_t dss = whole.Record(kCeosDataSetSummary);
        if (dss >= 0) satellite = mission_of(field(whole.file, dss + 396, 16));
    }
    if (satellite.empty()) satellite = "Undefined";
    if (product.empty()) {
        product = "UNDEFINED";
        // Looks only at the file name field, also when the satellite came from the summary record.
        // The first code in the list that is found wins.
        for (const char* code : {"RAW", "SLC", "SSC", "MGD", "SGC", "SGF", "SGX"}) {
            if (has(code)) {
                product = code;
                break;
            }
        }
    }
    unsigned char rec[kTag307Size] = {};
    put<int32_t>(rec, 0, kTag307Size);
    put<int32_t>(rec, 4, 1);
    // At most 50 bytes are copied into the zeroed field; a text of full length has no terminator,
    // and text_of reads it correctly all the same.
    std::memcpy(rec + 58, satellite.data(), std::min<size_t>(satellite.size(), 50));
    std::memcpy(rec + 108, "UNDEFINED", 9);
    std::memcpy(rec + 118, product.data(), std::min<size_t>(product.size(), 50));
    SetTag(rdpPath, 307, kTag307Size, rec);
}

// Derives the corners of the imported window and its row coordinates from the map projection
// record. Without that record or a valid window no tag is written.
void BaseBinaryFile::ReadERSGeo(const char* rdpPath, const char* leaderPath, uint64_t leaderSize,
                                CMeterInfoBase*) {
    Leader leader(leaderPath, leaderSize);
    Corners c;
    if (!map_projection_corners(leader, &c)) return;
    double lu[2], ru[2], ld[2], rd[2];
    if (!subset_corners(c, *this, lu, ru, ld, rd)) return;
    write_corner_tag(rdpPath, 302, lu, ru, ld, rd);
    write_row_tag(rdpPath, c, *this);
}

// Takes the geographic frame from the image file, not the leader: the first and last line records
// carry coordinates in their prefixes.
void BaseBinaryFile::ReadRadarSatGeo(const char* rdpPath, CMeterInfoBase* meter) {
    if (meter) meter->SetText((CeosString(kStrWritingGeographic) + "...").c_str());
    RDPFileSource image(m_ImageFile);
    if (!image.bIsOpen() || m_Lines < 1 || m_RecordLength < 1) return;
    auto prefix = [&](int64_t line, double* v) {
        unsigned char b[24];
        // 24 bytes at offset 132 of the line record, six 32-bit integers.
        const int64_t at = line * m_RecordLength + m_FirstRecordOffset + 132;
        if (!image.bReadAt(at, b, sizeof b)) return false;
        for (int k = 0; k < 6; ++k) {
            int32_t x;
            // Byte order 2 is put together by shifts, which works on any host; otherwise the bytes
            // are taken as they lie in memory.
            if (m_ByteOrder == 2) {
                x = static_cast<int32_t>((static_cast<uint32_t>(b[4 * k]) << 24) |
                                         (static_cast<uint32_t>(b[4 * k + 1]) << 16) |
                                         (static_cast<uint32_t>(b[4 * k + 2]) << 8) | b[4 * k + 3]);
            } else {
                std::memcpy(&x, b + 4 * k, 4);
            }
            // The integers are millionths of a degree: 190500000 is 190.5, which wraps to -169.5.
            v[k] = wrap180(x / 1e6);
        }
        return true;
    };
    // Indices 0 and 2 are the latitudes of the first and last pixel, 3 and 5 their longitudes. The
    // middle ones, 1 and 4, are not used.
    double first[6], last[6];
    if (!prefix(0, first) || !prefix(m_Lines - 1, last)) return;
    // Order: latitude first, middle, last pixel; longitude first, middle, last pixel.
    Corners c{{first[0], first[3]}, {first[2], first[5]}, {last[2], last[5]}, {last[0], last[3]}};
    double lu[2], ru[2], ld[2], rd[2];
    // The window goes to tag 301 and needs valid sizes; the whole frame goes to tag 302 in any
    // case.
    if (subset_corners(c, *this, lu, ru, ld, rd)) {
        for (double* p : {lu, ru, ld, rd}) p[0] = wrap180(p[0]), p[1] = wrap180(p[1]);
        write_corner_tag(rdpPath, 301, lu, ru, ld, rd);
    }
    write_corner_tag(rdpPath, 302, c.c11, c.c1P, c.cL1, c.cLP);
    DatumParamTag datum{};
    datum.size = 136;
    datum.version = 1;
    std::strcpy(datum.datumName, "WGS 84");
    CGeoReferenceData geo;
    // The projection is stored only together with a datum that was found, so neither tag stands
    // alone.
    if (geo.GetDatumParam(&datum)) {
        SetTag(rdpPath, kDatumParamTagId, 136, &datum);
        ProjectionParamTag prj{};
        prj.size = 170;
        prj.version = 1;
        std::strcpy(prj.name, "Geographic");
        SetTag(rdpPath, kProjectionParamTagId, 170, &prj);
    }
}

// Fills tag 305 from the summary, processing and platform records, tag 306 from the orbit points,
// and tag 302 from the map projection. A missing record leaves its fields at the values of
// InitCommonParamsRecord.
void BaseBinaryFile::ReadRadarSatKepleria(const char* rdpPath, const char* leaderPath,
                                          uint64_t leaderSize, CMeterInfoBase* meter) {
    // A leader shorter than one 12-byte record header has no records to read.
    if (leaderSize < 12) return;
    if (meter) meter->SetText(CeosString(kStrWritingBallistic).c_str());
    Leader leader(leaderPath, leaderSize);
    unsigned char t307[kTag307Size] = {};
    // Without tag 307 both names stay empty, and the corners are then taken from the map
    // projection record.
    const bool have307 = read_tag(rdpPath, 307, kTag307Size, t307);
    unsigned char t305[kTag305Size];
    InitCommonParamsRecord(t305);
    const RDPByteSource& s = leader.file;
    const int64_t dss = leader.Record(kCeosDataSetSummary);
    if (dss >= 0) {
        NewTimePrec centre;
        GetTimeRSAT_joint(CString(field(s, dss + 68, 32).c_str()), &centre);
        put_time(t305, 20, centre);
        put<int32_t>(t305, 68, int_at(s, dss + 324, 8));
        put<int32_t>(t305, 72, int_at(s, dss + 332, 8));
        put<int32_t>(t305, 184, int_at(s, dss + 444, 8));
        put<double>(t305, 60, real_at(s, dss + 500, 16));
        put<double>(t305, 52, real_at(s, dss + 710, 16));
        // Offsets 44, 52 and 60 come back in ReadGeocodData as range time, sampling rate and
        // wavelength.
        put<double>(t305, 44, real_at(s, dss + 726, 16));
        put<int32_t>(t305, 128, direction(field(s, dss + 1526, 8)));
        put<int32_t>(t305, 132, direction(field(s, dss + 1534, 8)));
        put<double>(t305, 268, real_at(s, dss + 1686, 16));
        put<double>(t305, 276, real_at(s, dss + 1702, 16));
    }
    // Outside the block above, so the look code is set to 90 even without a summary record.
    put<int32_t>(t305, 124, look_code(leader, dss));
    const int64_t dpp = leader.Record(kCeosDetailedProcessing);
    if (dpp >= 0) {
        // Year and day of year count 1 January as day 1; the record keeps the calendar count.
        NewTimePrec start, end;
        GetTimeRSAT(CString(field(s, dpp + 191, 21).c_str()), &start);
        GetTimeRSAT(CString(field(s, dpp + 212, 21).c_str()), &end);
        start.m_iDay -= 1;
        end.m_iDay -= 1;
        put_time(t305, 8, start);
        put_time(t305, 32, end);
        put<double>(t305, 176, real_at(s, dpp + 959, 16));
        put<double>(t305, 136, real_at(s, dpp + 2724, 16));
        for (int k = 0; k < 4; ++k)
            put<double>(t305, 144 + 8 * k, real_at(s, dpp + 2740 + 16 * k, 16));
        // Six coefficients fill bytes 76 to 123, right up to the look code at 124. ReadGeocodData
        // reads them as the ground to slant range polynomial.
        for (int k = 0; k < 6; ++k)
            put<double>(t305, 76 + 8 * k, real_at(s, dpp + 4907 + 16 * k, 16));
    }
    const std::string satellite = have307 ? text_of(t307, 58, 50) : std::string();
    const std::string product = have307 ? text_of(t307, 118, 50) : std::string();
    Corners c;
    // For ALOS PALSAR and the CGC product tag 302 is left as it is.
    if (satellite != "ALOS PALSAR" && product != "CGC" && map_projection_corners(leader, &c)) {
        // The corners of the imported window, by the rule of the row coordinates; the frame
        // corners when no window is known.
        double lu[2], ru[2], ld[2], rd[2];
        if (subset_corners(c, *this, lu, ru, ld, rd))
            write_corner_tag(rdpPath, 302, lu, ru, ld, rd);
        else
            write_corner_tag(rdpPath, 302, c.c11, c.c1P, c.cL1, c.cLP);
    }
    platform_points(rdpPath, leader, t305, 1.0, true, -1);
    // Written last, since platform_points still adds the orbit fields to the record.
    SetTag(rdpPath, 305, kTag305Size, t305);
}

// Like ReadRadarSatKepleria, but with its own field positions and scales, fixed directions and
// look side, and no corners.
void BaseBinaryFile::ReadXSARKepleria(const char* rdpPath, const char* leaderPath,
                                      uint64_t leaderSize, CMeterInfoBase* meter) {
    if (leaderSize < 12) return;
    if (meter) meter->SetText(CeosString(kStrWritingBallistic).c_str());
    Leader leader(leaderPath, leaderSize);
    unsigned char t305[kTag305Size];
    InitCommonParamsRecord(t305);
    const RDPByteSource& s = leader.file;
    const int64_t dss = leader.Record(kCeosDataSetSummary);
    if (dss >= 0) {
        put<int32_t>(t305, 68, int_at(s, dss + 324, 8));
        put<int32_t>(t305, 72, int_at(s, dss + 332, 8));
        put<int32_t>(t305, 184, int_at(s, dss + 444, 8));
        put<double>(t305, 60, real_at(s, dss + 500, 16));
        put<double>(t305, 52, real_at(s, dss + 710, 16));
        put<double>(t305, 176, real_at(s, dss + 934, 16));
        put<double>(t305, 268, real_at(s, dss + 1687, 16));
        put<double>(t305, 276, real_at(s, dss + 1703, 16));
        put<double>(t305, 44, real_at(s, dss + 1767, 16) * 1000);
        const size_t at[3] = {8, 20, 32};
        const int64_t from[3] = {1814, 1838, 1862};
        // Three adjacent 24-character times, 1814 + 24 = 1838, go to the places that
        // ReadGeocodData reads as start, centre and end.
        for (int k = 0; k < 3; ++k) {
            NewTimePrec t;
            GetTimeERS(CString(field(s, dss + from[k], 24).c_str()), &t);
            put_time(t305, at[k], t);
        }
    }
    // The same codes that direction() and look_code() produce: increasing in both directions, and
    // looking right.
    put<int32_t>(t305, 128, 1);
    put<int32_t>(t305, 132, 1);
    put<int32_t>(t305, 124, 90);
    const int64_t dpp = leader.Record(kCeosDetailedProcessing);
    // Four coefficients only, so the fifth and sixth stay 0. Negative values are stored as 0.
    if (dpp >= 0)
        for (int k = 0; k < 4; ++k)
            put<double>(t305, 76 + 8 * k, std::max(0.0, real_at(s, dpp + 336 + 22 * k, 22)));
    // Positions and velocities are multiplied by 1000. The hour angle stays 0, and the fixed frame
    // code 2 means that the reference text is not read.
    platform_points(rdpPath, leader, t305, 1000.0, false, 2);
    SetTag(rdpPath, 305, kTag305Size, t305);
}

// Builds the geocoding record, and for some products also computes the corners of the image from
// the orbit. Returns 0 when a tag is missing or the orbit or timing does not fit, 1 when there was
// nothing more to do or the last tag was written.
int BaseBinaryFile::ReadGeocodData(const char* rdpPath, CMeterInfoBase*) {
    unsigned char t307[kTag307Size], t305[kTag305Size], t0[24], t308[56], t303[24];
    if (!read_tag(rdpPath, 307, sizeof t307, t307) || !read_tag(rdpPath, 305, sizeof t305, t305) ||
        !read_tag(rdpPath, 0, sizeof t0, t0) || !read_tag(rdpPath, 308, sizeof t308, t308) ||
        !read_tag(rdpPath, 303, sizeof t303, t303))
        return 0;
    const std::string satellite = text_of(t307, 58, 50);
    const std::string product = text_of(t307, 118, 50);
    const bool radarsat = satellite == "RADARSAT-1";
    COrthogen model;
    // Comes before the axes of the ellipsoid are copied from the model further down.
    model.InitKepleriaStruct();
    // This product needs no geocoding record, so success is reported without writing one.
    if (product == "CGC") return 1;
    Geocod_Data_Struct d;
    d.num_samples = get<int32_t>(t303, 8);
    d.num_lines = get<int32_t>(t303, 12);
    // Spacings are divided by 1000 to match the slant range, which is in kilometres because of the
    // light speed used for it.
    d.range_line_spacing = get<double>(t305, 268) / 1000;
    d.range_pixel_spacing = get<double>(t305, 276) / 1000;
    // Half the two-way travel time times the speed of light. For RADARSAT-1 the time is in
    // microseconds: 5600 gives about 839.4 km.
    d.near_slant_range = get<double>(t305, 44) * kLightSpeedKmS * 0.5 / (radarsat ? 1e6 : 1.0);
    // The first coefficient alone decides whether the image counts as ground projected.
    d.flag_gnd_projection = get<double>(t305, 76) != 0 ? 1 : 0;
    // Converts a polynomial from metres to kilometres on both sides: coefficient k is scaled by
    // 10^(3k - 3), that is 0.001, 1, 1000 and so on.
    for (int k = 0; k < 6; ++k)
        d.gnd2slt_coeffs[k] = get<double>(t305, 76 + 8 * k) * std::pow(10.0, 3 * k - 3);
    const int32_t pix = get<int32_t>(t305, 128), lin = get<int32_t>(t305, 132);
    if (pix == 1) d.time_dir_pixels = 1;
    if (pix == 2) d.time_dir_pixels = -1;
    if (lin == 1) d.time_dir_lines = 1;
    if (lin == 2) d.time_dir_lines = -1;
    {
        // Maps the four image corners back through the transform of tag 308. The window is the box
        // around the results, so it also holds when the transform flips or swaps the axes.
        TransformMatrix m{get<double>(t308, 8),  get<double>(t308, 16), get<double>(t308, 24),
                          get<double>(t308, 32), get<double>(t308, 40), get<double>(t308, 48)};
        const double W = get<int32_t>(t0, 4), H = get<int32_t>(t0, 8);
        const double xs[4] = {0, W - 1, 0, W - 1}, ys[4] = {0, 0, H - 1, H - 1};
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (int i = 0; i < 4; ++i) {
            SPoint q{xs[i], ys[i]}, p{};
            InverseTransformPoint(&m, &q, &p);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        d.flag_image_subset = 1;
        d.subset_range_start = x0;
        d.subset_range_end = x1;
        d.subset_azimuth_start = y0;
        d.subset_azimuth_end = y1;
    }
    const NewTimePrec start = get_time(t305, 8), centre = get_time(t305, 20),
                      end = get_time(t305, 32);
    // The day difference lets a frame cross midnight: from day 100, second 86390, to day 101,
    // second 10, are 86400 + 10 - 86390 = 20 seconds.
    d.image_duration =
        (static_cast<double>(end.m_iDay) - start.m_iDay) * 86400 + end.m_dSec - start.m_dSec;
    // A frame without duration or lines has no line rate.
    if (!(d.image_duration > 0 && d.image_duration <= kMaxPropagationSpan) || d.num_lines < 2)
        return 0;
    // The first line: half the duration before the centre, kept as day and seconds of day.
    double startDay = centre.m_iDay + 1.0, startSec = centre.m_dSec - d.image_duration / 2;
    while (startSec < 0) startSec += 86400, startDay -= 1;
    while (startSec >= 86400) startSec -= 86400, startDay += 1;
    // By now the seconds lie within one day. A centre on day 100 at second 5 with a duration of 20
    // starts at second -5, which the loops turn into 86395 of the day before.
    d.image_start_day = startDay;
    d.image_start_sec = startSec;
    d.Gr_angle = get<double>(t305, 260);
    // N lines span N - 1 intervals: 1001 lines in 10 seconds are 100 lines per second.
    d.line_rate = (d.num_lines - 1.0) / d.image_duration;
    d.sampling_rate = get<double>(t305, 52) * 1e6;
    const int32_t look = get<int32_t>(t305, 124);
    // 90 is what the leader readers store for a look to the right; 1 is accepted with the same
    // meaning.
    d.sensor_look_side = look == 90 || look == 1 ? -1 : 1;
    d.wave_length = get<double>(t305, 60);
    d.dopler_angle = 1.5707963267948966;
    d.semimajor = model.m_semimajor;
    d.semiminor = model.m_semiminor;
    d.target_height = 0;
    d.coord_sistem = get<int32_t>(t305, 256);
    const int32_t n = get<int32_t>(t305, 200);
    d.num_orbit_points = n;
    // Checked before the allocation, as the count comes straight from a tag and sizes the buffer.
    if (n < 1 || n > 100000) return 0;
    std::vector<double> pts(static_cast<size_t>(n) * 6);
    // The points come from tag 306, which platform_points leaves out when the record is too short
    // for its count.
    if (!COrthogen::GetOrbitPointsTag(rdpPath, 0, n, pts.data())) return 0;
    const int32_t year = get<int32_t>(t305, 204), doy = get<int32_t>(t305, 216);
    d.orbit_start_day = Julian_Date_of_Year(year) - Julian_Date_of_Year(1900) + doy;
    d.orbit_start_sec = get<double>(t305, 240);
    const double h = get<double>(t305, 248);
    d.time_interval_orbit_point = d.time_interval_orbit_point_org = h;
    // Orbit start and frame start in seconds on one scale, so that they can be subtracted
    // directly.
    const double Y = (d.orbit_start_day - 1) * 86400 + d.orbit_start_sec, T = d.StartTime();
    // A NaN would make each comparison in the search below false and leave point 0 as a seemingly
    // good choice.
    if (!std::isfinite(Y) || !std::isfinite(h)) return 0;
    // Finds the orbit point nearest in time to the start of the frame. With h = 60 and a frame
    // that starts 130 seconds after the orbit, point 2 at 120 wins.
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(Y + i * h - T) < std::fabs(Y + best * h - T)) best = i;
    // The orbit must reach the frame: the nearest point within one interval of its start.
    if (!(std::fabs(Y + best * h - T) <= std::max(std::fabs(h), 1.0) + d.image_duration)) return 0;
    const double* p = pts.data() + 6 * best;
    // Tag 306 is written with differing scales, so the unit is judged by the length of the vector.
    // Position and velocity each get one factor for all three components.
    const double ps = orbit_units::Factor(std::hypot(p[0], p[1], p[2]), orbit_units::kRadiusLimitKm);
    const double vs = orbit_units::Factor(std::hypot(p[3], p[4], p[5]), orbit_units::kSpeedLimitKmS);
    fVector v{p[0] * ps,
              p[1] * ps,
              p[2] * ps,
              p[3] * vs,
              p[4] * vs,
              p[5] * vs,
              d.orbit_start_day + std::floor(best * h / 86400),
              Y + best * h,
              0};
    // Only code 1, the inertial frame, is converted. The code is then set to 0, so that later
    // steps do not take the vector for an inertial one.
    if (d.coord_sistem == 1) {
        v = radarsat ? CKepleria::ABS_Grnv(v) : CKepleria::ABS_GrnvR_t(v, d.Gr_angle, Y);
        d.coord_sistem = 0;
    }
    d.st1_efemerid = v;
    // The interpolation is set up with the orbit point found above in st1_efemerid. Only
    // afterwards is that state replaced by the one at the start of the frame, so these two lines
    // cannot change places.
    model.InitLagrange(0, d);
    d.st1_efemerid = model.m_kepleria.Lagrange(&T, 7);
    d.st2_efemerid = d.st1_efemerid;
    GeocodingTag tag;
    tag.data = d;
    // Stored before the corners are computed, so the record remains even if a corner fails below.
    SetTag(rdpPath, kGeocodingTagId, kGeocodingTagSize, &tag);
    // For these the tags 302 and 303 stay as they are.
    if (satellite == "ALOS PALSAR" || product == "SLC") return 1;
    const double lines[2] = {std::trunc(d.subset_azimuth_start), std::trunc(d.subset_azimuth_end)};
    const double pixels[2] = {std::trunc(d.subset_range_start), std::trunc(d.subset_range_end)};
    double corner[4][2];
    // i / 2 picks the line and i % 2 the pixel, giving left and right of the first line, then of
    // the last: i = 2 is the last line at the first pixel.
    for (int i = 0; i < 4; ++i) {
        const double t = model.time_line(lines[i / 2], &d);
        fVector sv = model.m_kepleria.Lagrange(&t, 7);
        double M[3][3];
        model.m_kepleria.matr_bariz(sv, M);
        Geopoint g = model.Process_Geocoding(&d, model.data_Rsl(pixels[i % 2], &d), sv, M, 0, 90);
        // One corner without a ground point ends the method before tag 302 is touched.
        if (g.kind == -1) return 0;
        g.CalcGeodetic();
        double lon = g.longitude;
        // Brings longitudes into the range up to pi: 3.5 becomes about -2.783, or -159.5 degrees.
        if (lon > M_PI) lon -= 2 * M_PI;
        corner[i][0] = g.latitude * 180 / M_PI;
        corner[i][1] = lon * 180 / M_PI;
    }
    const double lu[2] = {corner[0][0], corner[0][1]}, ru[2] = {corner[1][0], corner[1][1]};
    const double ld[2] = {corner[2][0], corner[2][1]}, rd[2] = {corner[3][0], corner[3][1]};
    write_corner_tag(rdpPath, 302, lu, ru, ld, rd);
    // Replaces the size in tag 303 by that of the window. A later call will read these numbers as
    // num_samples and num_lines.
    unsigned char t303new[24] = {};
    put<int32_t>(t303new, 0, 24);
    put<int32_t>(t303new, 4, 1);
    // Both ends are included, so 0 to 999 gives 1000; the cast drops any fraction.
    put<int32_t>(t303new, 8, static_cast<int32_t>(d.subset_range_end - d.subset_range_start + 1));
    put<int32_t>(t303new, 12,
                 static_cast<int32_t>(d.subset_azimuth_end - d.subset_azimuth_start + 1));
    return SetTag(rdpPath, 303, 24, t303new) ? 1 : 0;
}
