#pragma once
// The two-image views over two single-channel views (colour mode 1), both owned:
//
// CViewAnagliph: a pseudo-relief anaglyph. The texture (second view) through the view's
// brightness table goes unshifted into the right-eye byte of every other pixel (x + row even)
// and, shifted right by an odd parallax taken from the elevation (first view: offset / 255 x
// elevation, rounded, lowest bit set), into the left-eye byte. Settings {left-eye byte,
// right-eye byte, offset} start from "\Viewer\Anagliph" under the application key and are
// exchanged by command 25; command 0 exchanges the brightness block.
//
// CViewStereo: a stereo pair as a red and green checkerboard: the left view's plane, filtered
// on its own lattice, in the green byte of the pixels whose x + y (with the source position's
// parity) is even, the right view's in the red byte of the others, so that each image pixel
// keeps its eye while scrolling.
//
// The rest of the interface is the pair's (ViewPair.h); the anaglyph's speaker is its texture.
#include <cstdint>
#include <string>
#include <vector>

#include "ViewPair.h"
#include "ViewRaster.h"

struct AnagliphSettings {
    int32_t leftEye = 2;   // byte of the pixel for the shifted texture (0 blue, 1 green, 2 red)
    int32_t rightEye = 1;  // byte for the unshifted texture
    int32_t offset = 12;   // parallax in pixels at elevation 255
};
static_assert(sizeof(AnagliphSettings) == 12);

// What both views share: two single-channel components read as planes.
class CViewStereoBase : public CViewPair {
protected:
    explicit CViewStereoBase(int speaker) : CViewPair(speaker) {}
    // Takes two single-channel views titled "title: first, second"; 0 (nothing taken) otherwise.
    int TakeViews(CViewVirtual* first, CViewVirtual* second, const std::string& title);
    // Reads both planes (pixel step 1) at (dstX, dstY) of planes rowBytes wide, zeroing the
    // rectangle of a plane whose view cannot deliver it (or of both with noFileRead).
    void ReadPlanes(unsigned char* planes[2], int planeRow, int dstX, int dstY, int srcX, int srcY,
                    int width, int height, double scale, int noFileRead, int zeroOnly, int bottomUp,
                    CMeterInfoBase* progress);

    std::vector<unsigned char> m_block;
};

class CViewAnagliph : public CViewStereoBase {
public:
    CViewAnagliph();
    // left: the elevation view, right: the texture view.
    int Create(CViewVirtual* left, CViewVirtual* right);

    unsigned int* GetHistAddr(int channel) override;
    int GetInfoEx() override;
    int ViewProc(unsigned cmd, void* data, int64_t param) override;
    double Min(int c) override;
    double Max(int c) override;
    double Mean(int c) override;
    double StDev(int c) override;
    double GetPseudoMin(int c) override;
    double GetPseudoMax(int c) override;
    CString GetStringSizePixel(int c) override;
    CString GetStringTypeData(int c) override;
    int IsRedrawRequired() override { return m_planesStale || m_redrawPending; }
    int GetNumRasterOperation() override;
    void GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                          int width, int height, double scale, int noFileRead, int bottomUp,
                          CMeterInfoBase* progress) override;
    void DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX,
                  int srcY, int width, int height, double scale, int noFileRead, int reread,
                  int external) override;

    const AnagliphSettings& Settings() const { return m_settings; }

private:
    void Compose(unsigned char* dst, int rowBytes, const unsigned char* elevation,
                 const unsigned char* texture, int planeRow, int dstX, int dstY, int width,
                 int height, CMeterInfoBase* progress) const;

    AnagliphSettings m_settings;
    int m_planesStale = 1;
    int m_redrawPending = 1;
    BrightnessBlock m_bright{};
};

class CViewStereo : public CViewStereoBase {
public:
    CViewStereo();
    int Create(CViewVirtual* left, CViewVirtual* right);

    int GetInfoEx() override;
    int GetNumRasterOperation() override;
    void GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                          int width, int height, double scale, int noFileRead, int bottomUp,
                          CMeterInfoBase* progress) override;
    void DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX,
                  int srcY, int width, int height, double scale, int noFileRead, int reread,
                  int external) override;

private:
    // planes[k] + row * planeRow + column: the plane pixel of rectangle pixel (column, row),
    // one spare row above row 0.
    void Compose(unsigned char* dst, int rowBytes, const unsigned char* left, const unsigned char* right,
                 int planeRow, int dstX, int dstY, int width, int height, int px, int py,
                 CMeterInfoBase* progress) const;
    // Reads, composes; the export form with a file-backed block.
    void Draw(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width, int height,
              double scale, int noFileRead, int bottomUp, CMeterInfoBase* progress, bool exportForm);
};
