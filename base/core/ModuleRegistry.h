#pragma once
// The three registries in which modules announce, while they load, the tools, import
// formats and map-layer formats they offer. Each class keeps one process-wide map from
// module handle to the module's (static) registration object.
#include <cstdint>
#include <map>

#include "plat/wintypes.h"

// Views and map layers of the image viewer; the registries only pass pointers to them.
class CViewVirtual;
class CMapManager;
class CMapVirtual;

// Tool modules.
using ModuleCountProc = int (*)();
using ModuleEntryProc = void* (*)(int tool);
using ModuleInfoProc = int (*)(int tool, int code, void* buffer, int64_t size);

// Import and export formats: count of sub-formats, extension without the dot, display name
// (optionally ending in a usage suffix "[N]"), file test and the command function. The
// registry calls the command function with extra null and flag 1 and returns its result.
using FormatCountProc = int (*)();
using FormatExtProc = char* (*)(int subFormat);
using FormatNameProc = char* (*)(int subFormat);
using FormatTestProc = int (*)(int subFormat, const char* path);
using FormatInfoProc = unsigned long (*)(int subFormat, const char* path, int command, void* data,
                                         int64_t param, void* extra, int flag);

// Map-layer formats. The layer a factory returns belongs to its caller.
using MapFormatCountProc = int (*)();
using MapFormatNameProc = const char* (*)(int format);
using MapFormatCreateProc = CMapVirtual* (*)(int format, CMapManager* manager, CViewVirtual* view);

class BGlobalMapModuls {
public:
    BGlobalMapModuls(ModuleCountProc count, ModuleEntryProc entry, ModuleInfoProc info)
        : m_pCount(count), m_pEntry(entry), m_pInfo(info) {}

    // Registers this object for module unless the module is registered already; nothing
    // happens with a null handle or a null callback.
    void AddInMap(HINSTANCE module);
    bool bComplete() const { return m_pCount && m_pEntry && m_pInfo; }
    // The complete registration of module; null when it has none.
    static BGlobalMapModuls* Find(HINSTANCE module);

    ModuleCountProc m_pCount;
    ModuleEntryProc m_pEntry;
    ModuleInfoProc m_pInfo;

    static std::map<HINSTANCE, BGlobalMapModuls*> ms_map;
};

class BGlobalMapExportFunc {
public:
    BGlobalMapExportFunc(FormatCountProc count, FormatExtProc ext, FormatNameProc name,
                         FormatTestProc test, FormatInfoProc info)
        : m_pCount(count), m_pExt(ext), m_pName(name), m_pTest(test), m_pInfo(info) {}

    void AddInMap(HINSTANCE module);
    bool bComplete() const { return m_pCount && m_pExt && m_pName && m_pTest && m_pInfo; }
    static BGlobalMapExportFunc* Find(HINSTANCE module);

    FormatCountProc m_pCount;
    FormatExtProc m_pExt;
    FormatNameProc m_pName;
    FormatTestProc m_pTest;
    FormatInfoProc m_pInfo;

    static std::map<HINSTANCE, BGlobalMapExportFunc*> ms_map;
};

class BGlobalMapCreateVirtualChild {
public:
    BGlobalMapCreateVirtualChild(MapFormatCountProc count, MapFormatNameProc name,
                                 MapFormatCreateProc create)
        : m_pCount(count), m_pName(name), m_pCreate(create) {}

    void AddInMap(HINSTANCE module);
    bool bComplete() const { return m_pCount && m_pName && m_pCreate; }
    static BGlobalMapCreateVirtualChild* Find(HINSTANCE module);

    MapFormatCountProc m_pCount;
    MapFormatNameProc m_pName;
    MapFormatCreateProc m_pCreate;

    static std::map<HINSTANCE, BGlobalMapCreateVirtualChild*> ms_map;
};
