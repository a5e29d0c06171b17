#pragma once
// CViewSwipe: two views on either side of a movable curtain line: with orientation 0 the
// first view left of the column at the curtain position, otherwise above the row at it. It
// owns both views, which draw their parts straight into the destination. After preparation
// the curtain stands at the view's width (only the first view shows) until command 18 moves
// it; command 19 sets the orientation. The rest of the interface is the pair's (ViewPair.h).
#include <cstdint>

#include "ViewPair.h"

class CViewSwipe : public CViewLayeredPair {
public:
    CViewSwipe();

    // Takes both views (1), or nothing when either is null (0).
    int Create(CViewVirtual* first, CViewVirtual* second);

    int PrepareImage(CWnd* window, CMeterInfoBase* progress) override;
    int GetInfoEx() override;
    // 18: curtain := param; 19: orientation := param (the curtain kept within the extent
    // across it); others go to the first view.
    int ViewProc(unsigned cmd, void* data, int64_t param) override;
    void GetPixelBright(unsigned char* bgr, int x, int y, int) override;
    int IsRedrawRequired() override { return m_redrawPending; }
    int GetNumRasterOperation() override;
    void GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                          int width, int height, double scale, int noFileRead, int bottomUp,
                          CMeterInfoBase* progress) override;
    void DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX,
                  int srcY, int width, int height, double scale, int noFileRead, int reread,
                  int external) override;

    int CurtainPosition() const { return m_curtain; }
    int Orientation() const { return m_orientation; }

private:
    // The two parts of a rectangle, each drawn by its view's export drawing.
    void DrawParts(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                   int height, double scale, int noFileRead, int bottomUp, CMeterInfoBase* progress);

    int m_redrawPending = 0;
    int m_curtain = 128;
    int m_orientation = 0;
};
