#include "plat/resources.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "module_registry.h"

namespace plat {
namespace {

const char* FirstSet(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (const char* v = std::getenv(n); v && *v) return v;
    return nullptr;
}

// In the registry's lock: the text of id in one module, language first, then English.
bool LookUp(const ModuleRecord* m, unsigned id, int language, std::string& out) {
    const auto& s = ModuleRegistry::Strings(m);
    auto it = s.find({language, id});
    if (it == s.end() && language != kLangEnglish) it = s.find({kLangEnglish, id});
    if (it == s.end()) return false;
    out = it->second;
    return true;
}

// The current resource module first, then the chain.
template <class F>
bool WalkChain(F&& visit) {
    auto& r = ModuleRegistry::Get();
    if (r.resourceModule && visit(r.resourceModule)) return true;
    for (const ModuleRecord* m : r.chain)
        if (m != r.resourceModule && visit(m)) return true;
    return false;
}

}  // namespace

int UiLanguage() {
    if (const char* v = std::getenv("DARUR_LANG")) {
        if (std::strcmp(v, "1049") == 0) return kLangRussian;
        if (std::strcmp(v, "1033") == 0) return kLangEnglish;
    }
    const char* loc = FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"});
    if (loc && std::tolower(static_cast<unsigned char>(loc[0])) == 'r' &&
        std::tolower(static_cast<unsigned char>(loc[1])) == 'u')
        return kLangRussian;
    return kLangEnglish;
}

void RegisterStrings(HINSTANCE module, int language, std::span<const StringEntry> entries) {
    if (!module) return;
    auto& r = ModuleRegistry::Get();
    std::unique_lock lock(r.mutex);
    auto& s = ModuleRegistry::Strings(module);
    for (const auto& e : entries) s[{language, e.id}] = e.text ? e.text : "";
    r.JoinChain(module);
}

void RegisterResources(HINSTANCE module, std::span<const ResourceEntry> entries) {
    if (!module) return;
    auto& r = ModuleRegistry::Get();
    std::unique_lock lock(r.mutex);
    auto& res = ModuleRegistry::Resources(module);
    for (const auto& e : entries) {
        BinaryResource b{e.type ? e.type : "", e.id, e.language,
                         std::vector<uint8_t>(static_cast<const uint8_t*>(e.data),
                                              static_cast<const uint8_t*>(e.data) + e.size)};
        std::erase_if(res, [&](const BinaryResource& x) {
            return x.id == b.id && x.language == b.language && x.type == b.type;
        });
        res.push_back(std::move(b));
    }
    r.JoinChain(module);
}

ModuleAnnouncement::ModuleAnnouncement(HINSTANCE module, std::initializer_list<StringTable> strings,
                                       std::span<const ResourceEntry> resources)
    : module_(module) {
    for (const auto& t : strings) RegisterStrings(module, t.language, t.entries);
    RegisterResources(module, resources);
}

ModuleAnnouncement::~ModuleAnnouncement() {
    if (!module_) return;
    auto& r = ModuleRegistry::Get();
    std::unique_lock lock(r.mutex);
    r.LeaveChain(module_);
    ModuleRegistry::Strings(module_).clear();
    ModuleRegistry::Resources(module_).clear();
}

bool FindResourceString(unsigned id, std::string& out) {
    const int lang = UiLanguage();
    auto& r = ModuleRegistry::Get();
    std::shared_lock lock(r.mutex);
    out.clear();
    return WalkChain([&](const ModuleRecord* m) { return LookUp(m, id, lang, out); });
}

bool FindModuleString(HINSTANCE module, unsigned id, std::string& out, int language) {
    out.clear();
    if (!module) return false;
    std::shared_lock lock(ModuleRegistry::Get().mutex);
    return LookUp(module, id, language ? language : UiLanguage(), out);
}

const BinaryResource* FindResourceData(std::string_view type, unsigned id, int language) {
    const BinaryResource* found = nullptr;
    std::vector<const ModuleRecord*> order;
    {
        auto& r = ModuleRegistry::Get();
        std::shared_lock lock(r.mutex);
        WalkChain([&](const ModuleRecord* m) {
            order.push_back(m);
            return false;
        });
    }
    for (const ModuleRecord* m : order)
        if ((found = m->FindResource(type, id, language))) break;
    return found;
}

HINSTANCE GetResourceModule() {
    auto& r = ModuleRegistry::Get();
    std::shared_lock lock(r.mutex);
    return r.resourceModule;
}

HINSTANCE SetResourceModule(HINSTANCE module) {
    auto& r = ModuleRegistry::Get();
    std::unique_lock lock(r.mutex);
    HINSTANCE prev = r.resourceModule;
    r.resourceModule = module;
    return prev;
}

}  // namespace plat
