#pragma once
// Strings of the vector part of the viewer library by id, in the user's language.
#include <string>

std::string VectorString(int id);

// Messages of an output file that could not be made or written, naming the file: a full disk
// (the system's error osError says so) by its own text, any other failure as a failed write.
std::string CreateFailureText(const std::string& path);
std::string WriteFailureText(const std::string& path, int osError);
