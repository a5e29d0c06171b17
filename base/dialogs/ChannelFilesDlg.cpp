/*
 * Runs a dialog in which three file-name controls must all be filled before it can close with OK.
 * OnInitDialog sets the controls up; afterwards they report through WindowProc, which passes a new
 * choice to OnChannelChanged or, for typed text, only refreshes the OK button. OnOK then checks
 * names and raster sizes, and the path getters serve the result.
 */
#include "ChannelFilesDlg.h"

#include "ResourceStrings.h"
#include "plat/ui/msgbox.h"

namespace {
constexpr int kSameSizes = 151;
}

CChannelFilesDlg::CChannelFilesDlg(const DlgTemplate* tmpl, CWnd* parent, const char* startFolder,
                                   int openMode, const int (&ids)[3], int missingNameString)
    : CDialog(tmpl, parent),
      m_openMode(openMode),
      m_startFolder(startFolder),
      m_hasStartFolder(startFolder != nullptr),
      m_missingName(missingNameString) {
    for (int i = 0; i < 3; ++i) m_ids[i] = ids[i];
}

// Binds control i to ids[i], so the index means the same colour throughout the class.
void CChannelFilesDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < 3; ++i) DDX_Control(dx, m_ids[i], m_channel[i]);
}

BOOL CChannelFilesDlg::OnInitDialog() {
    // As in MFC, this step runs the data exchange that binds the channels, so it must precede the
    // loop.
    CDialog::OnInitDialog();
    for (auto& c : m_channel) {
        c.Create(m_openMode, nullptr, nullptr, 0, "\\Viewer");
        c.ModifyStyleEx(0, ChannelLevel());
        if (m_openMode) c.AllowTypedInput();
        if (m_hasStartFolder) c.SetOnlyPath(m_startFolder.GetString());
    }
    // With a nonzero mode OK starts disabled until updateOk finds all channels ready; with mode 0
    // it stays enabled and OnOK does the check.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_openMode == 0);
    return TRUE;
}

int CChannelFilesDlg::AllReady() const {
    return m_channel[0].DataReady() && m_channel[1].DataReady() && m_channel[2].DataReady();
}

// Gives an empty text for every channel until all three are ready, so a partly filled dialog
// yields no path.
CString CChannelFilesDlg::path(int index) const {
    return AllReady() ? m_channel[index].GetPathName() : CString();
}

void CChannelFilesDlg::updateOk() {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_openMode == 0 || AllReady());
}

LRESULT CChannelFilesDlg::OnChannelChanged(CInFileCtrl* c) {
    CInFileCtrl& red = m_channel[0];
    CInFileCtrl& green = m_channel[1];
    CInFileCtrl& blue = m_channel[2];
    if (c == &red) {
        const int n = red.GetNumSelectedFiles();
        // File 0 is red's own. With two files selected, green takes file 1 and blue, still not
        // ready, gets just red's folder below. Names go first so that the folder step skips
        // channels already filled.
        if (!green.DataReady() && n > 1) green.SetPathName(red.GetSelectedFile(1));
        if (!blue.DataReady() && n > 2) blue.SetPathName(red.GetSelectedFile(2));
        if (!green.DataReady()) green.SetOnlyPath(red.GetOnlyPath());
        if (!blue.DataReady()) blue.SetOnlyPath(red.GetOnlyPath());
    } else if (c == &green && !blue.DataReady()) {
        blue.SetOnlyPath(green.GetOnlyPath());
    }
    updateOk();
    return 0;
}

LRESULT CChannelFilesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INFILE_CHANGED) {
        auto* c = reinterpret_cast<CInFileCtrl*>(lParam);
        // The pointer from the message is only compared with the dialog's own channels; a change
        // from any other sender is ignored.
        for (auto& ch : m_channel)
            if (&ch == c) return OnChannelChanged(c);
        return 0;
    }
    // A name typed into a channel: Open follows; the other channels keep what they hold
    // (typing goes on there, and a folder handed over would clear it).
    if (message == WM_INFILE_EDITED) {
        updateOk();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CChannelFilesDlg::OnOK() {
    if (!AllReady()) {
        MessageBox(GetResourceString(m_missingName).GetString(), nullptr, MB_OK);
        return;
    }
    // Comparing neighbours is enough: if 0 equals 1 and 1 equals 2, all three agree. On a mismatch
    // the dialog stays open.
    const bool same = m_channel[0].Width() == m_channel[1].Width() &&
                      m_channel[1].Width() == m_channel[2].Width() &&
                      m_channel[0].Height() == m_channel[1].Height() &&
                      m_channel[1].Height() == m_channel[2].Height();
    if (!same) {
        MessageBox(GetResourceString(kSameSizes).GetString(), nullptr, MB_OK);
        return;
    }
    CDialog::OnOK();
}
