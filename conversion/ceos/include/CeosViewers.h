#pragma once
// Two small text windows of the CEOS formats.
//
// CCEOSInfo lists the data set summary fields of a leader file (the second record, after
// the file descriptor) under the library's field list (CeosFormats.h: CeosLeaderSummaryText).
// When the leader cannot be opened it asks whether to choose another file (Yes: a file
// dialog, No: try the same path again, Cancel: close); a second failure shows "Error of
// file opening !" in the window. Record lengths are read most significant byte first
// unless the constructor says otherwise.
//
// CShowTextDlg shows a text (not copied: the caller keeps it alive) in a read-only edit.
//
// Tests answer DoModal of CCEOSInfo through SetTestHook: the hook runs once the text is
// shown, then the window closes with IDOK (IDCANCEL when the user cancelled the question).
#include <functional>

#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

constexpr int IDD_CEOS_INFO = 1300;
constexpr int IDD_SHOW_TEXT = 1301;
constexpr int IDC_CEOS_INFO_TEXT = 1356;

class CCEOSInfo : public CDialog {
public:
    CCEOSInfo(CWnd* parent, const char* leaderPath, int bigEndian);
    ~CCEOSInfo() override = default;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void ReadData();

    const CString& Text() const { return m_text; }
    const CString& LeaderPath() const { return m_leaderPath; }
    int ByteOrder() const { return m_order; }

    using Hook = std::function<void(CCEOSInfo&)>;
    static void SetTestHook(Hook hook);

private:
    CString m_text;
    CString m_leaderPath;
    int m_order;
    const char* m_fields = nullptr;
    size_t m_fieldsSize = 0;
    bool m_cancelled = false;
};

class CShowTextDlg : public CDialog {
public:
    CShowTextDlg(CWnd* parent, char* text);
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    CEdit& Edit() { return m_edit; }

private:
    const char* m_textToShow;
    CEdit m_edit;
};
