#pragma once
// The image histogram window (CHistDialog) and the AOI statistics window (CHistAoiDlg): a
// 256-bin histogram on black with cyan axes and a dotted grid, the statistics around it,
// and under the cursor the bin value, its count, its share of the pixels and the count
// level. Colour views show one channel or all three at once, merged additively.
//
// Both are modeless windows of one image window (the owner interface of the tools). The
// image histogram window does not close on its close box (nor on Esc) but asks its owner
// (message 1525, wParam 4) to hide it, so that the owner's statistics tool goes off with it.
#include <memory>
#include <string>

#include "DisplayToolOwner.h"
#include "ShapeFill.h"
#include "plat/ui/dialog.h"

struct ToolTemplate;

class CHistogramWndBase : public CDialog {
public:
    enum : int {
        IDD = 1801,
        kSize = 1996,
        kDataType = 1997,
        kMin = 1998,
        kMax = 1999,
        kMean = 2000,
        kStDev = 2002,
        kValue = 2194,
        kOccurrences = 2195,
        kPercentage = 1995,
        kLevel = 1994,
        kFill = 1991,
        kChannel = 1987,
        kFrame = 2193,
    };

    explicit CHistogramWndBase(IDisplayToolOwner* owner);
    ~CHistogramWndBase() override;

    BOOL Create(CWnd* parent) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;

    // The frame in dialog client coordinates and the plot inside it (frame coordinates).
    const RECT& FrameRect() const { return m_frame; }
    RECT PlotRect() const;
    // The font of the picture's numbers and axis titles.
    static void CreateAxisFont(CFont& font);
    int MaximumCount() const { return m_maxCount; }
    // Draws the histogram picture into dc at the frame's own coordinates (0, 0 = frame top left).
    void DrawPicture(CDC* dc);

protected:
    // Mode 1 data: the histogram (null: none), its value range and the statistics texts.
    virtual const uint32_t* SingleHistogram(double& low, double& high) = 0;
    virtual int64_t TotalPixels() = 0;
    virtual void FillTexts() = 0;
    void SetText(int id, const char* format, double v);

    IDisplayToolOwner* m_owner;
    CString m_baseTitle;

private:
    void ReadOut(CPoint p);

    RECT m_frame{};
    int m_gridStep = 1;
    int m_colourMode = 0, m_channel = 0;
    bool m_fill = true;
    const uint32_t* m_shown = nullptr;
    double m_low = 0, m_high = 0, m_ppb = 1, m_ppc = 1;
    int m_maxCount = 0;
    int m_prevCx = -1, m_prevCy = -1;
    std::unique_ptr<ToolTemplate> m_dlgTemplate;
};

class CHistDialog : public CHistogramWndBase {
public:
    explicit CHistDialog(IDisplayToolOwner* owner) : CHistogramWndBase(owner) {}
    void OnClose() override;
    void OnCancel() override;  // the close box and Esc: as OnClose

protected:
    const uint32_t* SingleHistogram(double& low, double& high) override;
    int64_t TotalPixels() override;
    void FillTexts() override;

private:
    uint32_t m_copy[256] = {};
};

class CHistAoiDlg : public CHistogramWndBase {
public:
    explicit CHistAoiDlg(IDisplayToolOwner* owner) : CHistogramWndBase(owner) {}
    // Keeps a copy of the record on the first call; later calls do nothing.
    void SetStatisticInfo(const AOIStatisticInfo* info);
    void LoadInfoFile();

protected:
    const uint32_t* SingleHistogram(double& low, double& high) override;
    int64_t TotalPixels() override;
    void FillTexts() override;

private:
    std::unique_ptr<AOIStatisticInfo> m_info;
    uint32_t m_counts[256] = {};
};
