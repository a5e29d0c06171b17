#include "CustomMeterInfo.h"

#include "plat/ui/controls.h"

CCustomMeterInfo::CCustomMeterInfo(const CCustomMeterInfo& other) : CMeterInfoBase(other) {
    *this = other;
}

CCustomMeterInfo& CCustomMeterInfo::operator=(const CCustomMeterInfo& other) {
    m_iStop = other.m_iStop.load();
    m_pBar = other.m_pBar;
    m_pText = other.m_pText;
    m_iLower = other.m_iLower.load();
    m_iUpper = other.m_iUpper.load();
    m_iPos = other.m_iPos.load();
    m_iStep = other.m_iStep.load();
    return *this;
}

void CCustomMeterInfo::Create(CProgressCtrl* bar, CWnd* textWindow) {
    m_pBar = bar;
    m_pText = textWindow;
}

void CCustomMeterInfo::ThrowIfStopped() const {
    // A worker asked to stop ends here too.
    if (m_iStop.load() || MeterStopRequested()) AfxThrowRDPExcept(kRdpCancel);
}

void CCustomMeterInfo::SetPos(int position) {
    ThrowIfStopped();
    m_iPos = position;
    if (m_pBar) m_pBar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void CCustomMeterInfo::StepIt() {
    ThrowIfStopped();
    // The stored position moves as the bar does: by the step, starting over past the top.
    if (m_pBar) {
        m_pBar->SendMessage(PBM_STEPIT, 0, 0);
        m_iPos = static_cast<int>(m_pBar->SendMessage(PBM_GETPOS, 0, 0));
    } else {
        m_iPos += m_iStep;
    }
}

void CCustomMeterInfo::SetRange(uint64_t lower, uint64_t upper) {
    SetRange(static_cast<int>(static_cast<uint32_t>(lower)),
             static_cast<int>(static_cast<uint32_t>(upper)));
}

void CCustomMeterInfo::SetRange(int lower, int upper) {
    m_iLower = lower;
    m_iUpper = upper;
    m_iPos = 0;
    m_iStep = 1;
    if (!m_pBar) return;
    m_pBar->SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    m_pBar->SendMessage(PBM_SETSTEP, 1, 0);
    m_pBar->SendMessage(PBM_SETPOS, 0, 0);
}

void CCustomMeterInfo::GetRange(int* lower, int* upper) {
    if (lower) *lower = m_iLower;
    if (upper) *upper = m_iUpper;
}

void CCustomMeterInfo::GetPos(int* position) {
    if (position) *position = m_iPos;
}

int CCustomMeterInfo::SetStep(int step) {
    m_iStep = step;
    return m_pBar ? static_cast<int>(m_pBar->SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step), 0))
                  : 0;
}

void CCustomMeterInfo::SetText(const char* text) {
    if (!m_pText) return;
    m_pText->SetWindowText(text ? text : "");
    m_pText->UpdateWindow();
}

CString CCustomMeterInfo::GetText() {
    return m_pText ? m_pText->GetWindowText() : CString();
}
HWND CCustomMeterInfo::GetHWND() {
    return m_pBar ? m_pBar->GetSafeHwnd() : nullptr;
}
CWnd* CCustomMeterInfo::GetCWND() {
    return m_pBar;
}
