// Construction, assignment, concatenation, buffer access and comparison of BFStringA.
#include "BFStringA.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "plat/text.h"
#include "containers/StringFold.h"

const char BFStringA::ms_acEmpty[1] = {0};

namespace {

int32_t LoadInt(const char* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void StoreInt(char* p, int32_t v) {
    std::memcpy(p, &v, sizeof v);
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

// Header: length at -10, size at -6, language at -2.
int BFStringA::Len() const {
    return LoadInt(m_pcData - kHeader);
}
int BFStringA::Size() const {
    return LoadInt(m_pcData - kHeader + 4);
}
void BFStringA::SetLen(int len) {
    StoreInt(m_pcData - kHeader, len);
}

char* BFStringA::NewBlock(int size, int len) {
    if (size < 1 || size > kMaxLength) return nullptr;
    char* block = new (std::nothrow) char[size_t(size) + kHeader + 1];
    if (!block) return nullptr;
    StoreInt(block, len);
    StoreInt(block + 4, size);
    block[8] = block[9] = 0;
    block[kHeader + size] = 0;  // the spare byte after the text area
    return block + kHeader;
}

void BFStringA::FreeBlock(char* text) {
    if (text) delete[](text - kHeader);
}

BFStringA::BFStringA(const BFStringA& s) {
    operator=(s);
}

BFStringA::BFStringA(const char* s) {
    operator=(s);
}

BFStringA::BFStringA(const char* s, int n) {
    if (!s) return;
    const size_t limit = n < 0 ? size_t(kMaxLength - 1) : size_t(n);
    const int k = int(strnlen(s, limit));
    if ((m_pcData = NewBlock(k + 1, k + 1))) {
        std::memcpy(m_pcData, s, size_t(k));
        m_pcData[k] = 0;
    }
}

BFStringA::BFStringA(char c, int n) {
    if (n < 1) return;
    if (char* p = GetBufferSetLength(n)) std::memset(p, c, size_t(n));
}

// Wide text is converted to UTF-8, the encoding of text in memory.
BFStringA::BFStringA(const wchar_t* w) {
    if (!w || !*w) return;
    const std::string utf8 = plat::WideToUtf8(w);
    if (utf8.size() >= size_t(kMaxLength)) return;
    const int n = int(utf8.size());
    if (char* p = GetBuffer(n)) {
        std::memcpy(p, utf8.data(), utf8.size());
        ReleaseBuffer(n);
    }
}

BFStringA::~BFStringA() {
    FreeBlock(m_pcData);
}

void BFStringA::Empty() {
    FreeBlock(m_pcData);
    m_pcData = nullptr;
}

const BFStringA& BFStringA::operator=(const BFStringA& s) {
    if (this == &s) return *this;
    if (!s.m_pcData || s.Len() <= 0) {
        Empty();
        return *this;
    }
    const int len = s.Len();
    if (!m_pcData || Size() < len) {
        Empty();
        if (!(m_pcData = NewBlock(len, len))) return *this;
    }
    std::memcpy(m_pcData, s.m_pcData, size_t(len));
    SetLen(len);
    std::memcpy(m_pcData - 2, s.m_pcData - 2, 2);
    return *this;
}

BFStringA& BFStringA::operator=(BFStringA&& s) noexcept {
    if (this != &s) {
        Empty();
        m_pcData = s.m_pcData;
        s.m_pcData = nullptr;
    }
    return *this;
}

const BFStringA& BFStringA::operator=(char c) {
    if (!m_pcData || Size() <= 1) {
        Empty();
        if (!(m_pcData = NewBlock(2, 2))) return *this;
    }
    m_pcData[0] = c;
    m_pcData[1] = 0;
    SetLen(2);
    return *this;
}

const BFStringA& BFStringA::operator=(const char* s) {
    if (!s || !*s) {
        Empty();
        return *this;
    }
    iSetString(int(strnlen(s, size_t(kMaxLength - 1))), s);
    return *this;
}

int BFStringA::iSetString(int n, const char* s) {
    if (!s) {
        Empty();
        return 0;
    }
    n = std::clamp(n, 0, kMaxLength - 1);
    if (m_pcData && Size() >= n + 1) {
        std::memmove(m_pcData, s, size_t(n));  // s may lie in our own text
    } else {
        char* p = NewBlock(n + 1, n + 1);
        if (p) std::memcpy(p, s, size_t(n));
        Empty();
        if (!(m_pcData = p)) return 1;
    }
    m_pcData[n] = 0;
    SetLen(n + 1);
    return 0;
}

void BFStringA::SetData(char* block) {
    Empty();
    m_pcData = block ? block + kHeader : nullptr;
}

char* BFStringA::pcMoveData() {
    char* block = m_pcData ? m_pcData - kHeader : nullptr;
    m_pcData = nullptr;
    return block;
}

int BFStringA::EndOfText() const {
    if (!m_pcData) return 0;
    int i = Len() - 1;
    while (i >= 0 && m_pcData[i] == 0) --i;
    return i + 1;
}

int BFStringA::Append(const char* s, int m) {
    const int e = EndOfText();
    const int64_t newLen = int64_t(e) + m + 1;
    if (newLen > kMaxLength) return 1;
    const int len = int(newLen);
    if (m_pcData && e > 0) {
        if (Size() >= len) {
            std::memmove(m_pcData + e, s, size_t(m));
        } else {
            char* p = NewBlock(len, len);
            if (!p) return 1;
            std::memcpy(p, m_pcData, size_t(e));
            std::memcpy(p + e, s, size_t(m));
            FreeBlock(m_pcData);
            m_pcData = p;
        }
    } else {
        char* p = NewBlock(len, len);
        if (p) std::memcpy(p, s, size_t(m));
        Empty();
        if (!(m_pcData = p)) return 1;
    }
    m_pcData[len - 1] = 0;
    SetLen(len);
    return 0;
}

const BFStringA& BFStringA::operator+=(const BFStringA& s) {
    if (s.m_pcData && s.m_pcData[0] != 0) Append(s.m_pcData, s.Len() - 1);
    return *this;
}

const BFStringA& BFStringA::operator+=(char c) {
    if (c != 0) Append(&c, 1);
    return *this;
}

const BFStringA& BFStringA::operator+=(const char* s) {
    if (s && *s) Append(s, int(strnlen(s, size_t(kMaxLength - 1))));
    return *this;
}

int BFStringA::iAddString(int n, const char* s) {
    if (n <= 0 || !s) return 0;
    return Append(s, std::min(n, kMaxLength - 1));
}

BFStringA operator+(const BFStringA& a, const BFStringA& b) {
    BFStringA r(a);
    r += b;
    return r;
}

BFStringA operator+(const BFStringA& a, char c) {
    BFStringA r(a);
    r += c;
    return r;
}

BFStringA operator+(const BFStringA& a, const char* s) {
    BFStringA r(a);
    r += s;
    return r;
}

BFStringA operator+(const char* s, const BFStringA& a) {
    BFStringA r(s);
    r += a;
    return r;
}

BFStringA operator+(char c, const BFStringA& a) {
    BFStringA r;
    if (char* p = r.GetBufferSetLength(1)) p[0] = c;
    r += a;
    return r;
}

// New bytes of a grown buffer are cleared, so that reads of a raw buffer never see stale data.
char* BFStringA::GetBuffer(int n) {
    if (n < 0 || n >= kMaxLength) return nullptr;
    if (m_pcData && n < Size()) return m_pcData;
    char* p = NewBlock(n + 1, n + 1);
    if (!p) return nullptr;
    const int keep = m_pcData ? Size() : 0;
    if (keep) std::memcpy(p, m_pcData, size_t(keep));
    std::memset(p + keep, 0, size_t(n + 1 - keep));
    FreeBlock(m_pcData);
    m_pcData = p;
    return p;
}

char* BFStringA::GetBufferSetLength(int n) {
    if (n < 1) return nullptr;
    if (!(m_pcData && n < Size()) && !GetBuffer(n)) return nullptr;
    m_pcData[n] = 0;
    SetLen(n + 1);
    return m_pcData;
}

void BFStringA::ReleaseBuffer(int n) {
    if (!m_pcData) return;
    const int size = Size();
    if (n >= 0 && n < size) {
        m_pcData[n] = 0;
        SetLen(n + 1);
        return;
    }
    const void* z = std::memchr(m_pcData, 0, size_t(size));
    if (z) {
        SetLen(int(static_cast<const char*>(z) - m_pcData) + 1);
    } else {
        m_pcData[size - 1] = 0;
        SetLen(size);
    }
}

char BFStringA::GetAt(int i) const {
    return m_pcData && i >= 0 && i < Len() ? m_pcData[i] : 0;
}

void BFStringA::SetAt(int i, char c) {
    iSetAt(i, c);
}

// A non-zero byte is refused on the terminator's position: the text stays terminated.
int BFStringA::iSetAt(int i, char c) {
    if (!m_pcData) return 1;
    if (i < 0) return 2;
    const int len = Len();
    if (i >= len || (i == len - 1 && c != 0)) return 3;
    m_pcData[i] = c;
    return 0;
}

int BFStringA::GetLength() const {
    if (!m_pcData) return 0;
    const int len = Len();
    return len < 1 ? 0 : len - 1;
}

int BFStringA::iGetLanguage() const {
    if (!m_pcData) return 0;
    uint16_t id;
    std::memcpy(&id, m_pcData - 2, 2);
    return id;
}

int BFStringA::iSetLanguage(int id) {
    if (!m_pcData) return 0;
    const int old = iGetLanguage();
    const uint16_t v = uint16_t(id);
    std::memcpy(m_pcData - 2, &v, 2);
    return old;
}

// Case changes touch ASCII letters only: UTF-8 sequences and code-page bytes stay intact.
void BFStringA::MakeLower() {
    for (int i = 0, n = GetLength(); i < n; ++i)
        m_pcData[i] = char(darur::FoldLower(uint8_t(m_pcData[i])));
}

void BFStringA::MakeUpper() {
    for (int i = 0, n = GetLength(); i < n; ++i)
        m_pcData[i] = char(darur::FoldUpper(uint8_t(m_pcData[i])));
}

int BFStringA::iCompare(const BFStringA& s) const {
    if (!m_pcData || !s.m_pcData) return (m_pcData != nullptr) - (s.m_pcData != nullptr);
    return Sign(std::strcmp(m_pcData, s.m_pcData));
}

int BFStringA::iCompare(const char* s) const {
    if (!m_pcData) return s && *s ? -1 : 0;
    if (!s) return 1;
    return Sign(std::strcmp(m_pcData, s));
}

int BFStringA::iCompareNoCase(const BFStringA& s) const {
    if (!m_pcData || !s.m_pcData) return (m_pcData != nullptr) - (s.m_pcData != nullptr);
    return darur::CompareNoCase(m_pcData, s.m_pcData);
}

int BFStringA::iCompareNoCase(const char* s) const {
    if (!m_pcData) return s && *s ? -1 : 0;
    if (!s) return 1;
    return darur::CompareNoCase(m_pcData, s);
}

int BFStringA::CollateNoCase(const char* s) const {
    return darur::CompareNoCase(*this, s ? s : ms_acEmpty);
}

int BFStringA::operator==(const BFStringA& s) const {
    if (!m_pcData || !s.m_pcData) return m_pcData == s.m_pcData;
    return Len() == s.Len() && std::memcmp(m_pcData, s.m_pcData, size_t(Len())) == 0;
}

int BFStringA::iIsEQ(const BFStringA& s) const {
    if (!m_pcData || !s.m_pcData) return m_pcData == s.m_pcData;
    return Len() == s.Len() && std::strcmp(m_pcData, s.m_pcData) == 0;
}

int BFStringA::operator!=(const BFStringA& s) const {
    if (!m_pcData || !s.m_pcData) return m_pcData != s.m_pcData;
    return Len() != s.Len() || std::strcmp(m_pcData, s.m_pcData) != 0;
}

int BFStringA::iIsEQ(const char* s) const {
    if (!m_pcData || !s) return !m_pcData && !s;
    return std::strcmp(m_pcData, s) == 0;
}

BFStringA BFStringA::Left(int n) const {
    n = std::max(n, 0);
    if (!m_pcData || n >= GetLength()) return *this;
    BFStringA r;
    if (n > 0) {
        r = BFStringA(m_pcData, n);
        r.iSetLanguage(iGetLanguage());
    }
    return r;
}

BFStringA BFStringA::Right(int n) const {
    n = std::max(n, 0);
    if (!m_pcData || n >= GetLength()) return *this;
    BFStringA r;
    if (n > 0) {
        r = BFStringA(m_pcData + GetLength() - n, n);
        r.iSetLanguage(iGetLanguage());
    }
    return r;
}

BFStringA BFStringA::Mid(int start) const {
    start = std::max(start, 0);
    if (m_pcData && start < Len()) return BFStringA(m_pcData + start);
    return BFStringA();
}

BFStringA BFStringA::Mid(int start, int count) const {
    start = std::max(start, 0);
    count = std::max(count, 0);
    if (!m_pcData || start >= Len()) return BFStringA();
    count = std::min(count, Len() - start);
    return count > 0 ? BFStringA(m_pcData + start, count) : BFStringA();
}

int BFStringA::iReAllocForReplace(int& size, char*& text) {
    if (!text) return -1;
    if (size >= kMaxLength) {
        FreeBlock(text);
        return 1;
    }
    const int newSize = int(std::min<int64_t>(int64_t(size) * 2, kMaxLength));
    char* p = NewBlock(newSize, newSize);
    if (!p) {
        FreeBlock(text);
        return 2;
    }
    std::memcpy(p, text, size_t(size));
    FreeBlock(text);
    text = p;
    size = newSize;
    return 0;
}
