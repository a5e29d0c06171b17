#pragma once
// A progress reporter drawn on a progress bar and a text control of the caller's dialog;
// the dialog stops its work with Stop.
#include <atomic>

#include "MeterInfo.h"

class CProgressCtrl;

class CCustomMeterInfo : public CMeterInfoBase {
public:
    CCustomMeterInfo() = default;
    CCustomMeterInfo(const CCustomMeterInfo& other);
    CCustomMeterInfo& operator=(const CCustomMeterInfo& other);
    virtual ~CCustomMeterInfo() = default;

    // Binds the controls (either may be null; neither is owned).
    void Create(CProgressCtrl* bar, CWnd* textWindow);
    // Nonzero: every SetPos and StepIt throws the cancellation until Stop(0).
    void Stop(int stop) { m_iStop = stop; }

    void SetHeader(const char*) override {}
    void SetCaption(const char*) override {}
    void SetText(const char* text) override;
    void SetPos(int position) override;
    void SetRange(uint64_t lower, uint64_t upper) override;
    void SetRange(int lower, int upper) override;
    void GetRange(int* lower, int* upper) override;
    void GetPos(int* position) override;
    int SetStep(int step) override;
    void StepIt() override;
    CString GetCaption() override { return CString(); }
    CString GetText() override;
    void ShowElapsed() override {}
    HWND GetHWND() override;
    CWnd* GetCWND() override;
    void DeleteOnClose() override {}
    int IsDeleteOnClose() override { return 0; }
    int CancelMode() override { return 0; }
    void ThreadParent(CThread*) override {}
    int Max() override { return 0; }
    void ShowCancel(int) override {}
    void ShowOK(int) override {}
    void ShowWindow(int) override {}
    void SendMessageA(unsigned) override {}
    void ResShow() override {}
    void ShowResButton() override {}

private:
    void ThrowIfStopped() const;

    std::atomic<int> m_iStop{0};
    CProgressCtrl* m_pBar = nullptr;
    CWnd* m_pText = nullptr;
    std::atomic<int> m_iLower{0};
    std::atomic<int> m_iUpper{0};
    std::atomic<int> m_iPos{0};
    std::atomic<int> m_iStep{1};
};
