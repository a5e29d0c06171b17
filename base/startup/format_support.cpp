#include "FormatSupport.h"

#include <cstdio>

#include "registry_walk.h"

int SplitFormatName(CString& name) {
    const int p = name.Find('[');
    int usage = 0;
    if (p > 0 && std::sscanf(name.GetString() + p + 1, "%d", &usage) == 1) {
        name = name.Left(p);
        return usage;
    }
    return kFormatUsageAll;
}

void CFormatSupport::Init() {
    if (m_iInit) return;
    m_iInit = 1;
    m_iCount = 0;
    m_aItems.SetSize(0, 5);
    ForEachRegisteredFormat<BGlobalMapExportFunc>(
        *GetLibAllMgr(), [&](HINSTANCE h, BGlobalMapExportFunc& reg, int j) {
            FormatItem item;
            item.module = h;
            item.index = j;
            item.name = reg.m_pName(j);
            item.usage = SplitFormatName(item.name);
            item.ext = reg.m_pExt(j);
            item.test = reg.m_pTest;
            item.info = reg.m_pInfo;
            item.caps = reg.m_pInfo(j, nullptr, 0, nullptr, 0, nullptr, 1);
            m_aItems.Add(item);
            ++m_iCount;
        });
}

FormatItem& CFormatSupport::FSGetFormatItem(int format) {
    return RegistryItem(m_aItems, m_iCount, format);
}
CString& CFormatSupport::FSNameFormat(int format) {
    return FSGetFormatItem(format).name;
}
CString& CFormatSupport::FSExtentionFormat(int format) {
    return FSGetFormatItem(format).ext;
}
HINSTANCE CFormatSupport::FSGetDLLInstance(int format) {
    return FSGetFormatItem(format).module;
}

int CFormatSupport::FSTestFile(int format, const char* path) {
    const FormatItem& f = FSGetFormatItem(format);
    return f.test(f.index, path);
}

unsigned long CFormatSupport::FSGetFileInfo(int format, const char* path, int command, void* data,
                                            int64_t param) {
    const FormatItem& f = FSGetFormatItem(format);
    return f.info(f.index, path, command, data, param, nullptr, 1);
}

CFormatSupport* GetFormatSupport() {
    static CFormatSupport registry;
    return &registry;
}
