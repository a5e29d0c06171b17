#pragma once
// CAOIParametersDlg: the modeless "AOI properties" window (dialog 1910) of one area: its
// geometry, perimeter and area in metres and degrees ("Meters") or in image pixels
// ("Pixels"), and its description. Pixel geometry and the description can be edited and
// applied to the shape; in metres only a closed line's vertices are editable.
//
// The two descriptions come from the shape once, at initialisation (GetShapeParams and
// GetShapeParamsInMeters; the metre one is answered by the image window). When the metre
// description is missing (no window to convert) "Apply" is disabled in "Meters". Apply
// hands the edited description to SetShapeModify or SetShapeModifyMeter, writes the name
// and comment back and sends message 2560 (shape, 0) to the owner. Enter and Esc do not
// close the dialog; "Close" and the close box do.
#include <memory>

#include "ListCtrlX.h"
#include "ShapeVirtual.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

constexpr UINT WM_AOI_APPLIED = 2560;

enum AOIParametersIds : UINT {
    IDD_AOI_PARAMETERS = 1910,
    IDC_AOIP_POINTS = 1,
    IDC_AOIP_UNITS = 2173,
    IDC_AOIP_APPLY = 2174,
    IDC_AOIP_DESCRIPTION = 2176,
    IDC_AOIP_GROUP = 2177,
    IDC_AOIP_PERIMETER_LABEL = 2178,
    IDC_AOIP_AREA_LABEL = 2179,
    IDC_AOIP_PERIMETER = 2180,
    IDC_AOIP_AREA = 2181,
    IDC_AOIP_DESCRIPTION_LABEL = 2182,
    IDC_AOIP_FIRST = 2183,
    IDC_AOIP_SECOND = 2184,
    IDC_AOIP_THIRD = 2185,
    IDC_AOIP_FOURTH = 2186,
    IDC_AOIP_FIRST_LABEL = 2187,
    IDC_AOIP_SECOND_LABEL = 2188,
    IDC_AOIP_THIRD_LABEL = 2189,
    IDC_AOIP_FOURTH_LABEL = 2190,
    IDC_AOIP_UNITS_LABEL = 2191,
};

class CAOIParametersDlg : public CDialog {
public:
    explicit CAOIParametersDlg(CShapeVirtual* shape);
    explicit CAOIParametersDlg(CWnd* parent);
    ~CAOIParametersDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}

    void ShowParameters(ShapeParam& description);
    void ChangeParametersAoi();

    CListCtrlX* PointsList() const { return m_points.get(); }
    const ShapeParam& PixelDescription() const { return m_pixels; }
    const ShapeParam& MetreDescription() const { return m_metres; }

    // The degree text of the shared coordinate form; 0 (text unchanged) when size is below
    // what the form needs.
    static int LatitudeDoubleToString(CString* text, int size, double degrees);
    static int LongitudeDoubleToString(CString* text, int size, double degrees);
    // Reads that form back; 0 (degrees unchanged) when size is below 18.
    static int StringToLatitudeDouble(const CString& text, int size, double& degrees);
    static int StringToLongitudeDouble(const CString& text, int size, double& degrees);

private:
    // An edit of the dialog on which Enter and Esc do nothing.
    class KeyGuardEdit : public CEdit {
    public:
        BOOL OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    bool metres() const;
    bool metreGeometry() const;  // the metre description holds its geometry
    void setLabels(const char* const labels[4], bool editable);

    CComboBox m_units;
    KeyGuardEdit m_edits[7];
    CString m_first, m_second, m_description, m_fourth, m_third;
    double m_area = 0;
    std::unique_ptr<CListCtrlX> m_points;
    double m_perimeter = 0;
    bool m_attributesListed = false;
    ShapeParam m_pixels;
    ShapeParam m_metres;
    CShapeVirtual* m_shape = nullptr;
    CString m_name;
    bool m_ready = false;
};
