#pragma once
// The description texts compiled into the library, by resource id.
#include <cstddef>

struct DescriptionText {
    unsigned id;
    const char* text;
    size_t size;
};

extern const DescriptionText kShippedDescriptions[];
extern const int kShippedDescriptionCount;
