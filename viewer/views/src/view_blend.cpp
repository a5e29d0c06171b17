// Blend view: two views' colour pictures mixed by a weight.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "MemoryMap.h"
#include "MeterInfo.h"
#include "RDPLayer.h"
#include "ResourceStrings.h"
#include "ViewBlend.h"
#include "ViewPairParts.h"
#include "ViewStrings.h"
#include "plat/ui/msgbox.h"

// Mixes the colour pictures of two component views by a weight from 0 to 128, where 128 shows the
// first alone and 0 the second. Create takes over the pair and ViewProc changes the weight.
// DrawRect keeps both component pictures in one block, so that a new weight needs only Mix and no
// new request to the components. GetTrueColorData builds the same mixture for an export in a
// mapped temporary file and leaves the kept pictures alone. In both paths the destination and the
// two halves share one row stride and one set of offsets.
CViewBlend::CViewBlend() {
    m_type = 1;
    m_colorMode = 6;
    m_className = "CViewBlend";
}

int CViewBlend::Create(CViewVirtual* first, CViewVirtual* second) {
    if (!TakeViews(first, second, false)) return 0;
    m_title = ViewerString(1849) + ": (" + first->GetTitle() + "), (" + second->GetTitle() + ")";
    return 1;
}

// Only the bits under the mask come from the first view; 0x6004 is set whatever it reports. A
// first view with 0x6068F1 gives 0x400000 | 0x6004 = 0x406004.
int CViewBlend::GetInfoEx() { return ((m_views[0] ? m_views[0]->GetInfoEx() : 0) & 0x5D8000) | 0x6004; }

int CViewBlend::ViewProc(unsigned cmd, void* data, int64_t param) {
    if (cmd == 17) {
        // Clamped while still signed: a negative param cast first would become a huge weight, and
        // one above 128 would make 128 - m_weight wrap around.
        m_weight = static_cast<uint32_t>(std::clamp<int64_t>(param, 0, 128));
        // Only the mixture is out of date, so m_planesStale stays as it is and DrawRect can reuse
        // the kept pictures.
        m_redrawPending = 1;
        return 1;
    }
    return CViewPair::ViewProc(cmd, data, param);
}

void CViewBlend::GetPixelBright(unsigned char* bgr, int x, int y, int) {
    if (!bgr || !m_views[0] || !m_views[1]) return;
    // Zeroed so that a component that writes nothing counts as black.
    unsigned char a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    m_views[0]->GetPixelBright(a, x, y, 3);
    m_views[1]->GetPixelBright(b, x, y, 3);
    // The two weights add up to 128, so the shift by 7 divides by their sum and the result stays
    // within a byte. Weight 32 with values 200 and 100 gives (6400 + 9600) >> 7 = 125.
    for (int k = 0; k < 3; ++k) bgr[k] = static_cast<unsigned char>((m_weight * a[k] + (128 - m_weight) * b[k]) >> 7);
}

// The mixing counts as one pass on top of the components' own, as Mix steps the progress once per
// row.
int CViewBlend::GetNumRasterOperation() { return RasterOperations(1); }

// ---- drawing -----------------------------------------------------------------------------

void CViewBlend::Mix(unsigned char* dst, const unsigned char* first, const unsigned char* second, int rowBytes,
                     int dstX, int dstY, int width, int height, CMeterInfoBase* progress) const {
    const uint32_t w = m_weight, g = 128 - m_weight;
    for (int y = 0; y < height; ++y) {
        const int64_t at = int64_t{dstY + y} * rowBytes + int64_t{dstX} * 3;
        const unsigned char* a = first + at;
        const unsigned char* b = second + at;
        unsigned char* d = dst + at;
        for (int i = 0; i < width * 3; ++i) d[i] = static_cast<unsigned char>((w * a[i] + g * b[i]) >> 7);
        if (progress) progress->StepIt();
    }
}

void CViewBlend::DrawRect(HDC, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                          int height, double scale, int noFileRead, int reread, int external) {
    if (!m_active || m_busy || !dib || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    // scale is image pixels per drawn pixel: an image 1000 wide at scale 2 fills at most 500
    // columns.
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    if (width <= 0 || height <= 0 || dstX < 0 || dstY < 0 || rowBytes <= 0) return;
    // Counted from the destination's first row, not from dstY, so that an offset into dib is valid
    // in each half too. With 300 bytes per row, dstY 10 and height 20 this is 9000 bytes.
    const size_t picture = static_cast<size_t>(rowBytes) * static_cast<size_t>(dstY + height);
    if (m_planesStale || reread || external) {
        if (!vk::GrowBlock(m_block, 2 * picture)) return;
        // The second half starts at half the real block size, which may exceed the request. The
        // branch for a new weight finds it the same way without knowing what was asked for
        // earlier.
        unsigned char* halves[2] = {m_block.data(), m_block.data() + m_block.size() / 2};
        for (int i = 0; i < 2; ++i) {
            // A view that cannot deliver its picture leaves it black.
            for (int y = 0; y < height; ++y)
                std::memset(halves[i] + int64_t{dstY + y} * rowBytes + int64_t{dstX} * 3, 0, static_cast<size_t>(width) * 3);
            m_views[i]->GetTrueColorData(halves[i], rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead,
                                         0, nullptr);
        }
        Mix(dib, halves[0], halves[1], rowBytes, dstX, dstY, width, height, nullptr);
    } else if (m_redrawPending) {
        // The kept pictures, mixed with the new weight.
        if (m_block.size() / 2 < picture) return;
        Mix(dib, m_block.data(), m_block.data() + m_block.size() / 2, rowBytes, dstX, dstY, width, height, nullptr);
    }
    // An external drawing leaves the block filled for another target, so both flags are set and
    // the next ordinary drawing asks the components again.
    m_planesStale = m_redrawPending = external ? 1 : 0;
}

void CViewBlend::GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                                  int width, int height, double scale, int noFileRead, int bottomUp,
                                  CMeterInfoBase* progress) {
    if (m_busy || !dst || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    if (width <= 0 || height <= 0 || dstX < 0 || dstY < 0 || rowBytes <= 0) return;
    // The two pictures of an export may be large: a temporary file, removed when closed.
    const int64_t picture = int64_t{rowBytes} * (dstY + height);
    CMemoryMap map;
    const std::string name = static_cast<const char*>(GetNotExistFileName(nullptr));
    auto* data = name.empty() ? nullptr : static_cast<unsigned char*>(map.Create(name, 2 * picture, 1));
    if (!data) {
        // The error_code form keeps a failed removal from throwing before the message is shown.
        std::error_code ec;
        if (!name.empty()) std::filesystem::remove(name, ec);
        RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(214)),
                    ViewerString(1800).c_str(), MB_OK);
        return;
    }
    // Here the halves lie exactly one picture apart, as the mapping is made for this call alone.
    unsigned char* halves[2] = {data, data + picture};
    for (int i = 0; i < 2; ++i)
        m_views[i]->GetTrueColorData(halves[i], rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead,
                                     bottomUp, progress);
    Mix(dst, halves[0], halves[1], rowBytes, dstX, dstY, width, height, progress);
}
