#pragma once
// The plug-in's strings by id in the language of the user interface, and its message boxes
// (captioned "Geo TIFF Import/Export"; printed in a console program).
#include <string>

namespace gtiff {

std::string PlugString(int id);
// The text of id followed by suffix.
void ShowMessage(int id, const std::string& suffix = "");

}  // namespace gtiff
