#pragma once
// Area fill parameters and the modeless "Fill AOI" dialog (template 163) that chooses them.
// Each press of Apply sends message 8737 to the dialog's owner (its parent when it has no
// owner) with lParam = the dialog's CFillParameters; the receiver reads the record during
// the call, and the record stays the dialog's.
//
// Fill types by combo index: "Constant" (the colour red, green, blue), "Majority", "Max",
// "Mean", "Median", "Min", "Minority" (statistics of the pixels inside the area) and
// "Perimeter Mean" (the mean of the values between the min and max limits). The names are
// compared exactly by the receiver. The colour picker (a click on the preview) works
// whenever "Constant" is selected.
#include "FillParameters.h"
#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

constexpr UINT WM_FILL_PARAMETERS = 8737;

// Control ids of template 163.
enum FillShapeIds {
    IDC_FILL_APPLY = 447,
    IDC_FILL_FUNCTION_LABEL = 448,
    IDC_FILL_TYPE = 449,
    IDC_FILL_RED = 450,
    IDC_FILL_GREEN = 451,
    IDC_FILL_BLUE = 452,
    IDC_FILL_OUT_RED_ON = 453,
    IDC_FILL_OUT_RED = 454,
    IDC_FILL_OUT_GREEN = 455,
    IDC_FILL_OUT_BLUE = 456,
    IDC_FILL_OUT_GREEN_ON = 457,
    IDC_FILL_OUT_BLUE_ON = 458,
    IDC_FILL_GROUP_IN = 459,
    IDC_FILL_GROUP_OUT = 460,
    IDC_FILL_R_LABEL = 461,
    IDC_FILL_G_LABEL = 462,
    IDC_FILL_B_LABEL = 463,
    IDC_FILL_OUT_R_LABEL = 464,
    IDC_FILL_OUT_G_LABEL = 465,
    IDC_FILL_OUT_B_LABEL = 466,
    IDC_FILL_RMAX_LABEL = 467,
    IDC_FILL_GMAX_LABEL = 468,
    IDC_FILL_BMAX_LABEL = 469,
    IDC_FILL_RED_MAX = 470,
    IDC_FILL_GREEN_MAX = 471,
    IDC_FILL_BLUE_MAX = 472,
    IDC_FILL_OUT_ON = 473,
    IDC_FILL_COLOR_LABEL = 474,
    IDC_FILL_PREVIEW = 475,
    IDC_FILL_RED_MIN = 476,
    IDC_FILL_GREEN_MIN = 477,
    IDC_FILL_BLUE_MIN = 478,
    IDC_FILL_RMIN_LABEL = 479,
    IDC_FILL_GMIN_LABEL = 480,
    IDC_FILL_BMIN_LABEL = 481,
};

class CFillShapeDlg : public CDialog {
public:
    explicit CFillShapeDlg(CWnd* parent = nullptr);
    ~CFillShapeDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    void UpdateDialog();
    void RectPaint(CDC* dc);
    void OnApplyFill();
    void OnSelchangeTypeFill();

    const CFillParameters& Parameters() const { return *m_params; }
    COLORREF PreviewColor() const { return m_previewColor; }
    const CRect& PreviewRect() const { return m_previewRect; }
    static const char* const kTypeNames[8];

private:
    CComboBox m_type;
    CStatic m_preview;
    CButton m_outOn, m_outRedOn, m_outGreenOn, m_outBlueOn;
    int m_values[12] = {0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0};
    CRect m_previewRect;
    COLORREF m_previewColor = RGB(0, 0, 0);
    int m_typeIndex = 0;
    int m_constantMode = 1;
    int m_statsChosen = 0;
    int m_limitsMode = 0;
    int m_checks[4] = {};
    CFillParameters* m_params;
    bool m_ready = false;
};
