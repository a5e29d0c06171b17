#pragma once
// Pieces shared by the two classification workers.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Classification.h"
#include "plat/mfc/exceptions.h"

class CMemoryMapRDP;

namespace classify {

// The settings a worker keeps after freeing the caller's record.
struct JobSettings {
    std::vector<std::string> inputs;
    std::string output;
    double classDiameter = 0.0;
    int classCount = 0;
    double changeThreshold = 0.0;
    int iterationCount = 0;
    int distanceMethod = 0;
    const ClassCentreList* initialCentres = nullptr;
};

// Takes the record over and frees it. False when it names no band or an unknown method.
bool TakeSettings(void* data, JobSettings& settings);

struct BandStats {
    double min = 0, max = 0, mean = 0, dev = 0;
};

// Class k is coded 2k + 3 in one byte: at most 127 classes (codes 3 .. 255).
constexpr int64_t kMaxClasses = 127;

// Message id in an error box; ShowOpenError shows 702.
void ShowError(int id);
void ShowOpenError();
// True when K classes fit the codes; otherwise shows why and returns false.
bool ClassCountFits(int64_t K);
// Writes the codes; a failed write is shown (703).
void WriteOutput(CMemoryMapRDP& output, const std::string& path, int threads);
// Cancellation goes on to the worker's guard; any other fault is shown and freed.
void EndOnFault(CException* e);

// Text 704 for pass `pass` of `passes`.
CString IterationText(int pass, int passes);

// Threads of a classification: at most 4.
int ClassificationThreads();

// Half-width of the first grid along one band: min(mean - min, max - mean, dev).
inline double FirstSpread(const BandStats& s) {
    double d = s.mean - s.min;
    if (s.max - s.mean < d) d = s.max - s.mean;
    if (s.dev < d) d = s.dev;
    return d;
}
// Variance of the first classes along one band, `cells` grid steps over 2d.
inline double FirstVariance(double d, int cells) {
    const double steps = cells > 1 ? cells - 1 : 1;
    const double g = d * d * 0.0625 / (steps * steps);
    return g > 0 ? g : 1e-8;
}
// Centre of grid step q of `cells` steps over [mean - d, mean + d]; the mean for one cell.
inline double FirstCentre(double mean, double d, int q, int cells) {
    return cells > 1 ? mean - d + q * 2.0 * d / (cells - 1) : mean;
}

// The first exception raised by any thread of a parallel region; the others stop taking
// work once it is set, and it is raised again after the region.
class RegionFault {
public:
    RegionFault() = default;
    RegionFault(const RegionFault&) = delete;
    RegionFault& operator=(const RegionFault&) = delete;
    ~RegionFault() {
        if (m_mfc) m_mfc->Delete();
    }
    bool Stopped() const { return m_stop.load(std::memory_order_relaxed); }
    template <typename F>
    void Run(F&& work) {
        if (Stopped()) return;
        try {
            work();
        } catch (CException* e) {
            Keep(e, nullptr);
        } catch (...) {
            Keep(nullptr, std::current_exception());
        }
    }
    void Rethrow() {
        if (CException* e = m_mfc) {
            m_mfc = nullptr;
            throw e;
        }
        if (m_other) std::rethrow_exception(m_other);
    }

private:
    void Keep(CException* e, std::exception_ptr other);
    std::atomic<bool> m_stop{false};
    std::atomic_flag m_taken = ATOMIC_FLAG_INIT;
    CException* m_mfc = nullptr;
    std::exception_ptr m_other;
};

// Doubles on a 64-byte boundary.
struct AlignedDelete {
    void operator()(double* p) const { ::operator delete[](p, std::align_val_t(64)); }
};
using AlignedDoubles = std::unique_ptr<double[], AlignedDelete>;
inline AlignedDoubles MakeAlignedDoubles(size_t count) {
    auto* p = static_cast<double*>(::operator new[](count * sizeof(double), std::align_val_t(64)));
    for (size_t i = 0; i < count; ++i) p[i] = 0.0;
    return AlignedDoubles(p);
}

}  // namespace classify
