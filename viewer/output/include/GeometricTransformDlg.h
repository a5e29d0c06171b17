#pragma once
// CGeometricTransformDlg: the modeless "Affine transformation" dialog that rotates, mirrors
// and stretches the display of the active image of one image window. It changes only how
// the image is drawn, through the window's affine data; "Initial state" switches the
// transform off. Showing it (Show(true)) loads the controls from the transform in force;
// Close hides it and tells the parent (1525, wParam 14).
//
// The image window is reached through AffineTarget (CViewRect's members of the same names),
// so that the dialog does not depend on the frame that owns it.
#include <string>

#include "SpinButtonCtrl32.h"
#include "plat/ui/dialog.h"

class AffineTarget {
public:
    virtual bool ViewerFree() = 0;
    virtual std::string ActiveTitle() = 0;
    // false: no transform in force (no mirrors, scales 1, angle 0 are shown)
    virtual bool GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) = 0;
    virtual void SetAffineData(int on, int flipV, int flipH, double sx, double sy,
                               double angle) = 0;
    virtual int ImageWidth() = 0;
    virtual int ImageHeight() = 0;
    virtual int AffineImageWidth() = 0;
    virtual int AffineImageHeight() = 0;

protected:
    ~AffineTarget() = default;
};

class CGeometricTransformDlg : public CDialog {
public:
    enum {
        IDD = 1865,
        IDC_INITIAL_STATE = 2150,
        IDC_SCALE_X = 2222,
        IDC_SIZE_AFTER = 2223,
        IDC_PROPORTIONAL = 2224,
        IDC_SCALE_Y = 2226,
        IDC_SIZE_BEFORE = 2227,
        IDC_CLOCKWISE = 2231,
        IDC_COUNTER_CLOCKWISE = 2232,
        IDC_ANGLE_90 = 2233,
        IDC_ANGLE_0 = 2234,
        IDC_ANGLE_180 = 2235,
        IDC_ANGLE = 2236,
        IDC_MIRROR_H = 2237,
        IDC_MIRROR_V = 2238,
        IDC_MIRROR_NONE = 2239,
        IDC_ANGLE_USER = 2240,
        IDC_MIRROR_BOTH = 2241,
        IDC_ANGLE_SPIN = 2242,
    };
    static constexpr UINT kClosedMessage = 1525;  // to the parent, wParam 14

    CGeometricTransformDlg(AffineTarget& target, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Shows or hides the dialog; showing loads the controls from the window.
    void Show(bool show);
    bool IsShown() const { return m_shown; }
    // The frame's angle: written without applying; GetAngle is what Apply would send.
    void SetAngle(double angle);
    double GetAngle() const;

private:
    void LoadFromWindow();
    void Apply();
    void ChooseAngle(int id);
    void LimitRatio(bool xEdited);
    void ShowSizes(bool before);
    double EditValue(int id) const;
    void SetEditValue(int id, double v);

    AffineTarget& m_target;
    CString m_caption;
    bool m_shown = false;
    bool m_busy = false;
    CSpinButtonCtrl32 m_spin;
};

const DlgTemplate* GeometricTransformTemplate(int language = 0);
