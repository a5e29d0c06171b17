// Single-band raster view: drawing into a 24-bit buffer, the display settings commands, the
// display transform and map coordinates.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DisplayByte.h"
#include "FormatSupport.h"
#include "PyramidRows.h"
#include "ResourceStrings.h"
#include "RDPPixelTypes.h"
#include "ViewRaster.h"
#include "ViewStrings.h"
#include "plat/ui/msgbox.h"

// Drawing works in two stages: DrawRect reads a block of one-byte samples, straight from the file
// or through m_pyramid, and BrightCount turns them into blue, green, red triples. The block stays
// in m_display between draws, so a change of palette or brightness recolours it without a new
// read, while m_dataChanged and m_normalsStale say what has to be fetched or computed again.
// GetTrueColorData takes the same path with a block of its own. Positions go through AffineInverse
// and FileToMap towards the map, and through MapToFile and AffineDirect back, using whichever
// georeference is present. A flip is held both as a flag in m_affine and as the sign of m_rowBytes
// or m_pixelBytes, and the two must change together.
void CViewRaster::SetScale(double s) {
    if (!(s > 0)) return;
    m_scale = s;
    // The pyramid is told the scale under the exact opposite of the DirectRead condition, so it
    // knows the current scale whenever the read methods turn to it. The two tests must be changed
    // together.
    if (!m_noPyramid && (m_pyramid.IsFirstLavelDataReady() || s >= 2)) m_pyramid.SetScale(s);
}

// Makes room for w by h samples plus one spare column and row, and sets the row stride to w + 1.
// Returns 0 after telling the user when memory runs out; m_display and m_displayRow then keep
// their former state.
int CViewRaster::PrepareBuffer(int w, int h) {
    const size_t need = static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1);
    if (m_display.capacity() < need) {
        const size_t step = 524288;
        try {
            // Capacity grows in whole steps so that small changes of window size rarely
            // reallocate: 1000 by 800 needs 1001 * 801 = 801801 bytes and reserves two steps,
            // 1048576. The resize below then stays within the capacity and cannot throw for lack
            // of memory.
            m_display.reserve((need + step - 1) / step * step);
        } catch (const std::bad_alloc&) {
            RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(214)),
                        ViewerString(1800).c_str(), MB_OK);
            return 0;
        }
    }
    m_display.resize(need);
    m_displayRow = w + 1;
    return 1;
}

// Until the first pyramid level is ready, scales below 2 are served from the file itself; from 2
// upwards the pyramid is used even then, unless m_noPyramid is set.
bool CViewRaster::DirectRead() const {
    return m_noPyramid || (!m_pyramid.IsFirstLavelDataReady() && m_scale < 2);
}

// Colours width by height samples through the grey table or the palette and, when normals are
// given, shades them. The normals are packed with exactly width entries per row, so they must have
// been computed for the same block width.
void CViewRaster::BrightCount(unsigned char* dst, int dstRowBytes, const unsigned char* src,
                              int srcRowBytes, int width, int height, const unsigned char* normals) {
    int lx = 0, ly = 0, lz = 0;
    const bool relief = m_relief.on && normals;
    if (relief) {
        const double k = 3.141592653589793 / 180.0;
        const double a = m_relief.azimuth * k, e = m_relief.elevation * k;
        // The elevation is measured from the vertical: at 0 the light falls straight down, with lx
        // = ly = 0 and lz = 255. Azimuth 0 with elevation 45 gives lx = 89, ly = 0, lz = 180. The
        // horizontal parts use a scale of 127 to fit a signed byte, the vertical part one of 255.
        lx = static_cast<signed char>(static_cast<int>(std::cos(a) * std::sin(e) * 127));
        ly = static_cast<signed char>(static_cast<int>(std::sin(a) * std::sin(e) * 127));
        lz = static_cast<int>(std::cos(e) * 255) & 0xFF;
    }
    unsigned char lut[256][3];
    for (int v = 0; v < 256; ++v) {
        if (m_grey) {
            lut[v][0] = lut[v][1] = lut[v][2] = m_bright.table[v];
        } else {
            // Palette words hold red in the lowest byte, whereas the output wants blue first,
            // hence the reversed shifts.
            const uint32_t c = m_palette.palette[v];
            lut[v][0] = (c >> 16) & 0xFF;
            lut[v][1] = (c >> 8) & 0xFF;
            lut[v][2] = c & 0xFF;
        }
    }
    if (!relief && m_grey) {
        for (int y = 0; y < height; ++y)
            vk::GreyRow(m_bright.table, src + int64_t{y} * srcRowBytes, width, dst + int64_t{y} * dstRowBytes);
        return;
    }
    if (!relief) {
        // Each colour as one word: the 4-byte store of a pixel's three bytes spills into the
        // next pixel, which overwrites it; the row's last pixel is written byte by byte.
        uint32_t words[256];
        // Blue sits in the low byte, so the four-byte copy puts blue, green, red in memory order
        // on a little-endian machine.
        for (int v = 0; v < 256; ++v) words[v] = lut[v][0] | (lut[v][1] << 8) | (uint32_t{lut[v][2]} << 16);
        for (int y = 0; y < height; ++y) {
            const unsigned char* s = src + int64_t{y} * srcRowBytes;
            unsigned char* d = dst + int64_t{y} * dstRowBytes;
            for (int x = 0; x + 1 < width; ++x) std::memcpy(d + x * 3, &words[s[x]], 4);
            // The lower bound of 0 matters for a width of 0, where width - 1 would start the loop
            // at -1 and write before the row.
            for (int x = std::max(0, width - 1); x < width; ++x) {
                const unsigned char* c = lut[s[x]];
                d[x * 3] = c[0];
                d[x * 3 + 1] = c[1];
                d[x * 3 + 2] = c[2];
            }
        }
        return;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = src + int64_t{y} * srcRowBytes;
        unsigned char* d = dst + int64_t{y} * dstRowBytes;
        for (int x = 0; x < width; ++x) {
            const unsigned v = s[x];
            unsigned char b, g, r;
            if (m_grey) {
                b = g = r = m_bright.table[v];
            } else {
                const uint32_t c = m_palette.palette[v];
                r = c & 0xFF;
                g = (c >> 8) & 0xFF;
                b = (c >> 16) & 0xFF;
            }
            // ComputeBumpNormals writes no normals for the last row, so that row keeps its plain
            // colour here, and so does the last column.
            if (relief && y < height - 1 && x < width - 1) {
                const unsigned char* n = normals + (int64_t{y} * width + x) * 3;
                // The factor 4 brings the 127 * 127 horizontal products up to the 255 * 255 scale
                // of the vertical one, so the quotient is a brightness of up to 255. A flat cell
                // (0, 0, 255) under lz = 180 gives 180.
                int t = ((lx * static_cast<signed char>(n[0]) + ly * static_cast<signed char>(n[1])) * 4 + lz * n[2]) / 255;
                // A slope turned away from the light gives a small negative t, whose bit 15 is set
                // in two's complement; it is drawn black instead of wrapping to a bright byte.
                if (t & 0x8000) t = 0;
                if (m_grey) {
                    // In grey mode the shade replaces the sample's own value, while a palette
                    // colour is dimmed by it: t = 180 turns a component of 200 into 36000 >> 8 =
                    // 140.
                    b = g = r = static_cast<unsigned char>(t);
                } else {
                    b = static_cast<unsigned char>((t * b) >> 8);
                    g = static_cast<unsigned char>((t * g) >> 8);
                    r = static_cast<unsigned char>((t * r) >> 8);
                }
            }
            d[x * 3] = b;
            d[x * 3 + 1] = g;
            d[x * 3 + 2] = r;
        }
    }
}

// Derives a unit normal for each cell from the height differences to its right and lower
// neighbours. The last row has no lower neighbour and is left unwritten; the last column copies
// the normal on its left, if there is one.
void CViewRaster::ComputeBumpNormals(const unsigned short* heights, int rowCells, int width, int height,
                                     unsigned char* normals) {
    // f turns a difference of 16-bit heights into a slope. It shrinks as the view zooms out,
    // because neighbouring cells then lie further apart, but stays constant under magnification,
    // where the block is read at scale 1. The absolute value is needed because m_pixelBytes is
    // negative while the image is mirrored.
    const double f = m_relief.heightUnit /
                     (std::max(m_scale, 1.0) * 65535.0 * std::abs(m_pixelBytes) / std::max(1, GetSize(m_pixelType)));
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* n = normals + (int64_t{y} * width + x) * 3;
            if (x + 1 >= width) {
                if (x > 0) std::memcpy(n, n - 3, 3);
                continue;
            }
            const double h0 = heights[int64_t{y} * rowCells + x];
            const double gx = (heights[int64_t{y} * rowCells + x + 1] - h0) * f;
            const double gy = (heights[int64_t{y + 1} * rowCells + x] - h0) * f;
            const double l = std::sqrt(gx * gx + gy * gy + 1);
            // The components are stored as signed bytes for x and y and an unsigned byte for z,
            // which is how BrightCount reads them. A slope of gx = 1, gy = 0 gives l = 1.414 and
            // the normal (-89, 0, 180). The opposite signs of x and y amount to a y axis that
            // points against the row order.
            n[0] = static_cast<unsigned char>(static_cast<int>(-127 * gx / l));
            n[1] = static_cast<unsigned char>(static_cast<int>(127 * gy / l));
            n[2] = static_cast<unsigned char>(static_cast<int>(255 / l));
        }
}

// Draws at s file pixels per output pixel, so s = 2 halves the image and s = 0.5 doubles it.
// Without reread or m_dataChanged the previous block is coloured again as it stands, so a caller
// that scrolls, zooms or resizes has to ask for a reread.
void CViewRaster::DrawRect(HDC, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX,
                           int srcY, int width, int height, double s, int noFileRead, int reread,
                           int external) {
    if (!m_active || m_preparing || !dib || !(s > 0)) return;
    if (std::fabs(s - m_scale) > 1e-13) SetScale(s);
    // The output is limited to the scaled image: 1000 columns at s = 2 fill at most 500 pixels, at
    // s = 0.5 at most 2000.
    const int vw = std::min(width, static_cast<int>(m_width / s));
    const int vh = std::min(height, static_cast<int>(m_height / s));
    if (vw <= 0 || vh <= 0) return;
    const bool magnify = s < 1.0;
    // Under magnification srcX and srcY count enlarged pixels; bx and by are the file pixels they
    // fall in, and n and m below cover the file pixels from the first to the last one touched,
    // limited to the image edge.
    const int bx = magnify ? vk::ScaleIndex(srcX, s) : srcX;
    const int by = magnify ? vk::ScaleIndex(srcY, s) : srcY;
    int n = vw, m = vh;
    if (magnify) {
        n = std::min(m_width - bx, vk::ScaleIndex(int64_t{srcX} + vw - 1, s) - bx + 1);
        m = std::min(m_height - by, vk::ScaleIndex(int64_t{srcY} + vh - 1, s) - by + 1);
        if (n <= 0 || m <= 0) return;
    }
    // A magnified view is read at full resolution and enlarged after colouring, so the read scale
    // never drops below 1.
    const double rs = std::max(s, 1.0);
    // Index 0 of the normals belongs to the view's own block, index 1 to external output, so that
    // an export does not disturb the shading on screen.
    const int target = external ? 1 : 0;
    std::vector<unsigned char> externalBlock;
    unsigned char* block;
    int blockRow;
    bool read = external || m_dataChanged || reread;
    if (external) {
        externalBlock.resize(static_cast<size_t>(n) * m);
        block = externalBlock.data();
        blockRow = n;
    } else {
        if (read && !PrepareBuffer(n, m)) return;
        if (m_display.empty()) return;
        block = m_display.data();
        blockRow = m_displayRow;
    }
    if (read) {
        if (DirectRead()) {
            // The area is cleared to black instead of waiting for the file. m_dataChanged is not
            // reset on this way out, so a pending change is still read by a later draw.
            if (noFileRead && m_skipDirectRead) {
                for (int y = 0; y < vh; ++y) std::memset(dib + int64_t{dstY + y} * rowBytes + int64_t{dstX} * 3, 0, static_cast<size_t>(vw) * 3);
                return;
            }
            GetFileData(block, blockRow, 0, 0, magnify ? bx : srcX, magnify ? by : srcY, n, m, rs, 1, 0, nullptr);
        } else {
            m_pyramid.GetViewData(block, blockRow, 0, 0, magnify ? bx : srcX, magnify ? by : srcY, n, m, rs, 1, 0,
                                  m_rowBytes < 0, m_pixelBytes < 0, nullptr);
        }
        // New samples make the stored normals invalid. The mark also stays set while relief is
        // off, so switching relief on later computes them from the current block.
        m_normalsStale[target] = 1;
    }
    if (m_relief.on && m_normalsStale[target]) {
        std::vector<unsigned short> heights(static_cast<size_t>(n) * m);
        // Shading needs 16-bit heights, since the display block holds only a byte per sample; they
        // are read for the same area and scale so that the normals line up with it.
        GetFileData16(heights.data(), n, magnify ? bx : srcX, magnify ? by : srcY, n, m, rs);
        m_normals[target].resize(static_cast<size_t>(n) * m * 3);
        ComputeBumpNormals(heights.data(), n, n, m, m_normals[target].data());
        m_normalsStale[target] = 0;
    }
    const unsigned char* normals =
        (m_relief.on && m_normals[target].size() >= static_cast<size_t>(n) * m * 3) ? m_normals[target].data() : nullptr;
    if (!magnify) {
        // Without magnification the colours go straight into the bitmap.
        BrightCount(dib + int64_t{dstY} * rowBytes + int64_t{dstX} * 3, rowBytes, block, blockRow, vw, vh, normals);
        if (!external) m_dataChanged = m_settingsChanged = 0;
        return;
    }
    // Each file pixel is coloured and shaded once and then repeated in the output, so the enlarged
    // pixels of one sample share one colour.
    std::vector<unsigned char> colours(static_cast<size_t>(n) * m * 3);
    BrightCount(colours.data(), n * 3, block, blockRow, n, m, normals);
    std::vector<int> magnifyColumns;
    if (magnify) {
        magnifyColumns.resize(static_cast<size_t>(vw));
        // Byte offsets into a coloured row are worked out once for the columns and reused for all
        // rows. The clamp keeps rounding at the edges from reaching outside the block.
        for (int i = 0; i < vw; ++i) magnifyColumns[i] = std::clamp(vk::ScaleIndex(int64_t{srcX} + i, s) - bx, 0, n - 1) * 3;
    }
    for (int j = 0; j < vh; ++j) {
        unsigned char* out = dib + int64_t{dstY + j} * rowBytes + int64_t{dstX} * 3;
        if (!magnify) {
            std::memcpy(out, colours.data() + static_cast<size_t>(j) * n * 3, static_cast<size_t>(vw) * 3);
            continue;
        }
        const int r = std::clamp(vk::ScaleIndex(int64_t{srcY} + j, s) - by, 0, m - 1);
        const unsigned char* row = colours.data() + static_cast<size_t>(r) * n * 3;
        for (int i = 0; i < vw; ++i) {
            const unsigned char* c = row + magnifyColumns[i];
            out[i * 3] = c[0];
            out[i * 3 + 1] = c[1];
            out[i * 3 + 2] = c[2];
        }
    }
    if (!external) m_dataChanged = m_settingsChanged = 0;
}

// Renders into a caller's buffer even when the view is inactive, by raising m_active for the
// duration of DrawRect and restoring it afterwards. The view's block is left alone, but m_scale
// does follow s.
void CViewRaster::GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX,
                                   int srcY, int width, int height, double s, int noFileRead,
                                   int bottomUp, CMeterInfoBase*) {
    if (m_preparing || !dst) return;
    const int active = m_active;
    m_active = 1;
    m_normalsStale[1] = 1;
    if (!bottomUp) {
        DrawRect(nullptr, dst, rowBytes, dstX, dstY, srcX, srcY, width, height, s, noFileRead, 1, 1);
    } else {
        // This has to match the height DrawRect works out for itself, because the rows are
        // reversed around it: with vh = 3, drawn row 0 goes to dstY + 2 and row 2 to dstY.
        const int vh = std::min(height, static_cast<int>(m_height / s));
        std::vector<unsigned char> tmp(static_cast<size_t>(rowBytes) * std::max(vh, 1));
        DrawRect(nullptr, tmp.data(), rowBytes, dstX, 0, srcX, srcY, width, height, s, noFileRead, 1, 1);
        for (int j = 0; j < vh; ++j)
            std::memcpy(dst + int64_t{dstY + vh - 1 - j} * rowBytes, tmp.data() + static_cast<size_t>(j) * rowBytes,
                        static_cast<size_t>(rowBytes));
    }
    m_active = active;
}

// Delivers the samples without palette, brightness or relief. The result is 0 only when the read
// was skipped because noFileRead and m_skipDirectRead are both set; dst is then untouched.
int CViewRaster::GetRGBPlane(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                             int width, int height, double s, int noFileRead, int pixelBytes,
                             int bottomUp, CMeterInfoBase* progress, unsigned char*, unsigned char*) {
    if (std::fabs(s - m_scale) > 1e-13) SetScale(s);
    if (DirectRead()) {
        if (noFileRead && m_skipDirectRead) return 0;
        GetFileData(dst, rowBytes, dstX, dstY, srcX, srcY, width, height, s, pixelBytes, bottomUp, progress);
    } else {
        // The signs of the two steps tell the pyramid whether the image is currently flipped.
        m_pyramid.GetViewData(dst, rowBytes, dstX, dstY, srcX, srcY, width, height, s, pixelBytes, bottomUp,
                              m_rowBytes < 0, m_pixelBytes < 0, progress);
    }
    return 1;
}

// Counts the samples of the block last read for drawing, not of the file, so the result describes
// what is on screen. Before a first draw the histogram is all zeros.
void CViewRaster::CalcHistRect(int* hist, int w, int h) {
    if (!m_active || m_preparing || !hist) return;
    std::fill(hist, hist + 256, 0);
    const int cw = std::max(0, std::min(w, static_cast<int>(m_width / m_scale)));
    const int ch = std::max(0, std::min(h, static_cast<int>(m_height / m_scale)));
    if (m_display.empty() || m_displayRow <= 0) return;
    const int rows = std::min<int64_t>(ch, static_cast<int64_t>(m_display.size()) / m_displayRow);
    // The spare column at the end of each stored row is left out by the limit of m_displayRow - 1.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < std::min(cw, m_displayRow - 1); ++x) ++hist[m_display[static_cast<size_t>(y) * m_displayRow + x]];
}

// For commands 0, 3 and 24 a nonzero param copies the setting out to data and zero copies it in,
// so data must have room for the whole block. The rest of the commands only report. Results are 0
// for a null data pointer or an unknown command.
int CViewRaster::ViewProc(unsigned cmd, void* data, int64_t param) {
    if (!data) return 0;
    switch (cmd) {
        case 0:
            if (param) {
                std::memcpy(data, &m_bright, sizeof m_bright);
            } else {
                std::memcpy(&m_bright, data, sizeof m_bright);
                // Setting the brightness table switches the view to grey and setting a palette, in
                // command 3, switches it back to colour: the last one set decides.
                m_grey = 1;
                m_settingsChanged = 1;
            }
            return 1;
        case 1:
            // The stored histogram is handed out only once the statistics are ready; until then
            // data is untouched and the result is 0.
            if (param == 1 && m_statsReady) {
                std::memcpy(data, m_hist, sizeof m_hist);
                return 1;
            }
            return 0;
        case 2: {
            auto* r = static_cast<HistogramRequest*>(data);
            CalcHistRect(r->hist[0], r->width, r->height);
            return 0;
        }
        case 3:
            if (param) {
                std::memcpy(data, &m_palette, sizeof m_palette);
            } else {
                std::memcpy(&m_palette, data, sizeof m_palette);
                m_grey = 0;
                m_settingsChanged = 1;
            }
            return 1;
        case 24:
            if (param) {
                std::memcpy(data, &m_relief, sizeof m_relief);
            } else {
                ReliefBlock b;
                std::memcpy(&b, data, sizeof b);
                // Only heightUnit enters the normals. Azimuth and elevation are applied while
                // colouring, so turning the light needs no new heights. The external normals need
                // no mark here, as GetTrueColorData sets its own on each call.
                if (b.heightUnit != m_relief.heightUnit) m_normalsStale[0] = 1;
                m_relief = b;
                m_settingsChanged = 1;
            }
            return 1;
        default:
            return 0;
    }
}

// ---- display transform -------------------------------------------------------------------

void CViewRaster::SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) {
    // Brings the angle into one positive turn: -450 becomes -90 and then 270. The choice of
    // quadrant further down relies on this.
    if (std::fabs(angle) >= 360) angle = std::fmod(angle, 360.0);
    if (angle < 0) angle += 360;
    if (!on || (!flipV && !flipH && std::fabs(sx - 1) < 1e-11 && std::fabs(sy - 1) < 1e-11 && std::fabs(angle) < 1e-11)) {
        if (m_affine.flipV) m_rowBytes = -m_rowBytes;
        if (m_affine.flipH) m_pixelBytes = -m_pixelBytes;
        m_affine = ViewAffine{};
        m_dataChanged = 1;
        return;
    }
    // A step changes sign only when the requested flip differs from the current one, so repeating
    // a call does not flip the image back. This must come before the flags are overwritten.
    if ((flipV != 0) != (m_affine.flipV != 0)) m_rowBytes = -m_rowBytes;
    if ((flipH != 0) != (m_affine.flipH != 0)) m_pixelBytes = -m_pixelBytes;
    ViewAffine& a = m_affine;
    a.active = 1;
    a.flipV = flipV ? 1 : 0;
    a.flipH = flipH ? 1 : 0;
    a.sx = sx;
    a.sy = sy;
    a.angle = angle;
    a.isx = 1 / sx;
    a.isy = 1 / sy;
    const double t = angle * 3.141592653589793 / 180.0;
    a.cosA = std::cos(t);
    a.sinA = std::sin(t);
    a.cosN = std::cos(-t);
    a.sinN = std::sin(-t);
    const double W = m_width, H = m_height, A = W * sx, B = H * sy;
    // The box around the rotated image: 100 by 50 pixels at scale 1 and 90 degrees becomes 50 wide
    // and 100 high.
    a.width = static_cast<int>(std::fabs(H * sy * a.sinA) + std::fabs(W * sx * a.cosA));
    a.height = static_cast<int>(std::fabs(W * sx * a.sinA) + std::fabs(H * sy * a.cosA));
    const double c = a.cosA, s = a.sinA;
    // The offset moves the leftmost and topmost corner of the rotated image to 0, and which corner
    // that is depends on the quadrant. At 30 degrees with A = 100 the top right corner lands at y
    // = -50, so oy is 50.
    if (angle <= 90) {
        a.ox = 0, a.oy = A * s;
    } else if (angle <= 180) {
        a.ox = -A * c, a.oy = A * s - B * c;
    } else if (angle <= 270) {
        a.ox = -A * c - B * s, a.oy = -B * c;
    } else {
        a.ox = -B * s, a.oy = 0;
    }
    a.ix = -a.ox;
    a.iy = -a.oy;
    m_dataChanged = 1;
}

int CViewRaster::GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) {
    if (!m_affine.active) return CViewVirtual::GetAffineData(flipV, flipH, sx, sy, angle);
    flipV = m_affine.flipV;
    flipH = m_affine.flipH;
    sx = m_affine.sx;
    sy = m_affine.sy;
    angle = m_affine.angle;
    return 1;
}

// Applies flip, scale and rotation with offset, in that order; bits 1, 2 and 4 of skip leave out
// the respective step. For a 100 by 50 image with flipH, sx = 2, sy = 1 and 90 degrees, (10, 20)
// becomes (90, 20), then (180, 20), then (20, 20).
void CViewRaster::AffineDirect(SPoint& p, unsigned long skip) {
    const ViewAffine& a = m_affine;
    if (!a.active) return;
    if (!(skip & 0x1)) {
        if (a.flipV) p.y = m_height - p.y;
        if (a.flipH) p.x = m_width - p.x;
    }
    if (!(skip & 0x2)) {
        p.x *= a.sx;
        p.y *= a.sy;
    }
    if (!(skip & 0x4)) {
        // Both results need the old x and y, so p is replaced only after both are known.
        const double x = a.cosA * p.x + a.sinA * p.y + a.ox;
        const double y = a.cosA * p.y - a.sinA * p.x + a.oy;
        p = {x, y};
    }
}

// Undoes AffineDirect step by step in reverse order, with the same meaning of skip. The offset
// must come off before turning back, because it was added after the rotation.
void CViewRaster::AffineInverse(SPoint& p, unsigned long skip) {
    const ViewAffine& a = m_affine;
    if (!a.active) return;
    if (!(skip & 0x4)) {
        const double ux = p.x + a.ix, uy = p.y + a.iy;
        p.x = a.cosN * ux + a.sinN * uy;
        p.y = a.cosN * uy - a.sinN * ux;
    }
    if (!(skip & 0x2)) {
        p.x *= a.isx;
        p.y *= a.isy;
    }
    if (!(skip & 0x1)) {
        if (a.flipV) p.y = m_height - p.y;
        if (a.flipH) p.x = m_width - p.x;
    }
}

// Mirrors the columns by reversing the pixel step. A nonzero keepFlag leaves m_affine alone, so
// AffineDirect and AffineInverse do not take the mirroring into account and a later SetAffineData
// does not undo it.
void CViewRaster::InvertImageHorz(int keepFlag) {
    m_pixelBytes = -m_pixelBytes;
    if (!keepFlag) m_affine.flipH = !m_affine.flipH;
    m_dataChanged = 1;
}

void CViewRaster::InvertImageVert(int keepFlag) {
    m_rowBytes = -m_rowBytes;
    if (!keepFlag) m_affine.flipV = !m_affine.flipV;
    m_dataChanged = 1;
}

// ---- coordinates ---------------------------------------------------------------------------

void CViewRaster::SetTransFormMatrix(TransformMatrix m) {
    // The matrix (from degrees) becomes the whole georeference: a coordinate system, corners
    // or rows the view was made with no longer stand between its map points and its pixels.
    m_mapToFile = m;
    // The value 1 also drops the +360 treatment of longitudes that goes with 3.
    m_georef = 1;
    m_projection = 0;
    // A corner fit with width 0 counts as absent, which sends FileToMap and MapToFile to the
    // matrix.
    m_corners = BilinearInterpMatrix{};
    m_rowLat.clear();
    m_rowLon.clear();
}

// Converts p in place with x and y exchanged on the way in and out. When the conversion fails, p
// keeps its value.
bool MapPointThrough(CGeoTransform& t, SPoint& p) {
    // (x, y) as (first = y, second = x, height 0).
    CoordStruct c{p.y, p.x, 0, 0};
    t.SetGeoCoord(&c);
    if (!t.GeoConvert()) return false;
    const CoordStruct* d = t.GetGeoCoordDest()->GetCoord();
    p.x = d->second;
    p.y = d->first;
    return true;
}

// Prepares a pair of opposite conversions between the file's own system and the default reference.
// InitGeoParam comes last, after both ends of a conversion have been set.
void FileSystemTransforms(const ProjectionParamTag& projection, const DatumParamTag& datum,
                          CGeoTransform& toGeographic, CGeoTransform& fromGeographic) {
    fromGeographic.SetDatumDestFromTag(&datum);
    fromGeographic.SetProjectionDestFromTag(&projection);
    fromGeographic.GetReferenceDataSource()->SetDefault();
    toGeographic.SetDatumSourceFromTag(&datum);
    toGeographic.SetProjectionSourceFromTag(&projection);
    toGeographic.GetReferenceDataDest()->SetDefault();
    for (CGeoTransform* t : {&fromGeographic, &toGeographic}) {
        t->SetReferenceDataDest(t->GetReferenceDataDest());
        t->SetReferenceDataSource(t->GetReferenceDataSource());
        t->InitGeoParam();
    }
}

// Converts a view pixel to map coordinates. A locator takes precedence, then the row model, then
// the corner fit, then the matrix; affine passes over the corner fit only. On failure p is
// unchanged.
int CViewRaster::FileToMap(SPoint& p, int channel, bool affine) {
    if (!m_georef || channel != 0) return 0;
    // View pixels may be a thinned part of the file: with a step of 2 and a subset starting at
    // 100, view column 10 is file column 120.
    SPoint f{p.x * m_offsetStep + m_subsetX, p.y * m_offsetStep + m_subsetY};
    if (m_locator) {
        if (!LocatorToMap(f)) return 0;
        p = f;
        return 1;
    }
    SPoint g;
    if (HasRowModel())
        RowCoordFileToMap(&f, &g);
    else if (affine || m_corners.width == 0)
        InverseTransformPoint(&m_mapToFile, &f, &g);
    else
        InverseTransformPoint2(&m_corners, &f, &g);
    if (m_projection && !MapPointThrough(m_forward, g)) return 0;
    // For a scene across the date line the fit works with longitudes above 180, so 190 is returned
    // as -170. MapToFile does the reverse before its fit.
    if (m_georef == 3 && g.x > 180) g.x -= 360;
    p = g;
    return 1;
}

// The inverse of FileToMap, with the same order of precedence. A result of 1 does not mean that
// the pixel lies inside the image; callers have to check the range themselves, as
// GetMinMaxGeoCoord does for the poles.
int CViewRaster::MapToFile(SPoint& p, int channel, bool affine) {
    if (!m_georef || channel != 0) return 0;
    SPoint f;
    if (m_locator) {
        // Started from the middle of the image; the lattice's bilinear cells are nearly planes.
        const SPoint middle{m_subsetX + m_offsetStep * (m_width - 1) / 2.0,
                            m_subsetY + m_offsetStep * (m_height - 1) / 2.0};
        if (!LocatorToFile(p, f, middle)) return 0;
    } else {
        SPoint g = p;
        if (m_georef == 3 && g.x < 0) g.x += 360;
        if (m_projection && !MapPointThrough(m_reverse, g)) return 0;
        if (HasRowModel()) {
            MapToRowCoordFile(&g, &f);
        } else if (affine || m_corners.width == 0) {
            DirectTransformPoint(&m_mapToFile, &g, &f);
        } else if (!DirectTransformPoint2(&m_corners, &g, &f)) {
            return 0;
        }
    }
    // A step of 0 would divide by zero; the file position is then returned as it is.
    if (m_offsetStep) {
        f.x = (f.x - m_subsetX) / m_offsetStep;
        f.y = (f.y - m_subsetY) / m_offsetStep;
    }
    p = f;
    return 1;
}

// Under a projection the extreme longitudes and latitudes need not lie at the corners, so the
// outline is sampled at 32 points per side. Points that cannot be converted are left out.
int CViewRaster::GetMinMaxGeoCoord(SPoint& min, SPoint& max, int channel, bool affine) {
    if (!m_projection || channel != 0) return CViewVirtual::GetMinMaxGeoCoord(min, max, channel, affine);
    constexpr int kSteps = 32;
    const double w = m_width - 1, h = m_height - 1;
    std::vector<SPoint> points;
    points.reserve(4 * kSteps);
    for (int i = 0; i < kSteps; ++i) {
        const double t = double(i) / kSteps;
        // One point on each side per step, going round the image. As t stays below 1, a side's end
        // is supplied by the next side's start and no corner is taken twice.
        for (SPoint p : {SPoint{t * w, 0}, SPoint{w, t * h}, SPoint{w - t * w, h}, SPoint{0, h - t * h}})
            if (FileToMap(p, 0, affine)) points.push_back(p);
    }
    if (!GeoBoxOf(points.data(), static_cast<int>(points.size()), min, max)) return 0;
    // A pole inside the image does not show on its outline. When one is found there, the box must
    // cover all longitudes and reach up or down to that pole.
    for (const double pole : {90.0, -90.0}) {
        SPoint p{0, pole};
        if (!MapToFile(p, 0, affine) || p.x < 0 || p.x > w || p.y < 0 || p.y > h) continue;
        min.x = -180;
        max.x = 180;
        (pole > 0 ? max.y : min.y) = pole;
    }
    return 1;
}

// Takes off the display transform before asking for the map point. If FileToMap then fails, p
// already holds the untransformed position.
int CViewRaster::ImageToMap(SPoint& p, int channel) {
    if (!m_georef || channel != 0) return 0;
    AffineInverse(p, 0);
    return FileToMap(p, 0, false);
}

int CViewRaster::MapToImage(SPoint& p, int channel) {
    if (!MapToFile(p, channel, false)) return 0;
    AffineDirect(p, 0);
    return 1;
}

// Evaluates one row of the table at a column. The row is the whole part of y, with no blending
// between rows. For a row outside the table or an image narrower than 2, *map is left as it was.
void CViewRaster::RowCoordFileToMap(const SPoint* file, SPoint* map) const {
    const int rows = static_cast<int>(m_rowLat.size() / 3);
    const int r = static_cast<int>(file->y);
    if (!rows || r < 0 || r > rows - 1 || m_width < 2) return;
    const double t = file->x / (m_width - 1);
    auto along = [t](const double* v) {
        const double a = v[0], b = v[1], c = v[2];
        // The parabola through a at the row's start, b at its middle and c at its end. With 10, 12
        // and 16, t = 0.25 gives 10 + 2 * 0.25 + 4 * 0.0625 = 10.75.
        return a + (4 * b - 3 * a - c) * t + (2 * a - 4 * b + 2 * c) * t * t;
    };
    map->y = along(&m_rowLat[static_cast<size_t>(r) * 3]);
    map->x = along(&m_rowLon[static_cast<size_t>(r) * 3]);
}

// Asks the format for the scene's corners and builds the corner fit, the matrix and, if supplied,
// the row table from them. Corners 0 and 1 are the ends of the first row, 2 and 3 those of the
// last.
int CViewRaster::PerformIndexFile(CMeterInfoBase* progress) {
    if (!m_format || !m_format->info) return 0;
    SceneCornersRequest request{m_width, m_height, progress};
    SceneCornersReply reply;
    // Cleared beforehand because a zero row table pointer and a zero transform are read below as
    // not supplied.
    std::memset(&reply, 0, sizeof reply);
    reply.geocodingLength = 984;
    reply.geocodingFlag = 1;
    m_format->info(m_format->index, m_path.c_str(), kSceneCornersCommand, &request,
                   reinterpret_cast<int64_t>(&reply), nullptr, 1);
    m_rowLat.clear();
    m_rowLon.clear();
    if (reply.rowTable) {
        int32_t head[3];
        std::memcpy(head, reply.rowTable, sizeof head);
        const int64_t rows = head[2];
        // Copied only when the table's stated length holds every row it counts.
        if (rows == m_height && rows > 0 && head[0] >= 12 && (head[0] - 12) / 48 >= rows) {
            m_rowLat.resize(static_cast<size_t>(rows) * 3);
            m_rowLon.resize(static_cast<size_t>(rows) * 3);
            for (int64_t r = 0; r < rows; ++r) {
                double v[6];
                // A row is 48 bytes, three latitudes then three longitudes, after a 12-byte
                // header. Copying avoids reading doubles from addresses that need not be aligned
                // to 8.
                std::memcpy(v, reply.rowTable + 12 + r * 48, sizeof v);
                std::memcpy(&m_rowLat[static_cast<size_t>(r) * 3], v, 3 * sizeof(double));
                std::memcpy(&m_rowLon[static_cast<size_t>(r) * 3], v + 3, 3 * sizeof(double));
            }
        }
        // The table belongs to this method once the format has returned it, and it is released
        // whether or not it was accepted.
        delete[] reply.rowTable;
    }
    double lat[4], lon[4];
    for (int i = 0; i < 4; ++i) {
        lat[i] = reply.corners[i][0];
        lon[i] = reply.corners[i][1];
        if (lon[i] > 180.00001) lon[i] -= 360;
    }
    // With the last row south of the first, a first row at 175 and 178 and a last row at -178 and
    // -175 give g = -175 and h = 175. crosses becomes true, and the last row is then kept as 182
    // and 185.
    const double g = std::max(lon[2], lon[3]), h = std::min(lon[0], lon[1]);
    bool crosses = false;
    if (lat[3] < lat[1])
        crosses = (g < 0 && h < 0 && h > g) || (g > 0 && h > 0 && h > g) || (g < 0 && h > 0);
    else if (lat[3] > lat[1])
        crosses = (g < 0 && h < 0 && h < g) || (g > 0 && ((0 < h && h < g) || h < 0));
    // Across the date line the west longitudes are kept +360, so that the scene's longitudes
    // run on without a jump (as MapToFile and FileToMap expect).
    if (crosses)
        for (double& l : lon)
            if (l < 0) l += 360;
    SPoint geo[4], file[4] = {{0, 0}, {double(m_width - 1), 0}, {0, double(m_height - 1)},
                              {double(m_width - 1), double(m_height - 1)}};
    for (int i = 0; i < 4; ++i) geo[i] = {lon[i], lat[i]};
    BilinearInterpolationCoefficients(&geo[0], &geo[1], &geo[2], &geo[3], &file[0], &file[1], &file[2], &file[3], &m_corners);
    TransformMatrix affine;
    // The matrix is fixed by the first three corners alone; the corner fit above takes in the
    // fourth as well.
    CalculationTransform(&geo[0], &geo[1], &geo[2], &file[0], &file[1], &file[2], &affine);
    const TransformMatrix& t = reply.transform;
    // A format that leaves the transform cleared means none (not a collapse to a point).
    if (t.a11 || t.a12 || t.a21 || t.a22 || t.b1 || t.b2)
        CalcMultiplicationTransform(&affine, &reply.transform, &m_mapToFile);
    else
        m_mapToFile = affine;
    // The value 3 makes FileToMap and MapToFile convert between the +360 longitudes used in the
    // fits and the usual range.
    m_georef = crosses ? 3 : 1;
    return 1;
}

// Inverts the row table by search, as it has no closed inverse. A point outside the outline gets a
// position just beyond the nearest edge, with -1, W or H as the coordinate across it. Unusable
// input gives (-1, -1).
void CViewRaster::MapToRowCoordFile(const SPoint* map, SPoint* file) const {
    *file = {-1, -1};
    const int rows = static_cast<int>(m_rowLat.size() / 3);
    const double mx = map->x, my = map->y;
    // Coordinates within 1e-10 of zero count as unset, as do enormous ones.
    auto bad = [](double v) { return std::fabs(v) < 1e-10 || std::fabs(v) > 1e10; };
    if (!rows || m_width < 2 || bad(mx) || bad(my)) return;
    const int W = m_width, H = rows;
    auto at = [&](int r, double x) {
        SPoint f{x, double(r)}, g;
        RowCoordFileToMap(&f, &g);
        return g;
    };
    auto d2 = [&](const SPoint& g) { return (g.x - mx) * (g.x - mx) + (g.y - my) * (g.y - my); };
    // Outline: first row's ends, last row's ends.
    const SPoint c0 = at(0, 0), c1 = at(0, W - 1), c2 = at(H - 1, W - 1), c3 = at(H - 1, 0);
    // The sign tells on which side of the line from a to b the point lies. Between two opposite
    // edges taken in the same direction the signs differ, so a product of at most 0 for both pairs
    // means inside.
    auto side = [&](const SPoint& a, const SPoint& b) { return (b.x - a.x) * (my - a.y) - (b.y - a.y) * (mx - a.x); };
    const bool inside = side(c0, c1) * side(c3, c2) <= 0 && side(c1, c2) * side(c0, c3) <= 0;
    if (!inside) {
        // The edges are treated as straight lines between the corners and sampled at as many
        // places as the longer image side has pixels.
        const int n = std::max(W, H);
        double best = 1e300;
        const SPoint ends[4][2] = {{c0, c1}, {c1, c2}, {c3, c2}, {c0, c3}};
        for (int e = 0; e < 4; ++e)
            for (int i = 0; i < n; ++i) {
                const double t = n > 1 ? double(i) / (n - 1) : 0;
                const SPoint p{ends[e][0].x + (ends[e][1].x - ends[e][0].x) * t, ends[e][0].y + (ends[e][1].y - ends[e][0].y) * t};
                const double d = d2(p);
                if (d >= best) continue;
                best = d;
                const double col = t * (W - 1), row = t * (H - 1);
                if (e == 0) *file = {std::round(col), -1};
                else if (e == 1) *file = {double(W), std::round(row)};
                else if (e == 2) *file = {std::round(col), double(H)};
                else *file = {-1, std::round(row)};
            }
        return;
    }
    // Nearest position along one row by golden-section search over the column.
    auto alongRow = [&](int r, double& column) {
        double a = 0, b = W - 1;
        // Each pass keeps about 62 percent of the interval, so 1000 columns take 20 passes to come
        // within 0.1. This relies on the distance having a single minimum along the row.
        while (b - a > 0.1) {
            const double x1 = a + 0.382 * (b - a), x2 = a + 0.618 * (b - a);
            if (d2(at(r, x1)) < d2(at(r, x2))) b = x2; else a = x1;
        }
        column = (a + b) / 2;
        return d2(at(r, column));
    };
    // Golden-section search over rows down to a few, then every row in a window around them.
    double lo = 0, hi = H - 1;
    auto rowCost = [&](double r) {
        double c;
        return alongRow(std::clamp(static_cast<int>(std::lround(r)), 0, H - 1), c);
    };
    // Whole rows make the cost uneven over short intervals, so the search stops at 5 rows and the
    // neighbourhood is then tested row by row. An image of 6 rows or fewer skips this loop.
    while (hi - lo > 5) {
        const double r1 = lo + 0.382 * (hi - lo), r2 = lo + 0.618 * (hi - lo);
        if (rowCost(r1) < rowCost(r2)) hi = r2; else lo = r1;
    }
    const int middle = static_cast<int>((lo + hi) / 2);
    // The window reaches past the remaining interval on both sides: lo = 10 and hi = 14 give
    // middle 12 and reach 6, so rows 6 to 18 are tried.
    const int reach = 2 * static_cast<int>(std::floor(std::fabs((hi - lo) / 2))) + 2;
    // Only a row with a smaller squared distance than this is accepted; if there is none, *file
    // stays at (-1, -1).
    double best = 259200;
    for (int r = std::max(0, middle - reach); r <= std::min(H - 1, middle + reach); ++r) {
        double column;
        const double d = alongRow(r, column);
        if (d < best) {
            best = d;
            *file = {std::round(column), double(r)};
        }
    }
}
