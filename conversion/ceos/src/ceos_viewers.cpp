// The leader viewer and the text window.
#include <cstdio>
#include <string>

#include "CeosDescription.h"
#include "CeosFormats.h"
#include "CeosViewers.h"
#include "LibAllMgr.h"
#include "ResourceStrings.h"
#include "RDPFormat.h"
#include "ceos_strings.h"
#include "plat/module.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

CCEOSInfo::Hook& info_hook() {
    static CCEOSInfo::Hook hook;
    return hook;
}

const DlgTemplate* text_template() {
    static const DlgTemplate t = [] {
        DlgTemplate d;
        d.cx = 280;
        d.cy = 151;
        d.fontName = "MS Sans Serif";
        d.items = {
            {IDC_CEOS_INFO_TEXT, DlgCtl::Edit, "", 2, 2, 276, 124,
             ES_MULTILINE | ES_READONLY | WS_VSCROLL},
            {IDOK, DlgCtl::DefButton, "OK", 224, 132, 50, 14, WS_TABSTOP},
        };
        return d;
    }();
    return &t;
}

bool can_open(const CString& path) {
    RDPFileSource f(path.GetString());
    return f.bIsOpen();
}

}  // namespace

CCEOSInfo::CCEOSInfo(CWnd* parent, const char* leaderPath, int bigEndian)
    : CDialog(text_template(), parent),
      m_leaderPath(leaderPath ? leaderPath : ""),
      m_order(bigEndian ? 2 : 1) {
    if (hTransvertInstance)
        if (const plat::BinaryResource* r = hTransvertInstance->FindResource("CEOS_FIELD", 1309)) {
            m_fields = reinterpret_cast<const char*>(r->bytes.data());
            m_fieldsSize = r->bytes.size();
        }
}

void CCEOSInfo::SetTestHook(Hook hook) {
    info_hook() = std::move(hook);
}

void CCEOSInfo::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_CEOS_INFO_TEXT, m_text);
}

BOOL CCEOSInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    ReadData();
    if (m_cancelled) return TRUE;
    if (Hook& hook = info_hook()) {
        hook(*this);
        EndDialog(IDOK);
    }
    return TRUE;
}

void CCEOSInfo::ReadData() {
    if (!can_open(m_leaderPath)) {
        const int answer =
            MessageBox(CeosString(kStrLeaderOpenError).c_str(), "CEOS", MB_YESNOCANCEL);
        if (answer == IDCANCEL) {
            m_cancelled = true;
            EndDialog(IDCANCEL);
            return;
        }
        if (answer == IDYES) {
            const CString filter = GetResourceString(SarcoreInstance(), 191) + " *.*|*.*||";
            CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, filter.GetString(), this);
            if (dlg.DoModal() == IDOK) m_leaderPath = dlg.GetPathName();
        }
        if (!can_open(m_leaderPath)) {
            m_text = GetResourceString(SarcoreInstance(), 200);
            UpdateData(FALSE);
            return;
        }
    }
    m_text.Empty();
    if (m_fields)
        m_text =
            CeosSummaryText(m_leaderPath.GetString(), m_order == 2, m_fields, m_fieldsSize).c_str();
    UpdateData(FALSE);
}

CShowTextDlg::CShowTextDlg(CWnd* parent, char* text)
    : CDialog(text_template(), parent), m_textToShow(text) {}

void CShowTextDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CEOS_INFO_TEXT, m_edit);
}

BOOL CShowTextDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_edit.SetWindowText(m_textToShow ? m_textToShow : "");
    return TRUE;
}
