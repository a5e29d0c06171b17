#pragma once
// Start-up of the base library: the loader of every module of the library's own folder,
// the list of module files, and the start-up of a program.
#include <string>

#include "plat/mfc/collections.h"
#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

// One loaded library.
struct LibraryState {
    HINSTANCE hinstance = nullptr;
    int used = 0;      // 1 once LibraryUsed marked it: FreeLibrarys keeps it loaded
    CString fileName;  // name alone, "libRasterpane.so"
};

// The process-wide loader (GetLibAllMgr). Main thread only, before worker threads exist.
class CLibAllMgr {
public:
    CLibAllMgr() = default;
    CLibAllMgr(const CLibAllMgr&) = delete;
    CLibAllMgr& operator=(const CLibAllMgr&) = delete;
    virtual ~CLibAllMgr();  // FreeLibrarys

    // Loads the libraries of the folder of libSarcore.so, libRasterpane.so first; that
    // folder is the current directory while they load, and the caller's current directory
    // is restored afterwards. Returns 1.
    int LoadLibrarys();
    // The same for the given absolute folder (tests and tools that carry their own folder).
    int LoadLibrarysFrom(const std::string& folder);

    int GetNumLib() const { return m_iCount; }
    HINSTANCE GetLibrary(int i) const;     // null out of range
    const char* GetFileName(int i) const;  // null out of range
    void LibraryUsed(int i);               // nothing out of range
    // Unloads every library not marked used and forgets all records.
    void FreeLibrarys();

private:
    bool bValid(int i) const { return i >= 0 && i < m_iCount; }

    CArray<LibraryState> m_aLibs;
    int m_iCount = 0;
};

CLibAllMgr* GetLibAllMgr();

// Lower-cased full paths of the module files recorded by AddModule, each once.
class CLibraryManager {
public:
    virtual ~CLibraryManager() = default;
    void Add(const char* fileName);
    int GetCount() const { return m_iCount; }
    const CString& GetPath(int i) const { return m_aPaths[i]; }

private:
    CArray<CString> m_aPaths;
    int m_iCount = 0;
};

CLibraryManager* GetLibraryManager();

// Records <folder of libSarcore.so>/<fileName>, lower-cased, unless recorded already. A
// Windows name ("Rasterpane.dll") is taken as its library file ("librasterpane.so").
void AddModule(const char* fileName);

// Folder of libSarcore.so, without a trailing '/', into buf (len bytes with the
// terminator). 1 on success; 0 when it is unknown or does not fit (buf not to be used).
int GetAppDir(int len, char* buf);

// Module handle of libSarcore.so, stored when the library attached.
HINSTANCE SarcoreInstance();

// Start-up of a program: loads the folder, names the application (cut to 49 bytes),
// builds the import-format and map-format registries and starts the block cache.
void InitAllStructs(const char* appName);

// Text that the splash window of the main program shows; sent only when a splash window
// listens. The message is WM_COPYDATA; its bytes are the 4-byte little-endian data word
// (1) followed by the text without its terminator. Returns the status of the sending
// (plat::kNotFound without a listener).
int SendSplashText(const char* text);
