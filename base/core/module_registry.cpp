/*
 * Keeps three maps from module handle to registration, one for each registration class, with two
 * templates doing the shared work. The maps hold plain pointers and nothing here frees them, so a
 * registration must live as long as its entry is used.
 */
#include "ModuleRegistry.h"

std::map<HINSTANCE, BGlobalMapModuls*> BGlobalMapModuls::ms_map;
std::map<HINSTANCE, BGlobalMapExportFunc*> BGlobalMapExportFunc::ms_map;
std::map<HINSTANCE, BGlobalMapCreateVirtualChild*> BGlobalMapCreateVirtualChild::ms_map;

namespace {

// First registration of a module wins; incomplete ones are refused.
template <class Registration>
void AddComplete(Registration* reg, HINSTANCE module) {
    // A null module or an incomplete registration is dropped without telling the caller.
    if (module && reg->bComplete()) Registration::ms_map.emplace(module, reg);
}

template <class Registration>
Registration* FindComplete(HINSTANCE module) {
    auto it = Registration::ms_map.find(module);
    // Completeness is tested again because the map points at the live object, which may have
    // changed since it was added.
    if (it == Registration::ms_map.end() || !it->second || !it->second->bComplete()) return nullptr;
    return it->second;
}

}  // namespace

void BGlobalMapModuls::AddInMap(HINSTANCE module) {
    AddComplete(this, module);
}
void BGlobalMapExportFunc::AddInMap(HINSTANCE module) {
    AddComplete(this, module);
}
void BGlobalMapCreateVirtualChild::AddInMap(HINSTANCE module) {
    AddComplete(this, module);
}

BGlobalMapModuls* BGlobalMapModuls::Find(HINSTANCE module) {
    return FindComplete<BGlobalMapModuls>(module);
}
BGlobalMapExportFunc* BGlobalMapExportFunc::Find(HINSTANCE module) {
    return FindComplete<BGlobalMapExportFunc>(module);
}
BGlobalMapCreateVirtualChild* BGlobalMapCreateVirtualChild::Find(HINSTANCE module) {
    return FindComplete<BGlobalMapCreateVirtualChild>(module);
}
