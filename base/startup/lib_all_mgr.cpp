#include "LibAllMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "BLog.h"
#include "ModuleRegistry.h"
#include "plat/files.h"
#include "plat/module.h"

namespace {

// Registrations of a library that is gone from the process would point into unmapped code.
template <class Registration>
void Forget(HINSTANCE module) {
    Registration::ms_map.erase(module);
}

bool bStillLoaded(HINSTANCE module) {
    const auto live = plat::LoadedModules();
    return std::find(live.begin(), live.end(), module) != live.end();
}

// Control characters of a file name shown as '?', so that a name cannot rewrite the
// operator's screen or split a line of the log.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

// Every library of the folder that was refused, and why, on the error stream and in the
// event log: a folder left writable by a umask loads nothing, and the operator sees why.
void ReportRefused(const std::string& folder, const plat::LoadReport& report) {
    for (const auto& s : report.skipped) {
        const std::string text =
            "Module not loaded: " + Printable(plat::JoinPath(folder, s.fileName)) + ": " +
            Printable(s.reason);
        std::fprintf(stderr, "%s\n", text.c_str());
        if (BLog* log = g_GetBLog()) log->iRecordToLog("CLibAllMgr", text.c_str(), "");
    }
}

}  // namespace

CLibAllMgr::~CLibAllMgr() {
    FreeLibrarys();
}

int CLibAllMgr::LoadLibrarys() {
    char folder[1024];
    if (!GetAppDir(sizeof folder, folder)) return 1;  // no folder known: nothing to load
    return LoadLibrarysFrom(folder);
}

int CLibAllMgr::LoadLibrarysFrom(const std::string& folder) {
    m_aLibs.SetSize(0, 10);
    m_iCount = 0;
    // A library's load-time code resolves relative paths against its own folder; the
    // caller's working directory is given back afterwards, so that relative output of a
    // tool lands where the user started it, not in a program folder that may be read-only.
    const std::string callerFolder = plat::CurrentFolder();
    plat::SetCurrentFolder(folder);
    plat::LoadReport report;
    plat::LoadModulesFromFolder(folder, report, {plat::DllNameToSoName("Rasterpane.dll")});
    if (!callerFolder.empty()) plat::SetCurrentFolder(callerFolder);
    ReportRefused(folder, report);
    for (const auto& m : report.loaded) {
        m_aLibs.Add(LibraryState{m.module, 0, CString(m.fileName)});
        ++m_iCount;
    }
    return 1;
}

HINSTANCE CLibAllMgr::GetLibrary(int i) const {
    return bValid(i) ? m_aLibs[i].hinstance : nullptr;
}

const char* CLibAllMgr::GetFileName(int i) const {
    return bValid(i) ? m_aLibs[i].fileName.GetString() : nullptr;
}

void CLibAllMgr::LibraryUsed(int i) {
    if (bValid(i)) m_aLibs[i].used = 1;
}

void CLibAllMgr::FreeLibrarys() {
    for (int i = 0; i < m_iCount; ++i) {
        const LibraryState& lib = m_aLibs[i];
        if (lib.used || !lib.hinstance) continue;
        plat::UnloadModule(lib.hinstance);
        if (!bStillLoaded(lib.hinstance)) {
            Forget<BGlobalMapModuls>(lib.hinstance);
            Forget<BGlobalMapExportFunc>(lib.hinstance);
            Forget<BGlobalMapCreateVirtualChild>(lib.hinstance);
        }
    }
    m_aLibs.RemoveAll();
    m_iCount = 0;
}

CLibAllMgr* GetLibAllMgr() {
    static CLibAllMgr loader;
    return &loader;
}

void CLibraryManager::Add(const char* fileName) {
    char folder[1024];
    if (!fileName || !GetAppDir(sizeof folder, folder)) return;
    CString path = plat::JoinPath(folder, plat::DllNameToSoName(fileName)).c_str();
    path.MakeLower();
    for (int i = 0; i < m_iCount; ++i)
        if (m_aPaths[i] == path) return;
    m_aPaths.Add(path);
    ++m_iCount;
}

CLibraryManager* GetLibraryManager() {
    static CLibraryManager list;
    return &list;
}

void AddModule(const char* fileName) {
    GetLibraryManager()->Add(fileName);
}

int GetAppDir(int len, char* buf) {
    // The folder of this library itself, never a search path or the current directory.
    std::string folder = plat::ModuleFolder(plat::ThisModule());
    if (folder.empty() || !buf || len <= 0) return 0;
    std::error_code ec;
    const auto clean = std::filesystem::weakly_canonical(folder, ec);
    if (!ec) folder = clean.string();
    if (folder.size() + 1 > static_cast<size_t>(len)) return 0;
    std::memcpy(buf, folder.c_str(), folder.size() + 1);
    return 1;
}
