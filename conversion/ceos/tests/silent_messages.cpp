// Message boxes of the readers answer at once in these tests.
#include <gtest/gtest.h>

#include "ResourceStrings.h"

namespace {

class SilentMessages : public ::testing::Environment {
public:
    void SetUp() override { g_iSetTypeApp(2); }
};

const auto* const kSilent = ::testing::AddGlobalTestEnvironment(new SilentMessages);

}  // namespace
