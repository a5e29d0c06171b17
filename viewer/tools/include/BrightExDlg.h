#pragma once
// CBrightExDlg: the brightness and contrast tool of one image window. Two sliders (and their
// edits) set the brightness and contrast of the active view's display blocks, live: the
// brightness set (single band: block 0; true colour: the master or one colour channel) or,
// in pseudo-colour mode, the palette block. Every change rebuilds the tables from all the
// blocks' parameters, so what the levels and palette tools set stays. Apply keeps the
// change; Cancel or hiding the window puts back what the view had when it was shown.
//
// The owner creates it once with Create(parent) and shows or hides it; each showing reads
// the view's blocks again. On Apply and Cancel the parent gets message 1525 with wParam 2.
#include "DisplayToolDlg.h"
#include "ViewRaster.h"

class CBrightExDlg : public CDisplayToolDlg {
public:
    enum : int {
        IDD = 1813,
        kChannelCombo = 2076,
        kBrightnessEdit = 2077,
        kContrastEdit = 2078,
        kBrightnessSlider = 2079,
        kContrastSlider = 2001,
    };

    explicit CBrightExDlg(IDisplayToolOwner* owner);
    ~CBrightExDlg() override;

    BOOL OnInitDialog() override;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

    int CurrentBrightness() const { return m_brightness; }
    int CurrentContrast() const { return m_contrast; }

private:
    void RefreshFromView() override;
    void RestoreView() override;
    void OnSelchangeChannel();
    void OnChangeEdit(bool brightness);
    void SetSliderValue(int value, bool brightness);
    void ApplyTables();
    void BuildCurves();

    BrightnessBlock m_saved[4]{}, m_work[4]{};
    PaletteBlock m_savedPalette{}, m_workPalette{};
    unsigned char m_curves[4][256]{};
    int m_trueColour = 0, m_pseudo = 0, m_updating = 0, m_channel = -1;
    int m_brightness = 0, m_contrast = 0;
};
