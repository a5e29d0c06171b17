#pragma once
// A runtime folder (XDG_RUNTIME_DIR) of one test's own, for the life of the object: the
// programs a test starts meet only each other's sockets (hand-over, close signal), never those
// of a test of this binary running beside it.
#include <filesystem>

#include "ScopedEnv.h"
#include "TempDir.h"

class OwnRuntime {
public:
    OwnRuntime() : env_("XDG_RUNTIME_DIR", Private(dir_).c_str()) {}

private:
    static std::string Private(const TempDir& dir) {
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        return dir.Path().string();
    }
    TempDir dir_;
    ScopedEnv env_;
};
