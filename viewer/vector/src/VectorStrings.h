#pragma once
// Strings of the vector part of the viewer library by id, in the user's language.
#include <string>

std::string VectorString(int id);
