// CFileLayer: the previews of tags 4 and 6, reduced from the file row by row with the same
// cell rule as the in-memory reduction (amplitudes averaged over each cell, complex cells
// taking the phase of their centre pixel), so memory stays at a few rows per thread.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "InstructionSets.h"
#include "KernelTables.h"
#include "LineDoubleConvert.h"
#include "LineKernels.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPTagFunctions.h"
#include "RasterStats.h"
#include "file_layer_internal.h"
#include "layer_pixels.h"
#include "reduction_rows.h"

namespace {

constexpr int kSide = kRDPPreviewSide;
constexpr double kPhaseToByte = 40.58451048843331;  // 255 / (2 pi)

std::vector<int> CellCentres(int64_t extent, int n) {
    std::vector<int> at(static_cast<size_t>(n));
    const double k = static_cast<double>(extent) / (2.0 * n);
    for (int i = 0; i < n; ++i) at[static_cast<size_t>(i)] = iRound(k * (2 * i + 1) - 0.5);
    return at;
}

// Rows j0 .. j1 - 1 of the typed 200 x 200 reduction of the layer into typed (rows kSide *
// bytes apart, the recorded type: complex 64-bit is narrowed to complex 32-bit); each row
// depends only on the source rows it covers.
// rowAt(r, buffer) gives source row r, read into buffer or found elsewhere.
// bins, when given, count the rows they name from the values reduced.
template <class RowAt>
void Reduce(const CFileLayer& layer, RowAt&& rowAt, unsigned char* typed, CMeterInfoBase* meter,
            int j0, int j1, const ReductionBins* bins = nullptr) {
    const int type = layer.Type();
    const bool cplx = layer.IsComplex() != 0;
    const int64_t W = layer.Width(), H = layer.Height();
    const auto rowDegrade = CMemoryMapRDP::g_afunHistAndRowDegrade[type - 1];
    const PFN_FromDoublePolar fromDouble = g_afunFromDoublePolar[type - 1];
    const PFN_PhaseAtColumns phaseAt = g_afunPhaseAtColumns[type - 1];
    if (!rowDegrade || !fromDouble || (cplx && !phaseAt)) return;

    const int64_t n = cplx ? 2 * kSide : kSide;
    const double s = static_cast<double>(W - 1) / kSide;
    std::vector<unsigned char> buffer(static_cast<size_t>(W) * layer.PixelSize());
    std::vector<double> reduced(static_cast<size_t>(n)), out(static_cast<size_t>(n));
    std::vector<unsigned char> wide(static_cast<size_t>(kSide) * GetSize(type));
    const unsigned char* row = nullptr;
    auto read = [&](int64_t r) {
        row = rowAt(static_cast<int>(std::clamp<int64_t>(r, 0, H - 1)), buffer.data());
    };
    auto add = [&](int64_t r, double w) {
        read(r);
        std::fill(reduced.begin(), reduced.end(), 0.0);
        int64_t* counts =
            bins ? bins->into(static_cast<int>(std::clamp<int64_t>(r, 0, H - 1))) : nullptr;
        rowDegrade(reduced.data(), const_cast<unsigned char*>(row), kSide, W, s, counts,
                   counts ? 256 : 0, bins ? bins->lo : 0, bins ? bins->scale : 0);
        for (int64_t c = 0; c < n; ++c)
            out[static_cast<size_t>(c)] += w * reduced[static_cast<size_t>(c)];
    };
    std::vector<int> sampleCols, sampleRows;
    if (cplx) {
        sampleCols = CellCentres(W, kSide);
        sampleRows = CellCentres(H, kSide);
    }
    const int recordedBytes = type == RDP_CFLOAT64 ? GetSize(RDP_CFLOAT32) : GetSize(type);
    const double B = static_cast<double>(H - 1) / kSide;
    for (int j = j0; j < j1; ++j) {
        std::fill(out.begin(), out.end(), 0.0);
        if (const double divisor = ReductionRowWeights(j, B, H, add); divisor != 1.0)
            for (double& v : out) v /= divisor;
        if (cplx) {
            read(sampleRows[static_cast<size_t>(j)]);
            phaseAt(out.data(), row, kSide, sampleCols.data());
        }
        unsigned char* line = typed + static_cast<int64_t>(j) * kSide * recordedBytes;
        if (type == RDP_CFLOAT64) {
            fromDouble(wide.data(), out.data(), kSide);
            for (int i = 0; i < 2 * kSide; ++i) {
                double d;
                std::memcpy(&d, wide.data() + i * sizeof d, sizeof d);
                const auto f = static_cast<float>(d);
                std::memcpy(line + i * sizeof f, &f, sizeof f);
            }
        } else {
            fromDouble(line, out.data(), kSide);
        }
        if (meter) meter->StepIt();
    }
}

// Rows j0 .. j1 - 1 read through the layer.
void ReduceFromFile(CFileLayer& layer, unsigned char* typed, CMeterInfoBase* meter, int j0,
                    int j1) {
    const int W = layer.Width();
    Reduce(
        layer,
        [&](int r, unsigned char* buffer) {
            if (!layer.ReadRow(buffer, 0, r, W)) AfxThrowRDPExcept(kFileLayerWriteError);
            return static_cast<const unsigned char*>(buffer);
        },
        typed, meter, j0, j1);
}

// Rows of the reduction shared out among the threads, which take the source rows from the
// mapped file; the progress moves after the last one.
void ReduceMapped(CFileLayer& layer, const CLayerPixels& pixels, unsigned char* typed,
                  CMeterInfoBase* meter) {
    const int threads =
        std::min(iThreadsForBytes(int64_t{layer.Height()} * layer.LineSize()), kSide);
    ParallelRows(0, threads, threads, [&](int64_t t, int) {
        const int j0 = static_cast<int>(kSide * t / threads);
        const int j1 = static_cast<int>(kSide * (t + 1) / threads);
        Reduce(
            layer, [&](int r, unsigned char* buffer) { return pixels.Row(r, buffer); }, typed,
            nullptr, j0, j1);
    });
    if (meter)
        for (int j = 0; j < kSide; ++j) meter->StepIt();
}

// The whole reduction, its rows shared out among the threads; each thread reads through a
// layer of its own opened on the file. Any failure of a thread leaves every row to the
// calling thread's layer.
void ReduceInParallel(CFileLayer& layer, unsigned char* typed, CMeterInfoBase* meter) {
    const int threads = iThreadsForBytes(int64_t{layer.Height()} * layer.LineSize());
    const std::string path = layer.GetFileName();
    const int number = layer.GetLayer();
    bool done = false;
    if (threads > 1) {
        std::atomic<bool> failed{false};
        try {
            ParallelRows(0, threads, threads, [&](int64_t t, int) {
                const int j0 = static_cast<int>(kSide * t / threads);
                const int j1 = static_cast<int>(kSide * (t + 1) / threads);
                if (j0 >= j1 || failed.load()) return;
                CFileLayer own;
                if (own.Open(path.c_str(), 0, number, 0) != 1 || own.Width() != layer.Width() ||
                    own.Height() != layer.Height() || own.Type() != layer.Type()) {
                    failed = true;
                    return;
                }
                try {
                    ReduceFromFile(own, typed, nullptr, j0, j1);
                } catch (CException* e) {
                    e->Delete();
                    failed = true;
                }
                own.Close();
            });
            done = !failed.load();
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!done) {
        ReduceFromFile(layer, typed, meter, 0, kSide);
        return;
    }
    if (meter)
        for (int j = 0; j < kSide; ++j) meter->StepIt();
}

// Byte planes of the typed reduction, stretched from its minimum to mean + 2 deviations.
void BytePlanes(PreViewExTag& ex, PreViewTag* preview, PreViewTagComplex* complexPreview) {
    const int recorded = ex.type_data;
    const int bpp = GetSize(recorded);
    unsigned char* typed = ex.GetSourceData();
    unsigned char* rows[kSide];
    for (int i = 0; i < kSide; ++i) rows[i] = typed + static_cast<int64_t>(i) * kSide * bpp;
    StatsTag small, smallPhase;
    RealImagMinMaxTag smallReIm;
    RasterInitStatsRecords(small, smallPhase, smallReIm);
    CMemoryMapRDP::g_afunCalcStats[recorded - 1](0, kSide, 0, kSide, rows, small, smallPhase,
                                                 smallReIm, 1, nullptr);
    const double lower = small.min;
    const double scale =
        small.min < small.max ? 255.0 / (small.mean + 2 * small.dev - small.min) : 0.0;
    unsigned char* ampl = ex.GetByteDataAmpl();
    for (int i = 0; i < kSide; ++i) {
        unsigned char* aLine = ampl + i * kSide;
        const int flipped = (kSide - 1 - i) * kSide;
        if (recorded <= 8) {
            g_afunReadLineToByte[recorded - 1](aLine, rows[i], kSide, lower, scale);
            std::memcpy(preview->data + flipped, aLine, kSide);
        } else {
            unsigned char* pLine = ex.GetByteDataPhase() + i * kSide;
            const PFN_ReadLineComplexToByte toByte = g_afunReadLineComplexToByte[recorded - 9];
            toByte(pLine, rows[i], kSide, RDP_COMP_PHASE, 0.0, kPhaseToByte);
            toByte(aLine, rows[i], kSide, RDP_COMP_AMPLITUDE, lower, scale);
            std::memcpy(complexPreview->phase + flipped, pLine, kSide);
            std::memcpy(complexPreview->ampl + flipped, aLine, kSide);
        }
    }
}

}  // namespace

void ReducePreviewRows(const CFileLayer& layer, const CLayerPixels& pixels, unsigned char* typed,
                       int j0, int j1, const std::function<void(int, const unsigned char*)>& seen,
                       const ReductionBins* bins) {
    Reduce(
        layer,
        [&](int r, unsigned char* buffer) {
            const unsigned char* row = pixels.Row(r, buffer);
            if (seen) seen(r, row);
            return row;
        },
        typed, nullptr, j0, j1, bins);
}

void CFileLayer::ClearPreviews() {
    PreViewExTag* ex = pGetPreView();
    PreViewTag* real = pGetTagReal();
    PreViewTagComplex* complex = pGetTagComplex();
    *ex = PreViewExTag{};
    ex->SetTypeData(m_iType);
    real->length = sizeof *real;
    std::memset(real->data, 0, sizeof real->data);
    complex->length = sizeof *complex;
    std::memset(complex->ampl, 0, sizeof complex->ampl);
    std::memset(complex->phase, 0, sizeof complex->phase);
}

bool CFileLayer::bOwnPreview() const {
    return (m_dwCloseState & FL_STATE_OWN_PREVIEW) &&
           (IsComplex() ? m_pPreViewComplex != nullptr : m_pPreViewReal != nullptr);
}

void CFileLayer::PreviewCalc() {
    if (!IsOpen()) return;
    const bool cplx = IsComplex() != 0;
    const bool own = bOwnPreview();
    PreViewExTag* ex = pGetPreView();
    PreViewTag* real = pGetTagReal();
    PreViewTagComplex* complex = pGetTagComplex();
    if (!own && m_bPreviewReduced) {
        // Reduced with the histogram pass of Close.
        m_bPreviewReduced = false;
        if (m_pMeterInfo)
            for (int j = 0; j < kSide; ++j) m_pMeterInfo->StepIt();
        BytePlanes(*ex, real, complex);
    } else if (!own) {
        ClearPreviews();
        // A raster of one row or column has no cells to reduce: its previews stay zero.
        if (m_iWidth > 1 && m_iHeight > 1) {
            // The file must have every pixel for the readers of the reduction: the manager
            // writes back what it holds in memory.
            CLayerPixels pixels;
            if (!m_pMgr->bFlush()) AfxThrowRDPExcept(kFileLayerWriteError);
            if (pixels.bOpen(m_strPath, m_pMgr->GetDataOffset(),
                             dynamic_cast<CFileMgrRaster*>(m_pMgr.get()) != nullptr, m_iHeight,
                             m_iLineBytes)) {
                ReduceMapped(*this, pixels, ex->GetSourceData(), m_pMeterInfo);
            } else {
                unsigned char first[16];
                m_pMgr->ReadValue(first, 0, 0);
                ReduceInParallel(*this, ex->GetSourceData(), m_pMeterInfo);
            }
            BytePlanes(*ex, real, complex);
        }
    }
    ex->length = static_cast<uint32_t>(PreViewExTag::s_iGetSizeByTypeData(m_iType));
    const char* p = m_strPath.c_str();
    const bool ok = cplx ? SetTag(p, m_iLayer, kRDPTagPreview, sizeof *complex, complex)
                         : SetTag(p, m_iLayer, kRDPTagPreview, sizeof *real, real);
    if (!ok || !SetTag(p, m_iLayer, kRDPTagPreviewEx, static_cast<int>(ex->length), ex))
        AfxThrowRDPExcept(kFileLayerWriteError);
}
