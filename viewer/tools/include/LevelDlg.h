#pragma once
// CLevelDlg: the levels tool of one image window, for views shown through brightness blocks.
// Per channel it sets the input levels (the range that is stretched) and the output levels
// (where on the base curve the range lands), switches the base curve between identity,
// histogram equalization and logarithmic, and shows the channel's image histogram, the
// histogram of the displayed picture and the base curve as a bar. Levels are typed, set by
// the up-down buttons or dragged as markers under the plots. Changes show at once and keep
// the brightness and contrast of the brightness tool; Apply keeps them, Cancel or hiding the
// window restores what the view had when the window was shown.
//
// On Apply and Cancel the parent gets message 1525 with wParam 1.
#include "DisplayTables.h"
#include "DisplayToolDlg.h"
#include "ViewRaster.h"

class CLevelDlg : public CDisplayToolDlg {
public:
    enum : int {
        IDD = 1811,
        kChannelCombo = 2060,
        kHistogramArea = 2061,
        kInputLowEdit = 2063,
        kInputHighEdit = 2064,
        kOutputBar = 2066,
        kOutputLowEdit = 2068,
        kOutputHighEdit = 2070,
        kEqualization = 2071,
        kLogarithmic = 2072,
    };
    enum Level : int { kInLow = 0, kInHigh = 1, kOutLow = 2, kOutHigh = 3 };

    explicit CLevelDlg(IDisplayToolOwner* owner);
    ~CLevelDlg() override;

    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

    // Reloads the display histograms and repaints the plot (after each repaint of the image).
    void RefreshDisplayHistogram();

    int GetLevel(int which) const { return m_levels[which]; }
    // Client x of a level value on both strips; the strips' top edges.
    int MarkerX(int value) const;
    const RECT& InputStrip() const { return m_inStrip; }
    const RECT& OutputStrip() const { return m_outStrip; }
    const RECT& HistogramArea() const { return m_area; }
    const RECT& OutputBar() const { return m_barClient; }
    const int* ImageBars(int channel) const { return m_imageBars[channel]; }

private:
    void RefreshFromView() override;
    void RestoreView() override;
    void OnSelchangeChannel();
    void OnCurveSwitch(bool equalization);
    void OnChangeEdit(int which);
    void SetLevel(int which, int value);
    void StoreChannelSettings();
    void ApplyTables();
    void LoadImageHistograms();
    void LoadDisplayHistograms();
    void CombineMaster(bool display);
    void DrawMarkers(CDC* dc);
    void DrawOutputBar(CDC* dc);
    void DrawHistograms(CDC* dc);
    int Selected() const { return m_channel < 0 ? 0 : m_channel; }

    BrightnessBlock m_saved[4]{}, m_work[4]{};
    unsigned char m_curves[4][256]{};
    uint32_t m_imageCounts[4][256]{}, m_displayCounts[4][256]{};
    int m_imageBars[4][256]{}, m_displayBars[4][256]{};
    int m_displayAvailable = 0, m_imageAvailable = 0;
    int m_trueColour = 0, m_channel = -1, m_updating = 0;
    int m_levels[4] = {0, 255, 0, 255};
    LevelMarkerDrag m_drag;  // strip 1 input, 2 output
    double m_scale = 1;
    RECT m_area{}, m_barWindow{}, m_barClient{}, m_inStrip{}, m_outStrip{};
};
