// Raster statistics of files: the shared passes and the file entry points.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "ByteOrder.h"
#include "DisplayConvert.h"
#include "FileStatistics.h"
#include "LineStatistics.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "RDPLayer.h"
#include "RasterPreview.h"
#include "RasterReduction.h"
#include "ReadCache.h"
#include "ResourceStrings.h"
#include "raster/fileops/raster_stats_engine.h"
#include "raster/pixel/sample_access.h"
#include "plat/ui/msgbox.h"

using namespace convert_detail;

double sar::Stats::Deviation() const {
    const double mean = Mean();
    return std::sqrt(std::fabs(m_data->sumOfSquares / static_cast<double>(m_data->count) - mean * mean));
}

namespace rstats {

namespace {

constexpr int kWindowRows = 10;
constexpr int kMoveEvery = 5;

}  // namespace

void StepMeter(CMeterInfoBase* meter) {
    if (meter) meter->StepIt();
}

void SwapPixels(unsigned char* row, int type, int count) {
    const int size = GetSize(type);
    const int comps = IsComplex(type) ? 2 : 1;
    const int width = comps ? size / comps : 0;
    if (const PFN_SwapDataLocal swap = pfunGetSwapDataLocal(width))
        swap(row, width, int64_t{count} * comps);
}

CacheRows::CacheRows() = default;
CacheRows::~CacheRows() = default;

int CacheRows::Open(const char* path, int rowStride, int pixelStride, int64_t dataOffset,
                    int type, int width, int rows, int swap) {
    m_type = type;
    m_width = width;
    m_swap = swap && GetSize(type) > 1;
    if (width == 0 || rows == 0) return std::ifstream(path, std::ios::binary).is_open() ? 1 : 0;
    if (dataOffset < 0) return 0;
    m_reader = std::make_unique<CCacheRead>();
    const auto offset = static_cast<uint64_t>(dataOffset);
    if (!m_reader->Open(path, static_cast<DWORD>(offset), static_cast<DWORD>(offset >> 32), width,
                        rows, rowStride, pixelStride, GetSize(type), 0, kWindowRows)) {
        m_reader.reset();
        return 0;
    }
    if (m_swap) m_swapped.resize(static_cast<size_t>(width) * GetSize(type));
    return 1;
}

const unsigned char* CacheRows::Row(int r) {
    if (!m_reader) return nullptr;
    if (r > 0 && r % kMoveEvery == 0) m_reader->SetBeginBlockRow(r - 1);
    const auto* row = static_cast<const unsigned char*>(m_reader->GetRowAddr(r));
    if (!row || !m_swap) return row;
    // The reader keeps its rows for a later pass: swap a copy.
    std::memcpy(m_swapped.data(), row, m_swapped.size());
    SwapPixels(m_swapped.data(), m_type, m_width);
    return m_swapped.data();
}

void CacheRows::Restart() {
    if (m_reader) m_reader->SetBeginBlockRow(0);
}

MemoryRows::MemoryRows(const unsigned char* first, int64_t rowStride, int64_t pixelStride,
                       int type, int width, int swap)
    : m_first(first), m_rowStride(rowStride), m_pixelStride(pixelStride), m_type(type),
      m_width(width), m_bpp(GetSize(type)), m_swap(swap && m_bpp > 1) {
    if (m_swap || pixelStride != m_bpp) m_line.resize(static_cast<size_t>(width) * m_bpp);
}

const unsigned char* MemoryRows::Row(int r) {
    const unsigned char* src = m_first + r * m_rowStride;
    if (m_line.empty()) return src;
    if (m_pixelStride == m_bpp) {
        std::memcpy(m_line.data(), src, m_line.size());
    } else {
        for (int c = 0; c < m_width; ++c)
            std::memcpy(m_line.data() + static_cast<size_t>(c) * m_bpp, src + c * m_pixelStride,
                        static_cast<size_t>(m_bpp));
    }
    if (m_swap) SwapPixels(m_line.data(), m_type, m_width);
    return m_line.data();
}

namespace {

template <class C, bool Cplx>
void KernelRow(const unsigned char* row, int count, const Quantities& q) {
    constexpr size_t size = Cplx ? 2 * sizeof(C) : sizeof(C);
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = row + i * size;
        if constexpr (!Cplx) {
            q.real(LoadDouble<C>(p));
        } else {
            const C re = Load<C>(p);
            const C im = Load<C>(p + sizeof(C));
            const double r = static_cast<double>(re), m = static_cast<double>(im);
            q.real(r);
            q.imag(m);
            q.amplitude(std::sqrt(r * r + m * m));
            q.phase(Arg(re, im));
        }
    }
}

}  // namespace

void AccumulateRow(const unsigned char* row, int type, int count, const Quantities& q) {
    DispatchType(type, [&]<class C, bool Cplx>() { KernelRow<C, Cplx>(row, count, q); });
}

bool StatsPass(RowSource& source, int type, int width, int rows, const Quantities& q,
               CMeterInfoBase* meter) {
    if (width <= 0) rows = 0;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* row = source.Row(r);
        if (!row) return false;
        AccumulateRow(row, type, width, q);
        StepMeter(meter);
    }
    return true;
}

double HistScale(double minimum, double maximum) {
    return maximum == minimum ? 0.0 : 255.0 / (maximum - minimum);
}

HistRequest RangeRequest(int component, StatsTag& record) {
    return {component, record.min, HistScale(record.min, record.max), record.histogram};
}

bool HistPass(RowSource& source, int type, int width, int rows,
              std::span<const HistRequest> requests, CMeterInfoBase* meter) {
    if (width <= 0) rows = 0;
    std::vector<uint32_t> bins(requests.size() * 256, 0);
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max(width, 0)));
    const int bpp = GetSize(type);
    for (int r = 0; r < rows; ++r) {
        // The conversions only read the row: swap 0, pixels already in machine order.
        auto* row = const_cast<unsigned char*>(source.Row(r));
        if (!row) return false;
        for (size_t k = 0; k < requests.size(); ++k) {
            double offset = requests[k].offset, scale = requests[k].scale;
            ReadLineToByte(bytes.data(), 1, row, bpp, type, requests[k].component, 0, width,
                           &offset, &scale);
            calchist(bins.data() + k * 256, bytes.data(), width, 0);
        }
        StepMeter(meter);
    }
    for (size_t k = 0; k < requests.size(); ++k)
        std::memcpy(requests[k].bins, bins.data() + k * 256, 256 * sizeof(uint32_t));
    return true;
}

void StoreStats(const sar::Stats& s, StatsTag* record, bool markReady, int64_t* minCount,
                int64_t* maxCount) {
    if (minCount) *minCount = s.Data().minCount;
    if (maxCount) *maxCount = s.Data().maxCount;
    if (!record) return;
    record->min = s.Data().minimum;
    record->max = s.Data().maximum;
    record->mean = s.Mean();
    record->dev = s.Deviation();
    if (markReady)
        record->stats_ready = s.Data().count > 0 && std::isfinite(record->mean) &&
                              std::isfinite(record->dev);
}

void StoreRealImag(const Quantities& q, RealImagMinMaxTag* reIm) {
    if (!reIm) return;
    reIm->real_min = q.real.Data().minimum;
    reIm->real_max = q.real.Data().maximum;
    reIm->imag_min = q.imag.Data().minimum;
    reIm->imag_max = q.imag.Data().maximum;
}

void FilePreviews(PreViewTag* preview, PreViewTagComplex* complexPreview,
                  PreViewExTag* extended, int type, const char* path, CMeterInfoBase* meter) {
    const bool complex = IsComplex(type) != 0;
    if (complex ? !complexPreview : !preview) return;
    CMemoryMapRDP raster;
    if (raster.iRDPOpenAndLoad(path) != 0 || raster.iGetType() != type) return;
    std::unique_ptr<PreViewExTag> temporary;
    if (!extended) {
        temporary = std::make_unique<PreViewExTag>();
        extended = temporary.get();
    }
    // The histogram that the reduction fills belongs to a copy.
    StatsTag scratch;
    RasterHistAndPreviewCalc(scratch, complex ? nullptr : preview,
                             complex ? complexPreview : nullptr, extended, type,
                             raster.pbGetRow(0, 0), raster.i64GetStride(),
                             raster.iGetBytesPerPixel(), raster.i64GetW(), raster.i64GetH(), 1,
                             meter);
}

void ShowOpenError() {
    RMessageBox(static_cast<HWND>(nullptr), GetResourceString(200), GetResourceString(278), MB_OK);
}

}  // namespace rstats

using namespace rstats;

int CalcStatisticsSrc(const char* path, int rowStride, int pixelStride, int64_t dataOffset,
                      int type, int width, int rows, int swap, int statistics, int histogram,
                      int phaseHistogram, StatsTag* stats, StatsTag* phaseStats,
                      RealImagMinMaxTag* reIm, PreViewTag* preview,
                      PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview,
                      CMeterInfoBase* meter, int component, int64_t* minCount,
                      int64_t* maxCount) {
    if (!path || type < 1 || type > 16 || width < 0 || rows < 0) return 0;
    if ((statistics || histogram || phaseHistogram) && !stats) return 0;
    const bool complex = type >= 9;
    if (!complex) {
        phaseHistogram = 0;
        complexPreview = nullptr;
    }
    if (!phaseStats) phaseHistogram = 0;

    CacheRows source;
    if (!source.Open(path, rowStride, pixelStride, dataOffset, type, width, rows, swap)) {
        ShowOpenError();
        return 0;
    }
    return RethrowAsRDP([&]() -> int {
        if (statistics) {
            Quantities q;
            if (!StatsPass(source, type, width, rows, q, meter)) return 0;
            const sar::Stats& chosen = !complex     ? q.real
                                       : component == 0 ? q.amplitude
                                       : component == 1 ? q.real
                                                        : q.imag;
            StoreStats(chosen, stats, false, minCount, maxCount);
            StoreRealImag(q, reIm);
            StoreStats(q.phase, phaseStats, true, nullptr, nullptr);
        }
        if (histogram || phaseHistogram) {
            if (statistics) source.Restart();
            std::vector<HistRequest> requests;
            if (phaseHistogram)
                requests.push_back({RDP_COMP_PHASE, 0.0, kPhaseScale, phaseStats->histogram});
            if (histogram) {
                const int comp = !complex || component == 0 ? RDP_COMP_AMPLITUDE
                                 : component == 1           ? RDP_COMP_REAL
                                                            : RDP_COMP_IMAG;
                requests.push_back(RangeRequest(comp, *stats));
            }
            if (!HistPass(source, type, width, rows, requests, meter)) return 0;
        }
        FilePreviews(preview, complexPreview, extendedPreview, type, path, meter);
        return 1;
    });
}

int CalcStatistics(const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type,
                   int width, int rows, int swap, int statistics, int histogram,
                   int phaseHistogram, StatsTag* stats, StatsTag* phaseStats,
                   RealImagMinMaxTag* reIm, PreViewTag* preview, PreViewTagComplex* complexPreview,
                   PreViewExTag* extendedPreview, CMeterInfoBase* meter, int component,
                   int64_t* minCount, int64_t* maxCount) {
    return CalcStatisticsSrc(path, rowStride, pixelStride, dataOffset, type, width, rows, swap,
                             statistics, histogram, phaseHistogram, stats, phaseStats, reIm,
                             preview, complexPreview, extendedPreview, meter, component, minCount,
                             maxCount);
}

int CalcStatistics(const char* path, int rowStride, int pixelStride, int64_t dataOffset, int type,
                   int width, int rows, int swap, int statistics, int histogram,
                   int phaseHistogram, StatsTag* stats, StatsTag* phaseStats,
                   RealImagMinMaxTag* reIm, PreViewTag* preview, PreViewTagComplex* complexPreview,
                   CMeterInfoBase* meter, int component, int64_t* minCount, int64_t* maxCount) {
    return CalcStatisticsSrc(path, rowStride, pixelStride, dataOffset, type, width, rows, swap,
                             statistics, histogram, phaseHistogram, stats, phaseStats, reIm,
                             preview, complexPreview, nullptr, meter, component, minCount,
                             maxCount);
}

// The memory entry point: the passes of the file entry point over rows of a memory block
// (gathered into a private buffer when their pixels are apart or need a swap, so that the
// block is only read).
int CalcStatisticsRDPLayer(int64_t rowStride, int64_t pixelStride, void* firstPixel, int type,
                           int width, int rows, int swap, int statistics, int histogram,
                           int phaseHistogram, StatsTag* stats, StatsTag* phaseStats,
                           RealImagMinMaxTag* reIm, PreViewTag* preview,
                           PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview,
                           CMeterInfoBase* meter, int component, int64_t* minCount,
                           int64_t* maxCount) {
    if (!firstPixel || type < 1 || type > 16 || width < 0 || rows < 0) return 0;
    if ((statistics || histogram || phaseHistogram) && !stats) return 0;
    const bool complex = type >= 9;
    if (!complex) {
        phaseHistogram = 0;
        complexPreview = nullptr;
    }
    if (!phaseStats) phaseHistogram = 0;
    const auto* first = static_cast<const unsigned char*>(firstPixel);
    MemoryRows source(first, rowStride, pixelStride, type, width, swap);
    const int comp = !complex || component == 0 ? RDP_COMP_AMPLITUDE
                     : component == 1           ? RDP_COMP_REAL
                                                : RDP_COMP_IMAG;
    const auto chosen = [&](const Quantities& q) -> const sar::Stats& {
        return !complex || component == 0 ? q.Value(type) : component == 1 ? q.real : q.imag;
    };
    return RethrowAsRDP([&]() -> int {
        if (statistics) {
            Quantities q;
            StatsPass(source, type, width, rows, q, meter);
            StoreStats(chosen(q), stats, false, minCount, maxCount);
            StoreRealImag(q, reIm);
            StoreStats(q.phase, phaseStats, true, nullptr, nullptr);
        } else if (histogram && stats->min > stats->max) {
            // A histogram asked for without a range: the range of the pixels.
            Quantities q;
            StatsPass(source, type, width, rows, q, nullptr);
            stats->min = chosen(q).Data().minimum;
            stats->max = chosen(q).Data().maximum;
        }
        if (histogram || phaseHistogram) {
            std::vector<HistRequest> requests;
            if (phaseHistogram)
                requests.push_back({RDP_COMP_PHASE, 0.0, kPhaseScale, phaseStats->histogram});
            if (histogram) requests.push_back(RangeRequest(comp, *stats));
            HistPass(source, type, width, rows, requests, meter);
        }
        if (complex ? complexPreview != nullptr : preview != nullptr) {
            std::unique_ptr<PreViewExTag> temporary;
            if (!extendedPreview) {
                temporary = std::make_unique<PreViewExTag>();
                extendedPreview = temporary.get();
            }
            // The reduction reads packed rows in the machine's byte order.
            const int bpp = GetSize(type);
            const unsigned char* src = first;
            int64_t stride = rowStride;
            std::vector<unsigned char> packed;
            if (swap || pixelStride != bpp) {
                stride = int64_t{width} * bpp;
                packed.resize(static_cast<size_t>(stride) * static_cast<size_t>(rows));
                for (int r = 0; r < rows; ++r)
                    std::memcpy(packed.data() + r * stride, source.Row(r), static_cast<size_t>(stride));
                src = packed.data();
            }
            PreviewCalcRDPLayer(complex ? nullptr : preview, complexPreview, extendedPreview, type,
                                const_cast<unsigned char*>(src), static_cast<int>(stride), bpp,
                                width, rows, meter);
        }
        return 1;
    });
}
