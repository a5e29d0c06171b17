#pragma once
// Replaces a file's contents atomically: the text goes to a staged file beside it
// (plat::StagedFile, as a file the programs keep: always synced), and is renamed over the
// file, so readers see the old or the new file, never a torn one, and a power cut loses no
// setting that was written.
#include <functional>
#include <string>
#include <sys/types.h>

#include "plat/staged_file.h"

namespace plat::detail {

// mode: permission bits of the new file. beforeRename runs between the sync and the rename
// (tests use it to die at the worst moment). False when any step fails; the old file stays.
bool WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode,
                         const std::function<void()>& beforeRename = {});

}  // namespace plat::detail
