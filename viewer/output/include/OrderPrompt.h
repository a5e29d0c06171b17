#pragma once
// The check of the polynomial order prompt: the order typed against the highest order the
// control points allow, and the prompt's text.
#include <string>

enum class OrderVerdict { Accepted, TooLarge, NotPositive };
// The edit's text read as atoi reads it.
OrderVerdict CheckOrder(const char* text, int maximum, int& order);
// "Input order of transformation less then " followed by maximum + 1.
std::string OrderPromptText(const std::string& lead, int maximum);
