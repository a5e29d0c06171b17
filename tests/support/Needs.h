#pragma once
// Skips for tests that need something outside the build. DARUR_NEEDS_INSTALLED(have, what)
// skips the test with the message `what` where `have` is false; under CI (the environment
// variable CI set to "true") it fails instead, as the install script provides that tool,
// library or display. Skips for what no
// install gives (an instruction set, a file system, an opt-in picture run) stay GTEST_SKIP.
// Returns from the test body, as GTEST_SKIP does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool DarurInCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

#define DARUR_NEEDS_INSTALLED(have, what)                                                      \
    do {                                                                                       \
        if (!(have)) {                                                                         \
            if (DarurInCi())                                                                   \
                GTEST_FAIL() << what << " (under CI a failure: the install script provides it)"; \
            else                                                                               \
                GTEST_SKIP() << what;                                                          \
        }                                                                                      \
    } while (0)
