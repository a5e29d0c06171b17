// Canny edge detection: smoothing, gradient with suppression, hysteresis on bit rows.
#include "CannyEdges.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "MemoryMapRDP.h"

namespace {

// bCreateDataOfType receives these codes and InMemoryOfType compares them with iGetType. Rows of a
// kTypeFloat raster are read as float, rows of a kTypeByte raster as uint8_t.
constexpr int kTypeByte = 1;
constexpr int kTypeFloat = 7;
constexpr int kAlignPower = 6;
// The index has 18 bits: 8 weak pixels, 8 strong pixels and one bit for the neighbour on each
// side. That makes 262144 entries of one byte.
constexpr int64_t kTableSize = int64_t{1} << 18;
// The block pass needs this height as well as gaining from it: 1601 rows give blocks of 116 rows,
// tall enough that two blocks running at the same time never touch the same row.
constexpr int64_t kPrePassMinRows = 1601;

bool InMemoryOfType(CMemoryMapRDP& m, int type) {
    return m.pGetOutPointer(2) != nullptr && m.iGetType() == type;
}

// The cast is unchecked, so the raster must have been created as float or passed InMemoryOfType
// before its rows are read here.
const float* FRow(const CMemoryMapRDP& m, int64_t y) {
    return static_cast<const float*>(m.pGetRow(y));
}
float* FRowW(CMemoryMapRDP& m, int64_t y) {
    return static_cast<float*>(m.pGetRow(y));
}
uint8_t* BRow(CMemoryMapRDP& m, int64_t y) {
    return static_cast<uint8_t*>(m.pGetRow(y));
}

// Parallel rows: the thread count falls to one per hundred rows.
int RowThreads(int threads, int64_t rows) {
    // With 8 threads, 250 rows would leave 31 rows each, so the result is 250 / 100 = 2. With 1000
    // rows each thread gets 125 and all 8 stay.
    if (threads <= 0) return 1;
    if (rows / threads < 100) return static_cast<int>(std::max<int64_t>(1, rows / 100));
    return threads;
}

// Mirror about the edge pixel without repeating it.
inline int64_t Mirror(int64_t i, int64_t n) {
    // Reflects once only, so i must lie from -(n - 1) to 2 * (n - 1). With n = 5, -2 becomes 2, 5
    // becomes 3 and 6 becomes 2.
    if (i < 0) return -i;
    if (i >= n) return 2 * (n - 1) - i;
    return i;
}

// Gradient cell of one pixel.
struct Cell {
    float magnitude;
    int32_t direction;
};

// Sorts a gradient into four sectors: 0 across, 2 up and down, 1 and 3 the diagonals. The bound t
// is the tangent of 22.5 degrees, so (10, 3) gives 0.3 and sector 0, while (10, 5) gives 0.5 and a
// diagonal. Two zeros divide to NaN, fail both tests and end as a diagonal, which does not matter
// because the magnitude is 0 as well.
int Direction(float gx, float gy) {
    constexpr float t = 0.41421357f;
    const float ax = std::fabs(gx), ay = std::fabs(gy);
    if (ax > ay && ay / ax < t) return 0;
    if (ax <= ay && ax / ay < t) return 2;
    // gx is left minus right and gy is up minus down, so equal signs mean a slope between the
    // upper left and the lower right.
    return std::signbit(gx) == std::signbit(gy) ? 1 : 3;
}

// Cells of row y of the smoothed raster (border rows and columns as neighbours only).
void GradientRow(const CMemoryMapRDP& s, int64_t y, Cell* out) {
    const int64_t W = s.i64GetW(), H = s.i64GetH();
    // These are the Sobel sums with the missing row mirrored: row -1 equals row 1, so gy cancels
    // to 0 and gx becomes twice the difference over the two rows. In the corners both parts
    // cancel. The raster must be at least two rows high.
    if (y == 0 || y == H - 1) {
        const float* a = FRow(s, y);
        const float* b = FRow(s, y == 0 ? 1 : H - 2);
        out[0] = out[W - 1] = {0.0f, 0};
        for (int64_t x = 1; x < W - 1; ++x)
            out[x] = {2.0f * std::fabs((a[x - 1] + b[x - 1]) - (a[x + 1] + b[x + 1])), 0};
        return;
    }
    const float* up = FRow(s, y - 1);
    const float* mid = FRow(s, y);
    const float* dn = FRow(s, y + 1);
    // The same mirroring for the first and last column: gx cancels and only the vertical
    // difference is left.
    const auto column = [&](int64_t x, int64_t inner) {
        return Cell{2.0f * std::fabs((up[x] + up[inner]) - (dn[x] + dn[inner])), 2};
    };
    out[0] = column(0, 1);
    out[W - 1] = column(W - 1, W - 2);
    for (int64_t x = 1; x < W - 1; ++x) {
        const float gx = (up[x - 1] + 2.0f * mid[x - 1] + dn[x - 1]) -
                         (up[x + 1] + 2.0f * mid[x + 1] + dn[x + 1]);
        const float gy =
            (up[x - 1] + 2.0f * up[x] + up[x + 1]) - (dn[x - 1] + 2.0f * dn[x] + dn[x + 1]);
        out[x] = {std::sqrt(gx * gx + gy * gy), Direction(gx, gy)};
    }
}

// Suppression of rows r0 .. r1 - 1 (interior rows) with a three-row ring; the maximum kept.
float SuppressRows(const CMemoryMapRDP& s, CMemoryMapRDP& thin, int64_t r0, int64_t r1) {
    const int64_t W = s.i64GetW();
    std::vector<Cell> ring(static_cast<size_t>(3 * W));
    // Only the pointers move from row to row. At the top of each step rows[0] and rows[1] hold the
    // cells of y - 1 and y, and rows[2] is free to be overwritten with y + 1. Each call computes
    // the row above its range itself, so ranges can run in parallel without sharing cells.
    Cell* rows[3] = {ring.data(), ring.data() + W, ring.data() + 2 * W};
    GradientRow(s, r0 - 1, rows[0]);
    GradientRow(s, r0, rows[1]);
    float maximum = 0.0f;
    for (int64_t y = r0; y < r1; ++y) {
        GradientRow(s, y + 1, rows[2]);
        const Cell* a = rows[0];
        const Cell* c = rows[1];
        const Cell* b = rows[2];
        float* out = FRowW(thin, y);
        out[0] = out[W - 1] = 0.0f;
        for (int64_t x = 1; x < W - 1; ++x) {
            const float m = c[x].magnitude;
            float n1, n2;
            switch (c[x].direction) {
                case 0:
                    n1 = c[x - 1].magnitude;
                    n2 = c[x + 1].magnitude;
                    break;
                case 2:
                    n1 = a[x].magnitude;
                    n2 = b[x].magnitude;
                    break;
                case 1:
                    n1 = a[x - 1].magnitude;
                    n2 = b[x + 1].magnitude;
                    break;
                default:
                    n1 = a[x + 1].magnitude;
                    n2 = b[x - 1].magnitude;
                    break;
            }
            // Equal neighbours do not suppress each other, so a flat ridge two pixels wide
            // survives whole. A NaN magnitude fails the comparison and is written as 0.
            const bool kept = m >= n1 && m >= n2;
            out[x] = kept ? m : 0.0f;
            if (kept && m > maximum) maximum = m;
        }
        // Moves y to rows[0] and y + 1 to rows[1]; the old upper row becomes the buffer for the
        // next one.
        std::rotate(rows, rows + 1, rows + 3);
    }
    return maximum;
}

// Goes through pGetRow for each row, so gaps between rows do not matter.
void ZeroRows(CMemoryMapRDP& m) {
    for (int64_t y = 0; y < m.i64GetH(); ++y)
        std::memset(m.pGetRow(y), 0, static_cast<size_t>(m.i64GetW() * m.iGetBytesPerPixel()));
}

// Returns the weak pixels of one byte that become strong. Bit 0 is the leftmost pixel. With weak
// 0x0E and strong 0x01 the spread is 0x03, the seed 0x02, and it grows over 0x06 to 0x0E, so the
// whole run is taken in one lookup.
uint8_t TableEntry(uint32_t index) {
    const unsigned w = index & 0xFFu;
    const unsigned s = (index >> 8) & 0xFFu;
    unsigned spread = (s | (s << 1) | (s >> 1)) & 0xFFu;
    // Bit 16 stands for the right neighbour, which touches bit 7 of this byte; bit 17 stands for
    // the left one, which touches bit 0.
    if (index & (1u << 16)) spread |= 0x80u;
    if (index & (1u << 17)) spread |= 0x01u;
    unsigned seed = w & spread;
    // The seed is a subset of w and can only gain bits, so the loop ends once the run of weak
    // pixels is filled.
    for (;;) {
        const unsigned next = w & (seed | (seed << 1) | (seed >> 1)) & 0xFFu;
        if (next == seed) return static_cast<uint8_t>(seed);
        seed = next;
    }
}

}  // namespace

int CannyEdgeDetection::s_iCreateGaussianBlur(CMemoryMapRDP& kernel, int radius, double sigma) {
    if (radius <= 0) return 1;
    const int side = 2 * radius + 1;
    if (!kernel.bCreateDataOfType(side, side, kTypeFloat, kAlignPower)) return 1;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            // Offsets are measured from the centre cell, so the kernel is symmetric and applying
            // it without flipping is still a true convolution.
            const double x = j - radius, y = i - radius;
            FRowW(kernel, i)[j] = static_cast<float>(
                std::exp(-(x * x + y * y) / (2 * sigma * sigma)) / (2 * pi * sigma * sigma));
        }
    return 0;
}

// Returns 1 for a wrong type, 2 for a kernel with an even or too small side, and 3 when the source
// is smaller than the kernel or the target cannot be created. Target must be a different raster
// from source, because source rows are still read after the first target rows are written.
int CannyEdgeDetection::s_iConvolution(CMemoryMapRDP& source, CMemoryMapRDP& kernel,
                                       CMemoryMapRDP& target, int threads) {
    if (!InMemoryOfType(source, kTypeFloat) || !InMemoryOfType(kernel, kTypeFloat)) return 1;
    const int64_t kw = kernel.i64GetW(), kh = kernel.i64GetH();
    if (kw < 3 || kh < 3 || kw % 2 == 0 || kh % 2 == 0) return 2;
    const int64_t W = source.i64GetW(), H = source.i64GetH();
    // This also keeps Mirror in range: the kernel reaches at most half its side past an edge,
    // which is less than the size of the raster.
    if (W < kw || H < kh) return 3;
    if (!target.bCreateDataOfType(W, H, kTypeFloat, kAlignPower)) return 3;
    const int64_t rx = kw / 2, ry = kh / 2;
    std::vector<float> k(static_cast<size_t>(kw * kh));  // packed kernel copy
    for (int64_t i = 0; i < kh; ++i)
        std::copy(FRow(kernel, i), FRow(kernel, i) + kw, k.begin() + i * kw);

    const auto mirrored = [&](int64_t y, int64_t x) {
        float sum = 0.0f;
        for (int64_t i = 0; i < kh; ++i) {
            const float* row = FRow(source, Mirror(y - ry + i, H));
            for (int64_t j = 0; j < kw; ++j) sum += row[Mirror(x - rx + j, W)] * k[i * kw + j];
        }
        return sum;
    };
    const auto convolveRow = [&](int64_t y) {
        float* out = FRowW(target, y);
        // Only pixels whose window crosses an edge take the slower mirrored path. For the others
        // each source row can be read straight through, without an index test.
        const bool edgeRow = y < ry || y >= H - ry;
        for (int64_t x = 0; x < W; ++x) {
            if (edgeRow || x < rx || x >= W - rx) {
                out[x] = mirrored(y, x);
                continue;
            }
            float sum = 0.0f;
            for (int64_t i = 0; i < kh; ++i) {
                const float* row = FRow(source, y - ry + i) + (x - rx);
                const float* kr = k.data() + i * kw;
                for (int64_t j = 0; j < kw; ++j) sum += row[j] * kr[j];
            }
            out[x] = sum;
        }
    };
    // Just the inner rows are shared among threads; the ry rows at the top and bottom are done
    // serially before them.
    const int T = RowThreads(threads, H - 2 * ry);
    for (int64_t y = 0; y < ry; ++y) convolveRow(y);
    for (int64_t y = H - ry; y < H; ++y) convolveRow(y);
#pragma omp parallel for schedule(static) num_threads(T) if (T >= 2)
    for (int64_t y = ry; y < H - ry; ++y) convolveRow(y);
    return 0;
}

int CannyEdgeDetection::iFindingIntensityGradient_and_NonMaximumSuppression(
    CMemoryMapRDP& smoothed, CMemoryMapRDP& thin, int threads, float* maxMagnitude,
    int64_t* histogram, int bins) {
    if (!InMemoryOfType(smoothed, kTypeFloat)) return 3;
    const int64_t W = smoothed.i64GetW(), H = smoothed.i64GetH();
    if (W < 3 || H < 3) return 3;
    if (!thin.bCreateDataOfType(W, H, kTypeFloat, kAlignPower)) return 3;
    // SuppressRows writes rows 1 to H - 2 only, so the first and last row get their zeros here.
    ZeroRows(thin);

    const int64_t rows = H - 2;
    int T = std::max(1, threads);
    if (rows / T < 100) T = static_cast<int>(std::max<int64_t>(1, rows / 100));
    std::vector<float> maxima(static_cast<size_t>(T), 0.0f);
    if (T == 1) {
        maxima[0] = SuppressRows(smoothed, thin, 1, H - 1);
    } else {
#pragma omp parallel for schedule(static) num_threads(T)
        for (int t = 0; t < T; ++t) {
            // The first `extra` parts take one row more. With 1003 rows and 4 parts the sizes are
            // 251, 251, 251 and 250, starting at rows 1, 252, 503 and 754. Each part has its own
            // slot in maxima, so no lock is needed.
            const int64_t share = rows / T, extra = rows % T;
            const int64_t first = 1 + t * share + std::min<int64_t>(t, extra);
            const int64_t count = share + (t < extra ? 1 : 0);
            maxima[t] = SuppressRows(smoothed, thin, first, first + count);
        }
    }
    const float maximum = *std::max_element(maxima.begin(), maxima.end());
    if (maxMagnitude) *maxMagnitude = maximum;

    if (histogram && bins > 1) {
        std::fill(histogram, histogram + bins, int64_t{0});
        const float scale = static_cast<float>(bins) / maximum;
        // A raster without edges has maximum 0 and an infinite scale; the histogram then stays all
        // zero.
        if (maximum > FLT_MIN && std::isnormal(scale)) {
            for (int64_t y = 0; y < H; ++y) {
                const float* row = FRow(thin, y);
                for (int64_t x = 0; x < W; ++x) {
                    const auto bin = static_cast<int64_t>(row[x] * scale);
                    // The maximum itself maps to `bins`, one past the end, and is moved to the
                    // last bin. With maximum 200 and 1000 bins the scale is 5, so 57.3 falls in
                    // bin 286. Suppressed pixels are counted in bin 0.
                    ++histogram[std::min<int64_t>(bin, bins - 1)];
                }
            }
        }
    }
    return 0;
}

// Builds the table on the first call and keeps it for later runs. ByteStep reads m_table without a
// test, so this must run before any tracking and outside the parallel loops.
void CannyEdgeDetection::InitEdgeTracking(int threads) {
    if (m_table) return;
    auto table = std::make_unique<uint8_t[]>(kTableSize);
    uint8_t* t = table.get();
    const int T = std::max(1, threads);
#pragma omp parallel for schedule(static) num_threads(T) if (T >= 2)
    for (int64_t i = 0; i < kTableSize; ++i) t[i] = TableEntry(static_cast<uint32_t>(i));
    m_table = std::move(table);
}

// Lets the strong pixels of byte b in row y, and the pixels touching it left and right, promote
// weak pixels in the same byte of rows y - 1, y and y + 1. The result is the number of bytes
// changed, 0 to 3. A promoted bit leaves weak, so a pixel is promoted once and repeated sweeps
// must come to an end.
int64_t CannyEdgeDetection::ByteStep(CMemoryMapRDP& weak, CMemoryMapRDP& strong, int64_t y,
                                     int64_t b, int64_t rowLo, int64_t rowHi) const {
    const int64_t bytes = strong.i64GetW();
    uint8_t* srow = BRow(strong, y);
    unsigned s = srow[b];
    const unsigned left = b > 0 ? (srow[b - 1] >> 7) & 1u : 0u;
    const unsigned right = b + 1 < bytes ? srow[b + 1] & 1u : 0u;
    if (!s && !left && !right) return 0;
    const unsigned sides = (left << 17) | (right << 16);
    int64_t updates = 0;
    const auto promote = [&](int64_t row) {
        uint8_t& w = BRow(weak, row)[b];
        const uint8_t n = m_table[sides | (s << 8) | w];
        if (!n) return;
        BRow(strong, row)[b] |= n;
        w &= static_cast<uint8_t>(~n);
        ++updates;
    };
    promote(y);
    // Reads the byte again, so that pixels just promoted in row y already spread to the rows above
    // and below.
    s = srow[b];
    if (y - 1 >= rowLo) promote(y - 1);
    if (y + 1 <= rowHi) promote(y + 1);
    return updates;
}

// One forward sweep; all four bounds are inclusive. Edges running right or down are followed
// within the sweep, those running left or up may need another, so callers repeat it until it
// returns 0.
int64_t CannyEdgeDetection::i64EdgeTrackingByHysteresisBit(CMemoryMapRDP& weak,
                                                           CMemoryMapRDP& strong, int64_t byteFrom,
                                                           int64_t byteTo, int64_t rowFrom,
                                                           int64_t rowTo) {
    int64_t updates = 0;
    for (int64_t y = rowFrom; y <= rowTo; ++y)
        for (int64_t b = byteFrom; b <= byteTo; ++b)
            updates += ByteStep(weak, strong, y, b, rowFrom, rowTo);
    return updates;
}

// Follows an edge where it is found: once a byte changes, the window around it is swept until it
// settles, before the scan goes on. rowTo is exclusive, and rows up to rowMargin outside the range
// may be written.
int CannyEdgeDetection::iEdgeTrackingByHysteresisBlockBit(CMemoryMapRDP& weak,
                                                          CMemoryMapRDP& strong, int64_t rowFrom,
                                                          int64_t rowTo, int64_t rowMargin,
                                                          int64_t byteMargin) {
    const int64_t bytes = strong.i64GetW(), H = strong.i64GetH();
    for (int64_t y = rowFrom; y < rowTo; ++y)
        for (int64_t b = 0; b < bytes; ++b) {
            if (!ByteStep(weak, strong, y, b, 0, H - 1)) continue;
            const int64_t b0 = std::max<int64_t>(0, b - byteMargin);
            const int64_t b1 = std::min<int64_t>(bytes - 1, b + byteMargin);
            const int64_t y0 = std::max<int64_t>(0, y - rowMargin);
            const int64_t y1 = std::min<int64_t>(H - 1, y + rowMargin);
            while (i64EdgeTrackingByHysteresisBit(weak, strong, b0, b1, y0, y1) != 0) {
            }
        }
    return 0;
}

void CannyEdgeDetection::BitToByte(CMemoryMapRDP& bits, CMemoryMapRDP& bytes, int threads) {
    const int64_t W = bytes.i64GetW(), H = std::min(bits.i64GetH(), bytes.i64GetH());
    const int T = std::max(1, threads);
#pragma omp parallel for schedule(static) num_threads(T) if (T > 1)
    for (int64_t y = 0; y < H; ++y) {
        const uint8_t* in = BRow(bits, y);
        uint8_t* out = BRow(bytes, y);
        for (int64_t x = 0; x < W; ++x) out[x] = ((in[x >> 3] >> (x & 7)) & 1) ? 255 : 0;
    }
}

int CannyEdgeDetection::iDoublethreshold_and_EdgeTrackingByHysteresis(CMemoryMapRDP& thin,
                                                                      CMemoryMapRDP& edges,
                                                                      float low, float high,
                                                                      int threads) {
    const int64_t W = thin.i64GetW(), H = thin.i64GetH();
    edges.bCreateDataOfType(W, H, kTypeByte, kAlignPower);
    CMemoryMapRDP strong, weak;
    // W / 8 + 3 is more than the W pixels need. The extra bytes stay zero, so they neither promote
    // nor get promoted.
    strong.bCreateDataOfType(W / 8 + 3, H, kTypeByte, kAlignPower);
    weak.bCreateDataOfType(W / 8 + 3, H, kTypeByte, kAlignPower);
    ZeroRows(strong);
    ZeroRows(weak);

    // A pixel the suppression set to 0 is no edge, whatever the thresholds.
    const int T = std::max(1, threads);
#pragma omp parallel for schedule(static) num_threads(T) if (T >= 2)
    for (int64_t y = 0; y < H; ++y) {
        const float* in = FRow(thin, y);
        uint8_t* s = BRow(strong, y);
        uint8_t* w = BRow(weak, y);
        for (int64_t x = 0; x < W; ++x) {
            const float v = in[x];
            if (!(v > 0.0f)) continue;
            const auto bit = static_cast<uint8_t>(1u << (x & 7));
            // Each pixel is set in one raster at most, strong or weak, and ByteStep keeps it so.
            if (v >= high)
                s[x >> 3] |= bit;
            else if (v >= low)
                w[x >> 3] |= bit;
        }
    }

    InitEdgeTracking(threads);
    if (H >= kPrePassMinRows) {
        // Blocks start g - 16 rows apart and overlap by 16. With H = 1601, g is 116 and the starts
        // are 1, 101, 201 and so on.
        const int64_t g = (H + 240 + 15) / 16;
        // Even blocks run first, then odd ones, so neighbours are never active together. With g =
        // 116, block 0 reaches row 116 + 32 = 148 and block 2 starts writing at 201 - 32 = 169. A
        // larger margin or a smaller minimum height has to keep this gap.
        for (int phase = 0; phase < 2; ++phase) {
#pragma omp parallel for schedule(static) num_threads(8)
            for (int c = phase; c < 16; c += 2) {
                const int64_t first = 1 + c * (g - 16);
                const int64_t end = c == 15 ? H - 1 : std::min(H - 1, first + g);
                iEdgeTrackingByHysteresisBlockBit(weak, strong, first, end, 32, 4);
            }
        }
    }
    const int64_t bytes = strong.i64GetW();
    // Sweeps the whole raster until nothing changes, which completes edges that left their block's
    // window. The result is therefore the same with or without the block pass.
    while (i64EdgeTrackingByHysteresisBit(weak, strong, 0, bytes - 1, 0, H - 1) != 0) {
    }
    BitToByte(strong, edges, threads);
    return 0;
}

// Runs the stages in order, each on the raster the one before produced. The return code tells
// which step stopped: 1 source, 2 kernel size, 3 kernel, 4 smoothing, 5 gradient, 6 tracking.
int CannyEdgeDetection::iExecute(CMemoryMapRDP& source, CMemoryMapRDP& edges, double sigma,
                                 int kernelSize, float lowRatio, float highRatio, int threads) {
    if (!InMemoryOfType(source, kTypeFloat)) return 1;
    if (kernelSize < 3 || kernelSize % 2 == 0) return 2;
    CMemoryMapRDP kernel;
    if (s_iCreateGaussianBlur(kernel, kernelSize / 2, sigma) != 0) return 3;
    CMemoryMapRDP smoothed;
    if (s_iConvolution(source, kernel, smoothed, threads) != 0) return 4;
    kernel.deleteData();
    CMemoryMapRDP thin;
    float maximum = 0.0f;
    std::vector<int64_t> histogram(1000);
    if (iFindingIntensityGradient_and_NonMaximumSuppression(smoothed, thin, threads, &maximum,
                                                            histogram.data(), 1000) != 0)
        return 5;
    smoothed.deleteData();
    // The ratios are taken of the largest magnitude that survived suppression. With maximum 200,
    // ratios 0.1 and 0.3 give thresholds 20 and 60.
    if (iDoublethreshold_and_EdgeTrackingByHysteresis(thin, edges, maximum * lowRatio,
                                                      maximum * highRatio, threads) != 0)
        return 6;
    return 0;
}
