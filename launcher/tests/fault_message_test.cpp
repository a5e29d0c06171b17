// The start-up guard's message names the fault by the system's name.
#include <gtest/gtest.h>

#include <string>

#include "ScopedEnv.h"
#include "Startup.h"

TEST(FaultMessage, NamesTheFault) {
    const std::string access = FaultMessage(0xC0000005u);
    EXPECT_EQ(access.rfind("Error !\nEXCEPTION_ACCESS_VIOLATION\n", 0), 0u) << access;
    EXPECT_NE(access.find("Under press button all processes will be terminated !"), std::string::npos);
    EXPECT_NE(FaultMessage(0xC0000094u).find("EXCEPTION_INT_DIVIDE_BY_ZERO"), std::string::npos);
    EXPECT_NE(FaultMessage(0xC00000FDu).find("EXCEPTION_STACK_OVERFLOW"), std::string::npos);
    EXPECT_NE(FaultMessage(0xE0001234u).find("0xE0001234"), std::string::npos);
    // The Russian name of the floating-point division only in the Russian interface.
    EXPECT_EQ(FaultMessage(0xC000008Eu).find("Деление на ноль"), std::string::npos);
    ScopedEnv russian("DARUR_LANG", "1049");
    EXPECT_NE(FaultMessage(0xC000008Eu).find("Деление на ноль"), std::string::npos);
}
