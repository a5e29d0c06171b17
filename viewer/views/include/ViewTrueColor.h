#pragma once
// CViewTrueColor: three single-channel views shown as one colour picture (red, green, blue).
// It owns the three views and passes almost every request on to them: it prepares them, asks
// each for its 8-bit display plane, maps each plane through that channel's own brightness
// table and interleaves the three into the window's 24-bit picture (blue, green, red).
// Statistics, histograms, file names and pixel values are answered per channel: selectors
// 3, 4 and 5 stand for the red, green and blue view.
//
// The three planes of the last refreshing draw live in one block (red at 0, green at a third
// of the block, blue at two thirds), one byte a pixel in the layout of the window picture, so
// a brightness change re-maps them without reading any file. The block grows in 512 KiB steps
// and never shrinks.
//
// While the view is being prepared it is busy and draws nothing; a failed preparation leaves
// it busy. Channels are numbered through the red view's channels, then the green's, then the
// blue's.
#include <cstdint>
#include <vector>

#include "ViewRaster.h"
#include "ViewVirtual.h"

class CViewTrueColor : public CViewVirtual {
public:
    CViewTrueColor();
    ~CViewTrueColor() override;

    // Takes the three views (1), or nothing when any is null (0). With link set the green and
    // blue views are linked to the red one (raster views of one file: one pass fills all).
    int Create(CViewVirtual* red, CViewVirtual* green, CViewVirtual* blue, int link);

    int IsViewerFree() override;
    int LockViewer() override;
    void UnLockViewer() override;
    int PrepareImage(CWnd* window, CMeterInfoBase* progress) override;
    unsigned int* GetHistAddr(int selector) override;
    int GetInfoEx() override;
    int ViewProc(unsigned cmd, void* data, int64_t param) override;
    int UserViewProc(unsigned cmd, void* data, int64_t param) override;
    const char* GetFileName(int selector) override;
    const char* GetTitle() override { return m_title.c_str(); }
    // "(red,green,blue)" of the three views' value texts, always terminated within len.
    void GetValue(char* text, int len, int x, int y) override;
    void GetPixelBright(unsigned char* bgr, int x, int y, int) override;
    double Min(int s) override;
    double Max(int s) override;
    double Mean(int s) override;
    double StDev(int s) override;
    double GetPseudoMin(int s) override;
    double GetPseudoMax(int s) override;
    CString GetStringSizePixel(int s) override;
    CString GetStringTypeData(int s) override;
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

    CViewVirtual* RedView() const { return m_views[0]; }
    CViewVirtual* GreenView() const { return m_views[1]; }
    CViewVirtual* BlueView() const { return m_views[2]; }
    int IsBusy() const { return m_busy; }
    int64_t BlockSize() const { return static_cast<int64_t>(m_block.size()); }
    int PlaneRowLength() const { return m_planeRow; }

protected:
    // Makes the block hold three planes of rows x pixelsPerRow bytes; 0 when memory runs out.
    int PrepareBuffer(int pixelsPerRow, int rows);
    // Maps the three planes (each at its first pixel, rows planeRow bytes apart, pixels
    // planeStep apart) through the channel views' brightness tables into dst (3 bytes a
    // pixel). One meter step per row and channel.
    void BrightCount(unsigned char* dst, int dstRowBytes, const unsigned char* red,
                     const unsigned char* green, const unsigned char* blue, int planeRow,
                     int planeStep, int width, int height, CMeterInfoBase* progress);

private:
    void CalcHistRect(int* red, int* green, int* blue, int width, int height);
    // The view of selector 3, 4, 5 (red, green, blue); null otherwise.
    CViewVirtual* BySelector(int selector) const;
    // The view that holds channel index i, with i made local; null outside all three.
    CViewVirtual* ByChannel(int& channel);
    unsigned char* Plane(int c) { return m_block.data() + static_cast<size_t>(c) * (m_block.size() / 3); }
    // Reads the three planes (each view into its own, a linked red view into all three) and
    // zeroes the rectangle of any plane whose view could not deliver it.
    void ReadPlanes(unsigned char* planes[3], int planeRow, int step, int dstX, int dstY, int srcX,
                    int srcY, int width, int height, double scale, int noFileRead, int bottomUp,
                    CMeterInfoBase* progress);

    CViewVirtual* m_views[3] = {nullptr, nullptr, nullptr};
    BrightnessBlock m_bright{};
    std::vector<unsigned char> m_block;
    int m_planeRow = 0;
    int m_redrawPending = 0;
    int m_busy = 0;
    std::string m_title;
};
