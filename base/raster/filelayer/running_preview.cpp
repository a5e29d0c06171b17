// The preview reduction of rows as they are written.
#include "running_preview.h"

#include <algorithm>
#include <atomic>

#include "LineDoubleConvert.h"
#include "MemoryMapRDP.h"
#include "PixelTypeTraits.h"
#include "RDPPixelTypes.h"
#include "RDPTags.h"
#include "reduction_rows.h"

namespace {
// Reduces a raster to kSide x kSide while its rows arrive in order. The constructor lists the
// source rows and weights of each output row, AddRow adds an arriving row to the outputs whose
// next term it is, and bFinish divides the sums and converts them to the pixel type. m_iRows is
// both the number of the next row and the test for completeness.
constexpr int kSide = kRDPPreviewSide;
std::atomic<int> s_finished{0};
}  // namespace

int CRunningPreview::iFinishedForTest() {
    return s_finished.load();
}

// A side of 1 would make the step (side - 1) / kSide zero.
bool CRunningPreview::bTakes(int type, int width, int height) {
    return pixtype::IsPixelType(type) && !pixtype::IsComplexType(type) && width > 1 && height > 1;
}

CRunningPreview::CRunningPreview(int type, int width, int height)
    : m_iType(type),
      m_llWidth(width),
      m_llHeight(height),
      m_dStep(static_cast<double>(width - 1) / kSide),
      m_outputs(kSide),
      m_sums(size_t{kSide} * kSide, 0.0),
      m_reduced(kSide) {
    const double B = static_cast<double>(height - 1) / kSide;
    for (int j = 0; j < kSide; ++j) {
        Output& o = m_outputs[static_cast<size_t>(j)];
        // Rows past the edges are the edge rows, as the reduction of the file reads them.
        o.divisor = ReductionRowWeights(j, B, m_llHeight, [&](int64_t r, double w) {
            o.rows.push_back(std::clamp<int64_t>(r, 0, m_llHeight - 1));
            o.weights.push_back(w);
        });
    }
}

void CRunningPreview::AddRow(const unsigned char* row) {
    const int64_t y = m_iRows++;
    bool reduced = false;
    for (int j = m_iFirstOpen; j < kSide; ++j) {
        Output& o = m_outputs[static_cast<size_t>(j)];
        if (o.next == o.rows.size()) {
            // Moves on only past a finished row at the front; one that finishes behind an open row
            // is skipped here until the front reaches it.
            if (j == m_iFirstOpen) ++m_iFirstOpen;
            continue;
        }
        // Output rows take ever later source rows: none after this one takes row y.
        if (o.rows[o.next] > y) break;
        // Done on first need, so a row that no output takes costs no reduction across.
        if (!reduced) {
            std::fill(m_reduced.begin(), m_reduced.end(), 0.0);
            CMemoryMapRDP::g_afunHistAndRowDegrade[m_iType - 1](
                m_reduced.data(), const_cast<unsigned char*>(row), kSide, m_llWidth, m_dStep,
                nullptr, 0, 0, 0);
            reduced = true;
        }
        double* sum = m_sums.data() + static_cast<size_t>(j) * kSide;
        // Clamping can repeat a row in the list: terms for rows -1, 0 and 1 become 0, 0, 1, and
        // row 0 then has to serve two terms in this one call.
        for (; o.next < o.rows.size() && o.rows[o.next] == y; ++o.next) {
            const double w = o.weights[o.next];
            for (int c = 0; c < kSide; ++c) sum[c] += w * m_reduced[static_cast<size_t>(c)];
        }
    }
}

bool CRunningPreview::bFinish(unsigned char* typed) const {
    // Too many rows fail as well as too few.
    if (m_iRows != m_llHeight) return false;
    const PFN_FromDoublePolar fromDouble = g_afunFromDoublePolar[m_iType - 1];
    const int bytes = GetSize(m_iType);
    std::vector<double> out(kSide);
    for (int j = 0; j < kSide; ++j) {
        const Output& o = m_outputs[static_cast<size_t>(j)];
        const double* sum = m_sums.data() + static_cast<size_t>(j) * kSide;
        // The division works on a copy, so m_sums stay undivided and a second call gives the same
        // pixels.
        std::copy(sum, sum + kSide, out.begin());
        if (o.divisor != 1.0)
            for (double& v : out) v /= o.divisor;
        fromDouble(typed + static_cast<int64_t>(j) * kSide * bytes, out.data(), kSide);
    }
    ++s_finished;
    return true;
}
