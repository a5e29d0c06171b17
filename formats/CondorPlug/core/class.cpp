// Construction, copying and the byte helpers of the Condor reader.
#include <algorithm>
#include <cstring>

#include "CondorClass.h"

// Sets up the empty state of the reader and supplies its byte-level tools: reversing integers,
// swapping whole line prefixes, unpacking bit fields and writing the platform position record back
// to the leader. The swaps all end in SwapData, work in place and leave no mark of having run, so
// a second call restores the old order. The reader keeps a pointer to its variant, which must
// outlive it and its copies.
CCondorClass::CCondorClass(const CondorVariant& variant) : m_variant(&variant) {
    Init();
}

void CCondorClass::Init() {
    m_ifd.assign(412, 0);
    // Blanks, not zeros, because CEOS text fields are blank when empty.
    std::memset(m_dpp.bytes, ' ', sizeof m_dpp.bytes);
    std::memset(m_corners, 0, sizeof m_corners);
}

CCondorClass::CCondorClass(const CCondorClass& other) = default;
CCondorClass& CCondorClass::operator=(const CCondorClass& other) = default;
CCondorClass::~CCondorClass() = default;

// Reverses each of count items of length bytes on its own: with length 2, the bytes 1 2 3 4 become
// 2 1 4 3.
void CCondorClass::SwapData(unsigned char* data, int length, int count, int flag) {
    if (!flag || !data || length <= 1) return;
    for (int i = 0; i < count; ++i) std::reverse(data + i * length, data + (i + 1) * length);
}
void CCondorClass::SwapData_2(unsigned char* p, int count) {
    SwapData(p, 2, count, 1);
}
void CCondorClass::SwapData_4(unsigned char* p, int count) {
    SwapData(p, 4, count, 1);
}

void CCondorClass::SwapRecordHeaderRaw(RecordHeaderRaw* h, int flag) {
    if (!flag || !h) return;
    auto* b = reinterpret_cast<unsigned char*>(h);
    // Bytes 4 to 7 are left out, as they are single-byte codes in a CEOS record header.
    SwapData_4(b, 1);       // sequence
    SwapData_4(b + 8, 7);   // length .. spare28
    SwapData_4(b + 36, 3);  // time
    SwapData_2(b + 48, 4);
    SwapData_4(b + 56, 2);
    SwapData_2(b + 64, 2);
    SwapData_4(b + 68, 31);  // 68 .. 191
}

void CCondorClass::SwapRecordHeaderProcessed(RecordHeaderProcessed* h, int flag) {
    if (!flag || !h) return;
    auto* b = reinterpret_cast<unsigned char*>(h);
    SwapData_4(b, 1);
    SwapData_4(b + 8, 7);
    SwapData_4(b + 36, 3);
    SwapData_2(b + 48, 4);
    // Bytes 112 to 127 and those from 184 on stay as they are.
    SwapData_4(b + 56, 14);   // 56 .. 111
    SwapData_4(b + 128, 14);  // 128 .. 183
}

void CCondorClass::ReadBuffer(const unsigned char* bits, int64_t* values,
                              const unsigned char* widths, const int* signedFlags, int*,
                              int count) {
    int64_t bit = 0;
    for (int i = 0; i < count; ++i) {
        const int w = std::min<int>(widths[i], 57);
        uint64_t v = 0;
        for (int k = 0; k < w; ++k, ++bit) v = v << 1 | ((bits[bit >> 3] >> (7 - (bit & 7))) & 1u);
        // Signed fields are sign and magnitude, not two's complement: the four bits 1011 give -3.
        if (signedFlags && signedFlags[i] && w > 0 && (v >> (w - 1)) & 1u)
            values[i] = -static_cast<int64_t>(v & ((uint64_t(1) << (w - 1)) - 1));
        else
            values[i] = static_cast<int64_t>(v);
    }
}

void CCondorClass::DecToBinary(unsigned char value, unsigned char* bits, int order) {
    // Order 0 puts the lowest bit first: 6 becomes 0 1 1 0 0 0 0 0, and otherwise 0 0 0 0 0 1 1 0.
    for (int k = 0; k < 8; ++k) bits[k] = (value >> (order == 0 ? k : 7 - k)) & 1u;
}

#include "CeosDescription.h"
#include "StructureDescriptionRW.h"

int CCondorClass::writePlatformPosition() {
    if (m_leaderPath.empty()) return 0;
    CStructureDescriptionRW rw;
    return rw.WriteStructure(m_leaderPath.c_str(), m_pprOffset, m_ppr.bytes, sizeof m_ppr.bytes, 7,
                             63, 192, 18, 18, 1337, "BINARY", "Transvert.dll", 1);
}
