#pragma once
// Compiled-in string tables and binary resources of the modules, and the resource chain
// through which any module finds any loaded module's strings.
//
// A module announces its resources from a static initialiser of its own code:
//
//   static const plat::StringEntry kEnglish[] = {{190, "Internal format"}, ...};
//   static const plat::StringEntry kRussian[] = {{190, "Внутренний формат"}, ...};
//   static const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {
//       {plat::kLangEnglish, kEnglish}, {plat::kLangRussian, kRussian}});
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "plat/module.h"

namespace plat {

constexpr int kLangEnglish = 1033;
constexpr int kLangRussian = 1049;

struct StringEntry {
    unsigned id;
    const char* text;  // UTF-8
};

struct StringTable {
    int language;
    std::span<const StringEntry> entries;
};

struct ResourceEntry {
    const char* type;  // "BINARY"
    unsigned id;
    int language;  // 0 = neutral
    const void* data;
    size_t size;
};

// Copies the tables into the module's record and puts the module on the resource chain
// (if not yet there). Later entries replace earlier ones with the same id and language.
void RegisterStrings(HINSTANCE module, int language, std::span<const StringEntry> entries);
void RegisterResources(HINSTANCE module, std::span<const ResourceEntry> entries);

// Registers at construction (static initialisation of the module); at destruction (the
// module's static clean-up when it unloads) withdraws the module from the chain.
class ModuleAnnouncement {
public:
    ModuleAnnouncement(HINSTANCE module, std::initializer_list<StringTable> strings,
                       std::span<const ResourceEntry> resources = {});
    ~ModuleAnnouncement();
    ModuleAnnouncement(const ModuleAnnouncement&) = delete;
    ModuleAnnouncement& operator=(const ModuleAnnouncement&) = delete;
    HINSTANCE Module() const { return module_; }

private:
    HINSTANCE module_;
};

// The language of the user interface: 1049 when DARUR_LANG says so, or, without
// DARUR_LANG, when the first set of LC_ALL, LC_MESSAGES, LANG names Russian ("ru...");
// otherwise 1033.
int UiLanguage();

// String id in the UI language through the chain: the current resource module first, then
// every registered module in registration order; a module without the id in that language
// but with an English text gives its English text. False (out empty) when no module has it.
bool FindResourceString(unsigned id, std::string& out);
// The same in one module only, in the given language (0 = UI language), English fallback.
bool FindModuleString(HINSTANCE module, unsigned id, std::string& out, int language = 0);
// Binary resource through the chain (current resource module first).
const BinaryResource* FindResourceData(std::string_view type, unsigned id, int language = 0);

// The current resource module (process-wide; null = none, plain chain order). Plug-ins set
// their own before showing their dialogs and restore the previous one afterwards.
HINSTANCE GetResourceModule();
HINSTANCE SetResourceModule(HINSTANCE module);  // returns the previous one

// Restores the previous resource module when it goes out of scope.
class ResourceModuleScope {
public:
    explicit ResourceModuleScope(HINSTANCE module) : previous_(SetResourceModule(module)) {}
    ~ResourceModuleScope() { SetResourceModule(previous_); }
    ResourceModuleScope(const ResourceModuleScope&) = delete;
    ResourceModuleScope& operator=(const ResourceModuleScope&) = delete;

private:
    HINSTANCE previous_;
};

}  // namespace plat
