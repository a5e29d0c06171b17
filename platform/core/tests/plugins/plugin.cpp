// A plug-in of the loader tests: announces one string in both languages and reports its name.
#include <string>

#include "plat/resources.h"

namespace {
const plat::StringEntry kEnglish[] = {{9000, "plug-in " PLUGIN_NAME}};
const plat::StringEntry kRussian[] = {{9000, "модуль " PLUGIN_NAME}};
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});
}  // namespace

extern "C" const char* PluginName() {
    return PLUGIN_NAME;
}
extern "C" void* PluginModule() {
    return plat::ThisModule();
}
