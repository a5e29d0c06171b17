#pragma once
// Unsupervised classification of a stack of co-registered single-band internal raster files
// (one file per band) into clusters, written as an unsigned 8-bit raster of class codes
// 2k + 3. Both workers are background jobs for Run: void (void* data, CMeterInfoBase*).
// They report through error message boxes: 702 an input cannot be opened or has no
// statistics, 708 the initial centres miss a class or band, 709 more than 127 classes (the
// codes would not fit one byte); in these cases no file is written. 703 the output file
// could not be written.
#include <cstdint>
#include <memory>

#include "plat/mfc/collections.h"
#include "plat/mfc/cstring.h"

class CMeterInfoBase;

enum DistanceMethod : int32_t {
    MinimumDistance = 0,
    Mahalanobis = 1,
    MaximumLikelihood = 2,
};

// One band entry of a caller's initial centre; only `centre` (the fourth field) is read.
struct ClassCentreBand {
    int64_t reserved0 = 0;
    int64_t reserved1 = 0;
    int64_t reserved2 = 0;
    double centre = 0.0;
    int64_t reserved4 = 0;
};
using ClassCentreBands = CArray<ClassCentreBand>;
using ClassCentreList = CArray<ClassCentreBands>;  // one entry per class

// Allocated with new and handed to a worker, which takes it over (names included).
struct ClassificationParams {
    ClassificationParams() = default;
    ~ClassificationParams() { delete[] inputFiles; }
    ClassificationParams(const ClassificationParams&) = delete;
    ClassificationParams& operator=(const ClassificationParams&) = delete;

    CString* inputFiles = nullptr;  // bandCount names, allocated with new[]
    CString outputFile;
    double classDiameter = 0.0;    // percent (diameter variant)
    int32_t classCount = 0;        // K (classes variant)
    double changeThreshold = 0.0;  // percent of pixels still changing (diameter variant)
    int32_t iterationCount = 0;
    int32_t bandCount = 0;
    int32_t distanceMethod = MinimumDistance;
    const ClassCentreList* initialCentres = nullptr;  // stays the caller's; may be null
};

// Fixed number of classes, centres along the band-space diagonal (or the caller's),
// fixed diagonal spreads; each pass moves the centres to the means of their pixels.
void GoClassification_classes(void* data, CMeterInfoBase* meter);
// A grid of classes from a diameter in percent; each pass re-estimates centre and full
// covariance of every class; stops when few enough pixels change class.
void GoClassification_diameter(void* data, CMeterInfoBase* meter);

// digits[m] = trunc(index / base^m) mod base, m = 0..n-1 (digit 0 least significant).
void GetMultiDimNum(int* digits, int n, int base, int index);

// Turns count pixels of one type into doubles written every stride doubles; complex types
// give the magnitude. Indexed by pixel type code - 1 (codes 1..16).
using PFN_SampleToStrided = void (*)(const void* source, double* target, uint64_t count,
                                     uint64_t stride);
extern const PFN_SampleToStrided g_afunSampleToStrided[16];

// Per-class tallies and model of the diameter variant.
class ClassAccumulator {
public:
    ClassAccumulator() = default;
    ClassAccumulator(ClassAccumulator&&) noexcept = default;
    ClassAccumulator& operator=(ClassAccumulator&&) noexcept = default;
    ClassAccumulator(const ClassAccumulator&) = delete;
    ClassAccumulator& operator=(const ClassAccumulator&) = delete;

    // Grid cell classIndex of a base^bands grid over [mean - d, mean + d] per band, d the
    // smallest of (max - mean, mean - min, dev); diagonal inverse covariance.
    void Setup(int bands, int base, int classIndex, const double* minimum, const double* maximum,
               const double* mean, const double* deviation);
    // Zeroes count, sum and cross.
    void ResetTallies();
    void Add(const double* x);
    // Centre, matrix and logDet from another class; its tallies stay.
    void CopyModel(const ClassAccumulator& other);
    // Adds count, sum and cross of another accumulator.
    void Merge(const ClassAccumulator& other);
    // New centre and inverse covariance from the tallies (nothing for an empty class).
    void Update();
    // Distance of pixel vector x; scratch holds `bands` doubles.
    double Measure(const double* x, double* scratch, int method, bool firstPass) const;

    int64_t bands = 0;
    int64_t count = 0;
    double logDet = 0.0;
    double* centre = nullptr;
    double* sum = nullptr;
    double** inverse = nullptr;
    double** cross = nullptr;

private:
    std::unique_ptr<double[]> m_block;  // centre, sum, inverse, cross
    std::unique_ptr<double*[]> m_rows;  // rows of inverse, rows of cross
};
