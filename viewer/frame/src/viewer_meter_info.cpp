/*
 * Carries a running job's progress and status text to the frame window and its bar. Texts wait in
 * a mutex-guarded queue while a posted message tells the frame to fetch them with TakeText; bar
 * and layout are driven by sent messages, which return once handled. SetPos and StepIt test the
 * cancel flag first and leave by exception when it is set. SetRange clears that flag, so it
 * belongs before a job's steps.
 */
#include "ViewerMeterInfo.h"

#include <algorithm>
#include <climits>

#include "FrameMessages.h"
#include "plat/ui/controls.h"

void CViewerMeterInfo::Attach(CWnd* frame, CProgressCtrl* bar) {
    m_frame = frame;
    m_bar = bar;
}

bool CViewerMeterInfo::TakeText(std::string& text) {
    std::lock_guard lock(m_textMutex);
    if (m_texts.empty()) return false;
    text = std::move(m_texts.front());
    m_texts.pop_front();
    return true;
}

void CViewerMeterInfo::SetText(const char* text) {
    if (!m_frame) return;
    {
        // The inner scope drops the lock before the message is posted.
        std::lock_guard lock(m_textMutex);
        m_texts.emplace_back(text ? text : "");
    }
    if (!m_frame->PostMessage(kMsgStatusText, 0, 0)) {
        std::lock_guard lock(m_textMutex);
        if (!m_texts.empty()) m_texts.pop_back();
    }
}

void CViewerMeterInfo::throwIfCancelled() {
    // exchange reads and clears the flag in one step, so one request throws once and a later call
    // goes on.
    if (m_cancel.exchange(0)) AfxThrowRDPExcept(kRdpCancel);
}

void CViewerMeterInfo::SetPos(int position) {
    throwIfCancelled();
    if (m_bar) m_bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void CViewerMeterInfo::SetRange(uint64_t lower, uint64_t upper) {
    // The bar takes int bounds, so larger values are cut: 3000000000 becomes 2147483647.
    const auto cut = [](uint64_t v) { return static_cast<int>(std::min<uint64_t>(v, INT_MAX)); };
    SetRange(cut(lower), cut(upper));
}

void CViewerMeterInfo::SetRange(int lower, int upper) {
    m_cancel.store(0);
    if (m_bar) {
        m_bar->SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
        m_bar->SendMessage(PBM_SETSTEP, 1, 0);
    }
    if (m_frame) m_frame->SendMessage(kMsgProgressLayout, SW_SHOW, 0);
}

void CViewerMeterInfo::GetRange(int* lower, int* upper) {
    int lo = 0, hi = 0;
    if (m_bar) {
        // TRUE asks for the low limit, FALSE for the high one.
        lo = static_cast<int>(m_bar->SendMessage(PBM_GETRANGE, TRUE, 0));
        hi = static_cast<int>(m_bar->SendMessage(PBM_GETRANGE, FALSE, 0));
    }
    if (lower) *lower = lo;
    if (upper) *upper = hi;
}

void CViewerMeterInfo::GetPos(int* position) {
    if (position) *position = m_bar ? static_cast<int>(m_bar->SendMessage(PBM_GETPOS, 0, 0)) : 0;
}

int CViewerMeterInfo::SetStep(int step) {
    // PBM_SETSTEP answers with the step that was in force before.
    return m_bar ? static_cast<int>(m_bar->SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step), 0))
                 : 0;
}

void CViewerMeterInfo::StepIt() {
    throwIfCancelled();
    if (m_bar) m_bar->SendMessage(PBM_STEPIT, 0, 0);
}

HWND CViewerMeterInfo::GetHWND() {
    return m_bar ? m_bar->GetSafeHwnd() : nullptr;
}

CWnd* CViewerMeterInfo::GetCWND() {
    return m_bar;
}
