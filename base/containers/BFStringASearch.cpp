// Searching, matching, trimming and in-place editing of BFStringA.
#include <algorithm>
#include <bitset>
#include <cstring>

#include "BFStringA.h"
#include "containers/StringFold.h"

namespace {

using CharSet = std::bitset<256>;

CharSet MakeSet(const char* set) {
    CharSet s;
    for (; *set; ++set) s.set(uint8_t(*set));
    return s;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <bool NoCase>
bool Same(char a, char b) {
    if constexpr (NoCase)
        return darur::FoldLower(uint8_t(a)) == darur::FoldLower(uint8_t(b));
    else
        return a == b;
}

template <bool NoCase>
bool SameBytes(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i)
        if (!Same<NoCase>(a[i], b[i])) return false;
    return true;
}

bool NoSet(const char* s) {
    return !s || !*s;
}

}  // namespace

template <bool NoCase>
int BFStringA::FindChar(char c, int start) const {
    if (!m_pcData) return -1;
    for (int i = std::max(start, 0), L = Len(); i < L; ++i)
        if (Same<NoCase>(m_pcData[i], c)) return i;
    return -1;
}

template <bool NoCase>
int BFStringA::ReverseFindChar(char c, int start) const {
    if (!m_pcData) return -1;
    const int L = Len();
    if (start < 0 || start >= L) start = L - 1;
    for (int i = start; i >= 0; --i)
        if (Same<NoCase>(m_pcData[i], c)) return i;
    return -1;
}

int BFStringA::Find(char c, int start) const {
    return FindChar<false>(c, start);
}
int BFStringA::FindNoCase(char c, int start) const {
    return FindChar<true>(c, start);
}
int BFStringA::ReverseFind(char c, int start) const {
    return ReverseFindChar<false>(c, start);
}
int BFStringA::ReverseFindNoCase(char c, int start) const {
    return ReverseFindChar<true>(c, start);
}

// Candidates start <= i < L - k, so that a match ends at or before the last text byte.
template <bool NoCase>
int BFStringA::FindStr(const char* s, int start) const {
    if (!m_pcData || NoSet(s)) return -1;
    const int k = int(strnlen(s, size_t(kMaxLength)));
    const int L = Len();
    if (k >= L) return -1;
    for (int i = std::max(start, 0); i < L - k; ++i)
        if (Same<NoCase>(m_pcData[i], s[0]) && SameBytes<NoCase>(m_pcData + i + 1, s + 1, k - 1))
            return i;
    return -1;
}

int BFStringA::Find(const char* s) const {
    return FindStr<false>(s, 0);
}
int BFStringA::Find(const char* s, int start) const {
    return FindStr<false>(s, start);
}
int BFStringA::FindNoCase(const char* s) const {
    return FindStr<true>(s, 0);
}
int BFStringA::FindNoCase(const char* s, int start) const {
    return FindStr<true>(s, start);
}

template <bool NoCase>
int BFStringA::FindBF(int start, const BFStringA& s) const {
    if (!m_pcData || m_pcData[0] == 0) return -2;
    if (!s.m_pcData || s.m_pcData[0] == 0) return -3;
    const int k = s.GetLength();
    for (int i = std::max(start, 0); i <= GetLength() - k; ++i)
        if (SameBytes<NoCase>(m_pcData + i, s.m_pcData, k)) return i;
    return -1;
}

int BFStringA::Find(int start, const BFStringA& s) const {
    return FindBF<false>(start, s);
}
int BFStringA::FindNoCase(int start, const BFStringA& s) const {
    return FindBF<true>(start, s);
}

template <bool NoCase>
int BFStringA::ReverseFindStr(const char* s, int end) const {
    if (!m_pcData || NoSet(s)) return -1;
    const int k = int(strnlen(s, size_t(kMaxLength)));
    const int n = GetLength();
    if (end < 0 || end >= n) end = n - 1;
    if (end < k - 1) return -1;
    for (int i = end - k + 1; i >= 0; --i)
        if (Same<NoCase>(m_pcData[i + k - 1], s[k - 1]) &&
            SameBytes<NoCase>(m_pcData + i, s, k - 1))
            return i;
    return -1;
}

int BFStringA::ReverseFind(const char* s, int end) const {
    return ReverseFindStr<false>(s, end);
}
int BFStringA::ReverseFindNoCase(const char* s, int end) const {
    return ReverseFindStr<true>(s, end);
}

int BFStringA::FindWordOnly(int start, const char* word, const char* before,
                            const char* after) const {
    if (NoSet(before) && NoSet(after)) return start == 0 ? Find(word) : Find(word, start);
    const CharSet bset = MakeSet(NoSet(before) ? after : before);
    const CharSet aset = MakeSet(NoSet(after) ? before : after);
    if (!m_pcData || NoSet(word)) return -1;
    const int k = int(strnlen(word, size_t(kMaxLength)));
    const int L = Len();
    start = std::max(start, 0);
    if (k >= L || start >= L - k) return -1;
    for (int i = start; i < L - k; ++i) {
        if (m_pcData[i] != word[0]) continue;
        if (i > 0 && !bset.test(uint8_t(m_pcData[i - 1]))) continue;
        if (!SameBytes<false>(m_pcData + i + 1, word + 1, k - 1)) continue;
        if (m_pcData[i + k] != 0 && !aset.test(uint8_t(m_pcData[i + k]))) continue;
        return i;
    }
    return -1;
}

int BFStringA::ReverseFindWordOnly(int end, const char* word, const char* before,
                                   const char* after) const {
    if (NoSet(before) && NoSet(after)) return ReverseFind(word, end);
    const CharSet bset = MakeSet(NoSet(before) ? after : before);
    const CharSet aset = MakeSet(NoSet(after) ? before : after);
    if (!m_pcData || NoSet(word)) return -1;
    const int k = int(strnlen(word, size_t(kMaxLength)));
    const int n = GetLength();
    if (k > n) return -1;
    if (end < 0 || end >= n) end = n - 1;
    if (end < k - 1) return -1;
    for (int i = end - k + 1; i >= 0; --i) {
        if (m_pcData[i + k - 1] != word[k - 1]) continue;
        if (m_pcData[i + k] != 0 && !aset.test(uint8_t(m_pcData[i + k]))) continue;
        if (i >= 1 && !bset.test(uint8_t(m_pcData[i - 1]))) continue;
        if (!SameBytes<false>(m_pcData + i, word, k - 1)) continue;
        return i;
    }
    return -1;
}

template <bool NotIn>
int BFStringA::FindSet(const char* set, int start) const {
    if (NoSet(set) || !m_pcData) return -1;
    const CharSet s = MakeSet(set);
    for (int i = std::max(start, 0), n = GetLength(); i < n && m_pcData[i] != 0; ++i)
        if (s.test(uint8_t(m_pcData[i])) != NotIn) return i;
    return -1;
}

int BFStringA::FindOneOf(const char* set, int start) const {
    return FindSet<false>(set, start);
}
int BFStringA::FindNotOneOf(const char* set, int start) const {
    return FindSet<true>(set, start);
}

int BFStringA::ReverseFindOneOf(const char* set) const {
    if (NoSet(set) || !m_pcData) return -1;
    const CharSet s = MakeSet(set);
    for (int i = Len() - 1; i >= 0; --i)
        if (s.test(uint8_t(m_pcData[i]))) return i;
    return -1;
}

int BFStringA::FindNotOneOfTable(const char* table, int start) const {
    if (!table || !m_pcData) return -1;
    for (int i = std::max(start, 0), n = GetLength(); i < n && m_pcData[i] != 0; ++i)
        if (table[uint8_t(m_pcData[i])] == 0) return i;
    return -1;
}

int BFStringA::s_CreateTableOneOf(const char* set, char* table) {
    std::memset(table, 0, 256);
    for (; set && *set; ++set) table[uint8_t(*set)] = 1;
    return 0;
}

template <bool NoCase>
int BFStringA::CheckBF(int pos, const BFStringA& s) const {
    if (!m_pcData) return -2;
    pos = std::max(pos, 0);
    const int k = s.GetLength();
    if (GetLength() < int64_t(k) + pos) return -2;
    return SameBytes<NoCase>(m_pcData + pos, s.m_pcData, k) ? 0 : -5;
}

template <bool NoCase>
int BFStringA::CheckStr(int pos, const char* s) const {
    if (!m_pcData) return -2;
    pos = std::max(pos, 0);
    if (pos >= GetLength()) return -2;
    if (!s) return -3;
    // A text that ends first mismatches, so the walk never passes our terminator.
    for (const char* t = m_pcData + pos; *s; ++s, ++t)
        if (!Same<NoCase>(*t, *s)) return -5;
    return 0;
}

int BFStringA::iCheckStr(int pos, const BFStringA& s) const {
    return CheckBF<false>(pos, s);
}
int BFStringA::iCheckStr(int pos, const char* s) const {
    return CheckStr<false>(pos, s);
}
int BFStringA::iCheckStrNoCase(int pos, const BFStringA& s) const {
    return CheckBF<true>(pos, s);
}
int BFStringA::iCheckStrNoCase(int pos, const char* s) const {
    return CheckStr<true>(pos, s);
}

template <class Pred>
void BFStringA::TrimLeftIf(Pred drop) {
    if (!m_pcData) return;
    const int n = GetLength();
    int i = 0;
    while (i < n && m_pcData[i] != 0 && drop(m_pcData[i])) ++i;
    if (i >= n || m_pcData[i] == 0) {
        Empty();
    } else if (i > 0) {
        std::memmove(m_pcData, m_pcData + i, size_t(Len() - i));
        SetLen(Len() - i);
    }
}

template <class Pred>
void BFStringA::TrimRightIf(Pred drop) {
    if (!m_pcData) return;
    int j = Len() - 2;
    while (j >= 0 && drop(m_pcData[j])) --j;
    if (j < 0) {
        Empty();
    } else {
        m_pcData[j + 1] = 0;
        SetLen(j + 2);
    }
}

void BFStringA::TrimLeft() {
    TrimLeftIf(IsBlank);
}
void BFStringA::TrimLeft(char c) {
    TrimLeftIf([c](char b) { return b == c; });
}
void BFStringA::TrimLeft(const char* set) {
    if (NoSet(set)) return;
    const CharSet s = MakeSet(set);
    TrimLeftIf([&s](char b) { return s.test(uint8_t(b)); });
}

void BFStringA::TrimRight() {
    TrimRightIf(IsBlank);
}
void BFStringA::TrimRight(char c) {
    TrimRightIf([c](char b) { return b == c; });
}
void BFStringA::TrimRight(const char* set) {
    if (NoSet(set)) return;
    const CharSet s = MakeSet(set);
    TrimRightIf([&s](char b) { return s.test(uint8_t(b)); });
}

int BFStringA::Remove(char c) {
    const int n = GetLength();
    if (n == 0) return 0;
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (m_pcData[i] != c) m_pcData[kept++] = m_pcData[i];
    m_pcData[kept] = 0;
    SetLen(kept + 1);
    return n - kept;
}

int BFStringA::Delete(int pos, int n) {
    if (!m_pcData) return 0;
    const int len = GetLength();
    n = std::max(n, 0);
    pos = std::max(pos, 0);
    if (n == 0) return len;
    if (pos > len) return 0;
    n = std::min(n, len - pos);
    std::memmove(m_pcData + pos, m_pcData + pos + n, size_t(Len() - pos - n));
    SetLen(Len() - n);
    return GetLength();
}
