#pragma once
// Calibration factors of an ASAR product: from its main processing parameters (floats at
// 1381 and 1389 of the data set) or from an external calibration file (ASA_XCA: a 760-byte
// big-endian record after its SPH, 186 float32 factors from byte 16, seven per product type
// and polarisation key, one per swath IS1..IS7).
//
// The external file of a product is its DSD "EXTERNAL CALIBRATION" file name taken as a bare
// name in the product's folder: a name with a path separator or "..", or an empty one, gives
// no path. A factor that cannot be found is 0.
#include <cstdint>
#include <string>

namespace envisat {

constexpr int kXcaRecordSize = 760;
constexpr int kXcaFactors = 186;

// The factor of the record (kXcaRecordSize bytes) for product type (three letters, as
// "IMP"), polarisation pair ("VV") and swath text ("IS2"); 0 when none matches.
float LookupXcaFactor(const uint8_t* record, const std::string& productType,
                      const std::string& polar, const std::string& swath);

// The external calibration file beside the product; empty when the product names none or
// the name is not a bare file name.
std::string XcaPathOf(const std::string& productPath, const std::string& dsdFileName);

enum class FactorSource { kProductHeader, kExternalFile };

struct CalibrationFactors {
    float mds[2] = {0, 0};
};

// Both factors from the chosen source (0 where they cannot be read).
CalibrationFactors LoadCalibrationFactors(const std::string& productPath, FactorSource source,
                                          const std::string& externalPath);

// Whether the product has usable main processing parameters (the header source).
bool HasMainProcessing(const std::string& productPath);

}  // namespace envisat
