#pragma once
// Exceptions of the class library. They are thrown by pointer (throw new ...); the
// catcher calls Delete() when done with one.
#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

class CException {
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;
    virtual ~CException() = default;

    // Copies a description (cut to maxLength - 1 bytes, always terminated) into buffer;
    // FALSE when there is none.
    virtual BOOL GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext = nullptr) const;
    // Shows the description in a message box (through the installed reporter).
    virtual int ReportError(UINT type = 0, UINT messageId = 0) const;
    // Frees a heap-allocated exception; a no-op for one with automatic deletion off.
    void Delete();

    BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
public:
    CMemoryException() = default;
    BOOL GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext = nullptr) const override;
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    BOOL GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext = nullptr) const override;

    // Cause from a POSIX errno value.
    static int OsErrorToException(LONG osError);
    [[noreturn]] static void ThrowOsError(LONG osError, const char* fileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1,
                                        const char* fileName = nullptr);

// Where CException::ReportError shows its text; the windowing layer installs its message
// box here. Without one the text goes to standard error and IDOK is returned.
using ExceptionReporter = int (*)(const char* text, UINT type);
void AfxSetExceptionReporter(ExceptionReporter reporter);
