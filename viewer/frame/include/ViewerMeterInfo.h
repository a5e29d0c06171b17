#pragma once
// CViewerMeterInfo: the progress reporter of a viewer frame. Work started by the frame (above
// all the preparation of a new layer on a worker thread) reports through it into the frame's
// status bar: range, position and step go to the frame's progress bar by sent messages, texts
// to the frame's text pane by message 1025, and the frame's Cancel button becomes the
// cancellation exception (CRDPExcept, code 11) at the work's next SetPos or StepIt.
//
// Ranges are 32-bit: a range of 0..70000 stays 0..70000. Each SetText keeps a copy of its text
// in the reporter's queue and posts 1025 (wParam 0, lParam 0); the frame takes the oldest copy
// with TakeText when it handles that message, so a text never changes under the frame's feet
// and a message dropped with the window leaves nothing behind.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "MeterInfo.h"

class CWnd;
class CProgressCtrl;

class CViewerMeterInfo : public CMeterInfoBase {
public:
    CViewerMeterInfo() = default;
    CViewerMeterInfo(const CViewerMeterInfo&) = delete;
    CViewerMeterInfo& operator=(const CViewerMeterInfo&) = delete;
    virtual ~CViewerMeterInfo() = default;

    // The frame window (receives 1024 and 1025) and its status-bar progress bar.
    void Attach(CWnd* frame, CProgressCtrl* bar);

    // Set by the frame's Cancel button; the work's next SetPos or StepIt throws.
    void Cancel() { m_cancel.store(1); }
    int IsCancelPending() const { return m_cancel.load(); }
    // The oldest text posted and not yet taken; false when there is none.
    bool TakeText(std::string& text);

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
    CString GetText() override { return CString(); }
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
    void throwIfCancelled();

    CWnd* m_frame = nullptr;
    CProgressCtrl* m_bar = nullptr;
    std::atomic<int> m_cancel{0};
    std::mutex m_textMutex;
    std::deque<std::string> m_texts;
};
