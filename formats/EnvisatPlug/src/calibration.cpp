// Calibration factors from the product or from an external calibration file.
#include <cstring>
#include <vector>

#include "Calibration.h"
#include "EnvisatHeader.h"
#include "EnvisatRecords.h"
#include "RDPFormat.h"

namespace envisat {

namespace {

// Pairs a product and polarisation key with the position of its first factor in the external
// record.
struct Key {
    const char* key;
    int index;
};

// Indexes rise by seven because each key owns seven consecutive factors, picked by the swath
// index. A new entry has to keep that spacing or the swaths of neighbouring keys would overlap.
const Key kThreeLetter[] = {
    {"IMSHH", 0},   {"IMSVV", 7},   {"IMPHH", 14},  {"IMPVV", 21},  {"IMGHH", 28},
    {"IMGVV", 35},  {"IMMHH", 42},  {"IMMVV", 49},  {"APSHH", 56},  {"APSVV", 63},
    {"APSHV", 70},  {"APSVH", 77},  {"APPHH", 84},  {"APPVV", 91},  {"APPHV", 98},
    {"APPVH", 105}, {"APGHH", 112}, {"APGVV", 119}, {"APGHV", 126}, {"APGVH", 133},
    {"APMHH", 140}, {"APMVV", 147}, {"APMHV", 154}, {"APMVH", 161},
};
const Key kTwoLetter[] = {
    {"WVHH", 168}, {"WVVV", 175}, {"WSHH", 182}, {"WSVV", 183}, {"GMHH", 184}, {"GMVV", 185},
};

// Returns the index stored in the entry, not the entry's position, or -1 when the key is absent.
int find(const Key* keys, size_t n, const std::string& key) {
    for (size_t i = 0; i < n; ++i)
        if (key == keys[i].key) return keys[i].index;
    return -1;
}

// The polarisation pair of "V/V": the value without its second character.
std::string pairOf(const std::string& polar) {
    if (polar.size() < 2) return polar;
    return polar.substr(0, 1) + polar.substr(2);
}

}  // namespace

// Adds the swath index to the key's first index and reads a big-endian float there. "IMP", "VV"
// and "IS2" give 21 + 1 = 22, at byte 16 + 4 * 22 = 104. Every failed lookup returns 0, so 0 means
// no factor was found.
float LookupXcaFactor(const uint8_t* record, const std::string& productType,
                      const std::string& polar, const std::string& swath) {
    if (!record || polar.size() != 2) return 0;
    int swathIndex = 0;
    if (swath.compare(0, 2, "IS") == 0) {
        // "IS1" becomes 0 and "IS2" becomes 1. A bare "IS" becomes -1 and is rejected below;
        // swaths that do not start with "IS" keep index 0.
        swathIndex = swath.size() > 2 ? swath[2] - '1' : -1;
        if (swathIndex < 0 || swathIndex > 7) return 0;
    }
    // The longer key is tried first. "WSM" with "VV" misses here and is then found as "WSVV",
    // index 183.
    int index = find(kThreeLetter, std::size(kThreeLetter), productType.substr(0, 3) + polar);
    if (index < 0)
        index = find(kTwoLetter, std::size(kTwoLetter), productType.substr(0, 2) + polar);
    if (index < 0) return 0;
    const int number = index + swathIndex;
    // The last keys hold fewer than seven factors: a swath past the table finds none.
    if (number >= kXcaFactors) return 0;
    return BigFloat(record + 16 + 4 * number);
}

// Builds a path beside the product from a bare file name. Names with a separator or ".." give an
// empty path, which LoadCalibrationFactors takes as no external file. With "/data/a.N1" and "cal"
// the result is "/data/cal".
std::string XcaPathOf(const std::string& productPath, const std::string& name) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos)
        return {};
    const size_t slash = productPath.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : productPath.substr(0, slash + 1)) + name;
}

// Checks the data set descriptor only; the record itself is not read, so a later read can still
// fail.
bool HasMainProcessing(const std::string& productPath) {
    RDPFileSource file(productPath);
    asaHeader mph, sph;
    if (!file.bIsOpen() || !ReadN1Headers(file, mph, sph)) return false;
    const asaDsd* d = sph.Dsd("MAIN PROCESSING PARAMS ADS");
    return d && d->Usable();
}

// Failures are not reported: each early return hands back the factors as CalibrationFactors
// initialises them.
CalibrationFactors LoadCalibrationFactors(const std::string& productPath, FactorSource source,
                                          const std::string& externalPath) {
    CalibrationFactors f;
    RDPFileSource product(productPath);
    asaHeader mph, sph;
    if (!product.bIsOpen() || !ReadN1Headers(product, mph, sph)) return f;
    if (source == FactorSource::kProductHeader) {
        MainProcessing m;
        if (ReadMainProcessing(product, sph, m) == ReadResult::kRead) {
            f.mds[0] = m.factor[0];
            f.mds[1] = m.factor[1];
        }
        return f;
    }
    if (externalPath.empty()) return f;
    RDPFileSource xca(externalPath);
    asaHeader xmph, xsph;
    if (!xca.bIsOpen() || !ReadN1Headers(xca, xmph, xsph)) return f;
    const asaDsd* aux = xsph.Dsd("Asar auxiliary data");
    if (!aux || !aux->Usable()) return f;
    // The record follows the SPH.
    const int64_t at = kMphSize + static_cast<int64_t>(xmph.Int("SPH_SIZE"));
    // A file that ends before the full record is refused as a whole, so the lookups below never
    // run on a partly filled buffer.
    std::vector<uint8_t> record(kXcaRecordSize);
    if (!xca.bReadAt(at, record.data(), record.size())) return f;
    const std::string product3 = mph.Value("PRODUCT").size() >= 7
                                     ? mph.Value("PRODUCT").substr(4, 3)
                                     : std::string();
    const std::string swath = sph.Value("SWATH");
    // Type, swath and polarisation come from the product, and only the factors come from the
    // external file. A product without a second polarisation passes an empty pair below, which
    // yields 0.
    f.mds[0] = LookupXcaFactor(record.data(), product3, pairOf(sph.Value("MDS1_TX_RX_POLAR")),
                               swath);
    f.mds[1] = LookupXcaFactor(record.data(), product3, pairOf(sph.Value("MDS2_TX_RX_POLAR")),
                               swath);
    return f;
}

}  // namespace envisat
