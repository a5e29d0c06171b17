// Anaglyph and stereo views: two single-channel views read as planes and composed into one
// colour picture.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "GlobalSettings.h"
#include "MemoryMap.h"
#include "MeterInfo.h"
#include "RDPLayer.h"
#include "RasterData.h"
#include "ResourceStrings.h"
#include "ViewPairParts.h"
#include "ViewStereoPair.h"
#include "ViewStrings.h"
#include "plat/settings.h"
#include "plat/ui/msgbox.h"

namespace {

// Each byte maps to itself, so the picture is unchanged until ViewProc stores another block.
void IdentityBlock(BrightnessBlock& b) {
    for (int i = 0; i < 256; ++i) b.table[i] = static_cast<unsigned char>(i);
    const int32_t settings[8] = {0, 255, 0, 255, 0, 0, 0, 0};
    std::memcpy(b.settings, settings, sizeof settings);
}

void MemoryMessage() {
    RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(214)),
                ViewerString(1800).c_str(), MB_OK);
}

// A temporary mapped file of `bytes` for an export; null (with the memory message) when it
// cannot be made.
unsigned char* ExportBlock(CMemoryMap& map, int64_t bytes) {
    // The returned memory belongs to map, so the caller keeps map alive while using it.
    const std::string name = static_cast<const char*>(GetNotExistFileName(nullptr));
    auto* data = name.empty() ? nullptr : static_cast<unsigned char*>(map.Create(name, bytes, 1));
    if (!data) {
        std::error_code ec;
        if (!name.empty()) std::filesystem::remove(name, ec);
        MemoryMessage();
    }
    return data;
}

void ClearRect(unsigned char* dst, int rowBytes, int dstX, int dstY, int width, int height) {
    for (int y = 0; y < height; ++y)
        std::memset(dst + int64_t{dstY + y} * rowBytes + int64_t{dstX} * 3, 0, static_cast<size_t>(width) * 3);
}

}  // namespace

// ---- shared ------------------------------------------------------------------------------

int CViewStereoBase::TakeViews(CViewVirtual* first, CViewVirtual* second, const std::string& title) {
    if (!CViewPair::TakeViews(first, second, true)) return 0;
    m_title = title + ": " + first->GetTitle() + ", " + second->GetTitle();
    return 1;
}

// Fills the two one-byte planes, one from each view. If zeroOnly is set, or a view cannot deliver,
// the rectangle is zeroed, so that Compose does not show leftovers from an earlier draw.
void CViewStereoBase::ReadPlanes(unsigned char* planes[2], int planeRow, int dstX, int dstY, int srcX, int srcY,
                                 int width, int height, double scale, int noFileRead, int zeroOnly, int bottomUp,
                                 CMeterInfoBase* progress) {
    for (int k = 0; k < 2; ++k) {
        const int ok = zeroOnly ? 0
                                : m_views[k]->GetRGBPlane(planes[k], planeRow, dstX, dstY, srcX, srcY, width, height,
                                                          scale, noFileRead, 1, bottomUp, progress, nullptr, nullptr);
        if (!ok) SetZeroRect(planes[k], planeRow, 1, dstX, dstY, width, height);
    }
}

// ---- anaglyph ----------------------------------------------------------------------------

CViewAnagliph::CViewAnagliph() : CViewStereoBase(1) {
    m_type = 1;
    m_colorMode = 6;
    m_className = "CViewAnagliph";
    IdentityBlock(m_bright);
}

// Fails only if the pair does not accept the two views. Stored settings are optional: a missing
// key or value, or one not 4 bytes long, leaves the default.
int CViewAnagliph::Create(CViewVirtual* left, CViewVirtual* right) {
    if (!TakeViews(left, right, ViewerString(1859))) return 0;
    plat::SettingsKey key;
    if (key.Open(plat::SettingsStore::User(), std::string(AppRegKey) + "\\Viewer\\Anagliph") == plat::kOk) {
        int32_t* fields[3] = {&m_settings.leftEye, &m_settings.rightEye, &m_settings.offset};
        const char* names[3] = {"LeftEye", "RightEye", "Offset"};
        for (int i = 0; i < 3; ++i) {
            plat::SettingsValue v;
            if (key.GetValue(names[i], v) != plat::kOk || v.data.size() != 4) continue;
            int32_t value = 0;
            std::memcpy(&value, v.data.data(), 4);
            // An eye names a byte of the 24-bit pixel; any other stored number keeps the default.
            if (i < 2 && (value < 0 || value > 2)) continue;
            *fields[i] = value;
        }
    }
    return 1;
}

// The second view supplies the texture that m_bright is applied to, so the histogram comes from
// it.
unsigned int* CViewAnagliph::GetHistAddr(int c) { return m_views[1] ? m_views[1]->GetHistAddr(c) : nullptr; }
int CViewAnagliph::GetInfoEx() { return ((m_views[1] ? m_views[1]->GetInfoEx() : 0) & 0xC00) | 0x806037; }

// Commands 0 and 25 exchange the brightness block and the eye settings. A nonzero param copies out
// to data, zero copies in and asks for a redraw; data must have room for the whole structure.
// Other commands go to CViewPair.
int CViewAnagliph::ViewProc(unsigned cmd, void* data, int64_t param) {
    if (cmd == 0 || cmd == 25) {
        if (!data) return 0;
        void* own = cmd == 0 ? static_cast<void*>(&m_bright) : static_cast<void*>(&m_settings);
        const size_t size = cmd == 0 ? sizeof m_bright : sizeof m_settings;
        if (param) {
            std::memcpy(data, own, size);
        } else {
            std::memcpy(own, data, size);
            m_redrawPending = 1;
        }
        return 1;
    }
    return CViewPair::ViewProc(cmd, data, param);
}

// Each generated method forwards to the second view and gives the fallback while there is none.
#define ANAGLIPH_SECOND(type, name, fallback)    \
    type CViewAnagliph::name(int c) {            \
        return m_views[1] ? m_views[1]->name(c) : fallback; \
    }
ANAGLIPH_SECOND(double, Min, -1.0)
ANAGLIPH_SECOND(double, Max, -1.0)
ANAGLIPH_SECOND(double, Mean, -1.0)
ANAGLIPH_SECOND(double, StDev, -1.0)
ANAGLIPH_SECOND(double, GetPseudoMin, -1.0)
ANAGLIPH_SECOND(double, GetPseudoMax, -1.0)
ANAGLIPH_SECOND(CString, GetStringSizePixel, CString())
ANAGLIPH_SECOND(CString, GetStringTypeData, CString())
#undef ANAGLIPH_SECOND

int CViewAnagliph::GetNumRasterOperation() { return RasterOperations(1); }

// Builds the anaglyph on a checkerboard. Each used texture pixel goes through m_bright, then into
// the right-eye byte at its own place and into the left-eye byte shifted by the elevation there.
// Bytes not written stay 0, which is why the rectangle is cleared first.
void CViewAnagliph::Compose(unsigned char* dst, int rowBytes, const unsigned char* elevation,
                            const unsigned char* texture, int planeRow, int dstX, int dstY, int width, int height,
                            CMeterInfoBase* progress) const {
    ClearRect(dst, rowBytes, dstX, dstY, width, height);
    // Only bytes 0 to 2 of a pixel are written, whatever the stored settings say.
    const int right = std::clamp<int>(m_settings.rightEye, 0, 2), left = std::clamp<int>(m_settings.leftEye, 0, 2);
    const double k = m_settings.offset / 255.0;
    for (int r = 0; r < height; ++r) {
        unsigned char* row = dst + int64_t{dstY + r} * rowBytes + int64_t{dstX} * 3;
        const unsigned char* tex = texture + int64_t{dstY + r} * planeRow + dstX;
        const unsigned char* elev = elevation + int64_t{dstY + r} * planeRow + dstX;
        // Starting at r % 2 uses even columns in even rows and odd columns in odd ones.
        for (int x = r % 2; x < width; x += 2) {
            const unsigned char v = m_bright.table[tex[x]];
            row[int64_t{x} * 3 + right] = v;
            // The shift is k * elevation, rounded and made odd, so the left-eye byte lands between
            // the right-eye pixels. With offset 10, elevation 128 gives 5 and 255 gives 10, which
            // becomes 11.
            const int e = static_cast<int>(k * elev[x] + 0.5) | 1;
            if (int64_t{x} + e < width) row[(int64_t{x} + e) * 3 + left] = v;
            // The second copy, two pixels on, fills the gap when the next shift is larger. With
            // shift 1 at x 0 and shift 3 at x 2, pixel 3 keeps the copy from x 0; with equal
            // shifts the next pixel overwrites it.
            if (int64_t{x} + e + 2 < width) row[(int64_t{x} + e + 2) * 3 + left] = v;
        }
        if (progress) progress->StepIt();
    }
}

// Draws from planes kept in m_block. They are read again if stale, if reread is set or for an
// external draw; otherwise just the composition is repeated, which is enough after a brightness or
// settings change.
void CViewAnagliph::DrawRect(HDC, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                             int width, int height, double scale, int noFileRead, int reread, int external) {
    if (!m_active || m_busy || !dib || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    // scale is image pixels per window pixel, so a width of 1000 at scale 2 fills at most 500.
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    const int planeRow = rowBytes / 3;
    if (width <= 0 || height <= 0 || dstX < 0 || dstY < 0 || dstX + width > planeRow) return;
    const size_t plane = static_cast<size_t>(planeRow) * static_cast<size_t>(dstY + height);
    const bool read = m_planesStale || reread || external;
    if (read && !vk::GrowBlock(m_block, 2 * plane)) return;
    if (m_block.size() / 2 < plane) return;
    // The second plane starts at half the block, not at plane, so a later draw of a smaller
    // rectangle finds it where it was filled.
    unsigned char* planes[2] = {m_block.data(), m_block.data() + m_block.size() / 2};
    // Here noFileRead is passed as zeroOnly, so the planes are blanked instead of read.
    if (read)
        ReadPlanes(planes, planeRow, dstX, dstY, srcX, srcY, width, height, scale, 0, noFileRead, 0, nullptr);
    Compose(dib, rowBytes, planes[0], planes[1], planeRow, dstX, dstY, width, height, nullptr);
    // An external draw has overwritten the shared planes, so both flags are set and the next draw
    // reads again.
    m_planesStale = m_redrawPending = external ? 1 : 0;
}

// Exports through planes in a temporary mapped file, so the planes kept in m_block for the screen
// are not disturbed. Here noFileRead goes on to the views, and nothing is drawn if the file cannot
// be made.
void CViewAnagliph::GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                                     int width, int height, double scale, int noFileRead, int bottomUp,
                                     CMeterInfoBase* progress) {
    if (m_busy || !dst || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    const int planeRow = rowBytes / 3;
    if (width <= 0 || height <= 0 || dstX < 0 || dstY < 0 || dstX + width > planeRow) return;
    const int64_t plane = int64_t{planeRow} * (dstY + height);
    CMemoryMap map;
    unsigned char* data = ExportBlock(map, 2 * plane);
    if (!data) return;
    unsigned char* planes[2] = {data, data + plane};
    ReadPlanes(planes, planeRow, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, 0, bottomUp, progress);
    Compose(dst, rowBytes, planes[0], planes[1], planeRow, dstX, dstY, width, height, progress);
}

// ---- stereo ------------------------------------------------------------------------------

CViewStereo::CViewStereo() : CViewStereoBase(0) {
    m_type = 1;
    m_colorMode = 6;
    m_className = "CViewStereo";
}

int CViewStereo::Create(CViewVirtual* left, CViewVirtual* right) { return TakeViews(left, right, ViewerString(1856)); }

int CViewStereo::GetInfoEx() { return ((m_views[0] ? m_views[0]->GetInfoEx() : 0) & 0x1D8000) | 0x6006; }
int CViewStereo::GetNumRasterOperation() { return RasterOperations(3); }

// Interleaves the eyes on a checkerboard: pixels with an even x + y + px + py take the left plane
// into byte 1, the others the right plane into byte 2, and byte 0 stays 0. The values are filtered
// into buffers first, then written.
void CViewStereo::Compose(unsigned char* dst, int rowBytes, const unsigned char* left, const unsigned char* right,
                          int planeRow, int dstX, int dstY, int width, int height, int px, int py,
                          CMeterInfoBase* progress) const {
    // Filtered value of plane p at rectangle pixel (x, y), its neighbours inside the rectangle.
    auto filtered = [&](const unsigned char* p, int x, int y) {
        // left and right point one row above the first drawn row, hence yy + 1.
        auto at = [&](int xx, int yy) { return int{p[int64_t{yy + 1} * planeRow + dstX + xx]}; };
        const int c = at(x, y);
        const bool top = y == 0, bottom = y == height - 1, first = x == 0, last = x == width - 1;
        const int up = top ? 0 : at(x, y - 1), down = bottom ? 0 : at(x, y + 1);
        const int lt = first ? 0 : at(x - 1, y), rt = last ? 0 : at(x + 1, y);
        // The weights add up to the divisor in each of the three cases, so the result fits a byte
        // and a flat area keeps its value: with 100 everywhere, the inside gives 800 / 8, a corner
        // 400 / 4 and an edge 400 / 4. This relies on width and height being at least 2, which
        // Draw ensures.
        if (!top && !bottom && !first && !last) return (4 * c + up + down + lt + rt) / 8;
        if ((top || bottom) && (first || last)) return (2 * c + up + down + lt + rt) / 4;
        return (c + up + down + lt + rt) / 4;
    };
    std::vector<unsigned char> values[2];
    for (int k = 0; k < 2; ++k) {
        values[k].assign(static_cast<size_t>(width) * height, 0);
        const unsigned char* p = k == 0 ? left : right;
        for (int y = 0; y < height; ++y) {
            // Just the half of the checkerboard that belongs to plane k is filtered; the write
            // loop does not read the rest.
            for (int x = 0; x < width; ++x)
                if (((x + y + px + py) % 2 == 0) == (k == 0))
                    values[k][static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(filtered(p, x, y));
            if (progress) progress->StepIt();
        }
    }
    ClearRect(dst, rowBytes, dstX, dstY, width, height);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = dst + int64_t{dstY + y} * rowBytes + int64_t{dstX} * 3;
        for (int x = 0; x < width; ++x) {
            const bool leftEye = (x + y + px + py) % 2 == 0;
            row[x * 3 + (leftEye ? 1 : 2)] = values[leftEye ? 0 : 1][static_cast<size_t>(y) * width + x];
        }
        if (progress && y % 2 == 1) {
            progress->StepIt();
            progress->StepIt();
        }
    }
    if (progress) progress->StepIt();
}

// Common path for screen and export. exportForm selects a temporary file over m_block, and decides
// whether noFileRead is passed to the views or blanks the planes.
void CViewStereo::Draw(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                       int height, double scale, int noFileRead, int bottomUp, CMeterInfoBase* progress,
                       bool exportForm) {
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    if (width <= 0 || height <= 0) return;
    // The filter needs two rows and two columns: a single one is drawn with its neighbour.
    if (height == 1) {
        height = 2;
        // The neighbour is the row above if both rectangles have one, otherwise the row below.
        if (dstY > 0 && srcY > 0) --dstY, --srcY;
    }
    if (width == 1) {
        width = 2;
        if (dstX > 0 && srcX > 0) --dstX, --srcX;
    }
    const int planeRow = rowBytes / 3;
    if (dstX < 0 || dstY < 0 || srcX < 0 || srcY < 0 || dstX + width > planeRow) return;
    const int64_t plane = int64_t{planeRow} * (dstY + height + 1);
    CMemoryMap map;
    unsigned char* data;
    if (exportForm) {
        data = ExportBlock(map, 2 * plane);
    } else {
        data = vk::GrowBlock(m_block, static_cast<size_t>(2 * plane)) ? m_block.data() : nullptr;
    }
    if (!data) return;
    const int64_t half = exportForm ? plane : static_cast<int64_t>(m_block.size() / 2);
    unsigned char* planes[2] = {data, data + half};
    // Each plane keeps one spare row above its first drawn row.
    ReadPlanes(planes, planeRow, dstX, dstY + 1, srcX, srcY, width, height, scale, exportForm ? noFileRead : 0,
               exportForm ? 0 : noFileRead, bottomUp, progress);
    // The phase follows the source position, so an image pixel keeps its eye while scrolling. At
    // scale 1, column 1 is x 1 with px 1 for srcX 0, and x 0 with px 0 for srcX 1; both sums are
    // even.
    const int px = 1 - static_cast<int>(srcX * scale) % 2, py = 1 - static_cast<int>(srcY * scale) % 2;
    Compose(dst, rowBytes, planes[0] + int64_t{dstY} * planeRow, planes[1] + int64_t{dstY} * planeRow, planeRow,
            dstX, dstY, width, height, px, py, progress);
}

// The last two arguments are ignored: the planes are filled anew for each draw.
void CViewStereo::DrawRect(HDC, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                           int height, double scale, int noFileRead, int, int) {
    if (!m_active || m_busy || !dib || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    Draw(dib, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, 0, nullptr, false);
}

// Unlike DrawRect, this also works while the view is not active.
void CViewStereo::GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                                   int width, int height, double scale, int noFileRead, int bottomUp,
                                   CMeterInfoBase* progress) {
    if (m_busy || !dst || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    Draw(dst, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, bottomUp, progress, true);
}
