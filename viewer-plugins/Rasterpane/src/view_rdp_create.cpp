// The view of an internal raster file: construction and Create (the file's tags into the
// CViewRaster part).
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "GlobalSettings.h"
#include "RDPFormat.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "RdpRecords.h"
#include "ViewRasterRDP.h"
#include "plat/mfc/file.h"

using namespace rasterpane;

namespace {

// Builds a view from a file's tags. Create takes the size and pixel type first, then the
// statistics, the pixel position, the palette and the georeference, and finally narrows the view
// to the requested subset and step. The order matters, since later steps use members set by
// earlier ones: the statistics need the type and options, and the pixel search needs the full row
// size. Pixels come from the opened file when keepPath is set, otherwise from the caller's buffer.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// An unknown type returns current, which lets each caller choose its own fallback: Create passes
// the member's present value for the pixel size, and 1 for the end-of-file test.
int BytesPerPixel(int type, int current) {
    switch (type) {
        case 1: case 2: return 1;
        case 3: case 4: case 11: case 12: return 2;
        case 5: case 6: case 7: case 13: case 14: return 4;
        case 8: case 9: case 15: case 16: return 8;
        case 10: return 16;
        default: return current;
    }
}

}  // namespace

CViewRasterRDP::CViewRasterRDP() {
    m_className = "CViewRasterRDP";
    m_projection = 0;
    m_rowLat.clear();
    m_rowLon.clear();
}

CViewRasterRDP::~CViewRasterRDP() {
    m_rowLat.clear();
    m_rowLon.clear();
}

// Prefers the stored statistics. When they are absent or not ready, a phase display falls back to
// the range 0 to two pi and a min-max stretch to the requested limits; any other stretch returns
// 0, which makes Create fail.
int CViewRasterRDP::ReadStatistics(const char* path, const CreateViewStruct& request) {
    StatsTag st;
    const bool phase = m_pixelType >= 9 && (m_options & 0x1);
    const int got = GetTag(path, 0, phase ? kRDPTagPhaseStats : kRDPTagStats, sizeof st, &st);
    if (!got || st.stats_ready == 0) {
        st = StatsTag{};
        if (phase) {
            st.min = 0;
            st.max = kTwoPi;
            st.dev = kPi;
            st.mean = kPi;
        } else if (request.iStretchMode == CVS_STRETCH_MINMAX) {
            // Limits of 10 and 50 give a mean of 30 and a deviation of 20, half the range.
            st.min = request.dLower;
            st.max = request.dUpper;
            st.mean = (st.max + st.min) * 0.5;
            st.dev = (st.max - st.min) * 0.5;
        } else {
            return 0;
        }
    }
    m_min = st.min;
    m_max = st.max;
    m_mean = st.mean;
    m_sd = st.dev;
    std::memcpy(m_hist, st.histogram, sizeof m_hist);
    m_statsReady = 1;
    // Stored statistics that reach down to the no-data value counted the voids: the display
    // stretch is taken again at preparation without them (these limits serve until then).
    double noData = 0;
    m_statsWithoutNoData = !phase && NoDataValue(noData) && st.min == noData ? 1 : 0;
    // A phase display shows its range unchanged, so the stretch calculation below is skipped.
    if (phase) {
        m_pseudoMin = m_min;
        m_pseudoMax = m_max;
        return 1;
    }
    // The structure starts from the members, so a field the calculation leaves alone is written
    // back with its old value.
    PseudoLimits lim{m_pseudoMin, m_pseudoMax, m_k, m_gain, m_directCopy};
    GetPseudoMinMax(lim, request.iStretchMode, m_pixelType, m_width, m_height, static_cast<int>(m_options),
                    m_hist, m_min, m_max, m_mean, m_sd, request.dLower, request.dUpper, request.dK,
                    HistBackgroundIndex());
    m_pseudoMin = lim.pseudoMin;
    m_pseudoMax = lim.pseudoMax;
    m_k = lim.k;
    m_gain = lim.gain;
    m_directCopy = lim.directCopy;
    return 1;
}

// Sets m_dataOffset to the first pixel and may widen m_rowBytes to the tag's alignment. Create
// must therefore call it after computing the plain row size and before using the stride for the
// subset offset.
int CViewRasterRDP::FindPixelData(const char* path, int dataTag) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 0;
    const int64_t offset = GetTagOffset(file, 0, dataTag);
    if (offset <= 0) return 0;
    unsigned char head[sizeof(PixelDataHead)] = {};
    int count = 0;
    // If the seek fails, count stays 0 and PlacePixels treats the tag as the older layout.
    if (SetFilePointer(file, offset, 0) == offset) count = static_cast<int>(file.Read(head, sizeof head));
    file.Close();
    // The file layer's block layout is read through the blocks, rows as they lie; a tag that
    // is neither is not shown.
    const RDPPixelArrangement arrangement = RDPReadPixelArrangement(RDPFileSource(path), offset, m_rowBytes, m_height);
    if (arrangement == kRDPPixelsUnknown) return 0;
    if (arrangement == kRDPPixelsBlocks) {
        m_dataOffset = offset + 4;
        return m_file.SetBlockLayout(m_dataOffset, m_rowBytes, m_height);
    }
    const PixelPlacement p = PlacePixels(offset, head, count, m_rowBytes);
    // Create has checked only the unrounded stride; alignment can still push it past what an int
    // holds.
    if (p.rowStride > INT32_MAX) return 0;
    m_dataOffset = p.first;
    m_rowBytes = static_cast<int>(p.rowStride);
    return 1;
}

void CViewRasterRDP::ReadPalette(const char* path) {
    RDPPaletteTag pal;
    if (GetTag(path, 0, kRDPTagPalette, sizeof pal, &pal) && pal.length >= static_cast<int>(sizeof pal)) {
        PaletteBlock block{};
        std::memcpy(block.palette, pal.entries, sizeof block.palette);
        std::memcpy(block.reference, pal.entries, sizeof block.reference);
        const int32_t settings[10] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 0};
        std::memcpy(block.settings, settings, sizeof settings);
        ViewProc(3, &block, 0);
    } else {
        CreateGrayPalette();
    }
}

// Leaves both vectors empty unless the whole table was read and its row count equals the full
// image height, so emptiness means there are no row coordinates. Otherwise row r has its three
// values at 3r to 3r + 2 in each vector.
void CViewRasterRDP::ReadRowCoordinates(const char* path, int height) {
    m_rowLat.clear();
    m_rowLon.clear();
    RowTableHeader head;
    if (!GetTag(path, 0, kTagRowCoordinates, sizeof head, &head) || head.rows != height || height <= 0) return;
    // For 1000 rows this is 12 + 48 * 1000 = 48012 bytes, computed in 64 bits so that a large
    // height cannot wrap before the limit test.
    const int64_t need = 12 + int64_t{kRowTableRowBytes} * height;
    // The table is read within its stored length: a record shorter than its rows is ignored.
    if (head.length < need || need > INT32_MAX || GetSizeTag(path, 0, kTagRowCoordinates) < need) return;
    std::vector<unsigned char> table(static_cast<size_t>(need));
    if (!GetTag(path, 0, kTagRowCoordinates, static_cast<int>(need), table.data())) return;
    m_rowLat.resize(size_t(3) * height);
    m_rowLon.resize(size_t(3) * height);
    for (int r = 0; r < height; ++r) {
        const unsigned char* row = table.data() + 12 + size_t(r) * kRowTableRowBytes;
        std::memcpy(&m_rowLat[size_t(3) * r], row, 24);
        std::memcpy(&m_rowLon[size_t(3) * r], row + 24, 24);
    }
}

int CViewRasterRDP::Create(const char* path, CreateViewStruct* request, void* memoryData, int keepPath) {
    if (!path || !request) return 0;
    m_createOptions = *request;
    const std::string given = path;
    if (keepPath) m_path = given;
    const size_t sep = given.find_last_of("/\\");
    // With keepPath the title is the part after the last separator of either kind, so "data/a.rdp"
    // gives "a.rdp". Otherwise the whole given text is the title.
    m_title = (keepPath && sep != std::string::npos) ? given.substr(sep + 1) : given;
    m_options = request->uOptions;
    m_noPyramid = (m_options & 0x8) ? 1 : 0;
    m_skipDirectRead = (m_options & 0x80) ? 1 : 0;

    RDPImageTag image;
    if (!GetTag(path, 0, kRDPTagImage, sizeof image, &image) || image.length < static_cast<int>(sizeof image)) return 0;
    if (image.width <= 0 || image.height <= 0) return 0;
    m_width = image.width;
    m_height = image.height;
    m_pixelType = image.type_data;
    if (!ReadStatistics(path, *request)) return 0;

    m_pixelBytes = BytesPerPixel(m_pixelType, m_pixelBytes);
    // The product is taken in 64 bits, so the row size assigned next is known to fit an int.
    if (m_pixelBytes <= 0 || int64_t{m_width} * m_pixelBytes > INT32_MAX) return 0;
    m_rowBytes = m_width * m_pixelBytes;
    // Without keepPath the tags are still read from path, but no file is kept open and no pixel
    // tag is looked up.
    if (keepPath) {
        if (!m_file.Open(m_path)) return 0;
        if (!FindPixelData(path, image.data_tag)) return 0;
    }
    ReadPalette(path);
    ReadGeoreference(path);
    ReadRowCoordinates(path, image.height);
    ReadFinestGeolocation(path);

    // Subset and decimation.
    m_subsetX = request->iLeft;
    m_subsetY = request->iTop;
    // Must be taken before the step multiplies the strides, because left and top count source
    // pixels. With 400-byte rows and 2-byte pixels, top 10 and left 5 give 4010.
    const int64_t subsetOffset = int64_t{m_subsetY} * m_rowBytes + int64_t{m_subsetX} * m_pixelBytes;
    if (request->iWidth) m_width = request->iWidth;
    if (request->iHeight) m_height = request->iHeight;
    // Decimation only enlarges the strides. With step 4, a row of 1001 two-byte pixels shows 250
    // of them, 8 bytes apart, and the remainder is dropped. A side shorter than the step becomes 0
    // and is refused below.
    if (request->iStep > 1) {
        m_offsetStep = request->iStep;
        m_width /= request->iStep;
        m_height /= request->iStep;
        m_rowBytes *= request->iStep;
        m_pixelBytes *= request->iStep;
    }
    if (m_width <= 0 || m_height <= 0 || m_subsetX < 0 || m_subsetY < 0) return 0;

    if (!keepPath) {
        // Only the pointer is stored here, so the caller's memory has to outlive the view's use of
        // it.
        m_sourceBuffer = static_cast<unsigned char*>(memoryData);
        m_noPyramid = 1;
        InitExData();
        return 1;
    }
    if (!m_file.IsOpen() || m_dataOffset == 0) return 0;
    m_dataOffset += subsetOffset;
    // The last pixel shown must lie in the file.
    const int64_t last = m_dataOffset + PixelAddress(m_width - 1, m_height - 1) +
                         BytesPerPixel(m_pixelType, 1);
    // The sum above ends with the type's own size rather than m_pixelBytes, which a step has
    // already multiplied and which would demand bytes beyond the last pixel shown.
    if (last > m_file.Size()) return 0;
    InitExData();
    if (m_noPyramid) return 1;
    // The cache is set up against the limits it will hold, known only after preparation.
    if (m_statsWithoutNoData) return 1;
    return CreatePyramid();
}

int CViewRasterRDP::GetInfoEx() { return CViewRaster::GetInfoEx() | 0x10000 | 0x20000; }

void CViewRasterRDP::GetChannelName(char* buffer, int length, int channel) {
    if (!buffer || length <= 0) return;
    const std::string& text = channel == 0 ? m_title : std::string();
    // One byte is kept for the terminator, so a buffer of 5 receives "scen" from "scene". Channels
    // other than 0 get an empty string.
    const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

void CViewRasterRDP::GetChannelPathName(char* buffer, int length, int channel) {
    if (!buffer || length <= 0) return;
    // Create fills m_path only with keepPath. The conditional yields a temporary copy, which the
    // reference keeps alive until the function ends.
    const std::string& text = channel == 0 ? m_path : std::string();
    const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}
