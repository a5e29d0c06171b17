/*
 * Finds the whole-pixel offset between two north-up georeferenced rasters by correlating patches
 * of the second with windows of the first and letting the patches vote. iAutomaticBinding
 * validates frames, settings and pixel sizes, creates one pair of transform rasters and walks a
 * grid of patches. For each patch iAutomaticBindingPath predicts its place in the first raster
 * from the corner coordinates, correlates, and adds a vote if the peak is distinct enough. All
 * patches share the transform rasters and the ballot, so they are processed one after another, and
 * iGetOffset is asked once at the end.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AutoBinding.h"
#include "FFTClass.h"
#include "FFTCorrelation.h"
#include "LineDoubleConvert.h"
#include "PixelTypeTraits.h"
#include "RDPPixelTypes.h"
#include "binding_grid.h"
#include "correlation_core.h"
#include "plat/mfc/exceptions.h"

// ---- ballot --------------------------------------------------------------------------------

BStatBinding& BStatBinding::operator=(const BStatBinding& other) {
    if (this == &other) return *this;
    // The blocks are owned through unique_ptr, so they are cloned one by one. The clone is
    // complete before anything is replaced; if an allocation throws, this ballot keeps its old
    // state.
    std::vector<std::unique_ptr<BStatBindingBlock>> copy;
    copy.reserve(other.blocks.size());
    for (const auto& b : other.blocks) copy.push_back(std::make_unique<BStatBindingBlock>(*b));
    blocks = std::move(copy);
    tried = other.tried;
    return *this;
}

void BStatBinding::AddValue(int dx, int dy, float ratio1, float ratio2) {
    // Votes are grouped by exact offset: (5, 3) and (5, 4) are two separate candidates.
    auto it = std::find_if(blocks.begin(), blocks.end(),
                           [&](const auto& b) { return b->dx == dx && b->dy == dy; });
    if (it == blocks.end()) {
        blocks.push_back(std::make_unique<BStatBindingBlock>(dx, dy));
        it = blocks.end() - 1;
    }
    (*it)->AddValue(ratio1, ratio2);
    // Counts patches with a judged peak. The rejected ones are added directly by
    // iAutomaticBindingPath, so tried can exceed the sum of the votes.
    ++tried;
}

int BStatBinding::iGetOffset(int& dx, int& dy) const {
    if (blocks.empty()) return kBindNoPatch;
    const BStatBindingBlock* best = nullptr;
    bool shared = false;
    int64_t votes = 0;
    for (const auto& b : blocks) {
        votes += b->Votes();
        if (!best || b->Votes() > best->Votes()) {
            best = b.get();
            // A new leader cancels an earlier tie: votes of 2, 2, 3 end with shared false, whereas
            // 3, 2, 3 end in a tie.
            shared = false;
        } else if (b->Votes() == best->Votes()) {
            shared = true;
        }
    }
    if (shared) return kBindTie;
    // Patches that disagree give no offset: the leader needs more than half of the votes,
    // and a second agreeing patch unless only one patch was tried.
    if (2 * best->Votes() <= votes || (best->Votes() < 2 && tried > 1)) return kBindNoMajority;
    // Reached only by a clear winner, so dx and dy stay untouched for every other code. Votes of 3
    // and 2 pass, as 6 > 5; 3, 2 and 1 do not, as 6 <= 6. A single vote passes when tried is 1,
    // but not when other patches were rejected.
    dx = best->dx;
    dy = best->dy;
    return kBindDone;
}

void BStatBinding::Clear() {
    blocks.clear();
    tried = 0;
}

// ---- one patch -----------------------------------------------------------------------------

namespace {

constexpr int kComplexFloat = 9;
constexpr int kRowAlign = 5;
constexpr int64_t kPeaks = 8;
// Applied to ratios of squared magnitudes, so 1.5 corresponds to about 1.22 in magnitude.
constexpr double kAcceptRatio = 1.5;
constexpr double kSignificance = 40.0;  // times the mean of |surface|^2
constexpr double kTaperFraction = 0.25;
constexpr int64_t kMinSide = 64;
constexpr int64_t kMaxOrder = 29;

// Needed before every patch: the two rasters are reused, and CopyToComplex fills just the top-left
// corner, so anything left outside it would enter the next transform as signal.
void Zero(CMemoryMapRDP& m) {
    for (int64_t y = 0; y < m.i64GetH(); ++y)
        std::memset(m.pGetRow(y), 0, static_cast<size_t>(m.i64GetW() * m.iGetBytesPerPixel()));
}

// Weights of n samples: 1 inside, falling to 0 along a raised cosine over the outer quarter
// of each side.
std::vector<double> Taper(int64_t n) {
    std::vector<double> t(static_cast<size_t>(n), 1.0);
    const double pi = std::acos(-1.0);
    // At least one sample is tapered, since for n below 4 the quarter truncates to 0.
    const int64_t edge = std::max<int64_t>(1, static_cast<int64_t>(double(n) * kTaperFraction));
    for (int64_t i = 0; i < edge && i < n; ++i) {
        // The half-sample shift keeps every weight above 0. For n = 64 the edge is 16 samples,
        // rising from about 0.002 at i = 0 to about 0.998 at i = 15.
        const double v = 0.5 - 0.5 * std::cos(pi * (double(i) + 0.5) / double(edge));
        t[size_t(i)] = std::min(t[size_t(i)], v);
        t[size_t(n - 1 - i)] = std::min(t[size_t(n - 1 - i)], v);
    }
    return t;
}

// The w x h block of src at (x, y), less its mean, into the top-left corner of the complex
// float dst. Without the mean the block's edge against the zero padding would dominate the
// match on any scene with a level of its own.
void CopyToComplex(const CMemoryMapRDP& src, int64_t x, int64_t y, int64_t w, int64_t h,
                   CMemoryMapRDP& dst) {
    const int type = src.iGetType();
    const bool complex = pixtype::IsComplexType(type);
    // Room for w pairs, which also covers real types, where the converter writes just one double
    // per pixel.
    std::vector<double> line(static_cast<size_t>(2 * w));
    std::vector<double> block(static_cast<size_t>(2 * w * h));
    double sumRe = 0, sumIm = 0;
    // Two passes are needed because the mean is known only after the whole block has been read.
    // Nothing is clipped here: the caller must pass a block that lies inside src and fits dst.
    for (int64_t r = 0; r < h; ++r) {
        unsigned char* in =
            static_cast<unsigned char*>(src.pGetRow(y + r)) + x * src.iGetBytesPerPixel();
        ConvertLineToDouble(in, static_cast<int>(w), type, line.data());
        double* out = &block[size_t(2 * w * r)];
        for (int64_t c = 0; c < w; ++c) {
            out[2 * c] = complex ? line[size_t(2 * c)] : line[size_t(c)];
            out[2 * c + 1] = complex ? line[size_t(2 * c + 1)] : 0.0;
            sumRe += out[2 * c];
            sumIm += out[2 * c + 1];
        }
    }
    const double meanRe = sumRe / double(w * h), meanIm = sumIm / double(w * h);
    const std::vector<double> tx = Taper(w), ty = Taper(h);
    for (int64_t r = 0; r < h; ++r) {
        const double* in = &block[size_t(2 * w * r)];
        float* out = static_cast<float*>(dst.pGetRow(r));
        for (int64_t c = 0; c < w; ++c) {
            const double t = tx[size_t(c)] * ty[size_t(r)];
            out[2 * c] = static_cast<float>((in[2 * c] - meanRe) * t);
            out[2 * c + 1] = static_cast<float>((in[2 * c + 1] - meanIm) * t);
        }
    }
}

// Positions at most one apart on a cyclic axis of n.
bool Adjacent(int64_t a, int64_t b, int64_t n) {
    // Takes positions in 0 .. n-1 and lets the ends meet: for n = 256, a = 0 and b = 255 give d =
    // 1, and the reverse gives d = 255 = n - 1.
    const int64_t d = (a - b + n) % n;
    return d <= 1 || d == n - 1;
}

// Rounded half away from zero; false when the value is not a usable pixel position.
bool Position(double v, int64_t& out) {
    // The range test precedes the cast because converting a double that does not fit int64_t is
    // undefined. Infinity or NaN arises when a raster's corners span no extent.
    if (!std::isfinite(v) || std::fabs(v) > 1e15) return false;
    out = static_cast<int64_t>(std::round(v));
    return true;
}

}  // namespace

int iAutomaticBindingPath(MFStructForAutomaticBindingPath& path, BStatBinding& ballot,
                          int threads) {
    const CMemoryMapRDP& first = *path.first;
    const CMemoryMapRDP& second = *path.second;
    const FrameGeoCoordinatesTag& f = path.firstCorners;
    const FrameGeoCoordinatesTag& s = path.secondCorners;
    const int64_t w1 = first.i64GetW(), h1 = first.i64GetH();
    const int64_t w2 = second.i64GetW(), h2 = second.i64GetH();
    const int64_t x2 = path.patchColumn, y2 = path.patchRow;

    // The corner coordinates are taken at the first and last pixel, hence the divisor w2 - 1: with
    // 1001 columns from 30 to 31 degrees, column 500 lies at 30.5. This needs sides of at least 2,
    // which iAutomaticBinding has checked.
    const double lon = s.leftUpLon + (s.rightUpLon - s.leftUpLon) * double(x2) / double(w2 - 1);
    const double lat = s.leftUpLat + (s.leftDownLat - s.leftUpLat) * double(y2) / double(h2 - 1);
    int64_t c1, r1;
    if (!Position(double(w1 - 1) * (lon - f.leftUpLon) / (f.rightUpLon - f.leftUpLon), c1) ||
        !Position(double(h1 - 1) * (lat - f.leftUpLat) / (f.leftDownLat - f.leftUpLat), r1))
        return 0;  // no place in the first raster: nothing to compare
    // The window starts one margin before the predicted place but not before the raster: c1 = 5
    // with margin 16 starts at 0, not -11. The final offset is computed from cs and rs themselves,
    // so this clamping does not shift it.
    const int64_t cs = std::max<int64_t>(0, c1 - path.marginX);
    const int64_t rs = std::max<int64_t>(0, r1 - path.marginY);
    // Cut at the far edge too. The window can thus be smaller than planned but not larger, which
    // keeps it within the transform side chosen from the same patch size and margins.
    const int64_t ww = std::min<int64_t>(path.patchWidth + 2 * int64_t(path.marginX), w1 - cs);
    const int64_t wh = std::min<int64_t>(path.patchHeight + 2 * int64_t(path.marginY), h1 - rs);
    if (ww <= 0 || wh <= 0) return 0;  // the patch lies beyond the first raster

    Zero(path.window);
    Zero(path.patch);
    CopyToComplex(first, cs, rs, ww, wh, path.window);
    CopyToComplex(second, x2, y2, path.patchWidth, path.patchHeight, path.patch);

    BFirstHighsList peaks(kPeaks);
    double meanPower = 0;
    if (calcwerk::CorrelateSpectra(path.window, path.patch, &peaks, threads,
                                   calcwerk::SpectrumRatio::Phase, &meanPower) != kCorrDone)
        return 10;
    // The tests below compare the three strongest peaks, so a shorter list cannot be judged and
    // does not count as tried.
    if (peaks.count < 3) return 0;
    const stFirstHighsElement* a = peaks.head;
    const float A = a->value, B = a->next->value, C = a->next->next->value;
    // A match stands out of the next peaks: by itself, or together with a neighbour when it
    // falls between two pixels (two peaks apart are two candidates, not a match). It also
    // holds a share of the surface's energy that unrelated images do not reach.
    const stFirstHighsElement* b = a->next;
    const bool split = Adjacent(a->x, b->x, path.fftWidth) && Adjacent(a->y, b->y, path.fftHeight);
    // Written as negated >= tests so that a NaN ratio, such as 0 / 0 on an empty surface, rejects
    // the patch. For example A = 90, B = 80, C = 50 fails alone (1.125) but passes if A and B are
    // adjacent (80 / 50 = 1.6), provided meanPower is at most 2.25.
    if (!(A / B >= kAcceptRatio || (split && B / C >= kAcceptRatio)) ||
        !(double(A) >= kSignificance * meanPower)) {
        ++ballot.tried;
        return 0;
    }
    // The surface is cyclic, so positions beyond half the side stand for negative shifts: with a
    // side of 256, 240 becomes -16 and 128 stays 128.
    const int64_t px = a->x > path.fftWidth / 2 ? a->x - path.fftWidth : a->x;
    const int64_t py = a->y > path.fftHeight / 2 ? a->y - path.fftHeight : a->y;
    // Turns the shift inside the window into an offset between whole rasters, the position in the
    // second minus that in the first. For x2 = 100, a margin of 16 and a predicted column of 100,
    // cs is 84; a peak at -16 gives 100 - 16 - 84 = 0, so the frames already agree.
    ballot.AddValue(static_cast<int>(x2 + px - cs), static_cast<int>(y2 + py - rs), A / B, A / C);
    return 0;
}

// ---- the run -------------------------------------------------------------------------------

namespace {

bool NorthUp(const FrameGeoCoordinatesTag& t) {
    // Exact equality is required. It makes longitude depend on the column alone and latitude on
    // the row alone, which the interpolation for each patch relies on.
    return t.leftUpLat == t.rightUpLat && t.leftDownLat == t.rightDownLat &&
           t.leftUpLon == t.leftDownLon && t.rightUpLon == t.rightDownLon;
}

bool Usable(const CMemoryMapRDP& m) {
    const int type = m.iGetType();
    // The minimum of 2 keeps the divisors w - 1 and h - 1 used for pixel sizes and positions from
    // being 0.
    return const_cast<CMemoryMapRDP&>(m).pGetOutPointer(2) && pixtype::IsPixelType(type) &&
           m.i64GetW() >= 2 && m.i64GetH() >= 2;
}

// Order of the transform side covering n pixels, 0 outside 64 .. 2^29.
int64_t SideOrder(int64_t n) {
    const int64_t order = CFFTClass::CeilPowerOfTwo(n);
    // The limits apply to the padded side, not to n: 33 gives order 6, a side of 64, and is
    // accepted; 32 gives order 5 and is refused. Returning 0 for refusal is unambiguous, as order
    // 0 is itself below the minimum.
    return (int64_t(1) << order) < kMinSide || order > kMaxOrder ? 0 : order;
}

bool InRange(double ratio) {
    return ratio >= 0.97 && ratio <= 1.03;
}  // false for NaN

}  // namespace

int iAutomaticBinding(CMemoryMapRDP& first, CMemoryMapRDP& second, int patchWidth, int patchHeight,
                      int stepX, int stepY, int marginX, int marginY, int threads, int& dx,
                      int& dy) {
    MFStructForAutomaticBindingPath path(first, second);
    path.patchWidth = patchWidth;
    path.patchHeight = patchHeight;
    path.stepX = stepX;
    path.stepY = stepY;
    path.marginX = marginX;
    path.marginY = marginY;
    BStatBinding ballot;

    if (!first.GetTag(0, kTagFrameGeo, sizeof path.firstCorners, &path.firstCorners) ||
        !second.GetTag(0, kTagFrameGeo, sizeof path.secondCorners, &path.secondCorners))
        return kBindNoFrame;
    if (!NorthUp(path.firstCorners) || !NorthUp(path.secondCorners)) return kBindNotNorthUp;

    const int64_t w1 = first.i64GetW(), h1 = first.i64GetH();
    const int64_t w2 = second.i64GetW(), h2 = second.i64GetH();
    // Widened before doubling so that large margins cannot overflow an int. Negative margins may
    // pass through here but are refused by the test that follows.
    path.fftOrderX = SideOrder(int64_t(patchWidth) + 2 * int64_t(marginX));
    path.fftOrderY = SideOrder(int64_t(patchHeight) + 2 * int64_t(marginY));
    if (!Usable(first) || !Usable(second) || patchWidth < 1 || patchHeight < 1 || patchWidth > w2 ||
        patchHeight > h2 || stepX < 1 || stepY < 1 || marginX < 0 || marginY < 0 ||
        !path.fftOrderX || !path.fftOrderY)
        return kBindSettings;

    const FrameGeoCoordinatesTag& f = path.firstCorners;
    const FrameGeoCoordinatesTag& s = path.secondCorners;
    // Ratio of the pixel sizes, first over second. Correlation finds a shift but does not rescale,
    // so both axes must agree within 3 percent. Absolute values let either axis run in either
    // direction.
    const double sx = (std::fabs(f.rightUpLon - f.leftUpLon) / double(w1 - 1)) /
                      (std::fabs(s.rightUpLon - s.leftUpLon) / double(w2 - 1));
    const double sy = (std::fabs(f.leftDownLat - f.leftUpLat) / double(h1 - 1)) /
                      (std::fabs(s.leftDownLat - s.leftUpLat) / double(h2 - 1));
    if (!InRange(sx) || !InRange(sy)) return kBindPixelSize;

    path.fftWidth = int64_t(1) << path.fftOrderX;
    path.fftHeight = int64_t(1) << path.fftOrderY;
    // Creation can fail in two ways, by returning false or by throwing; both end in the same code.
    try {
        if (!path.window.bCreateDataOfType(path.fftWidth, path.fftHeight, kComplexFloat,
                                           kRowAlign) ||
            !path.patch.bCreateDataOfType(path.fftWidth, path.fftHeight, kComplexFloat, kRowAlign))
            return kBindSettings;
    } catch (CException* e) {  // no room for the transform rasters
        e->Delete();
        return kBindSettings;
    }

    // The column starts are the same for each grid row, so they are computed once. Every start
    // must leave a whole patch inside the second raster, because the copy does not check bounds.
    const std::vector<int64_t> columns = BindingGridStarts(w2, patchWidth, stepX);
    for (int64_t y : BindingGridStarts(h2, patchHeight, stepY))
        for (int64_t x : columns) {
            path.patchRow = y;
            path.patchColumn = x;
            // The return code is not used: a patch that lies outside or cannot be correlated
            // simply adds no vote, and the remaining ones still decide.
            iAutomaticBindingPath(path, ballot, threads);
        }
    return ballot.iGetOffset(dx, dy);
}
