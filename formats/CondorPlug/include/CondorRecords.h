#pragma once
// The records of a Condor product as the reader keeps them: the two 192-byte line prefixes
// as stored (big-endian unless the file is little-endian), and the leader and trailer
// records decoded by their descriptions (byte buffers in the descriptions' destination
// layout, read through offset accessors since their doubles are not aligned).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "plat/mfc/cstring.h"

#pragma pack(push, 1)
// Line prefix of RAW products.
struct RecordHeaderRaw {
    int32_t sequence;
    uint8_t codes[4];
    int32_t length;
    int32_t spare12[3];
    int32_t pixels;
    int32_t spare28[2];
    int32_t year;
    int32_t dayOfYear;
    int32_t msOfDay;
    int16_t spare48[4];
    int32_t spare56[2];
    uint16_t slantRange;
    int16_t spare66;
    int32_t spare68[15];
    int32_t lat[3];  // first, middle, last sample; micro-degrees
    int32_t lon[3];
    int32_t spare152[10];
};
// Line prefix of SLC, SGD and SCD products.
struct RecordHeaderProcessed {
    int32_t sequence;
    uint8_t codes[4];
    int32_t length;
    int32_t spare12[3];
    int32_t pixels;
    int32_t spare28[2];
    int32_t year;
    int32_t dayOfYear;
    int32_t msOfDay;
    int16_t spare48[4];
    int32_t spare56[2];
    int32_t slantRange;  // metres
    int32_t spare68[11];
    uint8_t spare112[16];
    int32_t spare128;
    int32_t lat[3];
    int32_t lon[3];
    int32_t spare156[7];
    uint8_t spare184[8];
};
#pragma pack(pop)
static_assert(sizeof(RecordHeaderRaw) == 192 && sizeof(RecordHeaderProcessed) == 192);
static_assert(offsetof(RecordHeaderRaw, slantRange) == 64 && offsetof(RecordHeaderRaw, lat) == 128);
static_assert(offsetof(RecordHeaderProcessed, lat) == 132 &&
              offsetof(RecordHeaderProcessed, lon) == 144);

constexpr int kCondorDescriptorLength = 16252;
constexpr int kCondorPrefixLength = 192;

// A decoded record of N bytes.
template <size_t N>
struct CondorDecoded {
    static constexpr size_t kSize = N;
    unsigned char bytes[N];

    double Real(size_t at) const { return Get<double>(at); }
    int32_t Int(size_t at) const { return Get<int32_t>(at); }
    std::string Text(size_t at, size_t length) const {
        if (at >= N) return {};
        std::string s(reinterpret_cast<const char*>(bytes) + at, std::min(length, N - at));
        const size_t nul = s.find('\0');
        if (nul != std::string::npos) s.resize(nul);
        return s;
    }
    template <class T>
    T Get(size_t at) const {
        T v{};
        if (at + sizeof v <= N) std::memcpy(&v, bytes + at, sizeof v);
        return v;
    }
};

// Leader and trailer file descriptors (descriptions 1331, 1330).
struct CondorFileDescriptor : CondorDecoded<612> {
    int DssCount() const { return Int(156); }
    int QualityCount() const { return Int(204); }
    int HistogramCount() const { return Int(212); }
    int ProcessingCount() const { return Int(252); }
};
// Data set summary (1332), with the record's own bytes 1794-1809 ("Height, m") that the
// description leaves out.
struct CondorDss : CondorDecoded<3108> {
    double heightM = 0;
};
// Second data histogram (1335).
using CondorHistogram = CondorDecoded<8500>;
// Detailed processing parameters (1336): PRF values from 8, SRGR sets of six from 464.
struct CondorDpp : CondorDecoded<1424> {
    double Prf() const { return Real(8); }
    double Srgr(int k) const { return Real(464 + 8 * static_cast<size_t>(k)); }
};
// Attitude (1338), with "Antenna position angle (high), deg" (the record's bytes 2810-2825).
struct CondorAttitude : CondorDecoded<7930> {
    double antennaAngle = 0;
};

// Platform position record (1337) as one value.
struct PlatformPositionParamCondor : CondorDecoded<1068> {
    static constexpr int kMaxPoints = 15;
    int Points() const { return Int(80); }
    int Year() const { return Int(84); }
    int Month() const { return Int(88); }
    int Day() const { return Int(92); }
    int Hours() const { return Int(96); }
    int Minutes() const { return Int(100); }
    int Seconds() const { return Int(104); }
    int Milliseconds() const { return Int(108); }
    int Microseconds() const { return Int(112); }
    double SecondsOfDay() const { return Real(120); }
    double Interval() const { return Real(128); }
    std::string ReferenceSystem() const { return Text(136, 64); }
    // Component k (0..2) of point i (0..14).
    double Position(int i, int k) const {
        return Real(256 + 24 * static_cast<size_t>(i) + 8 * static_cast<size_t>(k));
    }
    double Velocity(int i, int k) const {
        return Real(616 + 24 * static_cast<size_t>(i) + 8 * static_cast<size_t>(k));
    }
};

// Dss offsets of the decoded data set summary.
namespace condordss {
constexpr size_t kSemiMajor = 144, kSemiMinor = 152, kTerrainHeight = 208, kClockAngle = 344,
                 kFlightDirection = 360, kWaveLength = 364, kSamplingRate = 482,
                 kAlongDoppler = 938, kCrossDoppler = 978, kPixelDirection = 1002,
                 kLineDirection = 1010, kLineSpacing = 1114, kPixelSpacing = 1122;
}  // namespace condordss

// The extra record of the Condor import dialog: kept and passed on, read by nobody.
struct CondorAdditionalImportStruct {
    CString text1;
    CString text2;
    int value1;
    int value2;
};
