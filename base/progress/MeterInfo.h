#pragma once
// The progress-and-cancel interface passed to every long operation, the progress window
// reporter, the status snapshot and the cancellation exception.
//
// A null CMeterInfoBase* means: no progress and no cancellation. Once cancellation is
// pending, the next SetPos or StepIt throws a CRDPExcept* (thrown by pointer; the catcher
// calls Delete()).
#include <atomic>
#include <cstdint>

#include "plat/mfc/cstring.h"
#include "plat/mfc/exceptions.h"
#include "plat/wintypes.h"

class CWnd;
class CThread;
class CMeterInfoDlg;

// Modules built separately call these through the table of virtual functions: the order
// of the operations is fixed.
class CMeterInfoBase {
public:
    virtual void SetHeader(const char* text) = 0;
    virtual void SetCaption(const char* text) = 0;
    virtual void SetText(const char* text) = 0;
    virtual void SetPos(int position) = 0;
    virtual void SetRange(uint64_t lower, uint64_t upper) = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void GetRange(int* lower, int* upper) = 0;
    virtual void GetPos(int* position) = 0;
    virtual int SetStep(int step) = 0;
    virtual void StepIt() = 0;
    virtual CString GetCaption() = 0;
    virtual CString GetText() = 0;
    virtual void ShowElapsed() = 0;
    virtual HWND GetHWND() = 0;
    virtual CWnd* GetCWND() = 0;
    virtual void DeleteOnClose() = 0;
    virtual int IsDeleteOnClose() = 0;
    virtual int CancelMode() = 0;
    virtual void ThreadParent(CThread* worker) = 0;
    virtual int Max() = 0;
    virtual void ShowCancel(int showCommand) = 0;
    virtual void ShowOK(int showCommand) = 0;
    virtual void ShowWindow(int showCommand) = 0;
    virtual void SendMessageA(unsigned message) = 0;
    virtual void ResShow() = 0;
    virtual void ShowResButton() = 0;

protected:
    CMeterInfoBase() = default;
    CMeterInfoBase(const CMeterInfoBase&) = default;
    CMeterInfoBase& operator=(const CMeterInfoBase&) = default;
    ~CMeterInfoBase() = default;
};

// Codes of AfxThrowRDPExcept.
enum : int {
    kRdpNone = 0,
    kRdpLayerNotOpen = 3,
    kRdpLayerOpen = 4,
    kRdpLayerOpenOnOpen = 5,
    kRdpNoMemory = 7,
    kRdpBadArgument = 9,
    kRdpCancel = 11,
};

// The system's exception: carries the code it was thrown with and that code's text.
class CRDPExcept : public CException {
public:
    CRDPExcept();
    CRDPExcept(int code, const char* text);
    ~CRDPExcept() override = default;

    int Code() const { return m_iCode; }
    const CString& Text() const { return m_strText; }
    bool IsCancel() const { return m_iCode == kRdpCancel; }

    // Copies the text (at most maximum - 1 bytes, terminated); returns 1.
    BOOL GetErrorMessage(char* buffer, UINT maximum, UINT* helpContext = nullptr) const override;
    void Dump() const {}

private:
    int m_iCode = kRdpNone;
    CString m_strText;
};

// Text of a code: 0 "none", 1..10 "error", 11 "CANCEL", any other "unknown".
const char* RDPExceptText(int code);

// Throws new CRDPExcept(code, text of the code).
[[noreturn]] void AfxThrowRDPExcept(int code);

// Code of a caught exception: a CRDPExcept's own code (message set to its text); 11 for
// every other exception (message unchanged).
int GetError(CException* e, CString& message);

// True when the calling worker thread was asked to stop (its reporters then throw).
bool MeterStopRequested();

// How a job ended, for the last text of its progress window. A job that handles a failure
// or a cancellation itself and returns tells the reporter so; a cancellation thrown by a
// progress window's reporter is noted by the reporter itself. The window then shows the
// failure or cancellation text, with OK, where the position stands (not at 100 %).
enum class MeterOutcome : int { kCompleted = 0, kFailed = 1, kCancelled = 2 };
// Reports the outcome to a progress window's reporter; other reporters (and null) ignore it.
// A later report replaces an earlier one, except that nothing replaces a failure.
void MeterReportOutcome(CMeterInfoBase* meter, MeterOutcome outcome);
// What was reported; kCompleted for other reporters and when nothing was.
MeterOutcome MeterOutcomeOf(CMeterInfoBase* meter);
// The window's last text for the outcome: "Process is completed !", "Process failed !" or
// "Process is cancelled !", in the language of the user interface.
CString MeterOutcomeText(MeterOutcome outcome);

// The progress window reporter. Its window (dialog 101) is created by Create(); once the
// window has been destroyed it deletes this object.
class CMeterInfo : public CMeterInfoBase {
public:
    explicit CMeterInfo(CString caption);
    CMeterInfo(CString caption, void (*result)(void*), void* resultData, int ownsResultData);
    // Virtual: the window deletes reporters derived from this one, too.
    virtual ~CMeterInfo();
    // Both copies would delete the one dialog.
    CMeterInfo(const CMeterInfo&) = delete;
    CMeterInfo& operator=(const CMeterInfo&) = delete;

    // Creates the modeless window, hidden, without a parent.
    BOOL Create();

    void SetHeader(const char* text) override;
    void SetCaption(const char* text) override;
    void SetText(const char* text) override;
    void SetPos(int position) override;
    void SetRange(uint64_t lower, uint64_t upper) override;
    void SetRange(int lower, int upper) override;
    void GetRange(int* lower, int* upper) override;
    void GetPos(int* position) override;
    int SetStep(int step) override;
    void StepIt() override;
    CString GetCaption() override;
    CString GetText() override;
    void ShowElapsed() override {}
    HWND GetHWND() override;
    CWnd* GetCWND() override;
    void DeleteOnClose() override;
    int IsDeleteOnClose() override;
    int CancelMode() override;
    void ThreadParent(CThread* worker) override;
    int Max() override;
    void ShowCancel(int showCommand) override;
    void ShowOK(int showCommand) override;
    void ShowWindow(int showCommand) override;
    void SendMessageA(unsigned message) override;
    void ResShow() override;
    void ShowResButton() override;

    CMeterInfoDlg* GetDialog() const { return m_pDlg; }

private:
    friend class CMeterInfoDlg;
    friend void MeterReportOutcome(CMeterInfoBase*, MeterOutcome);
    friend MeterOutcome MeterOutcomeOf(CMeterInfoBase*);
    [[noreturn]] void ThrowCancel();
    CMeterInfoDlg* m_pDlg = nullptr;
    std::atomic<int> m_iOutcome{0};
    void (*m_pResult)(void*) = nullptr;
    void* m_pResultData = nullptr;
    int m_iOwnsResultData = 0;
};

// Snapshot of a reporter's text, caption, range and position.
class CMeterInfoStatus {
public:
    CMeterInfoStatus() = default;
    explicit CMeterInfoStatus(CMeterInfoBase* meter) { iPushStatus(meter); }

    // 0 for a null reporter; else takes the snapshot and returns 1.
    int iPushStatus(CMeterInfoBase* meter);
    // Puts text, caption, range and position back (SetPos may throw).
    void iPopStatus(CMeterInfoBase* meter);

    int m_iSaved = 0;
    CString m_strText;
    CString m_strCaption;
    int m_iLower = 0;
    int m_iUpper = 0;
    int m_iPos = 0;
};
