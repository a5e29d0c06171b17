#include "MapFormatSupport.h"

#include "registry_walk.h"

void CMapFormatSupport::Init() {
    if (m_iInit) return;
    m_iInit = 1;
    m_iCount = 0;
    m_aItems.SetSize(0, 5);
    ForEachRegisteredFormat<BGlobalMapCreateVirtualChild>(
        *GetLibAllMgr(), [&](HINSTANCE h, BGlobalMapCreateVirtualChild& reg, int j) {
            m_aItems.Add(MapFormatItem{h, j, reg.m_pName, reg.m_pCreate});
            ++m_iCount;
        });
}

MapFormatItem& CMapFormatSupport::MFSGetMapFormatItem(int format) {
    return RegistryItem(m_aItems, m_iCount, format);
}

const char* CMapFormatSupport::MFSGetMapFormatName(int format) {
    const MapFormatItem& f = MFSGetMapFormatItem(format);
    return f.name(f.index);
}

CMapVirtual* CMapFormatSupport::MFSCreateMapVirtualChild(int format, CMapManager* manager,
                                                         CViewVirtual* view) {
    const MapFormatItem& f = MFSGetMapFormatItem(format);
    return f.create(f.index, manager, view);
}

CMapFormatSupport* GetMapFormatSupport() {
    static CMapFormatSupport registry;
    return &registry;
}
