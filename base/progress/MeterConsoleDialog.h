#pragma once
// A modeless dialog (508) that shows the console output of a child process while it runs,
// polling it with two timers, and offers Abort.
#include <memory>

#include "plat/mfc/cstring.h"
#include "plat/ui/dialog.h"

namespace plat {
class Process;
}

// Messages: close the dialog; append the text of lParam (a buffer of s_pcGetBuffer).
constexpr UINT WM_CONSOLE_CLOSE = 1528;
constexpr UINT WM_CONSOLE_APPEND = 1529;

class CMeterConsoleDialog : public CDialog {
public:
    enum { IDD = 508, IDC_OUTPUT = 509, IDC_ABORT = 420, IDC_OK = 424 };
    enum : UINT_PTR { kReadTimer = 1, kWatchTimer = 2 };

    explicit CMeterConsoleDialog(CWnd* parent = nullptr);
    ~CMeterConsoleDialog() override;

    // Creates the modeless window from template 508 (the only template it has).
    BOOL Create(UINT templateId, CWnd* parent);
    // Abort and OK become image buttons: the windowing layer's stop and OK images beside
    // their texts (the faces take a lighter shade of the system button face on creation).
    void SetButtons();
    // Watches the child (started with its standard output captured): reads every 1000 ms,
    // checks its end every 3000 ms.
    void Start(std::shared_ptr<plat::Process> process);
    void AppendText(const char* text);
    static char* s_pcGetBuffer(int length);

    const CString& GetText() const { return m_strText; }
    plat::Process* GetProcess() const { return m_process.get(); }

    // Timer work, also callable directly.
    void ReadOutput();
    void CheckEnded();
    void Abort();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Show();

    CString m_strText;
    CString m_strShown;
    std::shared_ptr<plat::Process> m_process;
    CWnd* m_pParent;
};
