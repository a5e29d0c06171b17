// Saving and restoring a progress object's text, range, step and position.
#include "MeterKeeper.h"

CMeterKeeper::CMeterKeeper(CMeterInfoBase* meter, unsigned what, When when)
    : m_pMeter(meter), m_uWhat(what), m_when(when) {
    if (!m_pMeter) return;
    if (m_uWhat & kText) m_strText = m_pMeter->GetText();
    if (m_uWhat & kRange) m_pMeter->GetRange(&m_iLower, &m_iUpper);
    if (m_uWhat & kPos) m_pMeter->GetPos(&m_iPos);
}

CMeterKeeper::~CMeterKeeper() {
    if (m_when == kAtScopeEnd) PutBack(false);
}

void CMeterKeeper::SetText(const char* text) {
    if (m_pMeter) m_pMeter->SetText(text);
}

void CMeterKeeper::SetRange(int lower, int upper) {
    if (m_pMeter) m_pMeter->SetRange(lower, upper);
}

void CMeterKeeper::SetStep(int step) {
    if (!m_pMeter) return;
    const int old = m_pMeter->SetStep(step);
    if (!m_bStepKept) {
        m_iStep = old;
        m_bStepKept = true;
    }
}

void CMeterKeeper::Restore() {
    PutBack(true);
}

void CMeterKeeper::PutBack(bool withPosition) {
    CMeterInfoBase* meter = m_pMeter;
    if (!meter) return;
    m_pMeter = nullptr;
    if (m_uWhat & kText) meter->SetText(m_strText);
    if (m_uWhat & kRange) meter->SetRange(m_iLower, m_iUpper);
    if (m_bStepKept) meter->SetStep(m_iStep);
    if (withPosition && (m_uWhat & kPos)) meter->SetPos(m_iPos);
}
