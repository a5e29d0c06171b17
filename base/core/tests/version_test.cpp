/*
 * Checks that the version text starts with the eight characters "Sarcore ".
 */
#include <gtest/gtest.h>

#include <cstring>

#include "SarcoreVersion.h"

TEST(SarcoreVersion, NamesTheLibrary) {
    EXPECT_EQ(std::strncmp(SarcoreVersionText(), "Sarcore ", 8), 0);
}
