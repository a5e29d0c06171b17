#pragma once
// Text record descriptions of CEOS records and their two process-wide caches.
//
// A description lists, per field of one record type, its data type, repeat count, width and
// record offset and its offset in a packed destination structure. The text is 8-bit, lines
// end with any run of CR/LF, each line is a key, a tab and a value. A field is a block of ten
// lines in a fixed key order:
//   fixed form:    Name Type Number Length LengthEx OffsetL OffsetR OffsetNL OffsetNR Show
//   variable form: a first line "Position<TAB>n", then blocks of
//                  Name Type Number Loop Length OffsetL OffsetR OffsetNL OffsetNR Show
// "Name" starts its line; the other keys are indented by one tab.
//
// BDecodeDataDSC::iDecodeDataDSC is the strict parser (result codes below); iDecodeTolerant
// reads the same text the forgiving way (leading digits of each value, "Show" optional) and
// is what the record reader falls back on. The parsed table holds ten int32 per field:
// [0] caption offset in the name pool, [1..9] the nine numbers in the key order of the form.
//
// The descriptions shipped with the library are "BINARY" resources of its module (ids 1309 to
// 1352); LoadDSCResource and GetDecodedDSC serve them from two caches keyed by id alone. The
// caches are guarded by one lock, so record reading may run on several threads.
//
// Result codes of the strict parser: 0 success; -1 no text; -2 the expected key is missing;
// -3 a value holds a character other than 0-9 (or overflows 32 bits), or a name holds a NUL
// byte; -4 an empty value or a text that ends before the line break; -22 the variable form
// lacks its "Position" line; -33 the Position value is not a number; -44 the Position value is
// empty or unterminated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plat/wintypes.h"

// Index of a number in a field entry, by form.
enum DscFixedKey : int {
    kDscFType = 1,
    kDscFNumber,
    kDscFLength,
    kDscFLengthEx,
    kDscFOffsetL,
    kDscFOffsetR,
    kDscFOffsetNL,
    kDscFOffsetNR,
    kDscFShow
};
enum DscVariableKey : int {
    kDscVType = 1,
    kDscVNumber,
    kDscVLoop,
    kDscVLength,
    kDscVOffsetL,
    kDscVOffsetR,
    kDscVOffsetNL,
    kDscVOffsetNR,
    kDscVShow
};

constexpr int kDscFieldInts = 10;

// One field in form-independent terms.
struct DscField {
    const char* name = "";
    int32_t type = 0;
    int32_t number = 0;
    int32_t loop = 0;  // variable form only
    int32_t length = 0;
    int32_t lengthEx = 0;  // fixed form only (digits after the point when written)
    int32_t offsetL = 0;
    int32_t offsetR = 0;
    int32_t offsetNL = 0;
    int32_t offsetNR = 0;
    int32_t show = 0;
    bool exponent = false;  // "e" after LengthEx (tolerant reading only)
};

class BDecodeDataDSC {
public:
    BDecodeDataDSC();
    BDecodeDataDSC(const BDecodeDataDSC&) = default;
    BDecodeDataDSC& operator=(const BDecodeDataDSC&) = default;
    ~BDecodeDataDSC() = default;

    // Parses the adopted text; replaces Position, pool and table.
    int iDecodeDataDSC(bool variable);
    // Adopts (data, size) without copying, then parses.
    int iDecodeDataDSC(const void* data, long long size, bool variable);
    // Tolerant reading of the adopted text (never fails on content; -1 without text).
    int iDecodeTolerant(bool variable);
    // Writes the parsed description as text, beside path and renamed over it once complete;
    // 0, -100 when the file cannot be created or written (the old file then stays), -101 when
    // there is no field to write.
    int iCreateFileDSC(const char* path, bool variable) const;
    // The same text in memory.
    std::string sCreateTextDSC(bool variable) const;

    int32_t iGetPosition() const { return m_iPosition; }
    int iGetCount() const { return static_cast<int>(m_aTable.size() / kDscFieldInts); }
    const int32_t* piGetEntry(int i) const;  // null out of range
    const char* pcGetName(int i) const;      // "" out of range
    // Field i in form-independent terms (of the form last parsed).
    DscField GetField(int i) const;
    bool bVariable() const { return m_bVariable; }

    // Keys as they stand in the text, with their tabs.
    static const char* const ms_pcVars[kDscFieldInts];
    static const char* const ms_pcVarsVariable[kDscFieldInts];
    static const long long ms_piSizeVars[kDscFieldInts];
    static const long long ms_piSizeVarsVariable[kDscFieldInts];

private:
    int32_t m_iPosition = 0;
    const unsigned char* m_pText = nullptr;
    long long m_llSize = 0;
    bool m_bVariable = false;
    std::vector<char> m_aNames;
    std::vector<int32_t> m_aTable;
    std::vector<uint8_t> m_aExponent;  // per field, tolerant reading
};

// Bytes of resource (id, "BINARY") of module: 0 and (data, size) set, from the cache or newly
// cached; 1 when the module has no such resource.
int LoadDSCResource(unsigned id, HINSTANCE module, const void** data, size_t* size);
// The cached parsed description: 0 with *out set; 2 no resource; otherwise the parser's code.
int GetDecodedDSC(unsigned id, HINSTANCE module, const BDecodeDataDSC** out, int variable);

// Module handle of the conversion library (holds the shipped descriptions and strings).
extern HINSTANCE hTransvertInstance;
