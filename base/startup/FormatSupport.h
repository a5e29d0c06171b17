#pragma once
// Import-format registry: every format that the loaded libraries import, open in place or
// export, numbered by library in load order and, within a library, from its highest
// sub-format down to 0. Format 0 is "rdp" of libRasterpane.so.
#include <cstdint>

#include "InvalidArgException.h"
#include "ModuleRegistry.h"
#include "plat/mfc/collections.h"
#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

// Where a format is offered: 1 the open-file dialogs, 2 the conversion tools.
enum FormatUsageMask { kFormatUsageOpen = 1, kFormatUsageConvert = 2, kFormatUsageAll = 3 };

struct FormatItem {
    HINSTANCE module = nullptr;
    CString name;  // display name without its "[N]" suffix
    CString ext;   // extension without the dot
    int usage = kFormatUsageAll;
    int index = 0;  // sub-format number inside the module
    FormatTestProc test = nullptr;
    FormatInfoProc info = nullptr;
    unsigned long caps = 0;  // the module's answer to command 0
};

class CFormatSupport {
public:
    CFormatSupport() = default;
    CFormatSupport(const CFormatSupport&) = delete;
    CFormatSupport& operator=(const CFormatSupport&) = delete;

    // Builds the registry from the loader's records once; later calls do nothing.
    void Init();

    int FSGetNumFormat() const { return m_iCount; }
    // Every accessor throws CInvalidArgException* for a number outside 0 .. count - 1.
    FormatItem& FSGetFormatItem(int format);
    CString& FSNameFormat(int format);
    CString& FSExtentionFormat(int format);
    HINSTANCE FSGetDLLInstance(int format);
    int FSTestFile(int format, const char* path);
    unsigned long FSGetFileInfo(int format, const char* path, int command, void* data,
                                int64_t param);

private:
    int m_iInit = 0;
    CArray<FormatItem> m_aItems;
    int m_iCount = 0;
};

CFormatSupport* GetFormatSupport();

// Splits a display name into the name and its usage: "CEOS Condor[1]" gives "CEOS Condor"
// and 1; a name without a number after a '[' that is not its first character stays whole
// with usage 3.
int SplitFormatName(CString& name);
