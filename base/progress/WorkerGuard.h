#pragma once
// The guard a worker runs its job in: hardware faults and exceptions that the job did not
// catch end the job instead of the process.
#include <cstdint>
#include <functional>

struct WorkerFault {
    uint32_t code = 0;          // hardware fault code (0 for software exceptions)
    const char* name = "";      // its name in the worker's message, "" for others
    bool cancellation = false;  // a cancellation (CRDPExcept code 11) escaped the job
};

// Name of a fault code as the worker's message shows it; "" for codes it does not name.
const char* WorkerFaultName(uint32_t code);

// Runs job; true when it returned normally, else false with fault filled.
bool RunInWorkerGuard(const std::function<void()>& job, WorkerFault& fault);
