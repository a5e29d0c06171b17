#pragma once
// CSunDlg: the modeless "Sun lighting" window of one image window. The sun's azimuth and
// zenith angle are set with the edits, the sliders or by clicking and dragging in the sky
// picture (the zenith at its centre, the horizon at its rim, azimuth 0 to the right and 90
// upwards); the height unit is remembered between runs. Show(true) switches the lighting on,
// Show(false) and Close switch it off; Close tells the parent (1525, wParam 12).
#include <memory>
#include <vector>

#include "SunTool.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class CSunDlg;
class CSpinButtonCtrl32;

// The sky picture: circles at zenith angles 90, 60 and 30 and the sun's marker.
class CSunSkyPicture : public CWnd {
public:
    explicit CSunSkyPicture(CSunDlg& dlg) : m_dlg(dlg) {}
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    SunSky Sky() const;

private:
    CSunDlg& m_dlg;
    bool m_drag = false;
};

class CSunDlg : public CDialog {
public:
    enum {
        IDD = 1861,
        IDC_HEIGHT = 2144,
        IDC_AZIMUTH = 2145,
        IDC_ELEVATION = 2146,
        IDC_AZIMUTH_SLIDER = 2147,
        IDC_ELEVATION_SLIDER = 2148,
        IDC_PICTURE = 2149,
        IDC_AZIMUTH_SPIN = 2150,
        IDC_ELEVATION_SPIN = 2151,
        IDC_HEIGHT_SPIN = 2152,
    };
    static constexpr UINT kClosedMessage = 1525;  // to the parent, wParam 12

    CSunDlg(SunOwner& owner, CWnd* parent);
    ~CSunDlg() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void Show(bool show);
    const SunTool& Tool() const { return m_tool; }
    // A point of the sky picture, in its client pixels.
    void PointAt(int x, int y);

private:
    void ShowAngles();

    SunTool m_tool;
    CString m_caption;
    bool m_updating = false;
    CSunSkyPicture m_picture{*this};
    CSliderCtrl m_azimuthSlider, m_elevationSlider;
    std::vector<std::unique_ptr<CSpinButtonCtrl32>> m_spins;
};

const DlgTemplate* SunDlgTemplate(int language = 0);
