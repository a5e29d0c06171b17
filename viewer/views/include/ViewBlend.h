#pragma once
// CViewBlend: the weighted mix of two views' colour pictures (single-channel or true-colour),
// byte by byte (weight w of 128 for the first view: (w first + (128 - w) second) / 128). The
// two pictures of the last reading draw are kept, so a new weight (command 17) mixes again
// without reading. The rest of the interface is the pair's (ViewPair.h).
#include <cstdint>
#include <vector>

#include "ViewPair.h"

class CViewBlend : public CViewLayeredPair {
public:
    CViewBlend();

    // Takes both views (1), or nothing when either is null (0).
    int Create(CViewVirtual* first, CViewVirtual* second);

    int GetInfoEx() override;
    // 17: weight := param (kept within 0 .. 128); others go to the first view.
    int ViewProc(unsigned cmd, void* data, int64_t param) override;
    void GetPixelBright(unsigned char* bgr, int x, int y, int) override;
    int IsRedrawRequired() override { return m_planesStale || m_redrawPending; }
    int GetNumRasterOperation() override;
    void GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                          int width, int height, double scale, int noFileRead, int bottomUp,
                          CMeterInfoBase* progress) override;
    void DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX,
                  int srcY, int width, int height, double scale, int noFileRead, int reread,
                  int external) override;

    unsigned Weight() const { return m_weight; }

private:
    // Mixes the rectangle of the two pictures (rows rowBytes apart) into dst.
    void Mix(unsigned char* dst, const unsigned char* first, const unsigned char* second, int rowBytes,
             int dstX, int dstY, int width, int height, CMeterInfoBase* progress) const;

    std::vector<unsigned char> m_block;  // two pictures, the second in the upper half
    int m_planesStale = 1;
    int m_redrawPending = 0;
    uint32_t m_weight = 128;
};
