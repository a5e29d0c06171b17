#pragma once
// Strings of the plug-in by id, in the user's language, from the plug-in's own tables.
#include <string>

namespace sentinel {
std::string PlugString(int id);
}
