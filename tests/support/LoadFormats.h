#pragma once
// Loading the format plug-ins in a test: the libraries built beside the tests (DARUR_BIN_DIR)
// are loaded once per process, the current folder is kept, and the answer is whether any
// format registered.
#include <string>

#include "FormatSupport.h"
#include "LibAllMgr.h"
#include "plat/files.h"

inline bool LoadFormats() {
    static const bool loaded = [] {
        const std::string current = plat::CurrentFolder();
        GetLibAllMgr()->LoadLibrarysFrom(DARUR_BIN_DIR);
        plat::SetCurrentFolder(current);
        GetFormatSupport()->Init();
        return GetFormatSupport()->FSGetNumFormat() > 0;
    }();
    return loaded;
}
