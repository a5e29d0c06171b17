// Order check of the polynomial order prompt.
#include "OrderPrompt.h"

#include <cstdlib>

OrderVerdict CheckOrder(const char* text, int maximum, int& order) {
    // atoi's reading, with out-of-range numbers held at the int limits.
    long v = text ? std::strtol(text, nullptr, 10) : 0;
    if (v > 2147483647L) v = 2147483647L;
    if (v < -2147483647L - 1) v = -2147483647L - 1;
    order = int(v);
    if (order > maximum) return OrderVerdict::TooLarge;
    if (order > 0) return OrderVerdict::Accepted;
    return OrderVerdict::NotPositive;
}

std::string OrderPromptText(const std::string& lead, int maximum) {
    return lead + std::to_string(maximum + 1);
}
