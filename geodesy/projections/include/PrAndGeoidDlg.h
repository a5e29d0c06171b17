#pragma once
// The projection choice dialog with a geoid group: a constant geoid height over the WGS 84
// ellipsoid ("Custom") or a geoid data file ("From file"). The caller's two variables are
// written only when OK closes the dialog: a refused OK or a cancelled run leaves them alone.
// The file name is typed or reported into the file field (id 822, message 1594 from a file
// control placed there carries the new path).
#include "PrChooseDlg.h"

class CPrAndGeoidDlg : public CPrChooseDlg {
public:
    enum { IDC_GEOID_HEIGHT = 820, IDC_GEOID_CAPTION = 821, IDC_GEOID_FILE = 822, IDC_CUSTOM = 886,
           IDC_FROM_FILE = 887, IDD_PRGEOID = 818, WM_FILE_CHOSEN = 1594 };

    CPrAndGeoidDlg(CWnd* parent, CGeoReferenceData* data, double* geoidHeight, CString* geoidFile,
                   int templateId = IDD_PRGEOID);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnCustom();
    void OnFromFile();

private:
    double* m_geoidHeight;
    CString* m_geoidFile;
};

int ModalPrAndGeoidDlg(CWnd* parent, CGeoReferenceData* data, double* geoidHeight, CString* geoidFile);
const DlgTemplate* PrAndGeoidTemplate();
