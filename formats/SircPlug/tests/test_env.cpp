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
