// English texts, and message boxes as console lines that the tests read back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ResourceStrings.h"

namespace {
const bool g_environment = (setenv("DARUR_LANG", "1033", 0), true);

class ConsoleMessages : public ::testing::Environment {
public:
    void SetUp() override { g_iSetTypeApp(1); }
};
const auto* const kConsole = ::testing::AddGlobalTestEnvironment(new ConsoleMessages);
}  // namespace
