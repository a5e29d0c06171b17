// Registration of the ICEYE import format and its strings.
#include <string>

#include "FrontEnd.h"
#include "IceyeFormat.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {27807, "ICEYE XML\nXML"},
    {27808, "Main"},
    {27809, "Format table"},
    {27810, "XML tree"},
    {27811, "Parameter"},
    {27812, "Value"},
    {27813, "Output"},
    {27814, "Eng"},
    {27832, "Export ICEYE dataset to RDP"},
    {27833, "Preview preparation"},
};
const plat::StringEntry kRussian[] = {
    {27807, "ICEYE XML\nXML"},
    {27808, "Основные"},
    {27809, "Таблица формата"},
    {27810, "Дерево XML"},
    {27811, "Параметр"},
    {27812, "Значение"},
    {27813, "Вывод"},
    {27814, "Rus"},
    {27832, "Экспорт данных ICEYE в RDP"},
    {27833, "Подготовка просмотра"},
};
const plat::ModuleAnnouncement g_strings(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

FamilyPlugin& plugin() {
    static FamilyPlugin p;
    return p;
}

char g_empty[1] = "";

int Count() {
    return static_cast<int>(plugin().names.size());
}
char* Ext(int i) {
    auto& v = plugin().exts;
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].data() : g_empty;
}
char* Name(int i) {
    auto& v = plugin().names;
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].data() : g_empty;
}
int Test(int, const char*) {
    return 1;
}
unsigned long Info(int index, const char* path, int command, void* data, int64_t param, void*,
                   int) {
    return FamilyInfoProc(plugin(), index, path, command, data, param);
}

BGlobalMapExportFunc g_formats(Count, Ext, Name, Test, Info);

struct Attach {
    Attach() {
        HINSTANCE self = plat::ThisModule();
        FamilyPlugin& p = plugin();
        p.module = self;
        p.create = [](const std::string& path) { return iceye::CreateFormat(path); };
        if (self) AddModule(plat::PathFileName(self->Path()).c_str());
        g_formats.AddInMap(self);
        LoadFormatNames(p);
    }
} g_attach;

}  // namespace

// The plug-in's command function, for callers that hold the library (tests, the console).
extern "C" unsigned long IceyeFormatInfo(int index, const char* path, int command, void* data,
                                         int64_t param) {
    return Info(index, path, command, data, param, nullptr, 1);
}
