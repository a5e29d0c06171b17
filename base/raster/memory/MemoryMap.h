#pragma once
// CMemoryMap: a byte buffer over a mapped file (opened or created, optionally temporary) or
// over a heap block (owned or adopted), with a position for Read, Write and Seek. Mapped files
// are shared per path within the process through the list m_FileOpenList.
#include <cstdint>
#include <string>

#include "plat/mapping.h"

class CMeterInfoBase;

// Minimal singly linked list of untyped pointers; the list object is its first node.
class CListVoid {
public:
    CListVoid() = default;
    explicit CListVoid(void* element) : m_element(element) {}
    // Shares the other node's chain: only one of the two may be destroyed.
    explicit CListVoid(CListVoid* other) : m_element(other->m_element), m_next(other->m_next) {}
    ~CListVoid();
    CListVoid(const CListVoid&) = delete;
    CListVoid& operator=(const CListVoid&) = delete;

    // 0 stored (first empty node, else a new node), 1 when no node could be allocated.
    int Add(void* element);
    // 1 when found and removed (the freed node moves, empty, to the end), 0 when not.
    int DeleteElement(void* element);
    CListVoid* EndElement();
    void* GetElementAddress(int index);
    void* GetElementWithProperty(int (*predicate)(void* element, void* argument, int),
                                 void* argument, int value);

    void* m_element = nullptr;
    CListVoid* m_next = nullptr;
};

// Shared record of one mapped file.
struct CMemoryMapFile {
    plat::MappedFile file;
    int extraUsers = 0;  // sharers besides the one that made it
    int access = 0;      // 0 read-only, 1 read/write
    int temporary = 0;   // deleted when its last user closes it
    std::string name;    // absolute path, the key for sharing
};

class CMemoryMap {
public:
    CMemoryMap() = default;
    ~CMemoryMap() { DeleteData(); }
    CMemoryMap(const CMemoryMap&) = delete;
    CMemoryMap& operator=(const CMemoryMap&) = delete;

    // Creates the file at size bytes and maps it read/write; temporary files are deleted when
    // the last user closes them. Null on failure.
    void* Create(const std::string& path, int64_t size, int temporary);
    // Maps an existing file (mode 0 read, 1 read/write), sharing a view of the same file
    // already open in the process with at least that access. Null on failure.
    void* Open(const std::string& path, int64_t maximumSize, int mode);
    // New size of a mapped file that nobody shares; null otherwise (object unchanged).
    void* Resize(int64_t size);
    void* CopyData(const void* source, int64_t length);
    void* SetData(void* block, int64_t length);
    void DeleteData();
    void Close() { DeleteData(); }

    int64_t Read(void* destination, int64_t count);
    void Write(const void* source, int64_t count);  // the caller keeps it within the length
    int64_t Seek(int64_t offset, unsigned origin);
    int64_t Length() const;  // size of the file on disk, -1 when none
    std::string GetFileName() const;
    const plat::MappedFile* GetFileHandle() const;
    void* AdresData() const { return m_pData; }
    unsigned char ui8FileLoadingIntoMemory(int64_t step, CMeterInfoBase* progress);

    int64_t m_i64Position = 0;
    int64_t m_i64Length = 0;
    std::string m_strFileName;
    int m_iDeleteOnClose = 0;
    int m_iFileOpened = 1;
    int m_iHeapBlock = 0;
    int m_iForeignBlock = 0;
    uint8_t* m_pData = nullptr;
    CMemoryMapFile* m_pFile = nullptr;

    static CListVoid m_FileOpenList;

private:
    void* Attach(CMemoryMapFile* record);
};

// Unmaps every file in m_FileOpenList and deletes the temporary ones; the CMemoryMap objects
// using them are not told and must not be used afterwards.
void DeleteAllMapping();
// Size of the file, -1 when there is none.
int64_t GetFileLength(const char* path);
// Predicate over m_FileOpenList: 1 when the record's file name equals the name.
int TestFileList(void* record, void* name, int);
