// Kinds of the file at an output path, by stat(2); inputs opened without waiting.
#include "plat/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "plat/files.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace plat {

namespace {

OutputTarget KindAt(const std::string& p) {
    struct stat st {};
    // Nothing there, or a link to nothing; any other failure (a folder on the way that
    // cannot be searched) leaves the writer's own open to fail.
    if (p.empty() || ::stat(p.c_str(), &st) != 0) return OutputTarget::kAbsent;
    return S_ISREG(st.st_mode) ? OutputTarget::kRegular : OutputTarget::kRefused;
}

}  // namespace

OutputTarget CheckOutputTarget(const std::string& path) {
    // Some writers open the path as given, others with '\\' read as '/': both are looked at.
    const OutputTarget raw = KindAt(path);
    const std::string normal = NormalizePath(path);
    if (raw == OutputTarget::kRefused || normal == path) return raw;
    const OutputTarget other = KindAt(normal);
    return other == OutputTarget::kRefused ? other : raw;
}

bool bRegularInput(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(NormalizePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

InputFile& InputFile::operator=(InputFile&& o) noexcept {
    if (this != &o) {
        Close();
        fd_ = o.fd_;
        size_ = o.size_;
        o.fd_ = -1;
        o.size_ = -1;
    }
    return *this;
}

int OpenInputDescriptor(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
    const int fd = ::open(StagedName(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    // Regular files ignore the flag; it is cleared so that nothing later sees it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int InputFile::Open(const std::string& path) {
    Close();
    const int fd = OpenInputDescriptor(path);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? kNotFound
               : errno == EACCES || errno == EPERM ? kAccessDenied
                                                   : kIoError;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return kIoError;
    }
    fd_ = fd;
    size_ = static_cast<int64_t>(st.st_size);
    return kOk;
}

void InputFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = -1;
}

int64_t InputFile::ReadAt(int64_t offset, void* dst, size_t n) const {
    if (fd_ < 0 || offset < 0) return -1;
    auto* p = static_cast<char*>(dst);
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset) +
                                                               static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

int ReadInputFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    constexpr size_t kChunk = size_t(1) << 20;
    bytes.clear();
    InputFile f;
    if (const int rc = f.Open(path); rc != kOk) return rc;
    if (static_cast<uint64_t>(f.Size()) > maxBytes) return kMoreData;
    // The size at the open is a hint only: the file may grow or shrink while it is read.
    std::string text;
    text.reserve(static_cast<size_t>(f.Size()) + 1);
    size_t done = 0;
    for (;;) {
        // One byte past the bound is asked for, so that a larger file is known as such.
        const size_t left = maxBytes - done;
        const size_t want = left >= kChunk ? kChunk : left + 1;
        text.resize(done + want);
        const int64_t n = f.ReadAt(static_cast<int64_t>(done), text.data() + done, want);
        if (n < 0) return kIoError;
        done += static_cast<size_t>(n);
        if (done > maxBytes) return kMoreData;
        if (static_cast<size_t>(n) < want) break;
    }
    text.resize(done);
    bytes = std::move(text);
    return kOk;
}

}  // namespace plat
