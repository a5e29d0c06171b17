// Strict and tolerant parsing of text record descriptions, and writing them back as text.
#include <cstdio>
#include <cstring>

#include "CeosDescription.h"
#include "plat/staged_file.h"
#include "plat/status.h"

// Turns a text of tab-framed keys and values into a flat table of ten integers per field, with the
// names in one shared character pool, and writes such a table back as text. The strict parser
// demands each key in table order, while the tolerant one takes keys in any order and reads the
// text that the pointer overload of iDecodeDataDSC stored. Both clear the earlier result first.
// Column 0 of an entry is an offset into the name pool, and the fixed and variable layouts give
// some of the other columns different meanings.
const char* const BDecodeDataDSC::ms_pcVars[kDscFieldInts] = {
    "Name\t",      "\tType\t",    "\tNumber\t",   "\tLength\t",   "\tLengthEx\t",
    "\tOffsetL\t", "\tOffsetR\t", "\tOffsetNL\t", "\tOffsetNR\t", "\tShow\t"};
const char* const BDecodeDataDSC::ms_pcVarsVariable[kDscFieldInts] = {
    "Name\t",      "\tType\t",    "\tNumber\t",   "\tLoop\t",     "\tLength\t",
    "\tOffsetL\t", "\tOffsetR\t", "\tOffsetNL\t", "\tOffsetNR\t", "\tShow\t"};
// Byte lengths of the keys above, tabs included: "\tType\t" is 6. The strict parser compares and
// skips by these numbers, so a changed key needs its length changed too.
const long long BDecodeDataDSC::ms_piSizeVars[kDscFieldInts] = {5, 6, 8, 8, 10, 9, 9, 10, 10, 6};
const long long BDecodeDataDSC::ms_piSizeVarsVariable[kDscFieldInts] = {5, 6, 8,  6,  8,
                                                                        9, 9, 10, 10, 6};

namespace {

bool is_eol(unsigned char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

BDecodeDataDSC::BDecodeDataDSC() {
    m_aNames.reserve(1024);
    m_aTable.reserve(16 * kDscFieldInts);
}

// Entries lie end to end, so entry 2 starts at integer 2 * kDscFieldInts. The pointer is valid
// until the next parse changes the table.
const int32_t* BDecodeDataDSC::piGetEntry(int i) const {
    if (i < 0 || i >= iGetCount()) return nullptr;
    return m_aTable.data() + static_cast<size_t>(i) * kDscFieldInts;
}

// Names are stored as pool offsets, not pointers, because the pool may move as it grows. A bad
// index or offset gives an empty string, never null.
const char* BDecodeDataDSC::pcGetName(int i) const {
    const int32_t* e = piGetEntry(i);
    if (!e || e[0] < 0 || static_cast<size_t>(e[0]) >= m_aNames.size()) return "";
    return m_aNames.data() + e[0];
}

// Hides the two column layouts from the caller. A member that the current layout lacks (loop in
// the fixed one, lengthEx in the variable one) keeps its DscField default, as do all members for
// an index out of range.
DscField BDecodeDataDSC::GetField(int i) const {
    DscField f;
    const int32_t* e = piGetEntry(i);
    if (!e) return f;
    f.name = pcGetName(i);
    if (m_bVariable) {
        f.type = e[kDscVType];
        f.number = e[kDscVNumber];
        f.loop = e[kDscVLoop];
        f.length = e[kDscVLength];
        f.offsetL = e[kDscVOffsetL];
        f.offsetR = e[kDscVOffsetR];
        f.offsetNL = e[kDscVOffsetNL];
        f.offsetNR = e[kDscVOffsetNR];
        f.show = e[kDscVShow];
    } else {
        f.type = e[kDscFType];
        f.number = e[kDscFNumber];
        f.length = e[kDscFLength];
        f.lengthEx = e[kDscFLengthEx];
        f.offsetL = e[kDscFOffsetL];
        f.offsetR = e[kDscFOffsetR];
        f.offsetNL = e[kDscFOffsetNL];
        f.offsetNR = e[kDscFOffsetNR];
        f.show = e[kDscFShow];
    }
    f.exponent = static_cast<size_t>(i) < m_aExponent.size() && m_aExponent[i];
    return f;
}

int BDecodeDataDSC::iDecodeDataDSC(const void* data, long long size, bool variable) {
    // Only the pointer is kept, so the text must outlive this parse and any later iDecodeTolerant
    // call.
    m_pText = static_cast<const unsigned char*>(data);
    m_llSize = size;
    return iDecodeDataDSC(variable);
}

int BDecodeDataDSC::iDecodeDataDSC(bool variable) {
    m_aNames.clear();
    m_aTable.clear();
    m_aExponent.clear();
    m_iPosition = 0;
    m_bVariable = variable;
    // The old result is already gone here, so a failed call never leaves entries of an earlier
    // text behind.
    if (!m_pText || m_llSize <= 0) return -1;
    const unsigned char* t = m_pText;
    const long long n = m_llSize;
    long long pos = 0;
    if (variable) {
        if (n < 9 || std::memcmp(t, "Position\t", 9) != 0) return -22;
        pos = 9;
        long long end = pos;
        while (end < n && !is_eol(t[end])) ++end;
        // The number needs a line end after it: "Position\t12\r\n" gives 12, while the same text
        // cut after the 2 is refused.
        if (end >= n || end == pos) return -44;
        int64_t v = 0;
        for (long long k = pos; k < end; ++k) {
            if (t[k] < '0' || t[k] > '9') return -33;
            v = v * 10 + (t[k] - '0');
            // Checked after each digit, so v never gets far beyond 32 bits and the 64-bit sum
            // cannot overflow.
            if (v > INT32_MAX) return -33;
        }
        m_iPosition = static_cast<int32_t>(v);
        pos = end;
        while (pos < n && is_eol(t[pos])) ++pos;
    }
    const char* const* keys = variable ? ms_pcVarsVariable : ms_pcVars;
    const long long* sizes = variable ? ms_piSizeVarsVariable : ms_piSizeVars;
    int32_t entry[kDscFieldInts] = {};
    size_t poolBefore = m_aNames.size();
    int k = 0;
    while (pos < n) {
        const long long ks = sizes[k];
        if (n - pos < ks || std::memcmp(t + pos, keys[k], static_cast<size_t>(ks)) != 0) {
            // Foreign text after at least one complete block ends the parse with success; before
            // the first block, or inside one, it is an error.
            if (k == 0 && !m_aTable.empty()) break;
            m_aNames.resize(poolBefore);
            return -2;
        }
        pos += ks;
        long long end = pos;
        while (end < n && !is_eol(t[end])) ++end;
        // The value ran into the end of the text. A last line "\tShow\t1" without a line end is
        // therefore an error, not a value.
        if (end >= n) {
            m_aNames.resize(poolBefore);
            // A key at the very end without value: the incomplete block is dropped.
            if (end == pos) break;
            return -4;
        }
        if (end == pos) return -4;
        if (k == 0) {
            // A name is a C string in the pool: a NUL inside it would cut it short.
            if (std::memchr(t + pos, 0, static_cast<size_t>(end - pos)) != nullptr) {
                m_aNames.resize(poolBefore);
                return -3;
            }
            // Marks where this name starts, so that a later failure or a cut block can take it out
            // of the pool again.
            poolBefore = m_aNames.size();
            entry[0] = static_cast<int32_t>(poolBefore);
            m_aNames.insert(m_aNames.end(), t + pos, t + end);
            m_aNames.push_back('\0');
        } else {
            int64_t v = 0;
            for (long long q = pos; q < end; ++q) {
                if (t[q] < '0' || t[q] > '9') {
                    m_aNames.resize(poolBefore);
                    return -3;
                }
                v = v * 10 + (t[q] - '0');
                if (v > INT32_MAX) {
                    m_aNames.resize(poolBefore);
                    return -3;
                }
            }
            entry[k] = static_cast<int32_t>(v);
        }
        pos = end;
        while (pos < n && is_eol(t[pos])) ++pos;
        // The tenth value completes the block. Only now does it enter the table, and poolBefore
        // moves past its name so that the name is kept.
        if (++k == kDscFieldInts) {
            m_aTable.insert(m_aTable.end(), entry, entry + kDscFieldInts);
            m_aExponent.push_back(0);
            poolBefore = m_aNames.size();
            k = 0;
        }
    }
    // A block left incomplete at the end is dropped.
    m_aNames.resize(poolBefore);
    return 0;
}

namespace {

// Leading decimal digits with an optional sign, as atoi reads them; 32-bit saturated.
int32_t leading_int(const unsigned char* p, const unsigned char* end, bool* exponent) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool neg = false;
    if (p < end && (*p == '-' || *p == '+')) neg = *p++ == '-';
    int64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // Growth stops once v has passed INT32_MAX, which keeps the 64-bit sum from overflowing.
        // For 9999999999 the tenth digit still goes in, and the clamp below makes it 2147483647.
        if (v < INT32_MAX) v = v * 10 + (*p - '0');
        ++p;
    }
    // Only the digits before the exponent are returned: "12e3" gives 12 with the flag set.
    if (exponent) *exponent = p < end && (*p == 'e' || *p == 'E');
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(neg ? -v : v);
}

}  // namespace

// Reads the text set by the last iDecodeDataDSC call that took a pointer. Given any text it
// returns 0, even when no "Name" line was found, so success is to be judged by iGetCount.
int BDecodeDataDSC::iDecodeTolerant(bool variable) {
    m_aNames.clear();
    m_aTable.clear();
    m_aExponent.clear();
    m_iPosition = 0;
    m_bVariable = variable;
    if (!m_pText || m_llSize <= 0) return -1;
    // Split into non-empty lines.
    struct Line {
        const unsigned char* b;
        const unsigned char* e;
    };
    std::vector<Line> lines;
    const unsigned char* p = m_pText;
    const unsigned char* end = m_pText + m_llSize;
    while (p < end) {
        const unsigned char* q = p;
        while (q < end && !is_eol(*q)) ++q;
        if (q > p) lines.push_back({p, q});
        while (q < end && is_eol(*q)) ++q;
        p = q;
    }
    // Key and value of a line: the key is the text up to the first tab at or after its
    // second character, the value what follows that tab.
    auto key_of = [](const Line& l) {
        const unsigned char* b = l.b;
        while (b < l.e && *b == '\t') ++b;
        const unsigned char* t = b;
        while (t < l.e && *t != '\t') ++t;
        return std::string(reinterpret_cast<const char*>(b), static_cast<size_t>(t - b));
    };
    auto value_of = [](const Line& l) {
        // Starting at the second character skips the leading tab of "\tType\t5", so the value is
        // "5" and not "Type\t5". A line without a further tab has an empty value, which reads as
        // 0.
        const unsigned char* t = l.b + (l.b < l.e ? 1 : 0);
        while (t < l.e && *t != '\t') ++t;
        return t < l.e ? t + 1 : l.e;
    };
    size_t i = 0;
    // The header is optional here; without it the position stays 0 and the first line is treated
    // like any other.
    if (variable && !lines.empty() && key_of(lines[0]) == "Position") {
        m_iPosition = leading_int(value_of(lines[0]), lines[0].e, nullptr);
        i = 1;
    }
    const char* const* keys = variable ? ms_pcVarsVariable : ms_pcVars;
    while (i < lines.size()) {
        if (key_of(lines[i]) != "Name") {
            ++i;
            continue;
        }
        // Keys missing from the block stay 0.
        int32_t entry[kDscFieldInts] = {};
        bool expo = false;
        const Line& nl = lines[i];
        entry[0] = static_cast<int32_t>(m_aNames.size());
        const unsigned char* nv = value_of(nl);
        m_aNames.insert(m_aNames.end(), nv, nl.e);
        m_aNames.push_back('\0');
        ++i;
        // Numbers by key until the next "Name"; keys in any order, "Show" optional.
        while (i < lines.size()) {
            const std::string key = key_of(lines[i]);
            if (key == "Name") break;
            for (int k = 1; k < kDscFieldInts; ++k) {
                const char* want = keys[k] + 1;  // without the leading tab
                // Cuts the trailing tab as well. The lengths must agree exactly, or "Length" would
                // also match "LengthEx". Unknown keys are ignored, and of a repeated key the last
                // value stays.
                const size_t wl = std::strlen(want) - 1;
                if (key.size() == wl && key.compare(0, wl, want, wl) == 0) {
                    bool e = false;
                    entry[k] = leading_int(value_of(lines[i]), lines[i].e, &e);
                    if (!variable && k == kDscFLengthEx) expo = e;
                }
            }
            ++i;
        }
        m_aTable.insert(m_aTable.end(), entry, entry + kDscFieldInts);
        m_aExponent.push_back(expo ? 1 : 0);
    }
    return 0;
}

// The integers are written by column, so variable has to match the layout of the table: column 3
// is Length in one key set and Loop in the other.
std::string BDecodeDataDSC::sCreateTextDSC(bool variable) const {
    std::string out;
    const char* const* keys = variable ? ms_pcVarsVariable : ms_pcVars;
    if (variable) out += "Position\t" + std::to_string(m_iPosition) + "\r\n";
    for (int i = 0; i < iGetCount(); ++i) {
        const int32_t* e = piGetEntry(i);
        out += keys[0];
        out += pcGetName(i);
        out += "\r\n";
        for (int k = 1; k < kDscFieldInts; ++k) {
            out += keys[k];
            out += std::to_string(e[k]);
            out += "\r\n";
        }
    }
    return out;
}

int BDecodeDataDSC::iCreateFileDSC(const char* path, bool variable) const {
    if (iGetCount() == 0) return -101;
    if (!path) return -100;
    // Written beside path and renamed over it once complete: a kill or a full disk leaves the
    // old file or none.
    plat::StagedFile staged;
    FILE* f = staged.Open(path) == plat::kOk ? staged.Stream() : nullptr;
    if (!f) return -100;
    const std::string text = sCreateTextDSC(variable);
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Commit runs only after a full write; a short one returns -100 with path untouched.
    return ok && staged.Commit() == plat::kOk ? 0 : -100;
}
