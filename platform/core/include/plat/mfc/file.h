#pragma once
// CFile: an unbuffered file of the class library over a POSIX descriptor, with 64-bit
// positions. Failures throw CFileException* where the class library does (Open reports
// through its return value and the optional exception record instead). A file opened to be
// read only (modeRead without modeCreate) must be a regular file: a FIFO, device or folder is
// refused (accessDenied) without being waited on.
#include "plat/mfc/cstring.h"
#include "plat/mfc/exceptions.h"
#include "plat/wintypes.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Throws CFileException* when the file cannot be opened.
    CFile(const char* fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // FALSE on failure, with the cause in *error when given.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // Writes first and then second at the current position, as one write of the system
    // where it takes them whole (an extension of this layer).
    void WriteGather(const void* first, UINT firstCount, const void* second, UINT secondCount);
    // Writes count bytes at file position pos without using or moving the current position,
    // so that another thread may do so while it runs (an extension of this layer).
    void WriteAt(ULONGLONG pos, const void* buffer, UINT count);
    // Starts writing the bytes pos .. pos + count - 1 that are in memory to the disk and
    // returns without waiting for them (an extension of this layer): a later sync of the file
    // then has less left to wait for. A hint: nothing happens where the system has no such
    // call, on a closed file or when it fails.
    void StartWriteBack(ULONGLONG pos, ULONGLONG count) const;
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    // SetLength that also takes the disk space of the bytes it adds, where the file system
    // can, so that a full disk is reported here and not by a later write (an extension of
    // this layer). True when the space was taken, false when only the length was set.
    bool SetLengthAllocated(ULONGLONG newLength);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();

    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    bool IsOpen() const { return m_hFile >= 0; }

    static void Remove(const char* fileName);
    static void Rename(const char* oldName, const char* newName);

    // The descriptor; hFileNull when closed.
    static constexpr int hFileNull = -1;
    int m_hFile = hFileNull;

protected:
    [[noreturn]] void fail(int err) const;

private:
    CString m_strFileName;
};
