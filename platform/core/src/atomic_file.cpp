#include "atomic_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/status.h"

namespace plat::detail {

bool WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode,
                         const std::function<void()>& beforeRename) {
    StagedFile staged;
    if (staged.Open(path, StagedKind::kKeptFile) != kOk) return false;
    const int fd = staged.Descriptor();
    fchmod(fd, static_cast<mode_t>(mode));
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    if (staged.Sync() != kOk) return false;
    if (beforeRename) beforeRename();
    return staged.Rename() == kOk;
}

}  // namespace plat::detail
