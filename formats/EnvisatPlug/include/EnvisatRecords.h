#pragma once
// The annotation data sets of an ASAR product that the conversion and the information page
// read, decoded from big-endian into host order: the geolocation grid (one 521-byte record
// per granule of lines), the map projection record (first 460 bytes), the main processing
// parameters (first 2009 bytes) and the slant-to-ground range record (first 41 bytes).
//
// A data set is read when its DSD has a size and an offset other than 0. Each read is
// checked against the file before anything is allocated: a record that does not lie wholly
// inside the file, or inside its data set, is a damaged product (kDamaged), never a partial
// record. The grid's record count is bounded by the bytes the file holds at its offset.
#include <cstdint>
#include <string>
#include <vector>

#include "EnvisatHeader.h"

class RDPByteSource;

namespace envisat {

enum class ReadResult { kAbsent, kRead, kDamaged };

// Days since 2000-01-01 (day 0), seconds of the day, microseconds.
struct MjdTime {
    int32_t days = 0;
    uint32_t seconds = 0;
    uint32_t micros = 0;
};

constexpr int kTiePoints = 11;
constexpr int kGranuleSize = 521;
constexpr int kMapProjectionSize = 460;
constexpr int kMainProcessingSize = 2009;
constexpr int kSrGrSize = 41;

struct GeoGranule {
    uint32_t lines = 0;
    uint32_t samples[kTiePoints] = {};
    float incidenceFirst[kTiePoints] = {};
    int32_t latFirst[kTiePoints] = {};
    int32_t lonFirst[kTiePoints] = {};
    float incidenceLast[kTiePoints] = {};
    int32_t latLast[kTiePoints] = {};
    int32_t lonLast[kTiePoints] = {};
};

struct MapProjection {
    std::string ellipsoid;  // trailing blanks removed
    float semiMajor = 6378.137f;
    float semiMinor = 6356.752f;
    int32_t corners[8] = {};  // latitude, longitude of corners 1 to 4 (1e-6 degree)
};

struct StateVector {
    MjdTime time;
    int32_t x = 0, y = 0, z = 0;     // 1e-2 m
    int32_t vx = 0, vy = 0, vz = 0;  // 1e-5 m/s
};

struct MainProcessing {
    MjdTime firstLine, lastLine;
    float rangeSpacing = 0, azimuthSpacing = 0;
    uint32_t lines = 0, samples = 0;
    float samplingRate = 0, radarFrequency = 0;
    float slantRangeTime = 0;  // ns
    float factor[2] = {0, 0};  // external calibration factors of MDS1 and MDS2
    StateVector vectors[5];
};

struct SlantToGround {
    float c[5] = {};
};

// The data set's first bytes (n of them) when usable; kDamaged when they are not all in the
// file or the data set is smaller than n.
ReadResult ReadDataSetStart(const RDPByteSource& file, const asaDsd* dsd, size_t n,
                            std::vector<uint8_t>& out);

ReadResult ReadGeolocationGrid(const RDPByteSource& file, const asaHeader& sph,
                               std::vector<GeoGranule>& out);
ReadResult ReadMapProjection(const RDPByteSource& file, const asaHeader& sph, MapProjection& out);
ReadResult ReadMainProcessing(const RDPByteSource& file, const asaHeader& sph,
                              MainProcessing& out);
ReadResult ReadSlantToGround(const RDPByteSource& file, const asaHeader& sph, SlantToGround& out);

// Big-endian fields of a record.
int32_t BigInt32(const uint8_t* p);
uint32_t BigUInt32(const uint8_t* p);
int16_t BigInt16(const uint8_t* p);
float BigFloat(const uint8_t* p);
MjdTime BigMjd(const uint8_t* p);

}  // namespace envisat
