// Reading and decoding of the annotation data sets of an ASAR product.
#include <cstring>

#include "EnvisatRecords.h"
#include "RDPFormat.h"

namespace envisat {

// Building the value by shifts makes it independent of the machine's byte order and of alignment.
// The casts come before the shifts because a high first byte would not fit a signed int.
uint32_t BigUInt32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

int32_t BigInt32(const uint8_t* p) {
    return static_cast<int32_t>(BigUInt32(p));
}

// Bytes FF FE give 65534, which the cast turns into -2.
int16_t BigInt16(const uint8_t* p) {
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// Copies the bit pattern instead of casting the pointer, which the aliasing rules would not allow.
float BigFloat(const uint8_t* p) {
    const uint32_t u = BigUInt32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Twelve bytes: a signed value followed by two unsigned ones.
MjdTime BigMjd(const uint8_t* p) {
    return {BigInt32(p), BigUInt32(p + 4), BigUInt32(p + 8)};
}

// Reads the first n bytes of a data set for the readers of fixed-size records below. A set that is
// not listed or not usable is absent; one too short for n or reaching past the file is damaged.
ReadResult ReadDataSetStart(const RDPByteSource& file, const asaDsd* dsd, size_t n,
                            std::vector<uint8_t>& out) {
    out.clear();
    if (!dsd || !dsd->Usable()) return ReadResult::kAbsent;
    // Subtracting the offset from the file size avoids a sum that could overflow. An offset past
    // the end gives a negative rest, which fails the test too.
    if (dsd->offset < 0 || dsd->size < static_cast<int64_t>(n) ||
        static_cast<int64_t>(n) > file.i64Size() - dsd->offset)
        return ReadResult::kDamaged;
    out.resize(n);
    if (!file.bReadAt(dsd->offset, out.data(), n)) return ReadResult::kDamaged;
    return ReadResult::kRead;
}

// Decodes all the granules, unlike the readers below, which take just the start of their data set.
ReadResult ReadGeolocationGrid(const RDPByteSource& file, const asaHeader& sph,
                               std::vector<GeoGranule>& out) {
    out.clear();
    const asaDsd* dsd = sph.Dsd("GEOLOCATION GRID ADS");
    if (!dsd || !dsd->Usable()) return ReadResult::kAbsent;
    const int64_t count = dsd->recordCount;
    // The quotient limits the count before it is multiplied, so the product in the last test
    // cannot overflow. An offset past the end gives a quotient of zero or less, and no count of 1
    // or more passes that.
    if (count < 1 || dsd->offset < 0 || count > (file.i64Size() - dsd->offset) / kGranuleSize ||
        count * kGranuleSize > dsd->size)
        return ReadResult::kDamaged;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * kGranuleSize);
    if (!file.bReadAt(dsd->offset, bytes.data(), bytes.size())) return ReadResult::kDamaged;
    out.resize(static_cast<size_t>(count));
    for (int64_t g = 0; g < count; ++g) {
        const uint8_t* r = bytes.data() + g * kGranuleSize;
        GeoGranule& q = out[static_cast<size_t>(g)];
        q.lines = BigUInt32(r + 17);
        // Each quantity is a run of four-byte values, one for each tie point, so point 2 has its
        // sample number at byte 33 and its first incidence angle at 121. The fields for the last
        // line lie 254 bytes after those for the first.
        for (int k = 0; k < kTiePoints; ++k) {
            q.samples[k] = BigUInt32(r + 25 + 4 * k);
            q.incidenceFirst[k] = BigFloat(r + 113 + 4 * k);
            q.latFirst[k] = BigInt32(r + 157 + 4 * k);
            q.lonFirst[k] = BigInt32(r + 201 + 4 * k);
            q.incidenceLast[k] = BigFloat(r + 367 + 4 * k);
            q.latLast[k] = BigInt32(r + 411 + 4 * k);
            q.lonLast[k] = BigInt32(r + 455 + 4 * k);
        }
    }
    return ReadResult::kRead;
}

// The result is reset first, so an absent or damaged set leaves the defaults.
ReadResult ReadMapProjection(const RDPByteSource& file, const asaHeader& sph, MapProjection& out) {
    out = MapProjection{};
    std::vector<uint8_t> r;
    const ReadResult res = ReadDataSetStart(file, sph.Dsd("MAP PROJECTION GADS"),
                                            kMapProjectionSize, r);
    if (res != ReadResult::kRead) return res;
    // The field has a fixed length of 32 and may lack a terminator, hence the explicit length. If
    // no null is found, substr keeps all 32 characters; the padding blanks are then removed.
    std::string name(reinterpret_cast<const char*>(r.data() + 96), 32);
    name = name.substr(0, name.find('\0'));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    out.ellipsoid = name;
    out.semiMajor = BigFloat(r.data() + 128);
    out.semiMinor = BigFloat(r.data() + 132);
    for (int i = 0; i < 8; ++i) out.corners[i] = BigInt32(r.data() + 428 + 4 * i);
    return res;
}

// Picks single fields at fixed byte positions out of one block; ReadDataSetStart has made sure
// that the block was read in full.
ReadResult ReadMainProcessing(const RDPByteSource& file, const asaHeader& sph,
                              MainProcessing& out) {
    out = MainProcessing{};
    std::vector<uint8_t> b;
    const ReadResult res = ReadDataSetStart(file, sph.Dsd("MAIN PROCESSING PARAMS ADS"),
                                            kMainProcessingSize, b);
    if (res != ReadResult::kRead) return res;
    const uint8_t* r = b.data();
    out.firstLine = BigMjd(r);
    // The first time takes bytes 0 to 11 and one byte lies between the two, so the second starts
    // at 13.
    out.lastLine = BigMjd(r + 13);
    out.rangeSpacing = BigFloat(r + 44);
    out.azimuthSpacing = BigFloat(r + 48);
    out.lines = BigUInt32(r + 56);
    out.samples = BigUInt32(r + 60);
    out.samplingRate = BigFloat(r + 983);
    out.radarFrequency = BigFloat(r + 987);
    out.slantRangeTime = BigFloat(r + 1301);
    // The two factors are 8 bytes apart, not adjacent.
    out.factor[0] = BigFloat(r + 1381);
    out.factor[1] = BigFloat(r + 1389);
    for (int k = 0; k < 5; ++k) {
        // A state vector takes 36 bytes: 12 for the time and six values of 4. The third one, k 2,
        // starts at byte 1837.
        const uint8_t* v = r + 1765 + 36 * k;
        StateVector& s = out.vectors[k];
        s.time = BigMjd(v);
        s.x = BigInt32(v + 12);
        s.y = BigInt32(v + 16);
        s.z = BigInt32(v + 20);
        s.vx = BigInt32(v + 24);
        s.vy = BigInt32(v + 28);
        s.vz = BigInt32(v + 32);
    }
    return res;
}

// Takes the five coefficients from the start of the data set; later records are not read.
ReadResult ReadSlantToGround(const RDPByteSource& file, const asaHeader& sph, SlantToGround& out) {
    out = SlantToGround{};
    std::vector<uint8_t> r;
    const ReadResult res = ReadDataSetStart(file, sph.Dsd("SR GR ADS"), kSrGrSize, r);
    if (res != ReadResult::kRead) return res;
    // The coefficients lie next to each other, at bytes 21, 25, 29, 33 and 37.
    for (int i = 0; i < 5; ++i) out.c[i] = BigFloat(r.data() + 21 + 4 * i);
    return res;
}

}  // namespace envisat
