// Classification with a given number of classes, and what both workers share.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "InstructionSets.h"
#include "LineDoubleConvert.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "RDPTags.h"
#include "ResourceStrings.h"
#include "classify_common.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace classify {
namespace {

// These ids tie the string tables below to ShowError and IterationText, so an id and its rows have
// to change together.
enum : int {
    IDS_ERROR = 278,
    IDS_OPEN_INPUT = 702,
    IDS_CREATE_OUTPUT = 703,
    IDS_ITERATION = 704,
    IDS_FEW_CENTRES = 708,
    IDS_MANY_CLASSES = 709,
};
constexpr UINT kIconError = 0x10;

// The iteration text is a printf format filled by IterationText with the pass and then the number
// of passes. Each translation needs both %d in that order.
const plat::StringEntry kEnglish[] = {
    {IDS_OPEN_INPUT, "Unable to open input file"},
    {IDS_CREATE_OUTPUT, "Unable to create output file"},
    {IDS_ITERATION, "Classification (iteration %d of %d)"},
    {IDS_FEW_CENTRES, "The initial centres do not cover every class and band"},
    {IDS_MANY_CLASSES, "Too many classes: the class codes hold at most 127"},
};
const plat::StringEntry kRussian[] = {
    {IDS_OPEN_INPUT, "Невозможно открыть входной файл"},
    {IDS_CREATE_OUTPUT, "Невозможно создать выходной файл"},
    {IDS_ITERATION, "Классификация (итерация %d из %d)"},
    {IDS_FEW_CENTRES, "Начальные центры заданы не для всех классов и каналов"},
    {IDS_MANY_CLASSES, "Слишком много классов: коды классов вмещают не более 127"},
};
// The constructor of the one static object registers both tables while the module is being loaded,
// before a job can ask for a text.
struct RegisterClassificationStrings {
    RegisterClassificationStrings() {
        plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
        plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    }
} const g_registerClassificationStrings;

}  // namespace

// Takes ownership of data: the unique_ptr deletes it on every return, also when the settings are
// refused, so the caller must not touch it afterwards. On a refusal s has not been filled.
bool TakeSettings(void* data, JobSettings& s) {
    std::unique_ptr<ClassificationParams> p(static_cast<ClassificationParams*>(data));
    if (!p || p->bandCount < 1 || !p->inputFiles) return false;
    // A range test, which relies on the method constants being consecutive with these two at the
    // ends.
    if (p->distanceMethod < MinimumDistance || p->distanceMethod > MaximumLikelihood) return false;
    for (int b = 0; b < p->bandCount; ++b) s.inputs.emplace_back(p->inputFiles[b].GetString());
    s.output = p->outputFile.GetString();
    s.classDiameter = p->classDiameter;
    s.classCount = p->classCount;
    s.changeThreshold = p->changeThreshold;
    s.iterationCount = p->iterationCount;
    s.distanceMethod = p->distanceMethod;
    s.initialCentres = p->initialCentres;
    return true;
}

void ShowError(int id) {
    RMessageBox(static_cast<HWND>(nullptr), GetResourceString(id), GetResourceString(IDS_ERROR),
                kIconError);
}

void ShowOpenError() {
    ShowError(IDS_OPEN_INPUT);
}

// Class k is stored as 2 * k + 3 in one byte. Class 126 gives 255, the last code that fits, which
// is why 127 classes are the most.
bool ClassCountFits(int64_t K) {
    if (K <= kMaxClasses) return true;
    ShowError(IDS_MANY_CLASSES);
    return false;
}

void WriteOutput(CMemoryMapRDP& output, const std::string& path, int threads) {
    if (output.iWriteRDP(path.c_str(), 0, 0, threads, 1, nullptr, nullptr) != 0)
        ShowError(IDS_CREATE_OUTPUT);
}

// Shows the error and deletes the exception, except for a cancel, which is thrown on to the
// caller. The pointer then still belongs to whoever catches it, so it must not be deleted here.
void EndOnFault(CException* e) {
    auto* rdp = dynamic_cast<CRDPExcept*>(e);
    if (rdp && rdp->IsCancel()) throw e;
    char text[512] = {};
    if (!e->GetErrorMessage(text, sizeof text)) std::snprintf(text, sizeof text, "%s", "error");
    RMessageBox(static_cast<HWND>(nullptr), text, GetResourceString(IDS_ERROR), kIconError);
    e->Delete();
}

// Gives 1 to 4 threads.
int ClassificationThreads() {
    return std::max(1, std::min(4, iGetMaxThreads()));
}

// The first thread to set the flag stores its fault; later ones are dropped and their exception
// deleted, so only one is left to rethrow. m_stop is set last, after both pointers are in place.
void RegionFault::Keep(CException* e, std::exception_ptr other) {
    if (m_taken.test_and_set()) {
        if (e) e->Delete();
        return;
    }
    m_mfc = e;
    m_other = other;
    m_stop.store(true);
}

CString IterationText(int pass, int passes) {
    const CString format = GetResourceString(IDS_ITERATION);
    char text[256];
    std::snprintf(text, sizeof text, format.GetString(), pass, passes);
    return CString(text);
}

}  // namespace classify

using namespace classify;

// Writes index as n digits in the given base, lowest digit first. Index 11 in base 3 with n = 3
// gives 2, 0, 1. The power is computed in double, so a large base or n does not overflow an int.
void GetMultiDimNum(int* digits, int n, int base, int index) {
    for (int m = 0; m < n; ++m) {
        const auto q = static_cast<int64_t>(index / std::pow(static_cast<double>(base), m));
        digits[m] = static_cast<int>(q % base);
    }
}

// ---- sample converters ---------------------------------------------------------------

namespace {

// The stride counts doubles, not bytes, so several bands can be interleaved in one target by
// starting each at its own offset. Doubles are copied bit by bit, other types are converted.
template <typename T>
void RealToStrided(const void* source, double* target, uint64_t count, uint64_t stride) {
    const T* p = static_cast<const T*>(source);
    const auto put = [&](uint64_t i) {
        if constexpr (std::is_same_v<T, double>)
            std::memcpy(target + i * stride, p + i, sizeof(double));
        else
            target[i * stride] = static_cast<double>(p[i]);
    };
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        put(i);
        put(i + 1);
        put(i + 2);
        put(i + 3);
    }
    // Handles the 0 to 3 samples left over by the groups of four.
    for (; i < count; ++i) put(i);
}

// Samples are pairs of real and imaginary part, and count is the number of pairs. Each becomes its
// modulus, so (3, 4) gives 5.
template <typename T>
void ComplexToStrided(const void* source, double* target, uint64_t count, uint64_t stride) {
    const T* p = static_cast<const T*>(source);
    for (uint64_t i = 0; i < count; ++i) {
        const double re = static_cast<double>(p[2 * i]);
        const double im = static_cast<double>(p[2 * i + 1]);
        target[i * stride] = std::sqrt(re * re + im * im);
    }
}

}  // namespace

// The position selects the converter, so the order must not change: 0 to 7 are the real types, 8
// to 15 the complex ones.
const PFN_SampleToStrided g_afunSampleToStrided[16] = {
    RealToStrided<uint8_t>,     RealToStrided<int8_t>,     RealToStrided<uint16_t>,
    RealToStrided<int16_t>,     RealToStrided<uint32_t>,   RealToStrided<int32_t>,
    RealToStrided<float>,       RealToStrided<double>,     ComplexToStrided<float>,
    ComplexToStrided<double>,   ComplexToStrided<uint8_t>, ComplexToStrided<int8_t>,
    ComplexToStrided<uint16_t>, ComplexToStrided<int16_t>, ComplexToStrided<uint32_t>,
    ComplexToStrided<int32_t>,
};

// ---- classes variant -------------------------------------------------------------------

namespace {

// Threads only read the model during a pass; the centres change between passes. The inverse
// variances and logDet are set once and hold for every class.
struct ClassesModel {
    int K = 0;
    int n = 0;
    int method = 0;
    std::vector<double> centre;   // K x n
    std::vector<double> inverse;  // n, the diagonal inverse covariance of every class
    double logDet = 0.0;

    // Smaller means closer. logDet is the sum of the logarithms of the band variances, the
    // determinant of a diagonal matrix; being equal for all classes, it shifts the measure without
    // changing their order.
    double Measure(int k, const double* v) const {
        const double* c = &centre[static_cast<size_t>(k) * n];
        double plain = 0.0, weighted = 0.0;
        for (int b = 0; b < n; ++b) {
            const double d = v[b] - c[b];
            plain += d * d;
            weighted += d * d * inverse[b];
        }
        if (method == MinimumDistance) return std::sqrt(plain);
        if (method == Mahalanobis) return weighted;
        return 0.5 * weighted + 0.5 * logDet;
    }
    // Ties go to the higher class.
    int Choose(const double* v) const {
        int best = 0;
        // Class 0 is measured before the loop, so K must be at least 1.
        double bestMeasure = Measure(0, v);
        for (int k = 1; k < K; ++k) {
            const double m = Measure(k, v);
            if (m <= bestMeasure) {
                best = k;
                bestMeasure = m;
            }
        }
        return best;
    }
};

// Each thread fills its own tally and Add merges them after the rows. Both sides must have been
// reset with the same K and n.
struct ClassesTally {
    std::vector<int64_t> count;  // K
    std::vector<double> sum;     // K x n
    int64_t unchanged = 0;
    void Reset(int K, int n) {
        count.assign(static_cast<size_t>(K), 0);
        sum.assign(static_cast<size_t>(K) * n, 0.0);
        unchanged = 0;
    }
    void Add(const ClassesTally& o) {
        for (size_t i = 0; i < count.size(); ++i) count[i] += o.count[i];
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += o.sum[i];
        unchanged += o.unchanged;
    }
};

// Classifies row y into the output row and the tally; lines holds one buffer per band.
void ClassifyRow(const std::vector<std::unique_ptr<CMemoryMapRDP>>& bands, int64_t y, int64_t W,
                 const ClassesModel& model, std::vector<std::vector<double>>& lines,
                 std::vector<double>& v, uint8_t* out, ClassesTally& tally) {
    const int n = model.n;
    // A complex band yields two doubles per pixel, so its line buffer must hold 2 * W values.
    for (int b = 0; b < n; ++b)
        ConvertLineToDouble(bands[b]->pGetRow(y), static_cast<int>(W), bands[b]->iGetType(),
                            lines[b].data());
    for (int64_t x = 0; x < W; ++x) {
        for (int b = 0; b < n; ++b) {
            const double* line = lines[b].data();
            if (IsRDPTypeComplex(bands[b]->iGetType())) {
                const double re = line[2 * x], im = line[2 * x + 1];
                v[b] = std::sqrt(re * re + im * im);
            } else {
                v[b] = line[x];
            }
        }
        const int k = model.Choose(v.data());
        ++tally.count[k];
        for (int b = 0; b < n; ++b) tally.sum[static_cast<size_t>(k) * n + b] += v[b];
        const int code = 2 * k + 3;
        // out[x] still holds the code of the previous pass, so it has to be compared before it is
        // overwritten. Codes start at 3 and the raster at 0, so nothing counts as unchanged in the
        // first pass.
        if (code == out[x]) ++tally.unchanged;
        out[x] = static_cast<uint8_t>(code);
    }
}

// The passes; the caller's centres, when given, cover every class and band.
void RunClassesPasses(const JobSettings& s,
                      const std::vector<std::unique_ptr<CMemoryMapRDP>>& bands,
                      const std::vector<BandStats>& stats, CMemoryMapRDP& output,
                      CMeterInfoBase* meter, int T) {
    ClassesModel model;
    model.K = s.classCount;
    model.n = static_cast<int>(bands.size());
    model.method = s.distanceMethod;
    const int K = model.K, n = model.n;
    model.centre.resize(static_cast<size_t>(K) * n);
    model.inverse.resize(static_cast<size_t>(n));
    for (int b = 0; b < n; ++b) {
        // The spread from the band's statistics always sets the variance, but the centre only when
        // the caller gave none.
        const double F = FirstSpread(stats[b]);
        for (int k = 0; k < K; ++k)
            model.centre[static_cast<size_t>(k) * n + b] =
                s.initialCentres ? (*s.initialCentres)[k][b].centre
                                 : FirstCentre(stats[b].mean, F, k, K);
        const double G = FirstVariance(F, K);
        model.inverse[b] = 1.0 / G;
        model.logDet += std::log(G);
    }

    const int64_t W = output.i64GetW(), H = output.i64GetH();
    // Only thread 0 reports, and it handles about H / T rows. With H = 5000 and T = 4 the step is
    // 12 and the range 104, close to the 105 rows it reports. The minimum of 1 keeps y % rowStep
    // valid for low rasters.
    const int64_t rowStep = std::max<int64_t>(1, H / 100 / T);
    const int range = static_cast<int>(H / (T * rowStep));
    ClassesTally total;
    for (int pass = 1; pass <= s.iterationCount; ++pass) {
        if (meter) {
            meter->SetText(IterationText(pass, s.iterationCount));
            meter->SetRange(0, range);
            meter->SetPos(0);
        }
        total.Reset(K, n);
        RegionFault fault;
#pragma omp parallel num_threads(T)
        {
            ClassesTally mine;
            mine.Reset(K, n);
            std::vector<std::vector<double>> lines(static_cast<size_t>(n));
            for (int b = 0; b < n; ++b)
                lines[b].resize(static_cast<size_t>(W) *
                                (IsRDPTypeComplex(bands[b]->iGetType()) ? 2 : 1));
            std::vector<double> v(static_cast<size_t>(n));
            const bool reporter = omp_get_thread_num() == 0;
#pragma omp for schedule(static)
            for (int64_t y = 0; y < H; ++y) {
                // An exception must not leave an OpenMP loop, so each row runs inside the fault
                // object, which holds the fault until the region has ended.
                fault.Run([&] {
                    ClassifyRow(bands, y, W, model, lines, v,
                                static_cast<uint8_t*>(output.pGetRow(y)), mine);
                    if (reporter && meter && y % rowStep == 0) meter->StepIt();
                });
            }
#pragma omp critical(classify_tally)
            total.Add(mine);
        }
        // Comes before the centres are updated, so the sums of an incomplete pass are never used.
        fault.Rethrow();
        if (meter) meter->SetPos(range);
        const int R =
            Round(100.0 * static_cast<double>(total.unchanged) / static_cast<double>(W * H));
        // Means of the pass; a class that got no pixel keeps its centre.
        for (int k = 0; k < K; ++k) {
            // Also avoids a division by zero.
            if (total.count[k] == 0) continue;
            for (int b = 0; b < n; ++b)
                model.centre[static_cast<size_t>(k) * n + b] =
                    total.sum[static_cast<size_t>(k) * n + b] / static_cast<double>(total.count[k]);
        }
        // The output holds the classes found with the centres as they were before this pass's
        // update.
        if (R >= 100) break;
    }
}

// More classes or bands than needed are accepted. The list length is tested first, so centres[k]
// stays within it.
bool CentresCover(const ClassCentreList& centres, int K, int n) {
    if (centres.GetSize() < K) return false;
    for (int k = 0; k < K; ++k)
        if (centres[k].GetSize() < n) return false;
    return true;
}

}  // namespace

// Settings are taken first because that call also releases data. All bands are loaded and checked
// before the output is created, and the file is written only after the passes have ended without a
// fault.
void GoClassification_classes(void* data, CMeterInfoBase* meter) {
    JobSettings s;
    if (!TakeSettings(data, s) || s.classCount < 1) return;
    if (!ClassCountFits(s.classCount)) return;
    if (s.initialCentres &&
        !CentresCover(*s.initialCentres, s.classCount, static_cast<int>(s.inputs.size()))) {
        ShowError(IDS_FEW_CENTRES);
        return;
    }
    const int T = ClassificationThreads();

    std::vector<std::unique_ptr<CMemoryMapRDP>> bands;
    std::vector<BandStats> stats;
    for (const std::string& path : s.inputs) {
        auto band = std::make_unique<CMemoryMapRDP>();
        StatsTag tag;
        // The tests run in this order because the tag and the size can be read only from a loaded
        // raster. The first band sets the size that the others must match.
        const bool ok = band->iRDPOpenAndLoad(path.c_str()) == 0 &&
                        band->GetTag(0, kRDPTagStats, sizeof tag, &tag) &&
                        (bands.empty() || (band->i64GetW() == bands[0]->i64GetW() &&
                                           band->i64GetH() == bands[0]->i64GetH()));
        if (!ok) {
            ShowOpenError();
            return;
        }
        stats.push_back({tag.min, tag.max, tag.mean, tag.dev});
        bands.push_back(std::move(band));
    }

    CMemoryMapRDP output;
    const int64_t W = bands[0]->i64GetW(), H = bands[0]->i64GetH();
    if (!output.bCreateDataOfType(W, H, 1, 6)) return;
    // ClassifyRow compares with the old content even in the first pass, so the raster must start
    // with a value that is no class code.
    for (int64_t y = 0; y < H; ++y) std::memset(output.pGetRow(y), 0, static_cast<size_t>(W));

    try {
        RunClassesPasses(s, bands, stats, output, meter, T);
    } catch (CException* e) {
        EndOnFault(e);  // nothing is written for an unfinished run
        return;
    }
    WriteOutput(output, s.output, T);
}
