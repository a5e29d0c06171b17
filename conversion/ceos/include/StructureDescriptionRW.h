#pragma once
// CStructureDescriptionRW: reads one CEOS record into a packed structure, and writes such a
// structure back as a record, field by field under a text record description
// (CeosDescription.h).
//
// The description is looked up by id in a module (its handle, or the file name of a loaded
// module: "transvert.dll" and "libTransvert.so" name the same module). The strict parse is
// tried first and the tolerant reading of the same text is the fall-back; no temporary file
// is involved.
//
// Field reading: element j of a field is Length bytes at offset + OffsetL + j * OffsetNL of
// the data, stored at dest + OffsetR + j * OffsetNR: type 1 and 4 as int32 (atoi), type 2 as
// double (atof), type 3 the bytes as they are, other types nothing. Reads are bounded: a
// field whose Length is outside 1..30719, or an element that would not fit in destSize
// bytes of dest, is skipped; bytes past the end of the data read as absent (zero bytes for
// text, the number converted from what was read).
//
// The record length of a description is the extent of its fields: the largest
// OffsetL + (Number - 1) * OffsetNL + Length (at least 12, the record header).
//
// Results: ReadStructure 1 read, 0 no description or no data; ReadStructureVariable the
// record length of the header (0 when no description or the header cannot be read);
// GetSourceLength the record length, 0 without description; WriteStructure 1 written, 0 no
// description or the file cannot be written.
#include <cstddef>
#include <cstdint>

#include "CeosDescription.h"
#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

class RDPByteSource;

constexpr int kCeosMaxFieldLength = 30719;

class CStructureDescriptionRW {
public:
    CStructureDescriptionRW() = default;
    CStructureDescriptionRW(const CStructureDescriptionRW&) = default;
    CStructureDescriptionRW(CStructureDescriptionRW&&) = default;
    CStructureDescriptionRW& operator=(const CStructureDescriptionRW&) = default;
    CStructureDescriptionRW& operator=(CStructureDescriptionRW&&) = default;
    ~CStructureDescriptionRW() = default;

    // Nonzero: the integers of the record header are big-endian in the file.
    void SetIntelMotorola(int flag) { m_iByteOrder = flag; }
    int GetIntelMotorola() const { return m_iByteOrder; }

    int GetSourceLength(unsigned id, HINSTANCE module);
    int GetSourceLength(unsigned id, const char* type, const char* moduleName);

    int ReadStructure(const char* path, int offset, unsigned char* dest, size_t destSize,
                      unsigned id, const char* type, const char* moduleName);
    // From source when it is not null (path unused), else from the file at path.
    int ReadStructure(const char* path, const RDPByteSource* source, int offset,
                      unsigned char* dest, size_t destSize, unsigned id, HINSTANCE module);
    int ReadStructureVariable(const char* path, int offset, unsigned char* dest, size_t destSize,
                              unsigned id, const char* type, const char* moduleName);
    int ReadStructureVariable(const RDPByteSource& source, int offset, unsigned char* dest,
                              size_t destSize, unsigned id, HINSTANCE module);
    // srcSize bounds the fields taken from src.
    int WriteStructure(const char* path, int offset, const unsigned char* src, size_t srcSize,
                       unsigned sequence, unsigned char code1, unsigned char code2,
                       unsigned char code3, unsigned char code4, unsigned id, const char* type,
                       const char* moduleName, int swap);

    static void SwapData(unsigned char* data, int size, int count, int flag);
    static CString AddLeftSpaces(CString text, int width);

    // Reading under a description already parsed (the forms of ReadStructure and
    // ReadStructureVariable without the lookup).
    static void ReadFields(const BDecodeDataDSC& d, const RDPByteSource& src, int64_t offset,
                           unsigned char* dest, size_t destSize);
    static int ReadVariableFields(const BDecodeDataDSC& d, const RDPByteSource& src, int64_t offset,
                                  unsigned char* dest, size_t destSize, int byteOrder);

    // The module of a loaded library by file name; null when none is loaded.
    static HINSTANCE FindModule(const char* moduleName);
    // The description of id in module in the given form: strict parse, else tolerant reading
    // into holder. Null when the module has no such resource.
    static const BDecodeDataDSC* FindDescription(unsigned id, HINSTANCE module, bool variable,
                                                 BDecodeDataDSC& holder);

private:
    int m_iByteOrder = 0;
};
