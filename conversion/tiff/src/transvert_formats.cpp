// The one registration of Transvert's import formats with the format registry.
#include "TransvertFormats.h"

#include <map>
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

char* Text(int j, bool name) {
    static thread_local std::string out;
    const TransvertFormat* f = TransvertFindFormat(j);
    if (!f) out.clear();
    else out = name ? GetResourceString(plat::ThisModule(), f->nameString).GetString() : f->ext;
    return out.data();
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
