/*
 * Correlates two complex float rasters through their spectra and gathers the strongest points of
 * the result. CorrelateSpectra works in place: it transforms both rasters, combines the spectra in
 * the second and transforms that one back. Peaks go into a BFirstHighsList, a linked list with the
 * highest value at its head. BFirstHighs does the same job in plain arrays with the highest value
 * last, and iCompare checks the two against each other. Both collectors need Init or buffers of
 * their own before values are added.
 */
#include <algorithm>
#include <complex>
#include <vector>

#include "FFTClass.h"
#include "FFTCorrelation.h"
#include "KernelTables.h"
#include "MemoryMapRDP.h"
#include "RowColFFT.h"
#include "correlation_core.h"

// ---- BFirstHighsList -----------------------------------------------------------------------

void BFirstHighsList::Init(std::int64_t n) {
    Clear();
    // A list of fewer than two places stays at capacity 0, and AddValue then ignores every value.
    if (n < 2) return;
    items = std::make_unique<stFirstHighsElement[]>(static_cast<size_t>(n));
    capacity = n;
}

void BFirstHighsList::Clear() {
    items.reset();
    capacity = count = 0;
    head = tail = nullptr;
}

namespace {

// Links e in front of p (p not null).
void LinkBefore(stFirstHighsElement*& head, stFirstHighsElement* e, stFirstHighsElement* p) {
    e->next = p;
    e->prev = p->prev;
    if (p->prev)
        p->prev->next = e;
    else
        head = e;
    // Comes last, because the old p->prev is needed above to join e to its predecessor.
    p->prev = e;
}

// First element from the head whose value is <= v, null when none; last gets the element
// walked last.
stFirstHighsElement* FindPlace(stFirstHighsElement* head, float v, stFirstHighsElement*& last) {
    last = nullptr;
    for (stFirstHighsElement* p = head; p; p = p->next) {
        // Stopping at an equal value puts a newcomer in front of older elements of the same value.
        if (p->value <= v) return p;
        last = p;
    }
    return nullptr;
}

}  // namespace

// Keeps the elements in descending order. Until the list is full, nodes are taken from items in
// turn; afterwards the node of the smallest element is reused, so nothing is allocated here.
void BFirstHighsList::AddValue(float value, std::int64_t x, std::int64_t y) {
    if (capacity < 2) return;
    if (count < capacity) {
        stFirstHighsElement* e = &items[static_cast<size_t>(count)];
        *e = stFirstHighsElement{nullptr, nullptr, x, y, value};
        if (!head) {
            head = e;
        } else {
            stFirstHighsElement* last;
            stFirstHighsElement* p = FindPlace(head, value, last);
            if (p) {
                LinkBefore(head, e, p);
            } else {
                // No element is as small as the new one, so it goes behind the last one walked.
                last->next = e;
                e->prev = last;
            }
        }
        // tail is valid only from the moment the list is full, and nothing reads it earlier.
        if (++count == capacity) {
            tail = head;
            while (tail->next) tail = tail->next;
        }
        return;
    }
    // A value equal to the smallest is let in and displaces it.
    if (value < tail->value) return;
    stFirstHighsElement* last;
    stFirstHighsElement* p = FindPlace(head, value, last);
    // The newcomer would stand directly before the element that drops out, so overwriting that
    // element is enough.
    if (p == tail) {
        tail->value = value;
        tail->x = x;
        tail->y = y;
        return;
    }
    // Takes the tail node out and links it in again at its new place. With 9, 5, 3 and the new
    // value 6, the node of 3 becomes 6 and the list reads 9, 6, 5.
    stFirstHighsElement* e = tail;
    tail = e->prev;
    tail->next = nullptr;
    e->value = value;
    e->x = x;
    e->y = y;
    LinkBefore(head, e, p);
}

// ---- BFirstHighs ---------------------------------------------------------------------------

BFirstHighs::BFirstHighs(std::int64_t n, float* v, std::int64_t* x, std::int64_t* y, float fill)
    : capacity(n), values(v), xs(x), ys(y), maximum(fill) {}

void BFirstHighs::Init(std::int64_t n, float fill) {
    Clear();
    if (n < 1) return;
    const size_t size = static_cast<size_t>(n);
    values = new float[size];
    xs = new std::int64_t[size]();
    ys = new std::int64_t[size]();
    std::fill(values, values + size, fill);
    capacity = n;
    maximum = fill;
    // Bit 1 marks arrays allocated here; Clear deletes only those and merely forgets buffers
    // handed in by a caller.
    flags |= 1;
}

void BFirstHighs::Clear() {
    if (flags & 1) {
        delete[] values;
        delete[] xs;
        delete[] ys;
    }
    values = nullptr;
    xs = ys = nullptr;
    capacity = 0;
    flags &= ~1;
}

// values ascends, so the smallest is at index 0 and drops out when the lower part shifts down.
// Adding 6 to 3, 5, 9 finds place 1 and leaves 5, 6, 9. Unlike in the list, a value equal to the
// smallest is refused.
void BFirstHighs::AddValue(float value, std::int64_t x, std::int64_t y) {
    if (capacity < 1) return;
    std::int64_t place;
    if (value > maximum) {
        maximum = value;
        place = capacity - 1;
    } else if (capacity >= 2 && value > values[0]) {
        // The search ends at index 0 at the latest, since value > values[0] was just tested.
        place = capacity - 1;
        while (!(value > values[place])) --place;
    } else {
        return;
    }
    for (std::int64_t j = 0; j < place; ++j) {
        values[j] = values[j + 1];
        xs[j] = xs[j + 1];
        ys[j] = ys[j + 1];
    }
    values[place] = value;
    xs[place] = x;
    ys[place] = y;
}

// Returns 1 for different capacities, 2 for a differing value and 0 otherwise. The array is read
// backwards because the two orders are opposite; positions are not compared, so ties may be placed
// differently.
int iCompare(BFirstHighs& array, BFirstHighsList& list) {
    if (array.capacity != list.capacity) return 1;
    std::int64_t i = array.capacity - 1;
    for (const stFirstHighsElement* e = list.head; e && i >= 0; e = e->next, --i)
        if (e->value != array.values[i]) return 2;
    return 0;
}

void TestFirstHighs() {}

// ---- correlation ---------------------------------------------------------------------------

namespace {

constexpr int kComplexFloat = 9;
constexpr std::int64_t kMinOrder = 6;
constexpr std::int64_t kMaxOrder = 29;
constexpr double kPhaseFloor = 1e-4;

using Cf = std::complex<float>;

float* Row(CMemoryMapRDP& m, std::int64_t y) {
    return static_cast<float*>(m.pGetRow(y));
}

// Order of a power-of-two side the transform accepts, 0 otherwise.
std::int64_t SideOrder(std::int64_t side) {
    // The order must lead back to exactly this side: 64 gives 6, while 48 is refused because no
    // power of two equals it.
    const std::int64_t order = CFFTClass::CeilPowerOfTwo(side);
    if (order < kMinOrder || order > kMaxOrder || (std::int64_t(1) << order) != side) return 0;
    return order;
}

}  // namespace

namespace calcwerk {

int CorrelateSpectra(CMemoryMapRDP& first, CMemoryMapRDP& second, BFirstHighsList* peaks,
                     int threads, SpectrumRatio ratio, double* meanPower) {
    // All checks come before the first transform, so a refused call leaves both rasters as they
    // were.
    if (!first.pGetOutPointer(2) || !second.pGetOutPointer(2)) return kCorrNoPixels;
    if (first.iGetType() != kComplexFloat || second.iGetType() != kComplexFloat)
        return kCorrNotComplex;
    const std::int64_t w = first.i64GetW(), h = first.i64GetH();
    if (second.i64GetW() != w || second.i64GetH() != h) return kCorrSizes;
    const std::int64_t ox = SideOrder(w), oy = SideOrder(h);
    if (!ox || !oy) return kCorrNotPow2;
    // The per-thread vectors below are sized from this, and threads - 1 must not go negative.
    threads = std::max(threads, 1);

    BFFT_RI4_RI4 fft;
    fft.iSetFourieOrderRows(ox);
    ParallelRows(0, h, threads, [&](std::int64_t y, int) {
        fft.FFT(Row(first, y));
        fft.FFT(Row(second, y));
    });
    // Each raster's columns with its own row length.
    fft.iSetFourieOrderCols(oy, first.i64GetStride());
    fft.FFT(Row(first, 0), w);
    fft.iSetFourieOrderCols(oy, second.i64GetStride());
    fft.FFT(Row(second, 0), w);
    fft.SetRowLen(second.i64GetStride());

    if (ratio == SpectrumRatio::Deconvolve) {
        ParallelRows(0, h, threads, [&](std::int64_t y, int) {
            const Cf* f = reinterpret_cast<const Cf*>(Row(first, y));
            Cf* s = reinterpret_cast<Cf*>(Row(second, y));
            for (std::int64_t x = 0; x < w; ++x) {
                const float power = std::norm(f[x]);
                // conj(F) * S / |F|^2 equals S / F: for F = 2i and S = 4 it is -8i / 4 = -2i. Bins
                // where F has no power become 0 instead of a division by zero.
                s[x] = power > 0 ? std::conj(f[x]) * s[x] / power : Cf(0, 0);
            }
        });
    } else {
        // Unit cross-power spectrum. Bins far below the typical cross-power magnitude carry
        // only rounding noise (a smooth scene has almost nothing at high frequencies); they
        // get weight 0 instead of a unit weight with a random phase.
        std::vector<double> sums(static_cast<size_t>(threads), 0.0);
        ParallelRows(0, h, threads, [&](std::int64_t y, int t) {
            const Cf* f = reinterpret_cast<const Cf*>(Row(first, y));
            Cf* s = reinterpret_cast<Cf*>(Row(second, y));
            double sum = 0;
            for (std::int64_t x = 0; x < w; ++x) {
                s[x] = std::conj(f[x]) * s[x];
                sum += std::abs(s[x]);
            }
            // Each thread adds to its own slot, so no lock is needed; it adds rather than assigns
            // because one thread handles many rows.
            sums[static_cast<size_t>(t)] += sum;
        });
        double total = 0;
        for (double v : sums) total += v;
        // The floor is relative to the mean magnitude: a mean of 50 gives 0.005.
        const float floor = static_cast<float>(kPhaseFloor * total / double(w * h));
        ParallelRows(0, h, threads, [&](std::int64_t y, int) {
            Cf* s = reinterpret_cast<Cf*>(Row(second, y));
            for (std::int64_t x = 0; x < w; ++x) {
                const float m = std::abs(s[x]);
                // The test m > 0 covers an all-zero spectrum, where the floor is 0 too.
                s[x] = m > floor && m > 0 ? s[x] / m : Cf(0, 0);
            }
        });
    }

    // The inverse does the columns first. Each row is then final after its own transform, and its
    // power and peaks can be taken in the same pass.
    fft.IFFT(Row(second, 0), w);
    const bool collect = peaks && peaks->capacity >= 2;
    // Thread 0 fills the caller's list directly and the others their own. These have the same
    // capacity, so a value that belongs among the overall highest cannot be lost before the merge.
    // Peaks already in the caller's list stay and compete.
    std::vector<BFirstHighsList> own(collect ? static_cast<size_t>(threads - 1) : 0);
    for (BFirstHighsList& list : own) list.Init(peaks->capacity);
    std::vector<double> power(static_cast<size_t>(threads), 0.0);
    ParallelRows(0, h, threads, [&](std::int64_t y, int t) {
        float* row = Row(second, y);
        fft.IFFT(row);
        double sum = 0;
        BFirstHighsList* list = !collect ? nullptr
                                : t == 0 ? peaks
                                         : &own[static_cast<size_t>(t - 1)];
        for (std::int64_t x = 0; x < w; ++x) {
            const float v = row[2 * x] * row[2 * x] + row[2 * x + 1] * row[2 * x + 1];
            sum += v;
            if (list) list->AddValue(v, x, y);
        }
        power[static_cast<size_t>(t)] += sum;
    });
    for (const BFirstHighsList& list : own)
        for (const stFirstHighsElement* e = list.head; e; e = e->next)
            peaks->AddValue(e->value, e->x, e->y);
    if (meanPower) {
        double total = 0;
        for (double v : power) total += v;
        *meanPower = total / double(w * h);
    }
    return kCorrDone;
}

}  // namespace calcwerk

int iCorrelationFFT_NoTrans(CMemoryMapRDP& first, CMemoryMapRDP& second, BFirstHighsList* peaks,
                            int threads) {
    return calcwerk::CorrelateSpectra(first, second, peaks, threads,
                                      calcwerk::SpectrumRatio::Deconvolve, nullptr);
}
