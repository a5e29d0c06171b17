#pragma once
// Folders that must not outlive their process. When the process is ended by SIGINT, SIGTERM or
// SIGHUP, every folder registered here is removed with all it holds (a registered file is
// removed itself), and the process then ends by that same signal, as it would have without
// the handler (a shell sees 128 + the signal).
// The handler is async-signal-safe: it runs only system calls (open, getdents64, unlinkat,
// close, raise) on paths copied in at registration, and allocates nothing. A signal that the
// process ignores when the first folder is registered (nohup, a background job) stays ignored.
// Registration and release are safe from any thread; a folder registered but not released
// outlives the process only if it ends another way (SIGKILL, a crash, power loss), which is why
// the process id and the liveness check below exist: a later run can tell the stale folder of
// an ended process from that of a live one.
#include <cstddef>
#include <string>

namespace plat {

constexpr int kTerminationSlots = 64;
constexpr size_t kTerminationPathMax = 4095;

// Registers folder (made absolute against the current folder now). A handle >= 0, or -1 when
// the path is empty or longer than kTerminationPathMax, or all slots are taken.
int RemoveOnTermination(const std::string& folder);
// Forgets the folder of handle (the folder itself is left as it is). Negative handles: nothing.
void KeepOnTermination(int handle);

// The id of this process, and the name of the machine it runs on (empty when unknown).
int CurrentProcessId();
std::string MachineName();
// False only when no process of that id exists now; one of another user counts as running.
bool ProcessRunning(int pid);

}  // namespace plat
