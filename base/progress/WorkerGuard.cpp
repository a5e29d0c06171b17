#include "WorkerGuard.h"

#include "MeterInfo.h"

#include "plat/faultguard.h"

namespace {

struct FaultNameEntry {
    uint32_t code;
    const char* name;
};

constexpr FaultNameEntry kFaultNames[] = {
    {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION"},
    {0xC000001Du, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC000008Du, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090u, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091u, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000093u, "EXCEPTION_FLT_UNDERFLOW"},
    {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "EXCEPTION_INT_OVERFLOW"},
    {0xC00000FDu, "EXCEPTION_STACK_OVERFLOW"},
};

// Software exceptions: the job's uncaught exception is ended here, cancellations noted.
bool RunCatching(const std::function<void()>& job, WorkerFault& fault) {
    try {
        job();
        return true;
    } catch (CException* e) {
        CString message;
        fault.cancellation = GetError(e, message) == kRdpCancel && dynamic_cast<CRDPExcept*>(e);
        e->Delete();
    } catch (...) {
    }
    return false;
}

}  // namespace

const char* WorkerFaultName(uint32_t code) {
    for (const auto& e : kFaultNames)
        if (e.code == code) return e.name;
    return "";
}

bool RunInWorkerGuard(const std::function<void()>& job, WorkerFault& fault) {
    bool returned = false;
    plat::FaultInfo info;
    if (plat::RunGuarded([&] { returned = RunCatching(job, fault); }, &info)) return returned;
    fault.code = info.code;
    fault.name = WorkerFaultName(info.code);
    return false;
}
