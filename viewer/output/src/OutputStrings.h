#pragma once
// Texts of the output windows and commands from the string table, in the UI language.
#include <cstddef>
#include <string>

// The refusal of a chosen path that does not fit a record field of room characters.
std::string PathTooLongText(std::size_t room);
