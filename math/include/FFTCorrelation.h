// Correlation of two complex rasters through their spectra, and the top-N peak containers
// that collect the strongest responses of the surface.
#pragma once

#include <cstdint>
#include <memory>

class CMemoryMapRDP;

// One peak: a link of the chain of a BFirstHighsList.
struct stFirstHighsElement {
    stFirstHighsElement* prev = nullptr;
    stFirstHighsElement* next = nullptr;
    std::int64_t x = 0;
    std::int64_t y = 0;
    float value = 0;
};

// The `capacity` greatest values offered, chained from head (greatest) to tail in descending
// order; among equal values the later stands first. Nodes come from a fixed block, so adding
// allocates nothing. Capacities below 2 keep nothing.
class BFirstHighsList {
public:
    BFirstHighsList() = default;
    explicit BFirstHighsList(std::int64_t n) { Init(n); }
    ~BFirstHighsList() = default;
    BFirstHighsList(const BFirstHighsList&) = delete;
    BFirstHighsList& operator=(const BFirstHighsList&) = delete;

    void Init(std::int64_t n);
    void AddValue(float value, std::int64_t x, std::int64_t y);
    void Clear();
    void Trace() const {}

    std::int64_t capacity = 0;
    std::int64_t count = 0;
    std::unique_ptr<stFirstHighsElement[]> items;
    stFirstHighsElement* head = nullptr;
    stFirstHighsElement* tail = nullptr;  // set once the list is full
};

// The same ranking in parallel arrays: values ascending, the greatest last.
class BFirstHighs {
public:
    BFirstHighs() = default;
    BFirstHighs(std::int64_t n, float fill) { Init(n, fill); }
    // Adopts the caller's arrays of n entries without owning them.
    BFirstHighs(std::int64_t n, float* values, std::int64_t* xs, std::int64_t* ys, float fill);
    ~BFirstHighs() { Clear(); }
    BFirstHighs(const BFirstHighs&) = delete;
    BFirstHighs& operator=(const BFirstHighs&) = delete;

    void Init(std::int64_t n, float fill);
    void AddValue(float value, std::int64_t x, std::int64_t y);
    void Clear();
    void Trace() const {}

    std::int64_t capacity = 0;
    float* values = nullptr;
    std::int64_t* xs = nullptr;
    std::int64_t* ys = nullptr;
    float maximum = 0;
    std::int32_t flags = 0;  // bit 0: the arrays are owned
};

// Codes of iCorrelationFFT_NoTrans.
enum : int {
    kCorrDone = 0,
    kCorrNoPixels = 1,    // either raster holds no pixel data in memory
    kCorrNotComplex = 2,  // either is not of pixel type 9
    kCorrSizes = 3,       // widths or heights differ
    kCorrNotPow2 = 4,     // a side is not a power of two between 64 and 2^29
};

// first becomes its spectrum, second the surface IFFT(FFT(second) / FFT(first)); bins where
// the first spectrum is 0 give 0. peaks (may be null) receives |surface|^2 of every element
// when its capacity is at least 2. Rows are shared statically over `threads` OpenMP threads.
int iCorrelationFFT_NoTrans(CMemoryMapRDP& first, CMemoryMapRDP& second, BFirstHighsList* peaks,
                            int threads);

// 1 capacities differ; 0 list empty or every listed value equal to the array's from the top
// down; 2 at the first difference.
int iCompare(BFirstHighs& array, BFirstHighsList& list);

void TestFirstHighs();
