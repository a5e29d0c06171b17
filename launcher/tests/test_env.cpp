// Process set-up of the panel tests: no reports of the font library's own allocations that
// live until exit, and, as the program does before it returns, the workers stopped while the
// windows they report to still exist (a viewer left opening its file by a test included).
#include <gtest/gtest.h>

#include "ThreadList.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

class WorkersStopped : public ::testing::Environment {
public:
    void TearDown() override { TerminateAllThreads(); }
};
::testing::Environment* const g_workers = ::testing::AddGlobalTestEnvironment(new WorkersStopped);

}  // namespace
