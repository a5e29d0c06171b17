// Single-band raster view: creation, preparation (statistics, stretch, pyramid) and the small
// queries.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "BlockStatistics.h"
#include "DisplayByte.h"
#include "ElevationNoData.h"
#include "FileStatistics.h"
#include "FormatSupport.h"
#include "GraphDialog.h"
#include "GlobalSettings.h"
#include "MeterInfo.h"
#include "RDPLayer.h"
#include "RDPPixelTypes.h"
#include "RDPTags.h"
#include "ResourceStrings.h"
#include "ViewRaster.h"
#include "ViewStrings.h"

namespace {

// Both tables hold resource string numbers indexed by pixel type 1 to 16; entry 0 only fills the
// place.
const int kTypeTextId[17] = {0, 371, 372, 371, 372, 371, 372, 373, 373, 374, 374, 375, 376, 375, 376, 375, 376};
const int kSizeTextId[17] = {0, 377, 377, 378, 378, 379, 379, 379, 380, 380, 381, 378, 378, 379, 379, 380, 380};

std::string PathWithoutExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t sep = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "/a.b/c" stays whole, while
    // "/a.b/c.img" becomes "/a.b/c".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path;
    return path.substr(0, dot);
}

}  // namespace

// Picks the display limits by mode, in raw pixel values, then derives gain and directCopy from
// them. io must come in filled, because an unknown mode keeps its limits and some modes keep its
// k. A negative counted stands for width x height pixels.
void GetPseudoMinMax(PseudoLimits& io, int mode, int type, int width, int height, int options,
                     const uint32_t* histogram, double min, double max, double mean, double sd,
                     double fixedMin, double fixedMax, double fixedK, int backgroundBin,
                     int64_t counted) {
    // The distance of the farther limit from the mean, in standard deviations: mean 100, sd 20 and
    // limits 60 and 160 give 3. It reads io by reference, so both limits must be set before the
    // call.
    auto kOf = [&]() {
        if (sd == 0) return 0.0;
        return std::max((io.pseudoMax - mean) / sd, (mean - io.pseudoMin) / sd);
    };
    switch (mode) {
        case 0: {
            io.pseudoMin = min;
            const int64_t bg = (backgroundBin >= 0 && backgroundBin < 256 && histogram) ? histogram[backgroundBin] : 0;
            const int64_t pixels = counted >= 0 ? counted : int64_t{width} * height;
            // Background pixels are left out of this total and of the running count below. With
            // 1000 pixels, 200 of them background, the target is 760.
            const int64_t target = static_cast<int64_t>(0.95 * static_cast<double>(pixels - bg));
            // Stays 255, and so selects the full maximum, when there is no histogram or the target
            // is not reached.
            int b = 255;
            int64_t run = 0;
            for (int i = 0; i < 256 && histogram; ++i) {
                if (i != backgroundBin) run += histogram[i];
                if (run >= target) {
                    b = i;
                    break;
                }
            }
            // The limit is the upper edge of the bin that reaches the target: min 0, max 1020 and
            // bin 99 give 100 x 1020 / 255 = 400. Above bin 240 the measured maximum is used.
            io.pseudoMax = b <= 240 ? min + (b + 1) * (max - min) / 255.0 : max;
            io.k = kOf();
            break;
        }
        case 1:
        case -1:
            // Type 1 gets the whole range 0 to 255, whatever was measured.
            io.pseudoMin = type == 1 ? 0.0 : min;
            io.pseudoMax = type == 1 ? 255.0 : max;
            io.k = kOf();
            break;
        case 2:
            // Cut to the measured range: mean 10, sd 20, min 0 and max 200 give 0 to 50. k stays 2
            // even when a limit was cut.
            io.pseudoMin = std::max(mean - 2 * sd, min);
            io.pseudoMax = std::min(mean + 2 * sd, max);
            io.k = 2;
            break;
        case 3:
            io.pseudoMin = std::max(mean - fixedK * sd, min);
            io.pseudoMax = std::min(mean + fixedK * sd, max);
            io.k = fixedK;
            break;
        case 4:
            io.pseudoMin = fixedMin;
            io.pseudoMax = fixedMax;
            break;
        default:
            break;
    }
    // Overrides the limits of every mode, and so has to stand after the switch and before the
    // gain.
    if ((options & 0x1) && type > 8) {
        io.pseudoMin = 0;
        io.pseudoMax = vk::kTwoPi;
    }
    // Must follow the last change of the limits; directCopy in turn needs the new gain.
    io.gain = vk::StretchGain(options, type, io.pseudoMin, io.pseudoMax);
    io.directCopy = vk::DirectCopy(type, io.gain, io.pseudoMin);
}

CViewRaster::CViewRaster() {
    m_className = "CViewRaster";
    m_type = 1;
    m_colorMode = 1;
    CreateGrayPalette();
    const int32_t brightInit[8] = {0, 255, 0, 255, 0, 0, 0, 0};
    std::memcpy(m_bright.settings, brightInit, sizeof brightInit);
    const int32_t palInit[10] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 0};
    std::memcpy(m_palette.settings, palInit, sizeof palInit);
}

CViewRaster::~CViewRaster() {
    m_profiles.reset();  // closes the profile windows still open
    // The pyramid was created with the address of m_file, so its data is released before the file
    // is closed.
    m_pyramid.DeleteData();
    m_file.Close();
}

void CViewRaster::CreateGrayPalette() {
    m_grey = 1;
    for (int i = 0; i < 256; ++i) {
        // The factor repeats the grey level in three bytes: 128 becomes 0x808080.
        m_palette.palette[i] = m_palette.reference[i] = static_cast<uint32_t>(i) * 0x010101u;
        m_bright.table[i] = static_cast<unsigned char>(i);
    }
}

void CViewRaster::LoadTexts() {
    m_typeText.clear();
    m_sizeText.clear();
    // Keeps the index inside the two tables; other types have empty texts.
    if (m_pixelType >= 1 && m_pixelType <= 16) {
        m_typeText = static_cast<const char*>(GetResourceString(kTypeTextId[m_pixelType]));
        m_sizeText = static_cast<const char*>(GetResourceString(kSizeTextId[m_pixelType]));
    }
}

// Derives the display state from type, options and limits, so these must be set before.
// PrepareImage replaces gain and directCopy once statistics give new limits.
int CViewRaster::InitExData() {
    LoadTexts();
    m_gain = vk::StretchGain(static_cast<int>(m_options), m_pixelType, m_pseudoMin, m_pseudoMax);
    m_directCopy = vk::DirectCopy(m_pixelType, m_gain, m_pseudoMin);
    m_dataChanged = m_settingsChanged = 1;
    return 1;
}

// Sets up a view on a raw pixel layout in a file. Layout, limits and palette are taken over first,
// then the file is opened and its size tested against the layout. The pyramid is created here only
// if its limits are already final.
int CViewRaster::Create(const char* path, CreateViewStruct* options) {
    if (!path || !options) return 0;
    // Kept because PrepareImage reads the stretch mode and the fixed limits from it later.
    m_createOptions = *options;
    m_path = path;
    const size_t sep = m_path.find_last_of("/\\");
    m_title = sep == std::string::npos ? m_path : m_path.substr(sep + 1);
    m_callback = options->apfnPixel[0];
    m_options = options->uOptions;
    m_noPyramid = (m_options & 0x8) ? 1 : 0;
    m_skipDirectRead = (m_options & 0x80) ? 1 : 0;
    m_dataOffset = options->ai64RawOffset[0];
    m_width = options->iWidth;
    m_height = options->iHeight;
    m_rowBytes = options->aiRawRowStride[0];
    m_pixelBytes = options->aiRawPixelStride[0];
    m_pixelType = options->aiRawType[0];
    // Strides may be negative, for rows stored bottom-up or pixels right to left, so only zero is
    // refused.
    if (m_width <= 0 || m_height <= 0 || GetSize(m_pixelType) <= 0 || m_pixelBytes == 0 || m_rowBytes == 0)
        return 0;
    // Option 0x1 with a type above 8 fixes the limits and wins over the caller's. Two zero limits
    // count as not given and become 0 to 255.
    if ((m_options & 0x1) && m_pixelType > 8) {
        m_pseudoMin = 0;
        m_pseudoMax = vk::kTwoPi;
    } else if (options->dLower != 0 || options->dUpper != 0) {
        m_pseudoMin = options->dLower;
        m_pseudoMax = options->dUpper;
    } else {
        m_pseudoMin = 0;
        m_pseudoMax = 255;
    }
    m_min = m_pseudoMin;
    m_max = m_pseudoMax;
    bool anyColour = false;
    // A palette of zeros counts as none and leads to the grey one. The fourth byte takes part in
    // this test but is not stored below.
    for (int i = 0; i < 256 && !anyColour; ++i)
        anyColour = options->palette[i][0] || options->palette[i][1] || options->palette[i][2] || options->palette[i][3];
    if (anyColour) {
        for (int i = 0; i < 256; ++i) {
            // The first byte goes lowest: {1, 2, 3} becomes 0x030201.
            const uint32_t c = options->palette[i][0] | (options->palette[i][1] << 8) | (options->palette[i][2] << 16);
            m_palette.palette[i] = m_palette.reference[i] = c;
        }
        m_palette.settings[0] = 0;
        m_palette.settings[1] = 255;
        m_palette.settings[2] = 0;
        m_palette.settings[3] = 255;
        m_grey = 0;
    } else {
        CreateGrayPalette();
    }
    const TransformMatrix& g = options->georef;
    // All six coefficients zero means that there is no georeference.
    if (g.a11 || g.a12 || g.a21 || g.a22 || g.b1 || g.b2) {
        m_mapToFile = g;
        m_georef = 1;
    }
    m_format = options->pFormat;
    m_needsIndex = (m_format && (m_format->caps & 0x40000)) ? 1 : 0;
    if (!m_file.Open(m_path)) return 0;
    // The last pixel must lie in the file: a layout that points outside it is refused.
    const int64_t first = m_dataOffset, last = m_dataOffset + PixelAddress(m_width - 1, m_height - 1);
    // With a negative stride the lowest or highest address can lie at any corner, so all four are
    // compared.
    const int64_t lo = std::min({first, last, m_dataOffset + PixelAddress(m_width - 1, 0), m_dataOffset + PixelAddress(0, m_height - 1)});
    const int64_t hi = std::max({first, last, m_dataOffset + PixelAddress(m_width - 1, 0), m_dataOffset + PixelAddress(0, m_height - 1)});
    // hi is where the farthest pixel starts, so its size is added before the comparison.
    if (lo < 0 || hi + GetSize(m_pixelType) > m_file.Size()) {
        m_file.Close();
        return 0;
    }
    InitExData();
    if (m_noPyramid) return 1;
    // With statistics at preparation the limits are known only then; the cache is set up (and
    // its reuse tested) against the limits it will hold.
    if (StatsAtPreparation()) return 1;
    return CreatePyramid();
}

// Tells whether the limits come from statistics. Create and PrepareImage must decide by the same
// test: when it holds, the first leaves a file view's pyramid to the second.
bool CViewRaster::StatsAtPreparation() const {
    return ((m_options & 0x100) && m_pixelType < 9) || (m_options & 0x2) || (m_options & 0x4) ||
           m_statsWithoutNoData;
}

// value is written only when the result is true.
bool CViewRaster::NoDataValue(double& value) const {
    if (!IsElevationNoData(m_pixelType, kElevationNoData)) return false;
    value = kElevationNoData;
    return true;
}

// Samples every g-th pixel of every g-th row in two passes, as the histogram bins need the minimum
// and maximum of the first. Returns the number of samples counted, or 0 when a row cannot be read
// or nothing is left; st is then unchanged. Pixels are read as signed 16-bit values.
int64_t CViewRaster::StatisticsWithoutNoData(int g, double noData, StatsTag& st, CMeterInfoBase* progress) {
    g = std::max(1, g);
    const int sw = std::max(1, m_width / g), sh = std::max(1, m_height / g);
    const int size = GetSize(m_pixelType);
    const bool swap = (m_options & 0x200) != 0;
    std::vector<unsigned char> row;
    std::vector<double> values;
    // One sampled row as doubles, the no-data pixels left out.
    auto sampled = [&](int r) {
        values.clear();
        // Reads no further than the last sampled column: 4 samples at step 3 need 10 pixels.
        if (!ReadRowSpan(r * g, 0, std::min(m_width, (sw - 1) * g + 1), row)) return false;
        for (int i = 0; i < sw; ++i) {
            unsigned char* p = row.data() + static_cast<size_t>(i) * g * size;
            // Bytes are reversed in place, which works because each call of the lambda reads its
            // row anew.
            if (swap) std::reverse(p, p + size);
            int16_t v;
            std::memcpy(&v, p, sizeof v);
            if (v != noData) values.push_back(v);
        }
        return true;
    };
    int64_t n = 0;
    double mn = 0, mx = 0, shift = 0, sum = 0, sq = 0;
    for (int r = 0; r < sh; ++r) {
        if (!sampled(r)) return 0;
        for (double v : values) {
            if (n == 0) mn = mx = shift = v;
            mn = std::min(mn, v);
            mx = std::max(mx, v);
            // Sums are taken relative to the first value, which keeps them small and precise. For
            // 1000 and 1002 sum is 2 and sq is 4, giving mean 1001 and deviation 1.
            sum += v - shift;
            sq += (v - shift) * (v - shift);
            ++n;
        }
        if (progress) progress->StepIt();
    }
    if (n == 0) return 0;
    StatsTag out = st;
    out.min = mn;
    out.max = mx;
    out.mean = shift + sum / static_cast<double>(n);
    const double m = sum / static_cast<double>(n);
    // Rounding can make the variance of nearly equal values slightly negative; fabs keeps the root
    // defined.
    out.dev = std::sqrt(std::fabs(sq / static_cast<double>(n) - m * m));
    // The histogram rule of the file statistics: bin trunc((v - min) x 255 / (max - min)).
    std::fill(std::begin(out.histogram), std::end(out.histogram), 0u);
    // When all values are equal the scale is 0 and they all fall into bin 0.
    const double scale = mx > mn ? 255.0 / (mx - mn) : 0.0;
    for (int r = 0; r < sh; ++r) {
        if (!sampled(r)) return 0;
        for (double v : values) ++out.histogram[std::clamp(static_cast<int>((v - mn) * scale), 0, 255)];
        if (progress) progress->StepIt();
    }
    out.stats_ready = 1;
    // Assigned only here, so a read error in the second pass cannot leave half-filled statistics.
    st = out;
    return n;
}

// Passes the limits as they are now, so it has to run after they are final.
int CViewRaster::CreatePyramid() {
    return m_pyramid.Create(&m_file, m_dataOffset, nullptr, nullptr, PathWithoutExtension(m_path).c_str(),
                            m_width, m_height, m_rowBytes, m_pixelBytes, m_pixelType,
                            static_cast<int>(m_options), m_pseudoMin, m_pseudoMax,
                            (m_options & 0x10) ? 0 : 1, (m_options & 0x20) ? 1 : 0, m_callback);
}

int CViewRaster::Create(const char* name, void* source, int width, int height, int type,
                        int pixelBytes, unsigned long options, unsigned char* pyramidMemory,
                        unsigned long* palette, double pseudoMin, double pseudoMax,
                        int firstLevelApart, PixelToByteFn pixelToByte) {
    if (!source || width <= 0 || height <= 0 || pixelBytes <= 0) return 0;
    // Without memory for a pyramid the view works from the source buffer alone.
    m_noPyramid = pyramidMemory ? 0 : 1;
    m_options = options;
    m_pixelType = type;
    m_callback = pixelToByte;
    m_title = name ? name : "";
    m_dataOffset = 0;
    // Only the pointer is kept, so the caller's buffer must outlive the view's use of it.
    m_sourceBuffer = static_cast<unsigned char*>(source);
    m_width = width;
    m_height = height;
    m_pixelBytes = pixelBytes;
    // Rows are taken as packed without padding: 100 pixels of 2 bytes make a stride of 200.
    m_rowBytes = width * pixelBytes;
    m_pseudoMin = pseudoMin;
    m_pseudoMax = pseudoMax;
    m_k = 1;
    bool anyColour = false;
    for (int i = 0; palette && i < 256 && !anyColour; ++i) anyColour = palette[i] != 0;
    if (anyColour) {
        for (int i = 0; i < 256; ++i) m_palette.palette[i] = m_palette.reference[i] = static_cast<uint32_t>(palette[i]);
        m_grey = 0;
    } else {
        CreateGrayPalette();
    }
    if (pyramidMemory) {
        if (!m_pyramid.Create(nullptr, 0, pyramidMemory, source, nullptr, width, height, m_rowBytes,
                              pixelBytes, type, static_cast<int>(options), pseudoMin, pseudoMax, 0,
                              firstLevelApart, pixelToByte))
            return 0;
    }
    return InitExData();
}

// Runs in a fixed order: index file, statistics, limits, then the pyramid, which is built with
// those limits. Views whose limits were given at creation skip the statistics.
int CViewRaster::PrepareImage(CWnd*, CMeterInfoBase* progress) {
    if (m_needsIndex) PerformIndexFile(progress);
    const int type = m_pixelType;
    const bool stats = StatsAtPreparation();
    if (stats) {
        const int mode = m_createOptions.iStretchMode;
        const int g = std::max(1, GetStatsStep(m_width, m_height));
        const int sw = std::max(1, m_width / g), sh = std::max(1, m_height / g);
        double noData = 0;
        const bool withoutNoData = NoDataValue(noData);
        CString savedText;
        int lo = 0, hi = 0, pos = 0;
        if (progress) {
            // The caller's text, range and position are saved here and put back after the
            // statistics.
            savedText = progress->GetText();
            progress->GetRange(&lo, &hi);
            progress->GetPos(&pos);
            // Without the no-data pixels the statistics take two passes whatever the mode.
            progress->SetRange(0, sh * (mode == 0 || withoutNoData ? 2 : 1));
            progress->SetPos(0);
            progress->SetText(static_cast<const char*>(GetResourceString(129)));
        }
        StatsTag st;
        int ok = 1;
        // The pixels the statistics count when they leave the no-data ones out; -1 for all.
        int64_t counted = withoutNoData ? StatisticsWithoutNoData(g, noData, st, progress) : 0;
        // Reached when no-data does not apply, a row could not be read, or no valid pixel was
        // found: the statistics then cover all pixels, and -1 tells GetPseudoMinMax to use the
        // full image size.
        if (counted <= 0) {
            counted = -1;
            if (m_sourceBuffer) {
                // Strides multiplied by g make the sampled pixels look like a small picture: 100 x
                // 100 at step 3 is read as 33 x 33.
                st = CalcStatistics(m_sourceBuffer, m_rowBytes * g, m_pixelBytes * g, type, sw, sh, 1, 1, 0, progress);
            } else {
                const int component = (m_options & 0x2) ? 1 : (m_options & 0x4) ? 2 : 0;
                // Rows read bottom-up or right to left start at the stored first pixel.
                ok = CalcStatistics(m_path.c_str(), std::abs(m_rowBytes) * g, std::abs(m_pixelBytes) * g,
                                    m_dataOffset, type, sw, sh, (m_options & 0x200) ? 1 : 0, 1, 1, 0, &st,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, progress, component, nullptr,
                                    nullptr);
            }
        }
        if (ok) {
            // Mode 0 compares the histogram with the full pixel count, so each sample must stand
            // for g x g pixels, 16 at step 4. counted is scaled alike to stay comparable.
            if (mode == 0 && g > 1) {
                for (auto& b : st.histogram) b *= static_cast<uint32_t>(g) * g;
                if (counted > 0) counted *= int64_t{g} * g;
            }
            m_min = st.min;
            m_max = st.max;
            m_mean = st.mean;
            m_sd = st.dev;
            // Starts from the present values, since not every mode sets every field.
            PseudoLimits lim{m_pseudoMin, m_pseudoMax, m_k, m_gain, m_directCopy};
            GetPseudoMinMax(lim, mode, type, m_width, m_height, static_cast<int>(m_options), st.histogram,
                            m_min, m_max, m_mean, m_sd, m_createOptions.dLower, m_createOptions.dUpper,
                            m_createOptions.dK, HistBackgroundIndex(), counted);
            m_pseudoMin = lim.pseudoMin;
            m_pseudoMax = lim.pseudoMax;
            m_k = lim.k;
            m_gain = lim.gain;
            m_directCopy = lim.directCopy;
            // A pyramid over memory already exists with the earlier limits and has to be told the
            // new ones.
            m_pyramid.SetPseudoMin(m_pseudoMin);
            m_pyramid.SetPseudoMax(m_pseudoMax);
            m_statsReady = 1;
            // The view's histogram counts display bytes, the values the display tables index; the
            // statistics histogram spans the raw range and only feeds the stretch. A pyramid counts
            // them as it is built; without one every g-th row is counted here.
            if (!PyramidCountsHistogram()) CountDisplayHistogram(g);
        }
        // Runs after failed statistics too, so the caller's progress state is always restored.
        if (progress) {
            progress->SetText(static_cast<const char*>(savedText));
            progress->SetRange(lo, hi);
            progress->SetPos(pos);
        }
    }
    if (m_noPyramid) return 1;
    // The creation that Create put off for a file view; a view on memory got its pyramid there.
    if (stats && !m_sourceBuffer && !CreatePyramid()) return 0;
    m_preparing = 1;
    int result = 0;
    try {
        result = m_pyramid.PrepareData(progress);
    } catch (...) {
        // The flag must be cleared on this way out too, or the view would seem to be preparing for
        // good.
        m_preparing = 0;
        throw;
    }
    if (result) {
        // Otherwise m_hist keeps what CountDisplayHistogram put there.
        if (PyramidCountsHistogram() && m_pyramid.GetHistData())
            std::memcpy(m_hist, m_pyramid.GetHistData(), sizeof m_hist);
        m_statsReady = 1;
    }
    m_preparing = 0;
    m_dataChanged = 1;
    return result;
}

// With option 0x1 alone the pyramid does not count the histogram; with 0x100 added it does.
bool CViewRaster::PyramidCountsHistogram() const {
    return !m_noPyramid && !((m_options & 0x1) && !(m_options & 0x100));
}

// The only channel has number 1; other numbers get null.
unsigned int* CViewRaster::GetHistAddr(int channel) { return channel == 1 ? m_hist : nullptr; }

int CViewRaster::GetInfoEx() {
    // None of the bits added below is set in this start value, so adding works like a bitwise or.
    // Statistics, a colour palette and a pyramid together give 0x607DF1.
    int v = 0x6068F1;
    if (m_statsReady) v += 0x400;
    if (!m_grey) v += 0x100;
    if (!m_noPyramid) v += 0x1000;
    return v;
}

const char* CViewRaster::GetFileName(int channel) { return channel == 1 ? m_path.c_str() : ""; }
CString CViewRaster::GetStringSizePixel(int c) { return c == 1 ? CString(m_sizeText.c_str()) : CString(); }
CString CViewRaster::GetStringTypeData(int c) { return c == 1 ? CString(m_typeText.c_str()) : CString(); }

// The single band has no name of its own, so the text is only emptied.
void CViewRaster::GetChannelName(char* text, int len, int) {
    if (text && len > 0) text[0] = 0;
}
void CViewRaster::GetChannelPathName(char* text, int len, int) {
    if (text && len > 0) text[0] = 0;
}

void CViewRaster::SetLink(CViewRaster* second, CViewRaster* third) {
    m_links[0] = second;
    m_links[1] = third;
    // Pyramids are linked only when both views have one, and a view is not linked to itself.
    // m_links holds plain pointers that the destructor does not delete.
    for (CViewRaster* v : m_links)
        if (v && v != this && !m_noPyramid && !v->m_noPyramid) m_pyramid.SetLink(&v->m_pyramid);
}
