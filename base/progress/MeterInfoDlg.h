#pragma once
// The progress window behind CMeterInfo (dialog 101).
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "MeterInfo.h"
#include "plat/ui/dialog.h"

enum : int {
    IDC_METER_BAR = 418,
    IDC_METER_TEXT = 419,
    IDC_METER_ABORT = 420,
    IDC_METER_OK = 421,
    IDC_METER_PERCENT = 422,
    IDC_METER_VIEW = 423,
    IDC_METER_OK2 = 424,
};

constexpr unsigned IDS_METER_CONFIRM_ABORT = 125;
constexpr unsigned IDS_METER_COMPLETED = 127;
constexpr unsigned IDS_METER_FAILED = 60127;
constexpr unsigned IDS_METER_CANCELLED = 60128;

// Text of a string of this library in the user's language.
CString ProgressString(unsigned id);

class CMeterInfoDlg : public CDialog {
public:
    CMeterInfoDlg(CMeterInfo* owner, CString caption);

    BOOL OnInitDialog() override;
    void OnOK() override {}    // Enter does nothing
    void OnCancel() override;  // Abort, Escape and the close box
    void OnDestroy() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Controls found when the window was built (null before and after): the worker
    // reaches them without searching the window.
    CWnd* Item(int id) const;

    // The worker waits here while the Abort question is shown.
    void WaitWhileHeld();
    bool Cancelled() const;
    // The position within the range, and the bar and percentage that show it (0 .. 100 %).
    int ShownPos() const;
    void ShowPos();

    CString Caption() const;
    void SetCaptionText(const char* text);

    std::atomic<int> m_iPos{0};
    std::atomic<int> m_iLower{0};
    std::atomic<int> m_iUpper{100};
    std::atomic<double> m_dScale{1.0};
    std::atomic<int> m_iStep{1};
    CMeterInfo* m_pOwner;
    std::atomic<CThread*> m_pWorker{nullptr};
    std::atomic<int> m_iCloseAtEnd{0};
    std::atomic<int> m_iCancel{0};

private:
    void Abort();
    static constexpr int kFirstItem = IDC_METER_BAR, kItems = 7;
    std::atomic<CWnd*> m_items[kItems] = {};
    mutable std::mutex m_captionLock;
    CString m_strCaption;
    std::mutex m_holdLock;
    std::condition_variable m_holdCv;
    bool m_bHeld = false;
};
