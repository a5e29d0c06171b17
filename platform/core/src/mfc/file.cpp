#include "plat/mfc/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "plat/file_checks.h"
#include "plat/staged_file.h"

namespace {
// Writes count bytes through write(from, n, done) -> the system's result, going on after
// short writes and interruptions; 0, or the errno to fail with.
template <class Write>
int writeAll(const void* buffer, UINT count, Write&& write) {
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = write(p + done, count - done, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EBADF ? EACCES : errno;
        }
        if (n == 0) return ENOSPC;
        done += static_cast<UINT>(n);
    }
    return 0;
}

int openFlags(UINT mode) {
    int f = O_CLOEXEC;
    switch (mode & 3) {
        case CFile::modeWrite:
            f |= O_WRONLY;
            break;
        case CFile::modeReadWrite:
            f |= O_RDWR;
            break;
        default:
            f |= O_RDONLY;
            break;
    }
    if (mode & CFile::modeCreate) f |= O_CREAT | ((mode & CFile::modeNoTruncate) ? 0 : O_TRUNC);
    return f;
}

CString nameOf(const CString& path) {
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}
}  // namespace

CFile::CFile() = default;

CFile::CFile(const char* fileName, UINT openFlags) {
    CFileException e;
    if (!Open(fileName, openFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    if (m_hFile >= 0) ::close(m_hFile);
}

BOOL CFile::Open(const char* fileName, UINT mode, CFileException* error) {
    if (m_hFile >= 0) Abort();
    const std::string name = fileName && *fileName ? plat::StagedName(fileName) : std::string();
    // A file opened only to be read is an input: a FIFO or device is refused, not waited on.
    const bool input = (mode & 3) == modeRead && !(mode & modeCreate);
    const int fd = name.empty() ? -1
                   : input      ? plat::OpenInputDescriptor(fileName)
                                : ::open(name.c_str(), openFlags(mode), 0666);
    if (fd < 0) {
        const int err = (fileName && *fileName) ? errno : ENOENT;
        if (error) {
            error->m_cause = CFileException::OsErrorToException(err);
            error->m_lOsError = err;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_hFile = fd;
    m_strFileName = fileName;
    return TRUE;
}

void CFile::fail(int err) const {
    CFileException::ThrowOsError(err, m_strFileName);
}

void CFile::Close() {
    if (m_hFile < 0) return;
    const int fd = m_hFile;
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

void CFile::Abort() {
    if (m_hFile >= 0) ::close(m_hFile);
    m_hFile = hFileNull;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (m_hFile < 0) fail(EBADF);
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::WriteGather(const void* first, UINT firstCount, const void* second, UINT secondCount) {
    if (m_hFile < 0) fail(EBADF);
    iovec parts[2] = {{const_cast<void*>(first), firstCount},
                      {const_cast<void*>(second), secondCount}};
    int at = 0;
    while (at < 2) {
        if (parts[at].iov_len == 0) {
            ++at;
            continue;
        }
        const ssize_t n = ::writev(m_hFile, parts + at, 2 - at);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno == EBADF ? EACCES : errno);
        }
        if (n == 0) fail(ENOSPC);
        // A short write goes on from the first byte not taken.
        size_t left = static_cast<size_t>(n);
        while (at < 2 && left >= parts[at].iov_len) left -= parts[at++].iov_len;
        if (at < 2) {
            parts[at].iov_base = static_cast<char*>(parts[at].iov_base) + left;
            parts[at].iov_len -= left;
        }
    }
}

void CFile::Write(const void* buffer, UINT count) {
    if (m_hFile < 0) fail(EBADF);
    if (const int err = writeAll(
            buffer, count, [&](const char* p, UINT n, UINT) { return ::write(m_hFile, p, n); }))
        fail(err);
}

void CFile::WriteAt(ULONGLONG pos, const void* buffer, UINT count) {
    if (m_hFile < 0) fail(EBADF);
    if (pos > static_cast<ULONGLONG>(INT64_MAX) - count) fail(EINVAL);
    if (const int err = writeAll(buffer, count, [&](const char* p, UINT n, UINT done) {
            return ::pwrite(m_hFile, p, n, static_cast<off_t>(pos + done));
        }))
        fail(err);
}

void CFile::StartWriteBack(ULONGLONG pos, ULONGLONG count) const {
#if defined(__linux__)
    if (m_hFile < 0 || count == 0 || pos > static_cast<ULONGLONG>(INT64_MAX) ||
        count > static_cast<ULONGLONG>(INT64_MAX) - pos)
        return;
    (void)::sync_file_range(m_hFile, static_cast<off_t>(pos), static_cast<off_t>(count),
                            SYNC_FILE_RANGE_WRITE);
#else
    (void)pos;
    (void)count;
#endif
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (m_hFile < 0) fail(EBADF);
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (r < 0) fail(errno);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
    struct stat st {};
    if (m_hFile < 0) fail(EBADF);
    if (::fstat(m_hFile, &st) != 0) fail(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
    if (m_hFile < 0) fail(EBADF);
    if (newLength > static_cast<ULONGLONG>(INT64_MAX)) fail(EINVAL);
    if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0)
        fail(errno == EBADF ? EACCES : errno);
}

bool CFile::SetLengthAllocated(ULONGLONG newLength) {
    const ULONGLONG length = GetLength();
    if (newLength <= length) {
        SetLength(newLength);
        return false;
    }
    if (newLength > static_cast<ULONGLONG>(INT64_MAX)) fail(EINVAL);
    int r = 0;
    do {
        r = ::fallocate(m_hFile, 0, static_cast<off_t>(length),
                        static_cast<off_t>(newLength - length));
    } while (r != 0 && errno == EINTR);
    if (r == 0) return true;
    // File systems that cannot allocate ahead get the length alone.
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
        SetLength(newLength);
        return false;
    }
    fail(errno == EBADF ? EACCES : errno);
}

ULONGLONG CFile::GetPosition() const {
    if (m_hFile < 0) fail(EBADF);
    const off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0) fail(errno);
    return static_cast<ULONGLONG>(r);
}

void CFile::Flush() {
    if (m_hFile < 0) return;
    if (::fdatasync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
}

CString CFile::GetFileName() const {
    return nameOf(m_strFileName);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

void CFile::Remove(const char* fileName) {
    if (!fileName || ::unlink(fileName) != 0)
        CFileException::ThrowOsError(fileName ? errno : ENOENT, fileName);
}

void CFile::Rename(const char* oldName, const char* newName) {
    if (!oldName || !newName || std::rename(oldName, newName) != 0)
        CFileException::ThrowOsError((oldName && newName) ? errno : ENOENT, oldName);
}
