#pragma once
// CViewSwipe: two views on either side of a movable curtain line: with orientation 0 the
// first view left of the column at the curtain position, otherwise above the row at it. It
// owns both views, which draw their parts straight into the destination. After preparation
// the curtain stands at the view's width (only the first view shows) until command 18 moves
// it; command 19 sets the orientation. Channels are numbered through the first view's, then
// the second's.
#include <cstdint>
#include <string>

#include "ViewVirtual.h"

class CViewSwipe : public CViewVirtual {
public:
    CViewSwipe();
    ~CViewSwipe() override;

    // Takes both views (1), or nothing when either is null (0).
    int Create(CViewVirtual* first, CViewVirtual* second);

    int IsViewerFree() override;
    int LockViewer() override;
    void UnLockViewer() override;
    int PrepareImage(CWnd* window, CMeterInfoBase* progress) override;
    int GetInfoEx() override;
    // 18: curtain := param; 19: orientation := param (the curtain kept within the extent
    // across it); others go to the first view.
    int ViewProc(unsigned cmd, void* data, int64_t param) override;
    int UserViewProc(unsigned cmd, void* data, int64_t param) override;
    const char* GetTitle() override { return m_title.c_str(); }
    void GetValue(char* text, int len, int x, int y) override;
    void GetPixelBright(unsigned char* bgr, int x, int y, int) override;
    double Min(int) override { return -1; }
    double Max(int) override { return -1; }
    double Mean(int) override { return -1; }
    double StDev(int) override { return -1; }
    double GetPseudoMin(int) override { return -1; }
    double GetPseudoMax(int) override { return -1; }
    int GetSizePixel() override { return 3; }
    int GeoTagExist(int channel) override;
    int ImageToMap(SPoint& p, int channel) override;
    int MapToImage(SPoint& p, int channel) override;
    int FileToMap(SPoint& p, int channel, bool affine) override;
    int MapToFile(SPoint& p, int channel, bool affine) override;
    int IsRedrawRequired() override { return m_redrawPending; }
    int GetNumRasterOperation() override;
    void GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                          int width, int height, double scale, int noFileRead, int bottomUp,
                          CMeterInfoBase* progress) override;
    void DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX,
                  int srcY, int width, int height, double scale, int noFileRead, int reread,
                  int external) override;
    void SetScale(double scale) override;
    void ShowView(int show) override;
    int IsAffineActive() override;
    int AffineImageWidth() override;
    int AffineImageHeight() override;
    void AffineDirect(SPoint& p, unsigned long skip) override;
    void AffineInverse(SPoint& p, unsigned long skip) override;
    void SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) override;
    int GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) override;
    int GetNumChannel() override;
    void GetChannelName(char* text, int len, int channel) override;
    void GetChannelPathName(char* text, int len, int channel) override;
    int GetChannelPixelType(int channel) override;
    CViewVirtual* GetChannelView(int channel) override;
    void SaveBox(const char* path, RECT& box, int a, int channel, unsigned long options,
                 CMeterInfoBase* progress) override;
    virtual void SetActive(RECT*) {}

    int IsBusy() const { return m_busy; }
    int CurtainPosition() const { return m_curtain; }
    int Orientation() const { return m_orientation; }

private:
    // The two parts of a rectangle, each drawn by its view's export drawing.
    void DrawParts(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                   int height, double scale, int noFileRead, int bottomUp, CMeterInfoBase* progress);

    CViewVirtual* m_views[2] = {nullptr, nullptr};
    int m_busy = 0;
    int m_redrawPending = 0;
    std::string m_title;
    int m_curtain = 128;
    int m_orientation = 0;
};
