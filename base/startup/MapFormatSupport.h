#pragma once
// Map-format registry: the map-layer formats of the loaded libraries, numbered as the
// import formats are (library in load order, its formats from the highest down to 0).
#include "InvalidArgException.h"
#include "ModuleRegistry.h"
#include "plat/mfc/collections.h"
#include "plat/wintypes.h"

struct MapFormatItem {
    HINSTANCE module = nullptr;
    int index = 0;  // format number inside the module
    MapFormatNameProc name = nullptr;
    MapFormatCreateProc create = nullptr;
};

class CMapFormatSupport {
public:
    CMapFormatSupport() = default;
    CMapFormatSupport(const CMapFormatSupport&) = delete;
    CMapFormatSupport& operator=(const CMapFormatSupport&) = delete;
    virtual ~CMapFormatSupport() = default;

    // Builds the registry from the loader's records once; later calls do nothing.
    void Init();

    int MFSGetNumMapFormat() const { return m_iCount; }
    // Every accessor throws CInvalidArgException* for a number outside 0 .. count - 1.
    MapFormatItem& MFSGetMapFormatItem(int format);
    // The module's own text, not copied.
    const char* MFSGetMapFormatName(int format);
    // The new layer belongs to the caller.
    CMapVirtual* MFSCreateMapVirtualChild(int format, CMapManager* manager, CViewVirtual* view);

private:
    int m_iInit = 0;
    CArray<MapFormatItem> m_aItems;
    int m_iCount = 0;
};

CMapFormatSupport* GetMapFormatSupport();
