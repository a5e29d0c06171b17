#pragma once
// Strings of the viewer library by id, in the user's language.
#include <string>

std::string ViewerString(int id);
