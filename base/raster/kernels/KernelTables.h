#pragma once
// Shared machinery of the per-pixel-type raster kernels: the aligned scratch counters, the
// progress rules, the static split of rows over OpenMP threads, and the entry types of the
// statistics and row-reduction tables.
//
// Tables are arrays of function pointers indexed by pixel type code - 1 (codes 1..16); a
// caller checks the code against the table's range and the entry for null before calling.
// The statistics and row-reduction tables are CMemoryMapRDP::g_afunCalcStats and
// CMemoryMapRDP::g_afunHistAndRowDegrade.
#include <cstdint>
#include <memory>
#include <utility>

#include "RDPTags.h"
#include "plat/mfc/exceptions.h"

class CMeterInfoBase;

// Signed 64-bit counters, zeroed, whose start is aligned to 2^alignPow bytes for alignPow
// 2..10 (not aligned otherwise). A count of 0 or less gives an empty array.
class AlignedArray {
public:
    AlignedArray(int64_t count, int alignPow);
    ~AlignedArray();
    AlignedArray(const AlignedArray&) = delete;
    AlignedArray& operator=(const AlignedArray&) = delete;

    int64_t* data() const { return m_pData; }
    int64_t size() const { return m_i64Count; }
    int64_t& operator[](int64_t i) const { return m_pData[i]; }

private:
    int64_t* m_pRaw = nullptr;
    int64_t* m_pData = nullptr;
    int64_t m_i64Count = 0;
};

// Progress of one kernel call: step s = max(1, rows / 100 / threads), range 0 ..
// rows / (threads * s) (+ 1 when extra is set), position 0; thread 0 steps after every row
// whose offset is a multiple of s; Finish sets the range maximum. With a text the reporter's
// text is replaced and restored when the object goes away. A null meter does nothing.
class KernelProgress {
public:
    KernelProgress(CMeterInfoBase* meter, int64_t rows, int threads, bool extra,
                   const char* text = nullptr, bool stepOne = false);
    ~KernelProgress();
    KernelProgress(const KernelProgress&) = delete;
    KernelProgress& operator=(const KernelProgress&) = delete;

    int64_t i64Step() const { return m_i64Step; }
    int iMax() const { return m_iMax; }
    // Called by thread 0 after the row at offset from the first row of the area.
    void Row(int64_t offset) const;
    void Finish() const;

private:
    struct Saved;
    CMeterInfoBase* m_pMeter;
    int64_t m_i64Step;
    int m_iMax;
    std::unique_ptr<Saved> m_pSaved;
};

// Thread id inside the parallel region, 0 outside.
int iKernelThreadNum();

// Throws the cancellation (code 11): every exception caught in a kernel loop becomes this.
[[noreturn]] void ThrowKernelCancel();

// Runs body(y, thread) for y = y0 .. y1-1. With threads below 2 on the calling thread;
// otherwise in one parallel loop of that many threads, rows split statically into one
// contiguous range per thread. An exception raised by the body stops the remaining rows and
// leaves the call, after the region, as the cancellation.
template <class Body>
void ParallelRows(int64_t y0, int64_t y1, int threads, Body&& body) {
    bool failed = false;
    if (threads < 2) {
        try {
            for (int64_t y = y0; y < y1; ++y) body(y, 0);
        } catch (CException* e) {
            e->Delete();
            failed = true;
        } catch (...) {
            failed = true;
        }
    } else {
#pragma omp parallel num_threads(threads)
        {
            const int t = iKernelThreadNum();
            bool stop = false;
#pragma omp for schedule(static)
            for (int64_t y = y0; y < y1; ++y) {
                bool seen;
#pragma omp atomic read
                seen = failed;
                if (stop || seen) continue;
                try {
                    body(y, t);
                } catch (CException* e) {
                    e->Delete();
                    stop = true;
                } catch (...) {
                    stop = true;
                }
                if (stop) {
#pragma omp atomic write
                    failed = true;
                }
            }
        }
    }
    if (failed) ThrowKernelCancel();
}
