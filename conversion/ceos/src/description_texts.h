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
// SIR-C records (description_texts_sirc.cpp).
extern const DescriptionText kSircDescriptions[];
extern const int kSircDescriptionCount;
