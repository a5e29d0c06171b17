#pragma once
// The projection choice dialog with a geoid group: a constant geoid height over the WGS 84
// ellipsoid ("Custom") or a geoid data file ("From file"). The caller's two variables are
// written only when OK closes the dialog: a refused OK or a cancelled run leaves them alone.
// The geoid file is chosen in a file-name control (input, on the placeholder 822, folder
// remembered under "\Processing"); its message 1594 makes the reported path the choice
// that OK hands on.
#include "InFileCtrl.h"
#include "PrChooseDlg.h"

class CPrAndGeoidDlg : public CPrChooseDlg {
public:
    enum {
        IDC_GEOID_HEIGHT = 820,
        IDC_GEOID_CAPTION = 821,
        IDC_GEOID_FILE = 822,
        IDC_CUSTOM = 886,
        IDC_FROM_FILE = 887,
        IDD_PRGEOID = 818,
        WM_FILE_CHOSEN = 1594
    };

    CPrAndGeoidDlg(CWnd* parent, CGeoReferenceData* data, double* geoidHeight, CString* geoidFile,
                   int templateId = IDD_PRGEOID);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnCustom();
    void OnFromFile();

    CInFileCtrl* FileCtrl() { return &m_file; }

private:
    double* m_geoidHeight;
    CString* m_geoidFile;
    CString m_chosenFile;  // the file OK hands on with "From file"
    CInFileCtrl m_file;
};

int ModalPrAndGeoidDlg(CWnd* parent, CGeoReferenceData* data, double* geoidHeight,
                       CString* geoidFile);
const DlgTemplate* PrAndGeoidTemplate();
