// CFileLayer: running and full-pass statistics, histograms, interpolated reads, zero fill.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "FileLayer.h"
#include "LineStatistics.h"
#include "MeterInfo.h"
#include "file_layer_internal.h"
#include "pixel_dispatch.h"

namespace {

constexpr double kPhaseToByte = 40.58451048843331;  // 255 / (2 pi)

// Progress of one sampled pass over g rows: about 128 updates, ending at start + g.
class PassProgress {
public:
    PassProgress(CMeterInfoBase* meter, int height, int step) : m_pMeter(meter) {
        if (!m_pMeter) return;
        m_pMeter->GetPos(&m_iStart);
        m_iRows = height > 0 ? (height - 1) / step + 1 : 0;
        m_iK = m_iRows / 128;
        m_iEvery = m_iK > 0 ? m_iK : 1;
    }
    // After sampled row number i (0, 1, ...).
    void Row(int i) {
        if (m_pMeter && (i + 1) % m_iEvery == 0) m_pMeter->SetPos(m_iStart + std::min(i + 1, m_iRows));
    }
    void End() {
        if (m_pMeter) m_pMeter->SetPos(m_iStart + m_iRows);
    }

private:
    CMeterInfoBase* m_pMeter;
    int m_iStart = 0, m_iRows = 0, m_iK = 0, m_iEvery = 1;
};

}  // namespace

MeterRangeKeeper::MeterRangeKeeper(CMeterInfoBase* meter) : m_pMeter(meter) {
    if (!m_pMeter) return;
    m_pMeter->GetRange(&m_iLower, &m_iUpper);
    m_pMeter->GetPos(&m_iPos);
}

void MeterRangeKeeper::Restore() {
    if (!m_pMeter) return;
    m_pMeter->SetRange(m_iLower, m_iUpper);
    m_pMeter->SetPos(m_iPos);
}

// ---- statistics ------------------------------------------------------------------------

void CFileLayer::StartExtremes(const BYTE* pixel) {
    pxk::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        double re, im;
        pxk::Components<P>(pixel, 0, re, im);
        m_stats.min = m_stats.max = pxk::Value<P>(pixel, 0);
        if constexpr (P::kComplex) {
            m_reIm.real_min = m_reIm.real_max = re;
            m_reIm.imag_min = m_reIm.imag_max = im;
        }
    });
    m_stats.mean = m_stats.dev = 0;
    m_phaseStats.mean = m_phaseStats.dev = 0;
}

void CFileLayer::AddPixels(const BYTE* pixels, int step, int count) {
    if (step < 1) return;
    pxk::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        double mn = m_stats.min, mx = m_stats.max, sum = m_stats.mean, sq = m_stats.dev;
        double ps = m_phaseStats.mean, psq = m_phaseStats.dev;
        const int samples = count / step;
        for (int i = 0; i < samples; ++i) {
            const int64_t x = int64_t{i} * step;
            const double v = pxk::Value<P>(pixels, x);
            mn = std::min(mn, v);
            mx = std::max(mx, v);
            sum += v;
            sq += v * v;
            if constexpr (P::kComplex) {
                using E = typename P::E;
                const BYTE* q = pixels + x * P::kBytes;
                const E re = pxk::Load<E>(q), im = pxk::Load<E>(q + sizeof(E));
                const double a = Arg(re, im);
                ps += a;
                psq += a * a;
                m_reIm.real_min = std::min(m_reIm.real_min, double(re));
                m_reIm.real_max = std::max(m_reIm.real_max, double(re));
                m_reIm.imag_min = std::min(m_reIm.imag_min, double(im));
                m_reIm.imag_max = std::max(m_reIm.imag_max, double(im));
            }
        }
        m_stats.min = mn;
        m_stats.max = mx;
        m_stats.mean = sum;
        m_stats.dev = sq;
        m_phaseStats.mean = ps;
        m_phaseStats.dev = psq;
    });
}

void CFileLayer::StatsCalc(BYTE* pixels, int count) {
    if (!(m_dwCloseState & FL_STATE_RUNNING)) {
        m_dwCloseState |= FL_STATE_RUNNING | FL_STATE_WHOLE;
        StartExtremes(pixels);
    }
    AddPixels(pixels, 1, count);
}

void CFileLayer::AddRunning(const BYTE* pixels, int x, int y, int count, bool row, bool on) {
    if (count <= 0) return;
    if (on) {
        if (!m_bRunningBroken && row && x == 0 && count == m_iWidth && y == m_iRunningRows)
            ++m_iRunningRows;
        else
            m_bRunningBroken = true;
        // The extremes follow every counted write; the sums are redone at completion when
        // the writes were not one in-order pass.
        if (pixels) StatsCalc(const_cast<BYTE*>(pixels), count);
        return;
    }
    // A plain write before the running statistics started is covered by the rows they take
    // later, or by the full pass when they do not take every row.
    if (m_iRunningRows > 0 || (m_dwCloseState & FL_STATE_RUNNING)) m_bRunningBroken = true;
}

bool CFileLayer::bRunningCoversFile() const {
    // Sums placed by the caller (no rows taken here) are trusted as they are.
    return !m_bRunningBroken && (m_iRunningRows == 0 || m_iRunningRows == m_iHeight);
}

void CFileLayer::StatsCalc(int step, int force) {
    if (!IsOpen() || step < 1) return;
    double n = 0;
    const bool running = (m_dwCloseState & FL_STATE_RUNNING) != 0;
    // Running statistics that did not take every row of the file.
    const bool partial = running && (m_dwCloseState & FL_STATE_WHOLE) && !bRunningCoversFile();
    if (!running || force || partial) {
        // Statistics that were to come from the written pixels come from every pixel of the
        // file, as they would have had each row been written once in order.
        if (!force && partial) step = 1;
        std::vector<BYTE> row(static_cast<size_t>(m_iLineBytes));
        if (!m_pMgr->ReadRow(row.data(), 0, 0, m_iWidth)) AfxThrowRDPExcept(kFileLayerWriteError);
        StartExtremes(row.data());
        PassProgress progress(m_pMeterInfo, m_iHeight, step);
        int i = 0;
        for (int y = 0; y < m_iHeight; y += step, ++i) {
            if (!m_pMgr->ReadRow(row.data(), 0, y, m_iWidth)) AfxThrowRDPExcept(kFileLayerWriteError);
            AddPixels(row.data(), step, m_iWidth);
            progress.Row(i);
        }
        progress.End();
        // The samples the pass took: every step-th row from 0, width / step pixels of each.
        n = static_cast<double>(i) * (m_iWidth / step);
        // The pass completed what the running statistics had begun.
        if (partial) m_dwCloseState &= ~DWORD{FL_STATE_WHOLE};
    } else if ((m_dwCloseState & (FL_STATE_RUNNING | FL_STATE_WHOLE)) ==
               (FL_STATE_RUNNING | FL_STATE_WHOLE)) {
        n = static_cast<double>(m_iHeight) * m_iWidth;
        // The sums become mean and deviation once.
        m_dwCloseState &= ~DWORD{FL_STATE_WHOLE};
    } else {
        return;
    }
    const double f = n > 0 ? 1.0 / n : 0.0;
    m_stats.mean *= f;
    m_stats.dev = std::sqrt(std::fabs(m_stats.dev * f - m_stats.mean * m_stats.mean));
    m_stats.stats_ready = 1;
    if (IsComplex()) {
        m_phaseStats.min = 0;
        m_phaseStats.max = 2 * std::numbers::pi;
        m_phaseStats.mean *= f;
        m_phaseStats.dev = std::sqrt(std::fabs(m_phaseStats.dev * f - m_phaseStats.mean * m_phaseStats.mean));
        m_phaseStats.stats_ready = 1;
    }
}

void CFileLayer::HistCalc(int step) {
    if ((m_dwCloseState & FL_STATE_OWN_HIST) || !IsOpen() || step < 1) return;
    const double lo = m_stats.min;
    const double scale = m_stats.max != m_stats.min ? 255.0 / (m_stats.max - m_stats.min) : 0.0;
    std::fill(std::begin(m_stats.histogram), std::end(m_stats.histogram), 0u);
    std::fill(std::begin(m_phaseStats.histogram), std::end(m_phaseStats.histogram), 0u);
    std::vector<BYTE> row(static_cast<size_t>(m_iLineBytes));
    PassProgress progress(m_pMeterInfo, m_iHeight, step);
    pxk::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        int i = 0;
        for (int y = 0; y < m_iHeight; y += step, ++i) {
            if (!m_pMgr->ReadRow(row.data(), 0, y, m_iWidth)) AfxThrowRDPExcept(kFileLayerWriteError);
            for (int x = 0; x < m_iWidth; x += step) {
                const double b = (pxk::Value<P>(row.data(), x) - lo) * scale;
                // NaN and values below the minimum count in bin 0.
                const int bin = b >= 0 ? static_cast<int>(std::min(b, 255.0)) : 0;
                ++m_stats.histogram[bin];
                if constexpr (P::kComplex) {
                    using E = typename P::E;
                    const BYTE* q = row.data() + int64_t{x} * P::kBytes;
                    const double a = Arg(pxk::Load<E>(q), pxk::Load<E>(q + sizeof(E))) * kPhaseToByte;
                    ++m_phaseStats.histogram[std::clamp(static_cast<int>(a), 0, 255)];
                }
            }
            progress.Row(i);
        }
    });
    progress.End();
    if (step > 1) {
        const uint64_t k = uint64_t(step) * uint64_t(step);
        for (int b = 0; b < 256; ++b) {
            m_stats.histogram[b] = static_cast<uint32_t>(std::min<uint64_t>(m_stats.histogram[b] * k, UINT32_MAX));
            m_phaseStats.histogram[b] =
                static_cast<uint32_t>(std::min<uint64_t>(m_phaseStats.histogram[b] * k, UINT32_MAX));
        }
    }
}

// ---- interpolated reads ----------------------------------------------------------------

bool CFileLayer::bReadNear(unsigned char* buf, double& x, double& y, double& fx, double& fy) {
    if (!IsOpen() || !(std::isfinite(x) && std::isfinite(y))) return false;
    const double tx = std::trunc(x), ty = std::trunc(y);
    if (tx < 0 || ty < 0 || tx >= m_iWidth || ty >= m_iHeight) return false;
    const int x0 = static_cast<int>(tx), y0 = static_cast<int>(ty);
    fx = x - tx;
    fy = y - ty;
    const int p = m_iPixelBytes;
    m_pMgr->ReadNearValues(buf, x0, y0);
    // Neighbours beyond the last column or row repeat the pixel beside them.
    if (x0 + 1 >= m_iWidth) {
        std::copy_n(buf, p, buf + p);
        std::copy_n(buf + 2 * p, p, buf + 3 * p);
    }
    if (y0 + 1 >= m_iHeight) std::copy_n(buf, 2 * p, buf + 2 * p);
    return true;
}

static double Lerp2(const double v[4], double fx, double fy) {
    const double top = v[0] + (v[1] - v[0]) * fx;
    const double bottom = v[2] + (v[3] - v[2]) * fx;
    return top + (bottom - top) * fy;
}

void CFileLayer::ReadInterpValue(double* out, double& x, double& y) {
    unsigned char buf[64] = {};
    double fx = 0, fy = 0;
    *out = 0;
    if (!bReadNear(buf, x, y, fx, fy)) return;
    pxk::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        double v[4];
        for (int i = 0; i < 4; ++i) v[i] = pxk::Value<P>(buf, i);
        *out = Lerp2(v, fx, fy);
    });
}

void CFileLayer::ReadBinaryInterpValue(double* out, double& x, double& y) {
    unsigned char buf[64] = {};
    double fx = 0, fy = 0;
    *out = 0;
    if (!bReadNear(buf, x, y, fx, fy)) return;
    pxk::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        double sum = 0;
        for (int i = 0; i < 4; ++i) sum += pxk::Value<P>(buf, i);
        *out = sum != 0 || std::isnan(sum) ? 1.0 : 0.0;
    });
}

void CFileLayer::ReadInterpValue(COMPLEX_FLOAT64* out, double& x, double& y) {
    unsigned char buf[64] = {};
    double fx = 0, fy = 0;
    *out = {0, 0};
    if (!bReadNear(buf, x, y, fx, fy)) return;
    pxk::Visit(m_iType, [&](auto p) {
        using P = decltype(p);
        double re[4], im[4];
        for (int i = 0; i < 4; ++i) pxk::Components<P>(buf, i, re[i], im[i]);
        *out = {Lerp2(re, fx, fy), Lerp2(im, fx, fy)};
    });
}

void CFileLayer::SetZero() {
    if (!IsOpen()) return;
    std::vector<BYTE> zeros(static_cast<size_t>(m_iWidth) * m_iPixelBytes, 0);
    for (int y = 0; y < m_iHeight; ++y) m_pMgr->WriteRow(zeros.data(), 0, y, m_iWidth);
    AddRunning(nullptr, 0, 0, m_iWidth, false, false);
}
