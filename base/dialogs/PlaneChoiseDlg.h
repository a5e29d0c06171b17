#pragma once
// CPlaneChoiseDlg: the modal "Color channels" dialog (template 105) in which three
// single-channel rasters are chosen as the red, green and blue planes of a colour
// composition. Open is enabled for input once all three files are chosen; it refuses
// rasters of different sizes ("Files should have same sizes !"). SetProcMode nonzero
// restricts the controls to the internal format (level 8), zero allows every readable
// format without colour composition (level 2).
#include "ChannelFilesDlg.h"

class CPlaneChoiseDlg : public CChannelFilesDlg {
public:
    CPlaneChoiseDlg(CWnd* parent, int openMode);
    CPlaneChoiseDlg(CWnd* parent, const char* startFolder, int openMode);
    void SetProcMode(int mode) { m_procMode = mode; }
    int GetProcMode() const { return m_procMode; }

protected:
    int ChannelLevel() const override { return m_procMode ? FDM_LEVEL8 : FDM_LEVEL2; }

private:
    int m_procMode = 0;
};

// Ids of its template.
constexpr int IDC_PLANE_RED = 485;
constexpr int IDC_PLANE_GREEN = 486;
constexpr int IDC_PLANE_BLUE = 487;
