#pragma once
// "Object description" (template 9871): the name, latitude and longitude of one named point
// of the coordinate grid. The coordinates are typed as degrees, minutes, seconds and
// hundredths with a hemisphere letter in masked edits. Save writes the three values back
// (a coordinate whose text was not edited keeps its stored value, which the text shows only
// to the hundredth of a second); Close writes nothing. The caller keeps the three values
// alive while the dialog runs.
#include "MaskEdit.h"
#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class CPointEditDlg : public CDialog {
public:
    enum { IDD = 9871, IDC_LONGITUDE = 9826, IDC_LATITUDE = 9827, IDC_NAME = 9828,
           IDC_NAME_LABEL = 9829, IDC_LATITUDE_LABEL = 9830, IDC_LONGITUDE_LABEL = 9831 };

    CPointEditDlg(CWnd* parent, CString* name, double* longitude, double* latitude);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString* m_name;
    double* m_longitude;
    double* m_latitude;
    CEdit m_nameEdit;
    CMaskEdit m_lonEdit, m_latEdit;
    CString m_lonShown, m_latShown;  // the texts as first shown
};
