// Message boxes of the code under test become console lines instead of windows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ResourceStrings.h"

namespace {

class ConsoleBoxes : public ::testing::Environment {
public:
    void SetUp() override { g_iSetTypeApp(1); }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ConsoleBoxes);

}  // namespace

namespace {
const bool g_offscreen = (setenv("QT_QPA_PLATFORM", "offscreen", 0), true);
}

// The font library keeps its own allocations until exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
