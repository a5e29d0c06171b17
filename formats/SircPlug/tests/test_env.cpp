// English texts and message boxes that answer at once in these tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ResourceStrings.h"

namespace {
const bool g_language = (setenv("DARUR_LANG", "1033", 0), true);

class SilentMessages : public ::testing::Environment {
public:
    void SetUp() override { g_iSetTypeApp(2); }
};
const auto* const kSilent = ::testing::AddGlobalTestEnvironment(new SilentMessages);
}  // namespace

// The font library's own allocations live until exit; they are not leaks of this code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
