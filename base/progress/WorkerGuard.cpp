#include "WorkerGuard.h"

#include "MeterInfo.h"

#include "plat/faultguard.h"

namespace {

// The fault codes the worker's message names (by the platform's names); others stay unnamed.
constexpr uint32_t kNamedFaults[] = {
    0xC0000005u, 0xC000001Du, 0xC000008Du, 0xC000008Eu, 0xC000008Fu, 0xC0000090u,
    0xC0000091u, 0xC0000093u, 0xC0000094u, 0xC0000095u, 0xC00000FDu,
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
    for (uint32_t named : kNamedFaults)
        if (named == code) return plat::FaultName(code);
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
