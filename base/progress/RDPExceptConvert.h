#pragma once
// Turning any exception into the system's exception, CRDPExcept*.
//
// A CRDPExcept leaves with its own code, std::bad_alloc with kRdpNoMemory, every other
// exception (other class-library exceptions, standard ones, anything) with the generic code
// kRdpCancel. With kRDPExceptAllCancel every exception, a CRDPExcept of another code
// included, leaves as cancellation. The exception caught is deleted; the one thrown is new
// (its text the text of its code), thrown by pointer as AfxThrowRDPExcept does.
#include <utility>

#include "MeterInfo.h"

enum RDPExceptCodes { kRDPExceptKeepCode, kRDPExceptAllCancel };

// Code the exception in flight gives (call only inside a catch block); a CException it holds
// is deleted.
int iCurrentExceptionCode();

// Throws the exception in flight as a new CRDPExcept* (call only inside a catch block).
[[noreturn]] void ThrowCurrentAsRDPExcept(RDPExceptCodes codes = kRDPExceptKeepCode);

// Runs body and returns its result; an exception leaving it leaves as a CRDPExcept*.
template <class F>
decltype(auto) RunAsRDPExcept(F&& body, RDPExceptCodes codes = kRDPExceptKeepCode) {
    try {
        return std::forward<F>(body)();
    } catch (...) {
        ThrowCurrentAsRDPExcept(codes);
    }
}
