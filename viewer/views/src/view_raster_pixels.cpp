// Single-band raster view: reading the source directly (pixel values, display bytes of a
// block, 16-bit heights, raw rows) and writing display bytes back into an 8-bit file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ByteOrder.h"
#include "DisplayByte.h"
#include "DisplayConvert.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "ResourceStrings.h"
#include "ViewRaster.h"

namespace {

// memcpy allows any alignment of p, since pixels sit at arbitrary byte positions in the buffers.
template <class T>
T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// (re, im) of one pixel in native order; im 0 for real types. False for unknown codes.
bool PixelParts(int type, const unsigned char* p, double& re, double& im) {
    im = 0;
    switch (type) {
        case 1: re = Load<uint8_t>(p); return true;
        case 2: re = Load<int8_t>(p); return true;
        case 3: re = Load<uint16_t>(p); return true;
        case 4: re = Load<int16_t>(p); return true;
        case 5: re = Load<uint32_t>(p); return true;
        case 6: re = Load<int32_t>(p); return true;
        case 7: re = Load<float>(p); return true;
        case 8: re = Load<double>(p); return true;
        case 9: re = Load<float>(p); im = Load<float>(p + 4); return true;
        case 10: re = Load<double>(p); im = Load<double>(p + 8); return true;
        case 11: re = Load<uint8_t>(p); im = Load<uint8_t>(p + 1); return true;
        case 12: re = Load<int8_t>(p); im = Load<int8_t>(p + 1); return true;
        case 13: re = Load<uint16_t>(p); im = Load<uint16_t>(p + 2); return true;
        case 14: re = Load<int16_t>(p); im = Load<int16_t>(p + 2); return true;
        case 15: re = Load<uint32_t>(p); im = Load<uint32_t>(p + 4); return true;
        case 16: re = Load<int32_t>(p); im = Load<int32_t>(p + 4); return true;
        default: return false;
    }
}

// Complex types, codes above 8, are swapped as two halves; reversing the whole pixel would also
// exchange its real and imaginary parts. Type 14, 4 bytes long, goes in as two items of 2 bytes.
void SwapPixel(int type, unsigned char* p) {
    const int size = GetSize(type);
    if (size < 2) {
        return;
    }
    if (type > 8)
        SwapData(p, size / 2, 2);
    else
        SwapData(p, size, 1);
}


}  // namespace

// Byte offset of a pixel from the start of the pixel data; callers add it to m_sourceBuffer or
// m_dataOffset. A negative m_rowBytes means the last row is stored first, a negative m_pixelBytes
// that rows run right to left. With m_height 100 and m_rowBytes -300, row 0 starts at 99 * 300 =
// 29700.
int64_t CViewRaster::PixelAddress(int x, int y) const {
    const int64_t r = std::abs(int64_t{m_rowBytes}), pl = std::abs(int64_t{m_pixelBytes});
    const int64_t rowTerm = m_rowBytes < 0 ? int64_t{m_height - 1 - y} * r : int64_t{y} * r;
    // Mirrored pixels are counted from the row's last pixel (the same as the row length less
    // (x + 1) pixels when rows hold no padding).
    const int64_t colTerm = m_pixelBytes < 0 ? int64_t{m_width - 1 - x} * pl : int64_t{x} * pl;
    return rowTerm + colTerm;
}

// Fetches a pixel's stored bytes without changing their order. The caller checks the coordinates
// and supplies room for 255 bytes. count becomes the smaller of stride and type size, which leaves
// out neighbouring samples of an interleaved row.
bool CViewRaster::ReadPixel(int x, int y, unsigned char* bytes, int& count) {
    count = std::min(std::abs(m_pixelBytes), 255);
    count = std::min(count, std::max(1, GetSize(m_pixelType)));
    const int64_t at = PixelAddress(x, y);
    if (m_sourceBuffer) {
        std::memcpy(bytes, m_sourceBuffer + at, static_cast<size_t>(count));
        return true;
    }
    return m_file.ReadAt(m_dataOffset + at, bytes, count) != 0;
}

// Maps a displayed position back to a file pixel by way of its centre. floor is needed because a
// plain cast would turn -0.4 into column 0 and make an outside point look valid. The result can
// lie outside the image, so callers test the range afterwards.
void CViewRaster::ShownToFilePixel(int& x, int& y) {
    if (!m_affine.active) return;
    SPoint p{x + 0.5, y + 0.5};
    AffineInverse(p, 0x1);
    x = static_cast<int>(std::floor(p.x));
    y = static_cast<int>(std::floor(p.y));
}

// When the point is outside or cannot be read or decoded, re and im keep the caller's values.
void CViewRaster::GetComplexValue(double& re, double& im, int x, int y) {
    ShownToFilePixel(x, y);
    if (m_preparing || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    unsigned char bytes[256];
    int n = 0;
    if (!ReadPixel(x, y, bytes, n)) return;
    if (m_options & 0x200) SwapPixel(m_pixelType, bytes);
    double r, i;
    if (!PixelParts(m_pixelType, bytes, r, i)) return;
    re = r;
    im = i;
}

// Writes the value as text with six significant digits, cut to len - 1 characters and terminated;
// 1234567 becomes 1.23457e+06. A pixel that cannot be read gives 0, like a stored zero.
void CViewRaster::GetValue(char* text, int len, int x, int y) {
    if (!text || len <= 0) return;
    double value = 0;
    ShownToFilePixel(x, y);
    if (!m_preparing && x >= 0 && y >= 0 && x < m_width && y < m_height) {
        unsigned char bytes[256];
        int n = 0;
        double re = 0, im = 0;
        if (ReadPixel(x, y, bytes, n)) {
            if (m_options & 0x200) SwapPixel(m_pixelType, bytes);
            if (PixelParts(m_pixelType, bytes, re, im)) {
                // Complex pixels are reduced to one number and the first set bit wins: argument,
                // real part, imaginary part. With none set the magnitude is taken, so 3 + 4i gives
                // 5.
                if (m_pixelType <= 8)
                    value = re;
                else if (m_options & 0x1)
                    value = Arg(re, im);
                else if (m_options & 0x2)
                    value = re;
                else if (m_options & 0x4)
                    value = im;
                else
                    value = std::sqrt(re * re + im * im);
            }
        }
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lg", value);
    const size_t n = std::min(std::strlen(buf), static_cast<size_t>(len - 1));
    std::memcpy(text, buf, n);
    text[n] = 0;
}

// Converts one pixel through a RowConverter, as whole rows are, then colours it. The coordinates
// are file pixels, as ShownToFilePixel is not applied, and bgr stays unchanged if the pixel lies
// outside or cannot be read.
void CViewRaster::GetPixelBright(unsigned char* bgr, int x, int y, int) {
    if (!bgr || m_preparing || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    unsigned char bytes[256];
    int n = 0;
    if (!ReadPixel(x, y, bytes, n)) return;
    vk::RowConverter conv;
    conv.Set(m_pixelType, static_cast<int>(m_options), n, m_pseudoMin, m_pseudoMax, m_callback);
    conv.gain = m_gain;
    unsigned char v = 0;
    std::vector<unsigned char> scratch;
    conv.Convert(&v, nullptr, bytes, 1, scratch);
    if (m_grey) {
        bgr[0] = bgr[1] = bgr[2] = m_bright.table[v];
    } else {
        // A palette entry keeps the first output byte in bits 16 to 23, so 0x112233 is written as
        // 0x11, 0x22, 0x33.
        const uint32_t c = m_palette.palette[v];
        bgr[0] = (c >> 16) & 0xFF;
        bgr[1] = (c >> 8) & 0xFF;
        bgr[2] = c & 0xFF;
    }
}

// Packs count raw pixels of a row into out in rising column order, even when the file stores them
// mirrored or interleaved. A span that leaves the image is refused with 0, not clipped.
int CViewRaster::ReadRowSpan(int row, int firstColumn, int count, std::vector<unsigned char>& out) {
    const int size = GetSize(m_pixelType);
    out.resize(static_cast<size_t>(count) * size);
    if (count <= 0 || row < 0 || row >= m_height || firstColumn < 0 || firstColumn + count > m_width) return 0;
    const int64_t a0 = PixelAddress(firstColumn, row), a1 = PixelAddress(firstColumn + count - 1, row);
    // Mirrored rows put the last column at the lower address, so the ends are sorted, and size
    // takes in the whole upper pixel. With m_width 10 and 2-byte pixels mirrored, columns 3 to 5
    // lie at 12, 10 and 8, so bytes 8 to 13 of the row are read.
    const int64_t lo = std::min(a0, a1), hi = std::max(a0, a1) + size;
    const unsigned char* base;
    std::vector<unsigned char> span;
    if (m_sourceBuffer) {
        base = m_sourceBuffer + lo;
    } else {
        span.resize(static_cast<size_t>(hi - lo));
        if (!m_file.ReadAt(m_dataOffset + lo, span.data(), hi - lo)) return 0;
        base = span.data();
    }
    for (int i = 0; i < count; ++i)
        std::memcpy(out.data() + static_cast<size_t>(i) * size, base + (PixelAddress(firstColumn + i, row) - lo),
                    static_cast<size_t>(size));
    return 1;
}

// Fills a rectangle with display bytes, picking one source pixel for each output position.
// pixelStep is the distance between output bytes, so 3 fills one channel of a 24-bit picture. A
// failed read or conversion returns 0, and rows already written stay.
int CViewRaster::GetFileData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                             int width, int height, double s, int pixelStep, int bottomUp,
                             CMeterInfoBase* progress) {
    if (!dst || width <= 0 || height <= 0 || !(s > 0)) return 0;
    vk::RowConverter conv;
    conv.Set(m_pixelType, static_cast<int>(m_options), GetSize(m_pixelType), m_pseudoMin, m_pseudoMax, m_callback);
    conv.gain = m_gain;
    std::vector<int> cols(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) cols[i] = std::clamp(vk::ScaleIndex(int64_t{srcX} + i, s), 0, m_width - 1);
    const int first = *std::min_element(cols.begin(), cols.end());
    const int last = *std::max_element(cols.begin(), cols.end());
    const int size = GetSize(m_pixelType);
    std::vector<unsigned char> span, gathered(static_cast<size_t>(width) * size), bytes(static_cast<size_t>(width)),
        scratch;
    std::vector<int64_t> colTerm(static_cast<size_t>(width));
    // An address is a row part plus a column part, so the column distances measured in row 0 hold
    // for each row. Mirrored rows make them negative.
    for (int i = 0; i < width; ++i) colTerm[i] = PixelAddress(cols[i], 0) - PixelAddress(0, 0);
    int previous = -1;
    for (int j = 0; j < height; ++j) {
        const int row = std::clamp(vk::ScaleIndex(int64_t{srcY} + j, s), 0, m_height - 1);
        // When magnifying, neighbouring output rows can map to the same source row, whose
        // converted bytes are then reused. The start value -1 matches no clamped row.
        if (row != previous) {
            // The bytes of the row between its first and last needed pixel, then those pixels.
            const int64_t a0 = PixelAddress(first, row), a1 = PixelAddress(last, row);
            const int64_t lo = std::min(a0, a1), hi = std::max(a0, a1) + size;
            const unsigned char* base;
            if (m_sourceBuffer) {
                base = m_sourceBuffer + lo;
            } else {
                span.resize(static_cast<size_t>(hi - lo));
                if (!m_file.ReadAt(m_dataOffset + lo, span.data(), hi - lo)) return 0;
                base = span.data();
            }
            // Distance from the span's start to column 0, negative when the span begins at a later
            // column. With 1-byte pixels and first 5, it is -5, and a colTerm of 5 leads back to
            // byte 0.
            const int64_t rowStart = PixelAddress(0, row) - lo;
            for (int i = 0; i < width; ++i)
                std::memcpy(gathered.data() + static_cast<size_t>(i) * size, base + rowStart + colTerm[i], static_cast<size_t>(size));
            if (!conv.Convert(bytes.data(), nullptr, gathered.data(), width, scratch)) return 0;
            previous = row;
        }
        const int outRow = bottomUp ? height - 1 - j : j;
        unsigned char* out = dst + int64_t{dstY + outRow} * rowBytes + int64_t{dstX} * pixelStep;
        for (int i = 0; i < width; ++i) out[int64_t{i} * pixelStep] = bytes[i];
        if (progress) progress->StepIt();
    }
    return 1;
}

// Delivers 16-bit values, with each row written from the start of its line in dst. rowCells counts
// 16-bit cells, not bytes. With m_directCopy the first byte of each pixel is stored unscaled.
int CViewRaster::GetFileData16(unsigned short* dst, int rowCells, int srcX, int srcY, int width,
                               int height, double s) {
    if (!dst || width <= 0 || height <= 0) return 0;
    const int size = GetSize(m_pixelType);
    std::vector<unsigned char> span, gathered(static_cast<size_t>(width) * size);
    for (int j = 0; j < height; ++j) {
        const int row = std::clamp(vk::ScaleIndex(int64_t{srcY} + j, s), 0, m_height - 1);
        const int first = std::clamp(vk::ScaleIndex(srcX, s), 0, m_width - 1);
        const int last = std::clamp(vk::ScaleIndex(int64_t{srcX} + width - 1, s), 0, m_width - 1);
        if (!ReadRowSpan(row, first, last - first + 1, span)) return 0;
        for (int i = 0; i < width; ++i) {
            const int c = std::clamp(vk::ScaleIndex(int64_t{srcX} + i, s), 0, m_width - 1);
            std::memcpy(gathered.data() + static_cast<size_t>(i) * size, span.data() + static_cast<size_t>(c - first) * size,
                        static_cast<size_t>(size));
        }
        if (m_directCopy) {
            for (int i = 0; i < width; ++i) dst[int64_t{j} * rowCells + i] = gathered[static_cast<size_t>(i) * size];
        } else {
            Internal2ushort(dst + int64_t{j} * rowCells, gathered.data(), width, size, m_pixelType,
                            vk::KernelComponent(static_cast<int>(m_options)), (m_options & 0x200) ? 1 : 0,
                            &m_pseudoMin, &m_pseudoMax);
        }
    }
    return 1;
}

// Each row is read, patched and written back as one span, so that bytes between the pixels, such
// as other bands, survive. A rectangle entirely outside the image counts as success.
int CViewRaster::SetFileData(unsigned char* src, int srcRowBytes, int x, int y, int srcX, int srcY,
                             int width, int height) {
    // Only 8-bit pixels take a display byte whole; wider pixels would keep a torn value.
    if (!src || (m_pixelType != 1 && m_pixelType != 2) || m_sourceBuffer) return 0;
    const int step = m_pixelType == 1 ? 1 : 2;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, m_width), y1 = std::min(y + height, m_height);
    if (x0 >= x1 || y0 >= y1) return 1;
    const int size = 1;
    for (int row = y0; row < y1; ++row) {
        const int64_t a0 = PixelAddress(x0, row), a1 = PixelAddress(x1 - 1, row);
        const int64_t lo = std::min(a0, a1), hi = std::max(a0, a1) + size;
        std::vector<unsigned char> span(static_cast<size_t>(hi - lo));
        if (!m_file.ReadAt(m_dataOffset + lo, span.data(), hi - lo)) return 0;
        // The source start moves by as many pixels as were clipped on the left: with x -3 and srcX
        // 10, x0 is 0 and reading begins at source column 13.
        const unsigned char* in = src + int64_t{srcY + row - y} * srcRowBytes + int64_t{srcX + x0 - x} * step;
        for (int c = x0; c < x1; ++c) span[static_cast<size_t>(PixelAddress(c, row) - lo)] = in[int64_t{c - x0} * step];
        if (!m_file.WriteAt(m_dataOffset + lo, span.data(), hi - lo)) return 0;
    }
    m_dataChanged = 1;
    return 1;
}

// Hands out raw pixels placed pixelBytes apart. A wider cell keeps its remaining bytes, a narrower
// one gets the pixel cut short, and a failed read leaves dst as it was.
void CViewRaster::LinkFileDataReadLine(unsigned char* dst, int column, int row, int, int count, int,
                                       int pixelBytes) {
    if (!dst || count <= 0) return;
    std::vector<unsigned char> span;
    if (!ReadRowSpan(row, column, count, span)) return;
    const int size = GetSize(m_pixelType);
    const int each = std::min(pixelBytes, size);
    for (int i = 0; i < count; ++i)
        std::memcpy(dst + static_cast<size_t>(i) * pixelBytes, span.data() + static_cast<size_t>(i) * size,
                    static_cast<size_t>(each));
}

// Fills a row of display bytes for a linked picture, spaced step apart. m_linkedPlaneFilled is set
// before the checks, so it is 1 even when nothing could be read.
void CViewRaster::LinkFileDataRead(unsigned char* dst, int firstColumn, int row, int index, int count,
                                   int sourceCount, int step) {
    m_linkedPlaneFilled = 1;
    if (!dst || count <= 0 || sourceCount <= 0) return;
    firstColumn = std::clamp(firstColumn, 0, m_width - 1);
    sourceCount = std::min(sourceCount, m_width - firstColumn);
    std::vector<unsigned char> span, bytes(static_cast<size_t>(sourceCount)), scratch;
    if (!ReadRowSpan(row, firstColumn, sourceCount, span)) return;
    vk::RowConverter conv;
    conv.Set(m_pixelType, static_cast<int>(m_options), GetSize(m_pixelType), m_pseudoMin, m_pseudoMax, m_callback);
    conv.gain = m_gain;
    if (!conv.Convert(bytes.data(), nullptr, span.data(), sourceCount, scratch)) return;
    for (int i = 0; i < count; ++i) {
        // One to one, or the image column of each window position (shrinking or magnifying).
        const int c = count == sourceCount ? i : vk::ScaleIndex(int64_t{index} + i, m_scale) - firstColumn;
        dst[int64_t{i} * step] = bytes[static_cast<size_t>(std::clamp(c, 0, sourceCount - 1))];
    }
}

// Adds one row's display bytes to m_hist without clearing it. A row outside the image or a failed
// read returns 0 before anything is counted.
int CViewRaster::LinkQuickCalcHist(int row) {
    vk::RowConverter conv;
    conv.Set(m_pixelType, static_cast<int>(m_options), GetSize(m_pixelType), m_pseudoMin, m_pseudoMax, m_callback);
    conv.gain = m_gain;
    std::vector<unsigned char> span, bytes(static_cast<size_t>(m_width)), scratch;
    if (!ReadRowSpan(row, 0, m_width, span) || !conv.Convert(bytes.data(), nullptr, span.data(), m_width, scratch))
        return 0;
    for (unsigned char b : bytes) ++m_hist[b];
    return 1;
}

void CViewRaster::CountDisplayHistogram(int rowStep) {
    rowStep = std::max(1, rowStep);
    std::fill(std::begin(m_hist), std::end(m_hist), 0u);
    const int rows = std::max(1, m_height / rowStep);
    for (int i = 0; i < rows; ++i) LinkQuickCalcHist(i * rowStep);
    // Scaling makes up for the skipped rows: with 1000 rows and rowStep 4, 250 rows are counted
    // and the total comes back to 1000 * m_width.
    for (auto& b : m_hist) b *= static_cast<uint32_t>(rowStep);
}

// Counts this view and its linked views row by row, so one progress step covers them all. Rows
// that fail are passed over and the result is still 1.
int CViewRaster::QuickCalcHist(CMeterInfoBase* progress, int rowStep) {
    if (rowStep < 1) rowStep = 1;
    const int rows = m_height / rowStep;
    if (progress) {
        progress->SetText(static_cast<const char*>(GetResourceString(129)));
        progress->SetRange(0, rows);
    }
    // A link to this view, or a second link to the same view, is dropped, as counting it again
    // would double its histogram.
    CViewRaster* const all[3] = {this, m_links[0] != this ? m_links[0] : nullptr,
                                 m_links[1] != this && m_links[1] != m_links[0] ? m_links[1] : nullptr};
    for (int i = 0; i < rows; ++i) {
        LinkQuickCalcHist(i * rowStep);
        for (int k = 0; k < 2; ++k)
            if (all[k + 1]) all[k + 1]->LinkQuickCalcHist(i * rowStep);
        if (progress) progress->StepIt();
    }
    for (CViewRaster* v : all) {
        if (!v) continue;
        for (auto& b : v->m_hist) b *= static_cast<uint32_t>(rowStep);
        v->m_statsReady = 1;
    }
    return 1;
}
