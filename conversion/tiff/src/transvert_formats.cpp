// The one registration of Transvert's import formats with the format registry.
#include "TransvertFormats.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "ModuleRegistry.h"
#include "ResourceStrings.h"
#include "plat/module.h"

namespace {

std::map<int, TransvertFormat>& Table() {
    static std::map<int, TransvertFormat> table;
    return table;
}

int Count() { return TransvertFormatCount(); }

// Each text a callback gave stays for the life of the module, whatever thread asked: callers
// keep the pointer (no thread-local storage, which an unloaded module leaves behind).
char* Text(int j, bool name) {
    static std::mutex lock;
    static std::set<std::string> texts;
    const TransvertFormat* f = TransvertFindFormat(j);
    std::string out;
    if (f) out = name ? GetResourceString(plat::ThisModule(), f->nameString).GetString() : f->ext;
    std::lock_guard hold(lock);
    return const_cast<char*>(texts.insert(out).first->c_str());
}
char* Ext(int j) { return Text(j, false); }
char* Name(int j) { return Text(j, true); }

int Test(int j, const char* path) {
    const TransvertFormat* f = TransvertFindFormat(j);
    return f && f->test && path ? f->test(path) : 0;
}

unsigned long Info(int j, const char* path, int command, void* data, int64_t param, void*, int) {
    const TransvertFormat* f = TransvertFindFormat(j);
    if (!f || !f->info) return 0;
    return static_cast<unsigned long>(static_cast<unsigned>(
        f->info(path, command, data, reinterpret_cast<void*>(static_cast<intptr_t>(param)))));
}

BGlobalMapExportFunc g_formats(Count, Ext, Name, Test, Info);

struct Attach {
    Attach() { g_formats.AddInMap(plat::ThisModule()); }
} g_attach;

}  // namespace

void TransvertAddFormat(const TransvertFormat& format) {
    if (format.index >= 0) Table()[format.index] = format;
}

const TransvertFormat* TransvertFindFormat(int index) {
    const auto it = Table().find(index);
    return it == Table().end() ? nullptr : &it->second;
}

int TransvertFormatCount() {
    return Table().empty() ? 0 : Table().rbegin()->first + 1;
}
