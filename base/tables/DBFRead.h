#pragma once
// CDBFRead: a dBASE III attribute table (".dbf") worked on one current record at a time.
//
// A table is opened through a read-only mapping (mapped != 0: direct access to any record
// through GetRecordData) or through a read-write file (current record changed with
// SaveCurentRow, records appended with AddRow), or created empty with a field list. The
// current record's field texts are kept trimmed in memory.
//
// Opening checks the file's header length, record length, record count and field lengths
// against each other and against the file size; a file that does not hold what its header
// claims is refused (Open returns 0, the table stays closed). A table without records opens
// (with no current record) so that records can be appended to it.
//
// Results: 1 / 0 (or -1, empty text, null) as documented per member; nothing throws except a
// negative field number given to the value functions (CInvalidArgException).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plat/mfc/cstring.h"

class CMemoryMap;
class CFile;

#pragma pack(push, 1)
// One 32-byte field descriptor as stored in the file.
struct DBFFieldHeader {
    char name[11];
    char type;
    uint8_t reserved1[4];
    uint8_t length;
    uint8_t decimals;
    uint8_t reserved2[14];
};
struct DBFHeader {
    uint8_t version;
    uint8_t year;  // year - 1900
    uint8_t month;
    uint8_t day;
    uint32_t records;
    uint16_t headerLength;
    uint16_t recordLength;
    uint8_t reserved[20];
};
#pragma pack(pop)
static_assert(sizeof(DBFFieldHeader) == 32 && sizeof(DBFHeader) == 32);

class CDBFRead {
public:
    CDBFRead();
    ~CDBFRead();
    CDBFRead(const CDBFRead&) = delete;
    CDBFRead& operator=(const CDBFRead&) = delete;

    int Open(const char* path, int mapped);
    int Create(const char* path, const DBFFieldHeader* fields, int count);
    int Close();
    int IsOpen() const;

    int MoveBeg();
    int MoveNext();

    int GetNumFields() const;
    int GetFieldIndex(const char* name) const;
    void GetFieldName(int field, char* buffer, int size) const;
    char GetFieldType(int field) const;
    int GetFieldLength(int field) const;
    int NumRecord() const { return static_cast<int>(m_header.records); }
    int GetNumRecords() const { return NumRecord(); }
    // The current record number; -1 before the first record.
    int CurrentRecord() const { return m_current; }

    CString GetStringItem(int field) const;
    int GetIntItem(int field) const;
    double GetDoubleItem(int field) const;
    CString GetDialogDataItem(int field) const;
    int SetStringItem(const char* text, int field);
    int SetIntItem(int value, int field);
    int SetDoubleItem(double value, int field);
    int SetDialogDataItem(const char* date, int field);

    int SaveCurentRow();
    int AddRow();

    void* GetRecordData(int record, int field) const;
    void* GetRecordData() const {
        return m_record.empty() ? nullptr : const_cast<uint8_t*>(m_record.data());
    }

    // Size in bytes of the table's header as read or written.
    int HeaderLength() const { return m_headerLength; }
    int RecordLength() const { return m_recordLength; }

private:
    struct Field {
        DBFFieldHeader desc{};
        std::string name;
        std::string text;
        int length = 0;
        int offset = 0;
    };

    int bSetUpFields();
    int bReadRecord(int64_t index);  // into m_record; 0 when not in the file in full
    void LoadTexts();
    void StampToday();
    int bReadAt(int64_t offset, void* buffer, int64_t size);

    DBFHeader m_header{};
    std::vector<Field> m_fields;
    std::vector<uint8_t> m_record;  // non-empty while open
    std::unique_ptr<CMemoryMap> m_map;
    std::unique_ptr<CFile> m_file;
    std::string m_path;
    int m_mapped = 1;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int64_t m_current = -1;
    int64_t m_filePos = 0;  // read-write mode: offset after the record last read
};
