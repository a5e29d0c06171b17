// Codes of caught exceptions and their conversion into CRDPExcept.
#include "RDPExceptConvert.h"

#include <new>

int iCurrentExceptionCode() {
    try {
        throw;
    } catch (CException* e) {
        CString message;
        const int code = GetError(e, message);
        e->Delete();
        return code;
    } catch (const std::bad_alloc&) {
        return kRdpNoMemory;
    } catch (...) {
        return kRdpCancel;
    }
}

void ThrowCurrentAsRDPExcept(RDPExceptCodes codes) {
    const int code = iCurrentExceptionCode();
    AfxThrowRDPExcept(codes == kRDPExceptAllCancel ? kRdpCancel : code);
}
