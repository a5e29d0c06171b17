// Plug-ins of the start-up tests, one source for several kinds (PLUGIN_KIND):
//   1 the internal format "rdp"; 2 two import sub-formats and two map-layer formats, with a
//   second, later registration that must lose; 3 one tool; 4 nothing; 5 registrations that
//   offer no sub-format.
#include <cstdint>
#include <cstring>
#include <string>

#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "plat/files.h"
#include "plat/module.h"
#include "test_plugin.h"

namespace {

TestPluginInfoCall g_last;

#if PLUGIN_KIND == 1
const char* const kExt[] = {"rdp"};
const char* const kName[] = {"Internal format"};
#else
const char* const kExt[] = {"raw", "dat"};
const char* const kName[] = {"Plain raster", "CEOS Condor[1]"};
#endif
const char* const kMapName[] = {"Grid", "Points"};
char g_layers[2];

int FormatCount() {
    if (PLUGIN_KIND == 5) return 0;
    return PLUGIN_KIND == 1 ? 1 : 2;
}
int LosingCount() {
    return 5;
}
char* Ext(int j) {
    return const_cast<char*>(kExt[j]);
}
char* Name(int j) {
    return const_cast<char*>(kName[j]);
}
int FileTest(int j, const char* path) {
    return path && std::strstr(path, kExt[j]) ? 1 : 0;
}
unsigned long Info(int j, const char* path, int command, void* data, int64_t param, void* extra,
                   int flag) {
    g_last.subFormat = j;
    g_last.pathNull = path == nullptr;
    g_last.path = path ? path : "";
    g_last.command = command;
    g_last.data = data;
    g_last.param = param;
    g_last.extra = extra;
    g_last.flag = flag;
    if (command == 0) {
        ++g_last.queries;
        return 0x40u + static_cast<unsigned>(j);
    }
    return 1000u + static_cast<unsigned>(command);
}

int MapCount() {
    return PLUGIN_KIND == 5 ? -2 : 2;
}
const char* MapName(int j) {
    return kMapName[j];
}
CMapVirtual* MapCreate(int j, CMapManager*, CViewVirtual*) {
    return reinterpret_cast<CMapVirtual*>(&g_layers[j]);
}

int ToolCount() {
    return 1;
}
void* ToolEntry(int) {
    return nullptr;
}
int ToolInfo(int, int, void*, int64_t) {
    return 0;
}

BGlobalMapExportFunc g_formats(FormatCount, Ext, Name, FileTest, Info);
BGlobalMapExportFunc g_losingFormats(LosingCount, Ext, Name, FileTest, Info);
BGlobalMapCreateVirtualChild g_maps(MapCount, MapName, MapCreate);
BGlobalMapCreateVirtualChild g_losingMaps(LosingCount, MapName, MapCreate);
BGlobalMapModuls g_tool(ToolCount, ToolEntry, ToolInfo);

struct Attach {
    Attach() {
        HINSTANCE self = plat::ThisModule();
        if (PLUGIN_KIND == 1 || PLUGIN_KIND == 2 || PLUGIN_KIND == 5) g_formats.AddInMap(self);
        if (PLUGIN_KIND == 2 || PLUGIN_KIND == 5) g_maps.AddInMap(self);
        if (PLUGIN_KIND == 2) {
            g_losingFormats.AddInMap(self);
            g_losingMaps.AddInMap(self);
        }
        if (PLUGIN_KIND == 3) g_tool.AddInMap(self);
        AddModule(plat::PathFileName(self->Path()).c_str());
    }
} g_attach;

}  // namespace

extern "C" const TestPluginInfoCall* TestPluginLastCall() {
    return &g_last;
}
extern "C" void* TestPluginModule() {
    return plat::ThisModule();
}
