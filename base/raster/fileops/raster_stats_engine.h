#pragma once
// Shared passes of the statistics entry points: band sources that deliver contiguous rows in
// the machine's byte order without writing the caller's memory, the per-type quantity
// kernels, the histogram pass and the storing of records.
//
// A pass splits the rows into chunks fixed by the geometry alone and runs them on the
// parallel run time's threads (iGetMaxThreads); every chunk gathers its own extremes, counts
// and sums, and the chunks are merged in chunk order, so the records do not depend on the
// number of threads. Extremes, counts and histograms equal those of one scan in file order;
// the sums are rounded per chunk (and per lane of four within a row) instead of along the
// whole file. Only team member 0, the calling thread, steps the meter; a cancel raised there
// stops the other threads and leaves the pass before any record is stored.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FileStatistics.h"
#include "PhaseKernels.h"
#include "PixelTypeTraits.h"
#include "RDPTags.h"
#include "SampleMoments.h"

class CMeterInfoBase;
class CFile;

namespace rstats {

constexpr double kPhaseScale = phase::kByteScale;

// Running statistics of one quantity, held by value so that a row loop keeps it in
// registers. Extremes and their counts follow the step rule of sar::Stats (a NaN never
// becomes or equals an extreme); the sums are of v - shift and its square over the values
// that are not NaN, the NaN counted out (SampleMoments.h). Merge adds another accumulator
// about the same shift as if its values had followed this one's (an empty one takes the
// other's shift): extremes and their counts come out as a single scan gives them; the sums
// are added as they are, so a pass that sums its chunks separately rounds per chunk.
struct Acc {
    int64_t count = 0;    // values, NaN included
    int64_t skipped = 0;  // NaN values, left out of the sums
    int64_t minCount = 0;
    int64_t maxCount = 0;
    double minimum = 1.7976931348623157e308;
    double maximum = -1.7976931348623157e308;
    double shift = 0;
    double sum = 0;
    double sumOfSquares = 0;

    void Add(double v) {
        ++count;
        if (v < minimum) {
            minCount = 0;
            minimum = v;
        }
        if (v == minimum) ++minCount;
        if (v > maximum) {
            maxCount = 0;
            maximum = v;
        }
        if (v == maximum) ++maxCount;
        moments::Add(v, shift, sum, sumOfSquares, skipped);
    }
    void Merge(const Acc& o);
    // Mean and deviation of the values that are not NaN (both 0 and false without any).
    bool Moments(double& mean, double& deviation) const {
        return moments::Complete(shift, sum, sumOfSquares, static_cast<double>(count - skipped),
                                 mean, deviation);
    }
};

// Quantities a pass gathers: a real type has only its value (kept as `real`). The bounds
// bits ask for the extremes of the real or imaginary parts alone (the record of their
// extremes): that accumulator's counts and sums stay empty.
enum : unsigned {
    kQReal = 1,
    kQImag = 2,
    kQAmplitude = 4,
    kQPhase = 8,
    kQAll = 15,
    kQRealBounds = 16,
    kQImagBounds = 32,
};

// Accumulators of the quantities of a pixel: `real` also takes the value of a real type.
// A statistics pass takes the shifts of all its chunks from the raster's first pixel, read
// before the chunks start.
struct Quantities {
    Acc real, imag, amplitude, phase;
    const Acc& Value(int type) const { return pixtype::IsComplexType(type) ? amplitude : real; }
    void Merge(const Quantities& o) {
        real.Merge(o.real);
        imag.Merge(o.imag);
        amplitude.Merge(o.amplitude);
        phase.Merge(o.phase);
    }
};

// Per-thread reading state of a band source.
struct Cursor {
    Cursor();
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    std::unique_ptr<CFile> file;
    std::vector<unsigned char> buffer;  // the band's rows
    std::vector<unsigned char> span;    // one row's bytes before gathering
};

// Rows r0 .. r1 - 1 of a band: row r at first + (r - r0) * stride, width contiguous pixels
// in the machine's byte order each; first is null when they could not be read.
struct Band {
    const unsigned char* first = nullptr;
    int64_t stride = 0;
};

// Rows delivered in bands to the threads of a pass; Rows may run on several threads at once,
// each with its own cursor.
class BandSource {
public:
    virtual ~BandSource() = default;
    virtual bool OpenCursor(Cursor&) const { return true; }
    virtual Band Rows(int r0, int r1, Cursor& cursor) const = 0;
    int Width() const { return m_width; }
    int Count() const { return m_rows; }
    int Type() const { return m_type; }
    // Rows per chunk of a pass: about 256 KiB of pixels, and at least 64 chunks when there
    // are rows enough. It depends on the geometry only, so that the chunks' sums, added in
    // chunk order, round alike whatever the number of threads.
    int ChunkRows() const;

protected:
    void SetGeometry(int type, int width, int rows, int swap);
    void Finish(unsigned char* rows, int count) const;  // swap in place when needed
    int m_type = 0, m_width = 0, m_rows = 0, m_bpp = 0;
    bool m_swap = false;
};

// Rows of a file: row r starts at dataOffset + r * rowStride, its pixels pixelStride bytes
// apart. Each thread reads its bands with its own handle, in one read when the rows lie
// back to back.
class FileBands : public BandSource {
public:
    // 1 open; 0 the file cannot be opened or the geometry read (the open error); -1 rows
    // beyond the end of the file. An empty geometry only checks that the file can be read.
    int Open(const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type,
             int width, int rows, int swap);
    bool OpenCursor(Cursor& cursor) const override;
    Band Rows(int r0, int r1, Cursor& cursor) const override;

private:
    std::string m_path;
    int64_t m_rowStride = 0, m_pixelStride = 0, m_offset = 0, m_spanBytes = 0;
};

// Rows of a memory block: row r at first + r * rowStride, pixels pixelStride bytes apart;
// gathered (and swapped) into the cursor when they are not contiguous or need a swap, so
// that the block is only read.
class MemoryBands : public BandSource {
public:
    MemoryBands(const unsigned char* first, int64_t rowStride, int64_t pixelStride, int type,
                int width, int rows, int swap);
    Band Rows(int r0, int r1, Cursor& cursor) const override;

private:
    const unsigned char* m_first;
    int64_t m_rowStride, m_pixelStride;
};

// Bin of a value by the rule of ReadLineToByte.
using phase::Bin;

// Threads of the passes: the parallel run time's maximum (iGetMaxThreads).
int PassThreads();

// Runs body(k, band, r0, r1, thread) -> bool for chunk k of rows r0 .. r1 - 1 on the pass
// threads. Only team member 0 (the calling thread) steps the meter: after each of its chunks
// once for every row finished by then, and after the loop for the rest, so a pass steps it
// once per row. A body or a step that throws stops the other chunks and the exception leaves
// after the loop; false when a band could not be read or body returned false.
bool ForEachChunk(const BandSource& source, CMeterInfoBase* meter,
                  const std::function<bool(int, const Band&, int, int, int)>& body);

// The statistics pass: every row to the kernels of the quantities in need, chunk sums added
// in chunk order, all about the quantities of the first pixel (0 where one is not finite);
// q starts empty. phaseBins, when given for a complex type, receives the phase histogram
// (its range does not hang on the statistics), cleared first. False on a row that cannot be
// read.
bool StatsPass(const BandSource& source, Quantities& q, unsigned need, CMeterInfoBase* meter,
               uint32_t* phaseBins = nullptr);
// Steps the meter once per row: the pass whose work an earlier pass did.
void StepRows(CMeterInfoBase* meter, int rows);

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
// The histogram pass: each request's bins, counted by the bin rule of ReadLineToByte, are
// stored, cleared first, once the pass has read every row. False (bins untouched) on a row
// that cannot be read.
bool HistPass(const BandSource& source, std::span<const HistRequest> requests,
              CMeterInfoBase* meter);

// min, max, mean and dev of the accumulator into record (when not null) and its counts, NaN
// values left out (mean and dev 0 without any other). markReady: stats_ready becomes 1 when
// the record got values other than NaN with finite results, else 0.
void StoreStats(const Acc& s, StatsTag* record, bool markReady, int64_t* minCount,
                int64_t* maxCount);
void StoreRealImag(const Quantities& q, RealImagMinMaxTag* reIm);

// Tags 4 and 6 of the internal raster file at path (of that type): nothing when the file
// cannot be read as such a raster of that type. extended may be null (a temporary is used).
void FilePreviews(PreViewTag* preview, PreViewTagComplex* complexPreview, PreViewExTag* extended,
                  int type, const char* path, CMeterInfoBase* meter);

// The open error: "Error of file opening !" captioned "Error !".
void ShowOpenError();

// Runs body; any exception of the class library leaves as a CRDPExcept of its code.
template <class F>
auto RethrowAsRDP(F&& body) -> decltype(body());

void StepMeter(CMeterInfoBase* meter);

}  // namespace rstats

#include "MeterInfo.h"
#include "RDPExceptConvert.h"

template <class F>
auto rstats::RethrowAsRDP(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (CException*) {
        ThrowCurrentAsRDPExcept();
    }
}
