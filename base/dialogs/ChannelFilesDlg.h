#pragma once
// CChannelFilesDlg: the common part of the two "Color channels" dialogs: three file-name
// controls (red, green, blue) on the statics of the template, filling of green and blue
// from a multiple selection or from the folder of an earlier channel, and OK only when all
// three are named and (for input files) the rasters have one size. Input names may be typed
// into the channels as well as browsed for.
#include "InFileCtrl.h"
#include "plat/ui/dialog.h"

class CChannelFilesDlg : public CDialog {
public:
    CInFileCtrl& Channel(int index) { return m_channel[index]; }
    CString GetRedPath() const { return path(0); }
    CString GetGreenPath() const { return path(1); }
    CString GetBluePath() const { return path(2); }
    int AllReady() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A channel control's choice changed.
    LRESULT OnChannelChanged(CInFileCtrl* changed);

protected:
    CChannelFilesDlg(const DlgTemplate* tmpl, CWnd* parent, const char* startFolder, int openMode,
                     const int (&ids)[3], int missingNameString);
    // File-dialog level given to each control after Create.
    virtual int ChannelLevel() const = 0;
    int m_openMode;
    CString m_startFolder;  // copied: the caller's text need not outlive the dialog
    bool m_hasStartFolder;

private:
    CString path(int index) const;
    void updateOk();
    CInFileCtrl m_channel[3];
    int m_ids[3];
    int m_missingName;
};
