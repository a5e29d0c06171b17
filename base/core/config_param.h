#pragma once
// One value of an option record or option file, as text.
#include <string>

#include "OptionFiles.h"

namespace darur_core {
std::string ConfigParam(const char* path, const Options* options, const char* key);
}
