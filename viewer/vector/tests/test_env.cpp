// Message boxes of the code under test become console lines instead of windows.
#include <gtest/gtest.h>

#include "ResourceStrings.h"

namespace {

class ConsoleBoxes : public ::testing::Environment {
public:
    void SetUp() override { g_iSetTypeApp(1); }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ConsoleBoxes);

}  // namespace
