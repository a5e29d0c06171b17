// dBASE III tables: header, descriptors, records of fixed length.
#include "DBFRead.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "InvalidArgException.h"
#include "MemoryMap.h"
#include "plat/files.h"
#include "plat/mfc/exceptions.h"
#include "plat/mfc/file.h"
#include "plat/time.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(const char* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len] != '\0') ++len;
    size_t b = 0, e = len;
    while (b < e && IsSpace(p[b])) ++b;
    while (e > b && IsSpace(p[e - 1])) --e;
    return std::string(p + b, e - b);
}

constexpr uint8_t kEndOfFields = 0x0D;

}  // namespace

CDBFRead::CDBFRead() : m_map(std::make_unique<CMemoryMap>()) {}

CDBFRead::~CDBFRead() {
    Close();
}

int CDBFRead::IsOpen() const {
    return m_record.empty() ? 0 : 1;
}

int CDBFRead::bReadAt(int64_t offset, void* buffer, int64_t size) {
    if (offset < 0 || size < 0) return 0;
    if (m_mapped) {
        const int64_t length = m_map->m_i64Length;
        if (!m_map->AdresData() || offset > length || size > length - offset) return 0;
        std::memcpy(buffer, static_cast<const uint8_t*>(m_map->AdresData()) + offset,
                    static_cast<size_t>(size));
        return 1;
    }
    if (!m_file || !m_file->IsOpen()) return 0;
    try {
        m_file->Seek(offset, CFile::begin);
        const UINT got = m_file->Read(buffer, static_cast<UINT>(size));
        return got == static_cast<UINT>(size) ? 1 : 0;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

int CDBFRead::bSetUpFields() {
    int offset = 1;
    for (auto& f : m_fields) {
        f.name = Trim(f.desc.name, sizeof f.desc.name);
        f.length = f.desc.length;
        f.offset = offset;
        f.text.clear();
        offset += f.length;
    }
    return offset;  // the record length the fields need
}

int CDBFRead::Open(const char* path, int mapped) {
    Close();
    if (!path) return 0;
    m_mapped = mapped ? 1 : 0;
    int64_t fileSize = 0;
    if (m_mapped) {
        if (!m_map->Open(path, 0, 0)) return 0;
        fileSize = m_map->m_i64Length;
    } else {
        m_file = std::make_unique<CFile>();
        if (!m_file->Open(path, CFile::modeReadWrite | CFile::shareDenyRead | CFile::typeBinary)) {
            m_file.reset();
            m_mapped = 1;
            return 0;
        }
        try {
            fileSize = static_cast<int64_t>(m_file->GetLength());
        } catch (CException* e) {
            e->Delete();
            Close();
            return 0;
        }
    }
    auto fail = [this] {
        m_fields.clear();
        m_header = {};
        Close();
        return 0;
    };
    if (!bReadAt(0, &m_header, sizeof m_header)) return fail();

    // Descriptors: 32-byte pieces up to the one starting with 0x0D, all inside the header.
    const int64_t headerLength = m_header.headerLength;
    if (headerLength > fileSize) return fail();
    for (int64_t at = sizeof(DBFHeader);; at += sizeof(DBFFieldHeader)) {
        uint8_t first = 0;
        if (at >= headerLength || !bReadAt(at, &first, 1)) return fail();
        if (first == kEndOfFields) break;
        if (at + static_cast<int64_t>(sizeof(DBFFieldHeader)) > headerLength) return fail();
        Field f;
        if (!bReadAt(at, &f.desc, sizeof f.desc)) return fail();
        m_fields.push_back(std::move(f));
    }
    const int needed = bSetUpFields();
    m_headerLength = m_header.headerLength;
    m_recordLength = m_header.recordLength;
    if (m_headerLength == 0 || m_recordLength == 0 || needed > m_recordLength) return fail();
    const int64_t records = m_header.records;
    if (records > (fileSize - headerLength) / m_recordLength) return fail();

    m_path = path;
    m_record.assign(static_cast<size_t>(m_recordLength), static_cast<uint8_t>(' '));
    m_current = -1;
    m_filePos = m_headerLength;
    if (records > 0) MoveNext();  // a record that cannot be read closes the table
    return IsOpen();
}

int CDBFRead::Create(const char* path, const DBFFieldHeader* fields, int count) {
    Close();
    if (!path || count < 0 || (count > 0 && !fields)) return 0;
    m_fields.clear();
    for (int i = 0; i < count; ++i) {
        Field f;
        f.desc = fields[i];
        m_fields.push_back(std::move(f));
    }
    const int recordLength = bSetUpFields();
    const int headerLength = 32 * count + 34;
    if (recordLength > 0xFFFF || headerLength > 0xFFFF) {
        m_fields.clear();
        return 0;
    }
    m_header = {};
    m_header.version = 3;
    m_header.records = 0;
    m_header.headerLength = static_cast<uint16_t>(headerLength);
    m_header.recordLength = static_cast<uint16_t>(recordLength);
    StampToday();
    m_mapped = 0;
    m_file = std::make_unique<CFile>();
    if (!m_file->Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyRead |
                                CFile::typeBinary)) {
        m_file.reset();
        m_fields.clear();
        m_mapped = 1;
        return 0;
    }
    try {
        std::vector<uint8_t> head(static_cast<size_t>(headerLength), 0);
        std::memcpy(head.data(), &m_header, sizeof m_header);
        for (int i = 0; i < count; ++i)
            std::memcpy(head.data() + 32 + 32 * i, &m_fields[static_cast<size_t>(i)].desc, 32);
        head[static_cast<size_t>(32 + 32 * count)] = kEndOfFields;
        m_file->Write(head.data(), static_cast<UINT>(head.size()));
    } catch (CException* e) {
        e->Delete();
        Close();
        return 0;
    }
    m_path = path;
    m_headerLength = headerLength;
    m_recordLength = recordLength;
    m_record.assign(static_cast<size_t>(recordLength), static_cast<uint8_t>(' '));
    m_current = -1;
    m_filePos = headerLength;
    return 1;
}

int CDBFRead::Close() {
    m_record.clear();
    if (m_file) {
        if (m_file->IsOpen()) {
            try {
                m_file->Seek(0, CFile::begin);
                m_file->Write(&m_header, sizeof m_header);
                m_file->Close();
            } catch (CException* e) {
                e->Delete();
                m_file->Abort();
            }
        }
        m_file.reset();
    }
    m_map->Close();
    m_path.clear();
    m_header.records = 0;
    m_headerLength = m_recordLength = 0;
    m_current = -1;
    m_mapped = 1;
    return 0;
}

int CDBFRead::bReadRecord(int64_t index) {
    const int64_t offset = m_headerLength + index * m_recordLength;
    if (!bReadAt(offset, m_record.data(), m_recordLength)) return 0;
    m_filePos = offset + m_recordLength;
    return 1;
}

void CDBFRead::LoadTexts() {
    for (auto& f : m_fields)
        f.text = Trim(reinterpret_cast<const char*>(m_record.data()) + f.offset,
                      static_cast<size_t>(f.length));
}

int CDBFRead::MoveBeg() {
    if (!IsOpen()) return 0;
    if (m_current == 0) return 1;
    const int64_t records = m_header.records;
    if (records < 1) return 0;
    for (int64_t i = 0; i < records; ++i) {
        if (!bReadRecord(i)) {
            Close();
            return 0;
        }
        if (m_record[0] == ' ') {
            m_current = 0;
            LoadTexts();
            return 1;
        }
    }
    return 0;
}

int CDBFRead::MoveNext() {
    if (!IsOpen()) return 0;
    const int64_t records = m_header.records;
    if (m_current >= records - 1) return 0;
    for (int64_t i = m_current + 1; i < records; ++i) {
        if (!bReadRecord(i)) {
            Close();
            return 0;
        }
        if (m_record[0] == ' ') {
            m_current = i;
            LoadTexts();
            return 1;
        }
    }
    return 0;
}

int CDBFRead::GetNumFields() const {
    return IsOpen() ? static_cast<int>(m_fields.size()) : 0;
}

int CDBFRead::GetFieldIndex(const char* name) const {
    if (!name) return -1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name) return static_cast<int>(i);
    return -1;
}

void CDBFRead::GetFieldName(int field, char* buffer, int size) const {
    if (!buffer || size <= 0) return;
    buffer[0] = '\0';
    if (field < 0 || field >= static_cast<int>(m_fields.size())) return;
    const std::string& n = m_fields[static_cast<size_t>(field)].name;
    const size_t len = std::min(n.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, n.data(), len);
    buffer[len] = '\0';
}

char CDBFRead::GetFieldType(int field) const {
    if (field < 0 || field >= static_cast<int>(m_fields.size())) return ' ';
    return m_fields[static_cast<size_t>(field)].desc.type;
}

int CDBFRead::GetFieldLength(int field) const {
    if (field < 0 || field >= static_cast<int>(m_fields.size())) return 0;
    return m_fields[static_cast<size_t>(field)].length;
}

CString CDBFRead::GetStringItem(int field) const {
    if (field < 0) AfxThrowInvalidArgException();
    if (!IsOpen() || field >= static_cast<int>(m_fields.size())) return CString();
    return CString(m_fields[static_cast<size_t>(field)].text);
}

int CDBFRead::GetIntItem(int field) const {
    if (field < 0) AfxThrowInvalidArgException();
    if (!IsOpen() || field >= static_cast<int>(m_fields.size())) return 0;
    return static_cast<int>(
        std::strtol(m_fields[static_cast<size_t>(field)].text.c_str(), nullptr, 10));
}

double CDBFRead::GetDoubleItem(int field) const {
    if (field < 0) AfxThrowInvalidArgException();
    if (!IsOpen() || field >= static_cast<int>(m_fields.size())) return 0.0;
    return std::strtod(m_fields[static_cast<size_t>(field)].text.c_str(), nullptr);
}

CString CDBFRead::GetDialogDataItem(int field) const {
    if (field < 0) AfxThrowInvalidArgException();
    const std::string t = GetStringItem(field).GetString();
    auto part = [&t](size_t from, size_t n) {
        return from < t.size() ? t.substr(from, n) : std::string();
    };
    return CString(part(6, 2) + "." + part(4, 2) + "." + part(0, 4));
}

int CDBFRead::SetStringItem(const char* text, int field) {
    if (field < 0) AfxThrowInvalidArgException();
    if (!IsOpen() || field >= static_cast<int>(m_fields.size())) return 0;
    Field& f = m_fields[static_cast<size_t>(field)];
    f.text = text ? text : "";
    const size_t n = std::min(f.text.size(), static_cast<size_t>(f.length));
    uint8_t* dst = m_record.data() + f.offset;
    std::memset(dst, ' ', static_cast<size_t>(f.length));
    std::memcpy(dst, f.text.data(), n);
    return 1;
}

int CDBFRead::SetIntItem(int value, int field) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", value);
    return SetStringItem(buf, field);
}

int CDBFRead::SetDoubleItem(double value, int field) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lg", value);
    return SetStringItem(buf, field);
}

int CDBFRead::SetDialogDataItem(const char* date, int field) {
    if (field < 0) AfxThrowInvalidArgException();
    // Day, month and year; parts that are not found stay 0.
    int day = 0, month = 0, year = 0;
    char s1 = 0, s2 = 0;
    if (date) std::sscanf(date, "%d%c%d%c%d", &day, &s1, &month, &s2, &year);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    return SetStringItem(buf, field);
}

void CDBFRead::StampToday() {
    const plat::SystemTime now = plat::LocalNow();
    m_header.year = static_cast<uint8_t>(now.year - 1900);
    m_header.month = static_cast<uint8_t>(now.month);
    m_header.day = static_cast<uint8_t>(now.day);
}

int CDBFRead::SaveCurentRow() {
    if (!IsOpen() || m_mapped || !m_file || m_current < 0) return 0;
    m_record[0] = ' ';
    try {
        m_file->Seek(m_filePos - m_recordLength, CFile::begin);
        m_file->Write(m_record.data(), static_cast<UINT>(m_recordLength));
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    StampToday();
    return 1;
}

int CDBFRead::AddRow() {
    if (!IsOpen() || m_mapped || !m_file) return 0;
    try {
        const int64_t end = static_cast<int64_t>(m_file->GetLength());
        const int64_t count = end > m_headerLength ? (end - m_headerLength) / m_recordLength : 0;
        const int64_t at = m_headerLength + count * m_recordLength;
        m_record[0] = ' ';
        m_file->Seek(at, CFile::begin);
        m_file->Write(m_record.data(), static_cast<UINT>(m_recordLength));
        m_header.records = static_cast<uint32_t>(count + 1);
        m_current = count;
        m_filePos = at + m_recordLength;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    StampToday();
    return 1;
}

void* CDBFRead::GetRecordData(int record, int field) const {
    if (!IsOpen() || !m_mapped || !m_map->AdresData()) return nullptr;
    if (field < 0 || field >= static_cast<int>(m_fields.size())) return nullptr;
    if (record < 0 || static_cast<int64_t>(record) >= static_cast<int64_t>(m_header.records))
        return nullptr;
    return static_cast<uint8_t*>(m_map->AdresData()) + m_headerLength +
           static_cast<int64_t>(record) * m_recordLength +
           m_fields[static_cast<size_t>(field)].offset;
}
