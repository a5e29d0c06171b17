#include "plat/mfc/exceptions.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
std::atomic<ExceptionReporter> g_reporter{nullptr};

BOOL copyMessage(const std::string& text, char* buffer, UINT maxLength) {
    if (!buffer || maxLength == 0) return FALSE;
    const size_t n = std::min<size_t>(text.size(), maxLength - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return TRUE;
}

// Texts of the file exception causes, indexed by cause.
const char* const kCauseText[] = {
    "No error occurred.",
    "An unspecified error occurred while accessing %s.",
    "%s was not found.",
    "%s contains an incorrect path.",
    "%s could not be opened because there are too many open files.",
    "Access to %s was denied.",
    "An incorrect file handle was associated with %s.",
    "%s could not be removed because it is the current directory.",
    "%s could not be created because the directory is full.",
    "Seek failed on %s.",
    "A hardware I/O error was reported while accessing %s.",
    "A sharing violation occurred while accessing %s.",
    "A locking violation occurred while accessing %s.",
    "Disk full while accessing %s.",
    "An attempt was made to access %s past its end.",
};
}  // namespace

BOOL CException::GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (buffer && maxLength) *buffer = '\0';
    return FALSE;
}

int CException::ReportError(UINT type, UINT /*messageId*/) const {
    char text[512];
    if (!GetErrorMessage(text, sizeof text))
        std::snprintf(text, sizeof text, "%s", "No error message is available.");
    if (ExceptionReporter r = g_reporter.load()) return r(text, type);
    std::fprintf(stderr, "%s\n", text);
    return 1;
}

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

void AfxSetExceptionReporter(ExceptionReporter reporter) {
    g_reporter.store(reporter);
}

BOOL CMemoryException::GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    return copyMessage("Out of memory.", buffer, maxLength);
}

BOOL CFileException::GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    const int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : genericException;
    const std::string name =
        m_strFileName.IsEmpty() ? std::string("an unnamed file") : m_strFileName.str();
    std::string text = kCauseText[cause];
    if (const size_t p = text.find("%s"); p != std::string::npos) text.replace(p, 2, name);
    return copyMessage(text, buffer, maxLength);
}

int CFileException::OsErrorToException(LONG osError) {
    switch (osError) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return badPath;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
        case ETXTBSY:
            return accessDenied;
        case EBADF:
            return invalidFile;
        case EBUSY:
            return sharingViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return diskFull;
        case EINVAL:
        case ESPIPE:
        case EOVERFLOW:
            return badSeek;
        case EIO:
            return hardIO;
        case ENOLCK:
        case EDEADLK:
            return lockViolation;
        default:
            return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, const char* fileName) {
    AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

void AfxThrowMemoryException() {
    throw new CMemoryException();
}

void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
    throw new CFileException(cause, osError, fileName);
}
