#pragma once
// CViewBlend: the weighted mix of two views' colour pictures (single-channel or true-colour),
// byte by byte (weight w of 128 for the first view: (w first + (128 - w) second) / 128). It
// owns both views. The two pictures of the last reading draw are kept, so a new weight
// (command 17) mixes again without reading. Channels are numbered through the first view's,
// then the second's.
#include <cstdint>
#include <string>
#include <vector>

#include "ViewVirtual.h"

class CViewBlend : public CViewVirtual {
public:
    CViewBlend();
    ~CViewBlend() override;

    // Takes both views (1), or nothing when either is null (0).
    int Create(CViewVirtual* first, CViewVirtual* second);

    int IsViewerFree() override;
    int LockViewer() override;
    void UnLockViewer() override;
    int PrepareImage(CWnd* window, CMeterInfoBase* progress) override;
    int GetInfoEx() override;
    // 17: weight := param (kept within 0 .. 128); others go to the first view.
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
    int IsRedrawRequired() override { return m_planesStale || m_redrawPending; }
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
    unsigned Weight() const { return m_weight; }

private:
    // Mixes the rectangle of the two pictures (rows rowBytes apart) into dst.
    void Mix(unsigned char* dst, const unsigned char* first, const unsigned char* second, int rowBytes,
             int dstX, int dstY, int width, int height, CMeterInfoBase* progress) const;

    CViewVirtual* m_views[2] = {nullptr, nullptr};
    std::vector<unsigned char> m_block;  // two pictures, the second in the upper half
    int m_busy = 0;
    int m_planesStale = 1;
    int m_redrawPending = 0;
    std::string m_title;
    uint32_t m_weight = 128;
};
