#pragma once
// CViewPair: what the two-image views (anaglyph, blend, stereo, swipe) share. It owns two
// component views and answers for the pair: the locks and the preparation of the first, then
// the second; the value text of both; the scale set on both; the channels numbered through
// the first component's, then the second's. One component, the speaker (the first unless a
// view names the second), answers the georeference, ShowView, UserViewProc and the ViewProc
// commands the view does not take itself. Statistics are -1 unless a view overrides them.
//
// CViewLayeredPair: the pairs whose pictures lie in the first component's geometry (blend
// and swipe): the affine display settings are the first component's, and new ones are given
// to both.
#include <string>

#include "ViewVirtual.h"

class CViewPair : public CViewVirtual {
public:
    ~CViewPair() override;

    int IsViewerFree() override;
    int LockViewer() override;
    void UnLockViewer() override;
    // Prepares the first, then the second; 0 at the first failure (the view stays busy).
    int PrepareImage(CWnd* window, CMeterInfoBase* progress) override;
    int ViewProc(unsigned cmd, void* data, int64_t param) override;
    int UserViewProc(unsigned cmd, void* data, int64_t param) override;
    const char* GetTitle() override { return m_title.c_str(); }
    void GetValue(char* text, int len, int x, int y) override;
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
    void SetScale(double scale) override;
    void ShowView(int show) override;
    int GetNumChannel() override;
    void GetChannelName(char* text, int len, int channel) override;
    void GetChannelPathName(char* text, int len, int channel) override;
    int GetChannelPixelType(int channel) override;
    CViewVirtual* GetChannelView(int channel) override;
    void SaveBox(const char* path, RECT& box, int a, int channel, unsigned long options,
                 CMeterInfoBase* progress) override;
    virtual void SetActive(RECT*) {}

    int IsBusy() const { return m_busy; }

protected:
    // speaker: 0 the first component answers for the pair, 1 the second.
    explicit CViewPair(int speaker = 0) : m_speaker(speaker) {}

    // Takes both views (1); 0 and nothing taken when either is null, or with singleChannel
    // when either is not of colour mode 1. Copies offset step and subset origin from the first.
    int TakeViews(CViewVirtual* first, CViewVirtual* second, bool singleChannel);
    // The components' raster operations plus the view's own.
    int RasterOperations(int own) const;
    CViewVirtual* Speaker() const { return m_views[m_speaker]; }

    CViewVirtual* m_views[2] = {nullptr, nullptr};
    int m_busy = 0;
    std::string m_title;

private:
    int m_speaker;
};

class CViewLayeredPair : public CViewPair {
public:
    int IsAffineActive() override;
    int AffineImageWidth() override;
    int AffineImageHeight() override;
    void AffineDirect(SPoint& p, unsigned long skip) override;
    void AffineInverse(SPoint& p, unsigned long skip) override;
    void SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) override;
    int GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) override;
};
