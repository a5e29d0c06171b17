// Aligned scratch counters, kernel progress and the cancellation of kernel loops.
#include "KernelTables.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "MeterInfo.h"
#include "MeterKeeper.h"

// A count of zero or less allocates nothing. Only alignPow 2 to 10, that is 4 to 1024 bytes, asks
// for alignment; other powers keep the address new returns.
AlignedArray::AlignedArray(int64_t count, int alignPow) {
    if (count <= 0) return;
    const bool align = alignPow >= 2 && alignPow <= 10;
    const int64_t alignBytes = int64_t{1} << (align ? alignPow : 0);
    // The spare elements leave room for the shift below. With count 256 and alignPow 6 the
    // boundary is 64 bytes and total is 256 + 16 + 1 = 273, while rounding up skips at most 63
    // bytes.
    const int64_t total = count + (2 * alignBytes) / 8 + 1;
    // The trailing () zeroes the counters; the histogram code adds to them without clearing first.
    m_pRaw = new int64_t[static_cast<size_t>(total)]();
    m_pData = m_pRaw;
    if (align) {
        const auto addr = reinterpret_cast<uintptr_t>(m_pRaw);
        const auto mask = static_cast<uintptr_t>(alignBytes - 1);
        m_pData = reinterpret_cast<int64_t*>((addr + mask) & ~mask);
    }
    m_i64Count = count;
}

AlignedArray::~AlignedArray() {
    // Frees the pointer that new returned, since m_pData may point further into the block.
    delete[] m_pRaw;
}

// The reporter's text, put back when the progress goes.
struct KernelProgress::Saved {
    explicit Saved(CMeterInfoBase* meter) : keep(meter, CMeterKeeper::kText) {}
    CMeterKeeper keep;
};

KernelProgress::KernelProgress(CMeterInfoBase* meter, int64_t rows, int threads, bool extra,
                               const char* text, bool stepOne)
    : m_pMeter(meter) {
    const int64_t t = std::max(threads, 1);
    // With 10000 rows and 4 threads the step is 25 and the maximum 10000 / (4 * 25) = 100, about
    // one thread's share of the rows.
    m_i64Step = std::max<int64_t>(1, rows / 100 / t);
    m_iMax = static_cast<int>(rows / (t * m_i64Step) + (extra ? 1 : 0));
    if (!m_pMeter) return;
    if (text) {
        m_pSaved = std::make_unique<Saved>(m_pMeter);
    }
    m_pMeter->SetRange(0, m_iMax);
    if (stepOne) m_pMeter->SetStep(1);
    if (text) m_pMeter->SetText(text);
    m_pMeter->SetPos(0);
}

KernelProgress::~KernelProgress() = default;

void KernelProgress::Row(int64_t offset) const {
    if (m_pMeter && offset % m_i64Step == 0) m_pMeter->StepIt();
}

void KernelProgress::Finish() const {
    if (m_pMeter) m_pMeter->SetPos(m_iMax);
}

int iKernelThreadNum() {
    return omp_get_thread_num();
}

void ThrowKernelCancel() {
    AfxThrowRDPExcept(kRdpCancel);
}
