// Byte buffers over mapped files or heap blocks; mapped files shared per path.
#include "MemoryMap.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "plat/file_checks.h"
#include "plat/files.h"
#include "plat/mapping.h"
#include "plat/ui/msgbox.h"
#include "plat/resources.h"
#include "plat/staged_file.h"

// The head node is this static object itself, so it can be emptied but not freed. The list owns
// the records that Create and Open add, and their users hold plain pointers to them.
CListVoid CMemoryMap::m_FileOpenList;

namespace {

constexpr size_t kMaxPathChars = 254;
constexpr unsigned kIdLoadingFile = 507;
constexpr int kIdHandleError = 224;
constexpr int kIdViewError = 225;
constexpr int kIdCaption = 188;

const plat::StringEntry kEnglish[] = {
    {224, "TMP file handle creating error"},
    {225, "MapViewOfFile function error"},
    {kIdLoadingFile, "Loading file %s into memory"},
};
const plat::StringEntry kRussian[] = {
    {224, "Ошибка создания дескриптора временного файла"},
    {225, "Ошибка функции MapViewOfFile"},
    {kIdLoadingFile, "Загрузка файла %s в память"},
};
// The flag exists to run the registration during static initialization.
const bool g_stringsRegistered = [] {
    plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
    plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    return true;
}();

// A box in a windowed program, a line on a console (the message catalogue decides).
void ShowMappingError(int id) {
    RMessageBox(static_cast<HWND>(nullptr), GetResourceString(id), GetResourceString(kIdCaption),
                MB_OK | MB_ICONERROR);
}

// Guards m_FileOpenList and the records.
std::mutex& ListLock() {
    // Not recursive: code holding this lock must not call DeleteData, Create, Open or Resize,
    // which take it themselves.
    static std::mutex m;
    return m;
}

// Gives one spelling per path, because shared records are found by comparing names as text. Dots
// are folded without consulting the disk, so links are not resolved. An empty string means
// failure.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(std::filesystem::path(plat::NormalizePath(path)), ec);
    return ec ? std::string() : p.lexically_normal().string();
}

// Compares addresses without reading the record, so it can be asked about one that has been
// deleted. The caller holds ListLock and passes a non-null pointer, since null would match an
// empty node.
bool bInList(CMemoryMapFile* record) {
    for (CListVoid* n = &CMemoryMap::m_FileOpenList; n; n = n->m_next)
        if (n->m_element == record) return true;
    return false;
}

}  // namespace

// ---- CListVoid ------------------------------------------------------------------------

CListVoid::~CListVoid() {
    // Delete from the last node back to the second.
    while (m_next) {
        // A node is unlinked before it is deleted, so its own destructor finds no successor and
        // the deletion does not recurse. The elements themselves are not freed here.
        CListVoid* before = this;
        while (before->m_next->m_next) before = before->m_next;
        CListVoid* last = before->m_next;
        before->m_next = nullptr;
        last->m_next = nullptr;
        delete last;
    }
}

// Fills the first empty node, else appends one. Returns 0 on success and 1 when no node could be
// allocated.
int CListVoid::Add(void* element) {
    CListVoid* n = this;
    for (;; n = n->m_next) {
        if (n->m_element == nullptr) {
            n->m_element = element;
            return 0;
        }
        // Stops on the last node rather than past it, because the new node is linked from there.
        if (!n->m_next) break;
    }
    CListVoid* node = new (std::nothrow) CListVoid(element);
    if (!node) return 1;
    n->m_next = node;
    return 0;
}

// Removes an element without freeing a node, since the node found may be the static head. Returns
// 1 if the element was found, else 0. The element itself still belongs to the caller.
int CListVoid::DeleteElement(void* element) {
    CListVoid* n = this;
    while (n && n->m_element != element) n = n->m_next;
    if (!n) return 0;
    n->m_element = nullptr;
    // The follower's content moves into this node and the emptied follower goes to the end.
    // Deleting B from A, B, C, D gives A, C, D and an empty node. The order is kept and empty
    // nodes gather at the tail, where Add reuses them.
    if (CListVoid* follower = n->m_next) {
        n->m_element = follower->m_element;
        n->m_next = follower->m_next;
        follower->m_element = nullptr;
        follower->m_next = nullptr;
        EndElement()->m_next = follower;
    }
    return 1;
}

CListVoid* CListVoid::EndElement() {
    CListVoid* n = this;
    while (n->m_next) n = n->m_next;
    return n;
}

// A negative index, one past the end and an empty node all give nullptr.
void* CListVoid::GetElementAddress(int index) {
    CListVoid* n = this;
    for (int i = 0; n && i < index; ++i) n = n->m_next;
    return index >= 0 && n ? n->m_element : nullptr;
}

// Returns the first element the predicate accepts; argument and value are passed through to it
// untouched.
void* CListVoid::GetElementWithProperty(int (*predicate)(void*, void*, int), void* argument,
                                        int value) {
    // Add and DeleteElement keep empty nodes at the tail, so an empty first node means an empty
    // list.
    if (!m_element) return nullptr;
    for (CListVoid* n = this; n; n = n->m_next)
        if (n->m_element && predicate(n->m_element, argument, value)) return n->m_element;
    return nullptr;
}

// ---- free functions -------------------------------------------------------------------

int64_t GetFileLength(const char* path) {
    if (!path || !*path) return -1;
    return plat::FileSize(path);
}

// The unused int makes the signature fit GetElementWithProperty. Names are compared exactly,
// including case, so both should come from AbsolutePath.
int TestFileList(void* record, void* name, int) {
    if (!record || !name) return 0;
    return static_cast<CMemoryMapFile*>(record)->name == *static_cast<const std::string*>(name);
}

// Closes each mapping whatever its user count. Maps still attached keep a pointer to a deleted
// record, which DeleteData detects through bInList.
void DeleteAllMapping() {
    std::vector<std::string> doomed;
    {
        std::lock_guard lock(ListLock());
        // The predicate accepts anything, so each turn takes the first remaining record until the
        // list is empty.
        while (void* first = CMemoryMap::m_FileOpenList.GetElementWithProperty(
                   [](void*, void*, int) { return 1; }, nullptr, 0)) {
            auto* record = static_cast<CMemoryMapFile*>(first);
            record->file.Close();
            // A temporary file closed here has no user left to delete it later.
            if (record->temporary) doomed.push_back(record->name);
            CMemoryMap::m_FileOpenList.DeleteElement(record);
            delete record;
        }
    }
    // The names were copied because the records are gone by now. Deleting the files needs no list
    // access, so it runs after the lock is released. Errors are ignored.
    for (const std::string& name : doomed) {
        std::error_code ec;
        std::filesystem::remove(name, ec);
    }
}

// ---- CMemoryMap -----------------------------------------------------------------------

void* CMemoryMap::Attach(CMemoryMapFile* record) {
    m_pFile = record;
    m_pData = record->file.Data();
    m_strFileName = record->name;
    m_i64Length = GetFileLength(record->name.c_str());
    m_i64Position = 0;
    return m_pData;
}

// Replaces any file at the path with a new one of the given size and maps it for writing. Returns
// nullptr on failure, by which time the data held before has been released.
void* CMemoryMap::Create(const std::string& path, int64_t size, int temporary) {
    DeleteData();
    // Set after DeleteData, which still needs the old value to decide the fate of the previous
    // file.
    m_iDeleteOnClose = temporary;
    m_iHeapBlock = m_iForeignBlock = 0;
    const std::string full = AbsolutePath(path);
    if (full.empty() || full.size() > kMaxPathChars || size <= 0) return nullptr;
    // What is removed below must be a file: a device, FIFO or folder stays as it is.
    if (!plat::bOutputTargetAllowed(full)) return nullptr;
    std::error_code ec;
    std::filesystem::remove(full, ec);
    // The file first, at its size: a failure here is the file's own and shows no message. It
    // is made anew (a link slipped in after the removal is not followed) and a temporary one
    // is readable by its owner alone.
    if (plat::CreateNewFile(full, static_cast<uint64_t>(size), temporary != 0) != plat::kOk)
        return nullptr;
    // Then the mapping of it: the file exists at its size, so an I/O refusal is the view's.
    auto record = std::make_unique<CMemoryMapFile>();
    int rc = record->file.Create(full, static_cast<uint64_t>(size));
    // A mapping that reports success but has no address counts as a view failure and gets that
    // message.
    if (rc == plat::kOk && !record->file.Data()) rc = plat::kIoError;
    if (rc != plat::kOk) {
        // The mapping is closed before the removal because Windows refuses to delete a file that
        // is still mapped.
        record->file.Close();
        std::filesystem::remove(full, ec);
        ShowMappingError(rc == plat::kIoError ? kIdViewError : kIdHandleError);
        return nullptr;
    }
    record->access = 1;
    record->temporary = temporary;
    record->name = full;
    std::lock_guard lock(ListLock());
    // The unique_ptr keeps the record until the list has accepted it; release() then passes
    // ownership to the list.
    if (m_FileOpenList.Add(record.get()) != 0) return nullptr;
    return Attach(record.release());
}

// Maps an existing file, or joins a mapping of the same path that is already open. Any nonzero
// mode asks for write access.
void* CMemoryMap::Open(const std::string& path, int64_t maximumSize, int mode) {
    DeleteData();
    m_iDeleteOnClose = m_iHeapBlock = m_iForeignBlock = 0;
    const std::string full = AbsolutePath(plat::StagedName(path));
    if (full.empty() || plat::FileSize(full) < 0) return nullptr;
    mode = mode ? 1 : 0;
    // Held from the search to the Add, so two threads opening the same path cannot both miss and
    // map it twice.
    std::lock_guard lock(ListLock());
    struct Key {
        const std::string* name;
        int mode;
    };
    // The predicate has a single pointer argument and cannot capture, so the name and mode travel
    // together in a Key.
    const Key key{&full, mode};
    void* shared = m_FileOpenList.GetElementWithProperty(
        [](void* rec, void* arg, int) -> int {
            const auto* k = static_cast<const Key*>(arg);
            // A writable mapping also serves a reader, but a read-only one does not serve a
            // writer, who gets a second record for the same path.
            return TestFileList(rec, const_cast<std::string*>(k->name), 0) &&
                   static_cast<CMemoryMapFile*>(rec)->access >= k->mode;
        },
        const_cast<Key*>(&key), 0);
    if (shared) {
        auto* record = static_cast<CMemoryMapFile*>(shared);
        // Counts users beyond the first: three openers of one file leave it at 2.
        ++record->extraUsers;
        return Attach(record);
    }
    m_iFileOpened = 0;
    auto record = std::make_unique<CMemoryMapFile>();
    const int rc =
        record->file.Open(full, mode ? plat::MapAccess::ReadWrite : plat::MapAccess::ReadOnly);
    if (rc != plat::kOk || !record->file.Data()) return nullptr;
    m_iFileOpened = 1;
    record->access = mode;
    record->name = full;
    (void)maximumSize;  // the whole file is mapped
    if (m_FileOpenList.Add(record.get()) != 0) return nullptr;
    return Attach(record.release());
}

// Changes the size of the file behind the map by unmapping, resizing and opening it again. The
// address may change, so pointers and rows taken earlier are void, and the position returns to 0.
// On failure the object is left without data.
void* CMemoryMap::Resize(int64_t size) {
    if (m_iHeapBlock || !m_pFile || size <= 0) return nullptr;
    std::string name;
    {
        std::lock_guard lock(ListLock());
        // Refused while others share the record, because their pointers would die with the view.
        if (!bInList(m_pFile) || m_pFile->extraUsers > 0) return nullptr;
        name = m_pFile->name;
        // DeleteData removes the file if either the record or the object is marked temporary, so
        // both marks are cleared until the file is open again.
        m_pFile->temporary = 0;
    }
    // Release the view without deleting a temporary file, then grow or shrink it.
    const int temporary = m_iDeleteOnClose;
    m_iDeleteOnClose = 0;
    DeleteData();
    std::error_code ec;
    std::filesystem::resize_file(name, static_cast<uintmax_t>(size), ec);
    void* data = ec ? nullptr : Open(name, size, 1);
    // Open has reset this flag to 0, so the temporary state is put back here and on the new
    // record.
    m_iDeleteOnClose = temporary;
    if (data) {
        std::lock_guard lock(ListLock());
        m_pFile->temporary = temporary;
    }
    // With no mapping left, nobody would delete the temporary file later, so it goes now.
    if (!data && temporary) std::filesystem::remove(name, ec);
    return data;
}

// Takes a private copy. The source must not lie in the data this object holds, as that is released
// first.
void* CMemoryMap::CopyData(const void* source, int64_t length) {
    DeleteData();
    if (length < 0) return nullptr;
    // At least one byte is allocated, so a copy of length 0 still returns a non-null pointer.
    m_pData = new uint8_t[static_cast<size_t>(std::max<int64_t>(length, 1))];
    if (length) std::memcpy(m_pData, source, static_cast<size_t>(length));
    m_iHeapBlock = 1;
    m_iForeignBlock = 0;
    m_i64Length = length;
    return m_pData;
}

// Borrows the block: with both flags set DeleteData leaves it alone, so the caller must keep it
// alive and free it.
void* CMemoryMap::SetData(void* block, int64_t length) {
    DeleteData();
    m_pData = static_cast<uint8_t*>(block);
    m_iHeapBlock = m_iForeignBlock = 1;
    m_i64Length = length;
    return m_pData;
}

// Lets go of the data according to its kind: a mapping loses one user, an own heap block is freed,
// a foreign block is only forgotten.
void CMemoryMap::DeleteData() {
    if (m_pData) {
        if (!m_iHeapBlock) {
            std::string doomed;
            {
                std::lock_guard lock(ListLock());
                // A record closed by DeleteAllMapping is gone already.
                if (m_pFile && bInList(m_pFile)) {
                    if (m_pFile->extraUsers > 0) {
                        --m_pFile->extraUsers;
                    } else {
                        m_pFile->file.Close();
                        m_FileOpenList.DeleteElement(m_pFile);
                        // The record's own mark matters when the creator of a temporary file
                        // leaves first: the last user may have come through Open, with its own
                        // flag at 0. The name is copied before the record is deleted.
                        if (m_iDeleteOnClose || m_pFile->temporary) doomed = m_pFile->name;
                        delete m_pFile;
                    }
                }
            }
            if (!doomed.empty()) {
                std::error_code ec;
                std::filesystem::remove(doomed, ec);
            }
        } else if (!m_iForeignBlock) {
            delete[] m_pData;
        }
    }
    // The length and file name keep their last values, so m_pData is what tells whether data is
    // present.
    m_pData = nullptr;
    m_pFile = nullptr;
    m_i64Position = 0;
}

int64_t CMemoryMap::Read(void* destination, int64_t count) {
    if (count <= 0 || m_i64Position >= m_i64Length || !m_pData) return 0;
    // A request past the end is cut short: at position 90 of 100, asking for 20 bytes copies and
    // returns 10.
    const int64_t n = std::min(count, m_i64Length - m_i64Position);
    std::memcpy(destination, m_pData + m_i64Position, static_cast<size_t>(n));
    m_i64Position += n;
    return n;
}

void CMemoryMap::Write(const void* source, int64_t count) {
    // Kept within the length: a write past the end would land outside the buffer.
    if (!m_pData || count <= 0 || m_i64Position >= m_i64Length) return;
    const int64_t n = std::min(count, m_i64Length - m_i64Position);
    std::memcpy(m_pData + m_i64Position, source, static_cast<size_t>(n));
    m_i64Position += n;
}

// Origins 0, 1 and 2 count from the start, the current position and the end; another value leaves
// the position where it is.
int64_t CMemoryMap::Seek(int64_t offset, unsigned origin) {
    int64_t p = m_i64Position;
    if (origin == 0)
        p = offset;
    else if (origin == 1)
        p = m_i64Position + offset;
    else if (origin == 2)
        p = m_i64Length + offset;
    // The result is held within 0 and the length. With length 100, an offset of -30 from the end
    // gives 70 and +50 gives 100.
    if (p <= 0)
        p = 0;
    else if (p >= m_i64Length)
        p = m_i64Length;
    m_i64Position = p;
    return p;
}

// Asks the disk by name, so it can differ from m_i64Length; without a name it is -1.
int64_t CMemoryMap::Length() const {
    return GetFileLength(m_strFileName.c_str());
}

std::string CMemoryMap::GetFileName() const {
    return m_pFile ? m_strFileName : std::string();
}

// Points into the shared record, so it must not be kept once the mapping is released.
const plat::MappedFile* CMemoryMap::GetFileHandle() const {
    return m_pFile ? &m_pFile->file : nullptr;
}

// Reads one byte in every step, which makes the system bring the touched pages of a mapped file
// into memory. The XOR of those bytes is returned, so the reads have a use.
unsigned char CMemoryMap::ui8FileLoadingIntoMemory(int64_t step, CMeterInfoBase* progress) {
    if (!m_pData || m_i64Length <= 0) return 0;
    // A step of 0 would stall the loops and divide by zero below.
    step = std::max<int64_t>(step, 1);
    unsigned char x = 0;
    if (!progress) {
        for (int64_t i = 0; i < m_i64Length; i += step) x ^= m_pData[i];
        return x;
    }
    std::string format;
    if (!plat::FindResourceString(kIdLoadingFile, format)) format = "Loading file %s into memory";
    // The name is spliced in as text rather than through printf, and only the first %s is
    // replaced.
    const size_t at = format.find("%s");
    const std::string text = at == std::string::npos
                                 ? format
                                 : format.substr(0, at) + m_strFileName + format.substr(at + 2);
    progress->SetText(text.c_str());
    // The chunk is a whole multiple of step, so i lands on its multiples. Length 1000000 with step
    // 4096 gives 1000000 / 409600 = 2, a chunk of 8192 and a range end of 123.
    const int64_t chunk =
        std::max<int64_t>(static_cast<int32_t>(m_i64Length / (step * 100)), 1) * step;
    const int end = static_cast<int>(m_i64Length / chunk + 1);
    progress->SetRange(0, end);
    progress->SetPos(0);
    for (int64_t i = 0; i < m_i64Length; i += step) {
        x ^= m_pData[i];
        if (i % chunk == 0) progress->StepIt();
    }
    // A length that is an exact multiple of the chunk makes one StepIt call fewer than end, so the
    // bar is set to full here.
    progress->SetPos(end);
    return x;
}
