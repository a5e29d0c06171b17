// Classification into a grid of Gaussian clusters from a class diameter.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "InstructionSets.h"
#include "LinearAlgebra.h"
#include "PixelTypeTraits.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "RDPRead.h"
#include "RDPTags.h"
#include "classify_common.h"

using namespace classify;

// ---- ClassAccumulator ------------------------------------------------------------------

void ClassAccumulator::Setup(int n, int base, int classIndex, const double* minimum,
                             const double* maximum, const double* mean, const double* deviation) {
    // One zeroed block holds centre (n), sum (n), inverse (n * n) and cross (n * n) in that order,
    // and the row pointers only index into it. The matrices are therefore contiguous from
    // inverse[0] and cross[0], which ResetTallies, CopyModel, Merge and Update rely on.
    bands = n;
    const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
    m_block = std::make_unique<double[]>(2 * static_cast<size_t>(n) + 2 * nn);
    m_rows = std::make_unique<double*[]>(2 * static_cast<size_t>(n));
    centre = m_block.get();
    sum = centre + n;
    inverse = m_rows.get();
    cross = m_rows.get() + n;
    for (int i = 0; i < n; ++i) {
        inverse[i] = sum + n + static_cast<size_t>(i) * n;
        cross[i] = sum + n + nn + static_cast<size_t>(i) * n;
    }
    count = 0;
    logDet = 0.0;
    std::vector<int> digits(static_cast<size_t>(n));
    // digits[m] is the grid step of this class along band m, so each class index stands for one
    // cell of the base^n grid.
    GetMultiDimNum(digits.data(), n, base, classIndex);
    for (int m = 0; m < n; ++m) {
        const BandStats st{minimum[m], maximum[m], mean[m], deviation[m]};
        const double d = FirstSpread(st);
        centre[m] = FirstCentre(mean[m], d, digits[m], base);
        // The first covariance is diagonal, so its inverse is the reciprocals and its log
        // determinant the sum of the logs. With d = 10 and base = 5 the variance is 100 * 0.0625 /
        // 16 = 0.390625, a deviation of 0.625 against a grid spacing of 5.
        const double f = FirstVariance(d, base);
        inverse[m][m] = 1.0 / f;
        logDet += std::log(f);
    }
}

// Clears only what one pass gathers; centre, inverse and logDet stay, because the coming pass
// still measures against them.
void ClassAccumulator::ResetTallies() {
    count = 0;
    std::fill(sum, sum + bands, 0.0);
    std::fill(cross[0], cross[0] + bands * bands, 0.0);
}

void ClassAccumulator::Add(const double* x) {
    ++count;
    for (int64_t i = 0; i < bands; ++i) {
        sum[i] += x[i];
        // Only the lower triangle is gathered, as the products are symmetric; Update mirrors it.
        for (int64_t j = 0; j <= i; ++j) cross[i][j] += x[i] * x[j];
    }
}

// Copies what Measure reads and leaves the tallies alone. Both objects must have been set up with
// the same number of bands.
void ClassAccumulator::CopyModel(const ClassAccumulator& o) {
    std::copy(o.centre, o.centre + bands, centre);
    std::copy(o.inverse[0], o.inverse[0] + bands * bands, inverse[0]);
    logDet = o.logDet;
}

void ClassAccumulator::Merge(const ClassAccumulator& o) {
    count += o.count;
    for (int64_t i = 0; i < bands; ++i) sum[i] += o.sum[i];
    for (int64_t i = 0; i < bands * bands; ++i) cross[0][i] += o.cross[0][i];
}

void ClassAccumulator::Update() {
    // A class that won no pixel keeps its previous model, which also avoids a division by zero.
    if (count <= 0) return;
    const int n = static_cast<int>(bands);
    const double c = static_cast<double>(count);
    for (int i = 0; i < n; ++i) centre[i] = sum[i] / c;
    std::vector<double> cov(static_cast<size_t>(n) * n);
    // Covariance as mean product minus product of means. One band with values 2 and 4 has sum 6
    // and cross 20, so the centre is 3 and the variance 20 / 2 - 9 = 1.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            cov[static_cast<size_t>(i) * n + j] = cov[static_cast<size_t>(j) * n + i] =
                cross[i][j] / c - centre[i] * centre[j];
    // The determinant gets its own copy, since cov is still needed for the inversion.
    std::vector<double> work(cov);
    double lnDet = 0.0;
    const bool regular = LnAbsDeterminant(&lnDet, n, work.data()) != 0;
    if (regular) logDet = lnDet;
    if (!regular || !MatrixInversion(n, cov.data(), inverse[0]))
        std::copy(cov.begin(), cov.end(), inverse[0]);
}

// Smaller means closer for every method. d is scratch space for at least `bands` values and is
// overwritten, so threads must not share it.
double ClassAccumulator::Measure(const double* x, double* d, int method, bool firstPass) const {
    double plain = 0.0;
    for (int64_t i = 0; i < bands; ++i) {
        d[i] = x[i] - centre[i];
        plain += d[i] * d[i];
    }
    if (method == MinimumDistance) return std::sqrt(plain);
    // In the first pass the inverse is still the diagonal from Setup, so the full double sum would
    // add only zeros. The log determinant can be left out too: all classes start with the same
    // variances, so it would not change their ranking.
    if (method == MaximumLikelihood && firstPass) {
        double q = 0.0;
        for (int64_t i = 0; i < bands; ++i) q += d[i] * d[i] * inverse[i][i];
        return q;
    }
    double q = 0.0;
    for (int64_t i = 0; i < bands; ++i)
        for (int64_t j = 0; j < bands; ++j) q += d[i] * d[j] * inverse[i][j];
    return method == Mahalanobis ? q : q + logDet;
}

// ---- diameter variant --------------------------------------------------------------------

namespace {

struct DiameterJob {
    int n = 0, K = 0, base = 0, method = 0;
    int64_t W = 0, H = 0;
    std::vector<std::unique_ptr<RDPReader>> readers;
    CMemoryMapRDP output;
};

// One thread's working set: a row of every band, the pixel vectors, its K classes.
struct ThreadWork {
    std::vector<std::vector<uint8_t>> rows;
    // Pixel vectors lie one after another: band m of pixel x is at x * n + m.
    AlignedDoubles vectors;
    std::vector<double> scratch;
    // Start of this thread's own K accumulators inside the shared vector; not owned here.
    ClassAccumulator* classes = nullptr;
    int64_t unchanged = 0;
};

// Reads and converts row y (false on a read failure).
bool LoadRow(DiameterJob& job, ThreadWork& w, int64_t y) {
    for (int m = 0; m < job.n; ++m) {
        RDPReader& r = *job.readers[m];
        if (r.iReadRowEl(y, 0, job.W, w.rows[m].data()) != 0) return false;
        const int type = r.iGetType();
        // Type numbers start at 1, the converter table at 0. The converter starts at offset m and
        // steps by n, so successive bands interleave into whole pixel vectors.
        if (pixtype::IsPixelType(type))
            g_afunSampleToStrided[type - 1](w.rows[m].data(), w.vectors.get() + m,
                                            static_cast<uint64_t>(job.W),
                                            static_cast<uint64_t>(job.n));
    }
    return true;
}

// Ties go to the lower class; a pixel without a finite measure goes to class 0.
void ClassifyLoadedRow(DiameterJob& job, ThreadWork& w, int64_t y, bool firstPass) {
    auto* out = static_cast<uint8_t*>(job.output.pGetRow(y));
    for (int64_t x = 0; x < job.W; ++x) {
        const double* v = w.vectors.get() + x * job.n;
        int chosen = 0;
        double best = 1e308;
        for (int k = 0; k < job.K; ++k) {
            const double m = w.classes[k].Measure(v, w.scratch.data(), job.method, firstPass);
            if (m < best) {
                best = m;
                chosen = k;
            }
        }
        // The pixel goes into the tallies only. The models stay fixed during a pass, so the class
        // of a pixel does not depend on the order of the rows.
        w.classes[chosen].Add(v);
        const auto code = static_cast<uint8_t>(2 * chosen + 3);
        // out[x] still holds the code of the previous pass, so the comparison must come before the
        // store. In the first pass it holds 0, which is no class code, and nothing counts as
        // unchanged.
        if (code == out[x]) ++w.unchanged;
        out[x] = code;
    }
}

// Carries a failed row read out of the passes, also through RegionFault, to the caller that shows
// the error.
struct ReadFailure {};

void RunDiameterPasses(DiameterJob& job, std::vector<ThreadWork>& work,
                       std::vector<ClassAccumulator>& classes, const JobSettings& s,
                       CMeterInfoBase* meter, int T) {
    const int K = job.K;
    // Progress is sized for one thread's share of the rows. For H = 10000 and T = 4, rowStep is 25
    // and range 101; thread 0 of four then handles 2500 rows and makes 100 steps.
    const int64_t rowStep = std::max<int64_t>(1, job.H / 100 / T);
    const int range = static_cast<int>(job.H / (T * rowStep) + 1);
    for (int J = 0; J < s.iterationCount; ++J) {
        if (meter) {
            meter->SetText(IterationText(J + 1, s.iterationCount));
            meter->SetRange(0, range);
        }
        const bool firstPass = J == 0;
        // Only maximum likelihood on exactly three bands runs in parallel; everything else uses
        // the first working set alone.
        const int threads =
            (job.method == MaximumLikelihood && job.n == 3) ? std::min(T, iGetMaxThreads()) : 1;
        for (int t = 0; t < threads; ++t) {
            work[t].unchanged = 0;
            for (int k = 0; k < K; ++k) {
                classes[static_cast<size_t>(t) * K + k].ResetTallies();
                // Update runs only on the first K accumulators, so the other threads must fetch
                // the current models before each pass.
                if (t > 0) classes[static_cast<size_t>(t) * K + k].CopyModel(classes[k]);
            }
        }
        const auto row = [&](ThreadWork& w, int64_t y, bool reporter, bool shared) {
            bool ok;
            if (shared) {
#pragma omp critical(classify_read)
                // All threads share the same readers, so one row at a time is read; classification
                // runs outside the lock.
                ok = LoadRow(job, w, y);
            } else {
                ok = LoadRow(job, w, y);
            }
            if (!ok) throw ReadFailure{};
            ClassifyLoadedRow(job, w, y, firstPass);
            if (reporter && meter && y % rowStep == 0) meter->StepIt();
        };
        if (threads == 1) {
            for (int64_t y = 0; y < job.H; ++y) row(work[0], y, true, false);
        } else {
            // An exception may not leave an OpenMP region, so each row runs under this guard.
            RegionFault fault;
#pragma omp parallel num_threads(threads)
            {
                const int t = omp_get_thread_num();
#pragma omp for schedule(static)
                for (int64_t y = 0; y < job.H; ++y)
                    fault.Run([&] { row(work[t], y, t == 0, true); });
            }
            // Must come before merging, so that tallies of a broken pass never reach the models.
            fault.Rethrow();
            for (int t = 1; t < threads; ++t) {
                work[0].unchanged += work[t].unchanged;
                for (int k = 0; k < K; ++k)
                    classes[k].Merge(classes[static_cast<size_t>(t) * K + k]);
            }
        }
        if (meter) meter->SetPos(range);
        const double P =
            100.0 * static_cast<double>(work[0].unchanged) / static_cast<double>(job.W * job.H);
        for (int k = 0; k < K; ++k) classes[k].Update();
        // With a threshold of 2 the passes end once at least 98 percent of the pixels kept their
        // code.
        if (P >= (1.0 - s.changeThreshold / 100.0) * 100.0) break;
    }
}

}  // namespace

void GoClassification_diameter(void* data, CMeterInfoBase* meter) {
    JobSettings s;
    if (!TakeSettings(data, s)) return;
    // Written as a negated comparison so that NaN is refused as well.
    if (!(s.classDiameter > 0.0) || !std::isfinite(s.classDiameter)) return;
    const int T = ClassificationThreads();

    DiameterJob job;
    job.n = static_cast<int>(s.inputs.size());
    job.method = s.distanceMethod;
    // Cells per band are 1 + trunc(100 / diameter). A diameter of 30 gives 4 cells, hence 64
    // classes for three bands; a diameter above 100 gives a single cell.
    const double base = 1.0 - std::trunc(-100.0 / s.classDiameter);
    const double K = std::trunc(std::pow(base, job.n));
    // The power may be huge or infinite, so it is capped before the integer cast. The casts to int
    // below are valid only after this check.
    if (!ClassCountFits(static_cast<int64_t>(std::min(K, 1e18)))) return;
    job.base = static_cast<int>(base);
    job.K = static_cast<int>(K);

    std::vector<double> mins, maxs, means, devs;
    for (const std::string& path : s.inputs) {
        auto reader = std::make_unique<RDPReader>();
        StatsTag tag;
        // The order matters: the tag and the size can be asked for only once the file is open.
        // Every band must match the first in width and height.
        const bool ok = reader->iOpen(path.c_str()) == 0 &&
                        reader->iGetTag(kRDPTagStats, sizeof tag, &tag) == 0 &&
                        (job.readers.empty() || (reader->i64GetW() == job.readers[0]->i64GetW() &&
                                                 reader->i64GetH() == job.readers[0]->i64GetH()));
        if (!ok) {
            ShowOpenError();
            return;
        }
        mins.push_back(tag.min);
        maxs.push_back(tag.max);
        means.push_back(tag.mean);
        devs.push_back(tag.dev);
        job.readers.push_back(std::move(reader));
    }
    job.W = job.readers[0]->i64GetW();
    job.H = job.readers[0]->i64GetH();

    std::vector<ThreadWork> work(static_cast<size_t>(T));
    for (ThreadWork& w : work) {
        for (int m = 0; m < job.n; ++m)
            w.rows.emplace_back(static_cast<size_t>(job.W) * job.readers[m]->iGetBytesPerPixel());
        w.vectors = MakeAlignedDoubles(static_cast<size_t>(job.W) * job.n);
        w.scratch.resize(static_cast<size_t>(job.n));
    }
    if (!job.output.bCreateDataOfType(job.W, job.H, 1, 6)) return;
    // Zero differs from every class code, which the unchanged count of the first pass depends on.
    for (int64_t y = 0; y < job.H; ++y)
        std::memset(job.output.pGetRow(y), 0, static_cast<size_t>(job.W));

    std::vector<ClassAccumulator> classes(static_cast<size_t>(T) * job.K);
    // Each thread gets K consecutive accumulators, and i % K gives every such group the same
    // starting grid.
    for (size_t i = 0; i < classes.size(); ++i)
        classes[i].Setup(job.n, job.base, static_cast<int>(i % job.K), mins.data(), maxs.data(),
                         means.data(), devs.data());
    // These pointers go into the vector, so it must not be resized from here on.
    for (int t = 0; t < T; ++t) work[t].classes = &classes[static_cast<size_t>(t) * job.K];

    try {
        RunDiameterPasses(job, work, classes, s, meter, T);
    } catch (CException* e) {
        EndOnFault(e);  // nothing is written for an unfinished run
        return;
    } catch (const ReadFailure&) {
        ShowOpenError();
        return;
    }
    WriteOutput(job.output, s.output, iGetMaxThreads());
}
