#pragma once
// TOPS burst handling of an IW SLC swath: the deramping phase of every sample and the row
// list and valid columns that merge the bursts into one image (deburst).
//
// The phase is kept per burst and column as two terms (k_t and eta_ref), from which the
// phase of any row is computed on demand: -pi k_t (k dt - eta_ref)^2 for line k of the burst
// counted from its middle (k = -L/2 .. L - L/2 - 1, so every line of an odd-length burst has
// its phase). Each burst uses the Doppler-centroid and FM-rate estimates nearest to its own
// centre time.
#include <cstdint>
#include <new>
#include <vector>

namespace sentinel {

struct ManifestFileEntry;

// Two-dimensional array with rows aligned to a power of two.
template <class Index, class T>
class C2DMemoryLine {
public:
    virtual ~C2DMemoryLine() { delete[] m_raw; }
    C2DMemoryLine() = default;
    C2DMemoryLine(const C2DMemoryLine&) = delete;
    C2DMemoryLine& operator=(const C2DMemoryLine&) = delete;

    bool Create(Index width, Index height, Index alignRequest, Index minimumSize) {
        delete[] m_raw;
        m_raw = nullptr;
        Index a = 1;
        const Index want = alignRequest < 0 ? -alignRequest : alignRequest;
        while (a < want) a <<= 1;
        m_stride = width * m_elementSize;
        if (m_stride % a) m_stride += a - m_stride % a;
        const Index h8 = (height + 7) / 8 * 8;
        m_rawSize = a + m_stride * h8;
        if (m_rawSize < minimumSize) m_rawSize = minimumSize;
        m_raw = new (std::nothrow) unsigned char[size_t(m_rawSize)]();
        if (!m_raw) return false;
        const uintptr_t p = reinterpret_cast<uintptr_t>(m_raw);
        m_row0 = reinterpret_cast<unsigned char*>((p + uintptr_t(a) - 1) / uintptr_t(a) * uintptr_t(a));
        m_width = width;
        m_height = height;
        return true;
    }
    T& At(Index r, Index c) { return *reinterpret_cast<T*>(m_row0 + r * m_stride + c * m_elementSize); }
    const T& At(Index r, Index c) const {
        return *reinterpret_cast<const T*>(m_row0 + r * m_stride + c * m_elementSize);
    }
    Index Width() const { return m_width; }
    Index Height() const { return m_height; }
    Index Stride() const { return m_stride; }
    const unsigned char* Row0() const { return m_row0; }

private:
    Index m_width = 0, m_height = 0;
    Index m_elementSize = sizeof(T);
    Index m_stride = 0;
    unsigned char* m_row0 = nullptr;
    unsigned char* m_raw = nullptr;
    Index m_rawSize = 0;
};

// Values of the annotation that the phase needs, burst by burst.
struct DerampInput {
    int bursts = 0;
    int linesPerBurst = 0;
    int samples = 0;
    double dt = 0;                // azimuth time interval, s
    double rangeSamplingRate = 0;  // Hz
    double slantRangeTime = 0;    // s
    double steeringRate = 0;      // rad/s
    double radarFrequency = 0;    // Hz
    double velocity = 0;          // m/s
    struct Poly {
        double t0 = 0, c0 = 0, c1 = 0, c2 = 0;
    };
    std::vector<Poly> dc, fm;  // per burst
};

class CDerampingInfo {
public:
    int bursts = 0;
    int linesPerBurst = 0;
    // Rows 2b and 2b + 1: k_t and eta_ref of burst b per column.
    C2DMemoryLine<int64_t, double> terms;

private:
    double m_dt = 0;

public:

    bool Build(const DerampInput& in);
    // Phases of count columns from column x of file row r (0 outside the grid).
    void RowPhase(int r, int x, int count, double* out) const;
    double AzimuthInterval() const { return m_dt; }
    void SetAzimuthInterval(double dt) { m_dt = dt; }
    double Phase(int r, int c) const {
        double v;
        RowPhase(r, c, 1, &v);
        return v;
    }
};

// The inputs from an annotation; false when the burst geometry does not cover the image
// (numberOfLines other than L x B or numberOfSamples other than samplesPerBurst).
bool ReadDerampInput(const ManifestFileEntry& e, DerampInput& out);

struct DeburstPlan {
    std::vector<int> rows;  // file rows kept, increasing
    int firstColumn = 0;
    int lastColumn = 0;
    int overlap = 0;   // H
    int spacing = 0;   // S
    int leadingInvalid = 0;
};

struct BurstLines {
    std::vector<int> first, last;  // per line of the burst
};

// Rows and columns kept from bursts of L lines with spacing S (lines); columns start as
// firstColumn .. lastColumn and narrow to the valid samples.
DeburstPlan PlanDeburst(int L, int S, const std::vector<BurstLines>& bursts, int firstColumn,
                        int lastColumn);
// The same from an annotation; false when it has no burst list, or when bursts 0 and 1 are
// sensed less than 1 or more than L lines apart.
bool PlanDeburstFrom(const ManifestFileEntry& e, int firstColumn, int lastColumn, DeburstPlan& out);

}  // namespace sentinel
