#pragma once
// CSaveRGBDlg: the modal "Color channels" dialog (template 187) that names three channel
// files (red, green, blue), for output files by default. Save needs all three names
// ("Type the name of output file !", for input files "Type the name of input file !")
// and, for input files, rasters of one size. The controls list only the internal format.
#include "ChannelFilesDlg.h"

class CSaveRGBDlg : public CChannelFilesDlg {
public:
    CSaveRGBDlg(CWnd* parent, int openFiles);
    CSaveRGBDlg(CWnd* parent, const char* startFolder, int openFiles);

protected:
    int ChannelLevel() const override { return FDM_LEVEL8; }
};

constexpr int IDC_SAVERGB_RED = 482;
constexpr int IDC_SAVERGB_GREEN = 483;
constexpr int IDC_SAVERGB_BLUE = 484;
