/*
 * Gives the system's exception its code and text, maps a caught class-library exception back to a
 * code, and keeps a progress object's texts, range and position for a later put-back. Exceptions
 * are thrown by pointer, and GetError only reads the one passed in, so the catcher still has to
 * Delete it.
 */
#include <algorithm>
#include <cstring>

#include "MeterInfo.h"
#include "plat/thread.h"

const char* RDPExceptText(int code) {
    if (code == kRdpNone) return "none";
    if (code >= 1 && code <= 10) return "error";
    if (code == kRdpCancel) return "CANCEL";
    return "unknown";
}

CRDPExcept::CRDPExcept() : CException(TRUE), m_strText(RDPExceptText(kRdpNone)) {}

CRDPExcept::CRDPExcept(int code, const char* text)
    : CException(TRUE), m_iCode(code), m_strText(text ? text : RDPExceptText(code)) {}

BOOL CRDPExcept::GetErrorMessage(char* buffer, UINT maximum, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (buffer && maximum > 0) {
        // Keeps one byte for the terminator: with maximum 4, "CANCEL" arrives as "CAN".
        const size_t n = std::min<size_t>(static_cast<size_t>(m_strText.GetLength()), maximum - 1);
        std::memcpy(buffer, m_strText.GetString(), n);
        buffer[n] = '\0';
    }
    return TRUE;
}

void AfxThrowRDPExcept(int code) {
    throw new CRDPExcept(code, RDPExceptText(code));
}

int GetError(CException* e, CString& message) {
    if (auto* rdp = dynamic_cast<CRDPExcept*>(e)) {
        message = rdp->Text();
        return rdp->Code();
    }
    // An exception of another type counts as a cancellation and leaves message untouched.
    return kRdpCancel;
}

bool MeterStopRequested() {
    return plat::StopRequested();
}

int CMeterInfoStatus::iPushStatus(CMeterInfoBase* meter) {
    if (!meter) return 0;
    m_strText = meter->GetText();
    m_strCaption = meter->GetCaption();
    meter->GetRange(&m_iLower, &m_iUpper);
    meter->GetPos(&m_iPos);
    m_iSaved = 1;
    return 1;
}

void CMeterInfoStatus::iPopStatus(CMeterInfoBase* meter) {
    if (!meter) return;
    meter->SetText(m_strText);
    meter->SetCaption(m_strCaption);
    meter->SetRange(m_iLower, m_iUpper);
    // Last, since SetPos may throw a cancellation.
    meter->SetPos(m_iPos);
}
