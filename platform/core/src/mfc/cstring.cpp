#include "plat/mfc/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if __has_include("plat/resources.h")
#include "plat/resources.h"
#else
namespace plat {
bool FindResourceString(unsigned id, std::string& out) __attribute__((weak));
}
#define DARUR_RESOURCES_WEAK 1
#endif

namespace {
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
size_t clampPos(int v, size_t size) {
    return v < 0 ? 0 : std::min(static_cast<size_t>(v), size);
}
}  // namespace

CString::CString(const char* s, int length) {
    if (s && length > 0) m_s.assign(s, strnlen(s, static_cast<size_t>(length)));
}

CString::CString(char ch, int repeat) {
    if (repeat > 0) m_s.assign(static_cast<size_t>(repeat), ch);
}

char CString::GetAt(int i) const {
    return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : '\0';
}

void CString::SetAt(int i, char ch) {
    if (i >= 0 && i < GetLength()) m_s[static_cast<size_t>(i)] = ch;
}

int CString::Compare(const char* s) const {
    const int r = std::strcmp(m_s.c_str(), s ? s : "");
    return (r > 0) - (r < 0);
}

int CString::CompareNoCase(const char* s) const {
    const char* a = m_s.c_str();
    const char* b = s ? s : "";
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(lowerAscii(*a));
        const auto cb = static_cast<unsigned char>(lowerAscii(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

CString CString::Left(int count) const {
    return CString(m_s.substr(0, clampPos(count, m_s.size())));
}

CString CString::Right(int count) const {
    const size_t n = clampPos(count, m_s.size());
    return CString(m_s.substr(m_s.size() - n));
}

CString CString::Mid(int first) const {
    return CString(m_s.substr(clampPos(first, m_s.size())));
}

CString CString::Mid(int first, int count) const {
    const size_t f = clampPos(first, m_s.size());
    return CString(m_s.substr(f, clampPos(count, m_s.size() - f)));
}

CString CString::SpanIncluding(const char* set) const {
    return Left(static_cast<int>(std::min(m_s.find_first_not_of(set ? set : ""), m_s.size())));
}

CString CString::SpanExcluding(const char* set) const {
    return Left(static_cast<int>(std::min(m_s.find_first_of(set ? set : ""), m_s.size())));
}

int CString::Find(char ch, int start) const {
    if (start >= GetLength()) return -1;
    const size_t p = m_s.find(ch, clampPos(start, m_s.size()));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const {
    if (!sub || start > GetLength()) return -1;
    const size_t p = m_s.find(sub, clampPos(start, m_s.size()));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const {
    const size_t p = m_s.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const {
    const size_t p = m_s.find_first_of(set ? set : "");
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString& CString::MakeLower() {
    std::transform(m_s.begin(), m_s.end(), m_s.begin(), lowerAscii);
    return *this;
}

CString& CString::MakeUpper() {
    std::transform(m_s.begin(), m_s.end(), m_s.begin(), upperAscii);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

CString& CString::TrimLeft() {
    m_s.erase(m_s.begin(), std::find_if_not(m_s.begin(), m_s.end(), isSpace));
    return *this;
}

CString& CString::TrimRight() {
    m_s.erase(std::find_if_not(m_s.rbegin(), m_s.rend(), isSpace).base(), m_s.end());
    return *this;
}

CString& CString::TrimLeft(const char* set) {
    m_s.erase(0, std::min(m_s.find_first_not_of(set ? set : ""), m_s.size()));
    return *this;
}

CString& CString::TrimRight(const char* set) {
    const size_t p = m_s.find_last_not_of(set ? set : "");
    m_s.erase(p == std::string::npos ? 0 : p + 1);
    return *this;
}

CString& CString::TrimLeft(char ch) {
    const char set[2] = {ch, 0};
    return TrimLeft(set);
}
CString& CString::TrimRight(char ch) {
    const char set[2] = {ch, 0};
    return TrimRight(set);
}
CString& CString::Trim() {
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char ch) {
    return TrimRight(ch).TrimLeft(ch);
}
CString& CString::Trim(const char* set) {
    return TrimRight(set).TrimLeft(set);
}

int CString::Replace(char oldCh, char newCh) {
    int n = 0;
    for (char& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

int CString::Replace(const char* oldText, const char* newText) {
    if (!oldText || !*oldText) return 0;
    const std::string from(oldText), to(newText ? newText : "");
    std::string out;
    int n = 0;
    size_t at = 0;
    for (size_t p; (p = m_s.find(from, at)) != std::string::npos; at = p + from.size(), ++n)
        out.append(m_s, at, p - at).append(to);
    if (n) {
        out.append(m_s, at, std::string::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(char ch) {
    const size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char ch) {
    m_s.insert(clampPos(index, m_s.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* s) {
    if (s) m_s.insert(clampPos(index, m_s.size()), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0)
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

void CString::FormatV(const char* fmt, va_list args) {
    m_s.clear();
    AppendFormatV(fmt, args);
}

void CString::AppendFormatV(const char* fmt, va_list args) {
    if (!fmt) return;
    va_list probe;
    va_copy(probe, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, probe);
    va_end(probe);
    if (n <= 0) return;
    const size_t old = m_s.size();
    m_s.resize(old + static_cast<size_t>(n) + 1);
    std::vsnprintf(m_s.data() + old, static_cast<size_t>(n) + 1, fmt, args);
    m_s.resize(old + static_cast<size_t>(n));
}

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendFormatV(fmt, args);
    va_end(args);
}

char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
    return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
    m_s.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        m_s.resize(std::strlen(m_s.c_str()));
    else
        m_s.resize(std::min(static_cast<size_t>(newLength), m_s.size()));
}

BOOL CString::LoadString(UINT id) {
#ifdef DARUR_RESOURCES_WEAK
    if (!&plat::FindResourceString) return FALSE;
#endif
    std::string text;
    if (!plat::FindResourceString(id, text)) return FALSE;
    m_s = std::move(text);
    return TRUE;
}
