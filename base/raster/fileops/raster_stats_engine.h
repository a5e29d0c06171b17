#pragma once
// Shared passes of the statistics entry points: row sources that deliver contiguous rows in
// the machine's byte order without writing the caller's memory, the per-type quantity
// kernels, the histogram pass and the storing of records.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FileStatistics.h"
#include "RDPTags.h"

class CMeterInfoBase;
class CCacheRead;

namespace rstats {

constexpr double kPhaseScale = 40.58451048843331;  // 255 / (2 pi)

// Contiguous rows of width pixels in the machine's byte order.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Null when the row cannot be read in full.
    virtual const unsigned char* Row(int r) = 0;
    // Before a second pass: rows come afresh from row 0.
    virtual void Restart() {}
};

// Rows read through the read-ahead reader (10-row window, moved every fifth row).
class CacheRows : public RowSource {
public:
    CacheRows();
    ~CacheRows() override;
    // 1 when the file is open; an empty geometry only checks that the file can be read.
    int Open(const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type,
             int width, int rows, int swap);
    const unsigned char* Row(int r) override;
    void Restart() override;

private:
    std::unique_ptr<CCacheRead> m_reader;
    std::vector<unsigned char> m_swapped;
    int m_type = 0;
    int m_width = 0;
    bool m_swap = false;
};

// Rows of a memory block: row r at first + r * rowStride, pixels pixelStride bytes apart;
// gathered (and swapped) into a private buffer when they are not contiguous or need a swap.
class MemoryRows : public RowSource {
public:
    MemoryRows(const unsigned char* first, int64_t rowStride, int64_t pixelStride, int type,
               int width, int swap);
    const unsigned char* Row(int r) override;

private:
    const unsigned char* m_first;
    int64_t m_rowStride, m_pixelStride;
    int m_type, m_width, m_bpp;
    bool m_swap;
    std::vector<unsigned char> m_line;
};

// Reverses each component of count pixels of type in place.
void SwapPixels(unsigned char* row, int type, int count);

// Accumulators of the quantities of a pixel: `real` also takes the value of a real type.
struct Quantities {
    sar::Stats real, imag, amplitude, phase;
    const sar::Stats& Value(int type) const { return type >= 9 ? amplitude : real; }
};

// Feeds count contiguous pixels of type to the accumulators (nothing for codes outside
// 1..16).
void AccumulateRow(const unsigned char* row, int type, int count, const Quantities& q);

// The statistics pass: every row to the kernels, one meter step per row. False on a row that
// cannot be read.
bool StatsPass(RowSource& source, int type, int width, int rows, const Quantities& q,
               CMeterInfoBase* meter);

// One histogram: the ReadLineToByte component, offset and scale, and the record's bins.
struct HistRequest {
    int component;
    double offset;
    double scale;
    uint32_t* bins;
};
// Scale of a range: 255 / (max - min), 0 when equal.
double HistScale(double minimum, double maximum);
// Request of a record's histogram over its own extremes.
HistRequest RangeRequest(int component, StatsTag& record);
// The histogram pass: each request's bins are counted in order per row and stored, cleared
// first, once the pass has read every row. False (bins untouched) on a row that cannot be
// read.
bool HistPass(RowSource& source, int type, int width, int rows,
              std::span<const HistRequest> requests, CMeterInfoBase* meter);

// min, max, mean and dev of the accumulator into record (when not null) and its counts.
// markReady: stats_ready becomes 1 when the record got pixels with finite results, else 0.
void StoreStats(const sar::Stats& s, StatsTag* record, bool markReady, int64_t* minCount,
                int64_t* maxCount);
void StoreRealImag(const Quantities& q, RealImagMinMaxTag* reIm);

// Tags 4 and 6 of the internal raster file at path (of that type): nothing when the file
// cannot be read as such a raster of that type. extended may be null (a temporary is used).
void FilePreviews(PreViewTag* preview, PreViewTagComplex* complexPreview,
                  PreViewExTag* extended, int type, const char* path, CMeterInfoBase* meter);

// The open error: "Error of file opening !" captioned "Error !".
void ShowOpenError();

// Runs body; any exception of the class library leaves as a CRDPExcept of its code.
template <class F>
auto RethrowAsRDP(F&& body) -> decltype(body());

void StepMeter(CMeterInfoBase* meter);

}  // namespace rstats

#include "MeterInfo.h"

template <class F>
auto rstats::RethrowAsRDP(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (CException* e) {
        CString message;
        const int code = GetError(e, message);
        e->Delete();
        AfxThrowRDPExcept(code);
    }
}
