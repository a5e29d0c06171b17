// The narrow and wide XML element model: ownership, lookups, typed values and size estimates.
#include "BXMLElement.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <new>
#include <string>

namespace {

// Arrays are created on the first add, with the grow step -9.
template <class A, class T>
int AddTo(A*& arr, const T& v) {
    // The pointer is a reference to the owner's member, so the new array belongs to the element at
    // once. -1 means that it could not be allocated.
    if (!arr && !(arr = new (std::nothrow) A(-9))) return -1;
    return arr->Add(v);
}

template <class A>
int CountOf(const A* arr) {
    return arr ? arr->GetSize() : 0;
}

// Every index outside 0 to size - 1 gives null, as does an array that was never created. The
// address leads into the array, so rely on it only until the array is changed or freed.
template <class A>
auto* ItemOf(const A* arr, int i) {
    using T = std::remove_pointer_t<decltype(arr->GetData())>;
    return arr && i >= 0 && i < arr->GetSize() ? &arr->GetRefAt(i) : static_cast<T*>(nullptr);
}

// Copy-constructor rule: an array only when the source has an element.
template <class A>
A* CloneArray(const A* src) {
    if (!src || src->GetSize() == 0) return nullptr;
    A* a = new (std::nothrow) A(-9);
    if (a) a->Append(*src);
    return a;
}

// Assignment rule: empty and refill the own array, or delete it when the source has none.
template <class A>
void AssignArray(A*& dst, const A* src) {
    if (!src || src->GetSize() == 0) {
        delete dst;
        dst = nullptr;
        return;
    }
    if (!dst && !(dst = new (std::nothrow) A(-9))) return;
    // The own entries go before the source is read, so src must not lie inside dst. Child elements
    // therefore take another way in the assignment operators.
    dst->RemoveAll();
    dst->Append(*src);
}

bool SameName(const BXMLElement& e, const char* name) {
    return e.m_bfsaName.iCompare(name) == 0;
}
bool SameName(const BXMLElementW& e, const wchar_t* name) {
    return e.m_wstrName == name;
}

// The n-th child (from 0) carrying the name.
template <class E, class Name>
E* FindChild(const E& parent, Name name, int n) {
    if (!name || !parent.m_pElems) return nullptr;
    if (n < 0) n = 0;
    const int count = parent.m_pElems->GetSize();
    if (n >= count) return nullptr;
    for (int i = 0; i < count; ++i) {
        E& child = parent.m_pElems->GetRefAt(i);
        // n is counted down only on a matching name. Children a, b, a with n = 1: the first a
        // lowers n to 0, b is passed over, the second a is returned.
        if (SameName(child, name) && n-- == 0) return &child;
    }
    return nullptr;
}

template <class E, class Name>
int CollectChildren(const E& parent, Name name, ArrayVoidPtr& out) {
    out.SetSize(0, -1);
    if (!name || !parent.m_pElems) return 0;
    int found = 0;
    for (int i = 0; i < parent.m_pElems->GetSize(); ++i) {
        E& child = parent.m_pElems->GetRefAt(i);
        if (SameName(child, name) && out.Add(&child) >= 0) ++found;
    }
    return found;
}

// C scanf's "%d": leading white space, optional sign, digits; out-of-range values saturate.
bool ParseLeadingInt(const char* s, int& value) {
    char* end = nullptr;
    errno = 0;
    // strtoll itself stops at the limits of long long, so the clamp below needs no separate
    // overflow test: 99999999999 gives 2147483647. Text after the digits is ignored, so 12abc
    // gives 12.
    const long long v = std::strtoll(s, &end, 10);
    if (end == s) return false;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    return true;
}

// "+hh:mm", "-hh:mm", "+hhmm" or "+hh" after the seconds; minutes east of UTC.
bool ParseZoneOffset(const char* s, int& minutes) {
    if (*s != '+' && *s != '-') return false;
    const int sign = *s == '-' ? -1 : 1;
    auto two = [](const char* p, int& v) {
        // The checks run left to right and stop at a terminating zero, so a short string is not
        // read past its end.
        if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return false;
        v = (p[0] - '0') * 10 + (p[1] - '0');
        return true;
    };
    int hh = 0, mm = 0;
    if (!two(s + 1, hh)) return false;
    const char* m = s + 3;
    if (*m == ':') ++m;
    // Minutes may be missing: +02 gives 120, +0530 gives 330 and -03:30 gives -210.
    if (*m && !two(m, mm)) return false;
    if (hh > 14 || mm > 59) return false;
    minutes = sign * (hh * 60 + mm);
    return true;
}

// Too large a size becomes the error code -1 and is not cut to INT_MAX.
int Clamp(int64_t v) {
    return v > INT_MAX ? -1 : int(v);
}

}  // namespace

// ---- BXMLElement ---------------------------------------------------------------------------

BXMLElement::BXMLElement(const BXMLElement& src)
    : m_bfsaName(src.m_bfsaName),
      m_bfsaText(src.m_bfsaText),
      m_pAttrs(CloneArray(src.m_pAttrs)),
      m_pElems(CloneArray(src.m_pElems)) {}

BXMLElement::BXMLElement(BXMLElement&& src) noexcept
    : m_bfsaName(std::move(src.m_bfsaName)),
      m_bfsaText(std::move(src.m_bfsaText)),
      m_pAttrs(src.m_pAttrs),
      m_pElems(src.m_pElems) {
    // Without this both elements would delete the same arrays.
    src.m_pAttrs = nullptr;
    src.m_pElems = nullptr;
}

BXMLElement::~BXMLElement() {
    RemoveAll();
}

const BXMLElement& BXMLElement::operator=(const BXMLElement& src) {
    if (this == &src) return *this;
    m_bfsaName = src.m_bfsaName;
    m_bfsaText = src.m_bfsaText;
    AssignArray(m_pAttrs, src.m_pAttrs);
    if (src.m_pElems && src.m_pElems->GetSize() > 0) {
        // The source may lie inside our own subtree: copy it before releasing ours.
        ArrayBXMLElement* copy = CloneArray(src.m_pElems);
        delete m_pElems;
        m_pElems = copy;
    } else {
        delete m_pElems;
        m_pElems = nullptr;
    }
    return *this;
}

BXMLElement& BXMLElement::operator=(BXMLElement&& src) noexcept {
    if (this != &src) {
        m_bfsaName = std::move(src.m_bfsaName);
        m_bfsaText = std::move(src.m_bfsaText);
        // The swap hands the old arrays to src, whose destructor frees them.
        std::swap(m_pAttrs, src.m_pAttrs);
        std::swap(m_pElems, src.m_pElems);
    }
    return *this;
}

// Frees the attributes and, through the child array, the whole subtree; name and text stay. The
// null pointers make a repeated call harmless and let the next add start a new array.
void BXMLElement::RemoveAll() {
    delete m_pAttrs;
    delete m_pElems;
    m_pAttrs = nullptr;
    m_pElems = nullptr;
}

int BXMLElement::iAddAttr(const BXMLAttr& attr) {
    return AddTo(m_pAttrs, attr);
}
int BXMLElement::iAddEl(const BXMLElement& el) {
    return AddTo(m_pElems, el);
}
int BXMLElement::iGetCountAttr() const {
    return CountOf(m_pAttrs);
}
int BXMLElement::iGetCountEl() const {
    return CountOf(m_pElems);
}
BXMLAttr* BXMLElement::pGetAttr(int i) const {
    return ItemOf(m_pAttrs, i);
}
BXMLElement* BXMLElement::pGetEl(int i) const {
    return ItemOf(m_pElems, i);
}

BXMLElement* BXMLElement::pGetEl(const char* name, int n) const {
    return FindChild(*this, name, n);
}

BXMLElement* BXMLElement::pGetElByPath(const char* path) const {
    if (!path) return nullptr;
    // Walks down one segment per round, starting with the children of this element, so its own
    // name does not belong in the path. a.b[2].c means the first a, in it the third b, in that the
    // first c.
    const BXMLElement* cur = this;
    for (const char* p = path;;) {
        const char* q = p;
        while (*q && *q != '.' && *q != '[') ++q;
        const std::string name(p, q);
        int index = 0;
        if (*q == '[') {
            const char* close = std::strchr(q + 1, ']');
            if (!close) return nullptr;
            BFStringA text(q + 1, int(close - q - 1));
            text.TrimLeft();
            text.TrimRight();
            // [ 2 ] is accepted after trimming, while [] and [x] fail. A negative index ends up as
            // 0 in FindChild.
            if (text.IsEmpty() || !ParseLeadingInt(text, index)) return nullptr;
            q = close + 1;
            if (*q != '.' && *q != 0) return nullptr;
        }
        BXMLElement* child = cur->pGetEl(name.c_str(), index);
        if (!child) return nullptr;
        // A single dot at the end is ignored: a.b. finds the same element as a.b does.
        if (*q != '.' || q[1] == 0) return child;
        cur = child;
        p = q + 1;
    }
}

BFStringA BXMLElement::bfsaGetElByPath(const char* path) const {
    const BXMLElement* el = pGetElByPath(path);
    return el ? el->m_bfsaText : BFStringA();
}

BFStringA BXMLElement::bfsaGetAttr(const char* name) const {
    for (int i = 0; i < iGetCountAttr(); ++i)
        if (m_pAttrs->GetRefAt(i).m_bfsaName.iCompare(name) == 0)
            return m_pAttrs->GetRefAt(i).m_bfsaValue;
    return BFStringA();
}

BFStringA BXMLElement::bfsaGetAttrByPath(const char* path, const char* name) const {
    const BXMLAttr* a = pGetAttrByPath(path, name);
    return a ? a->m_bfsaValue : BFStringA();
}

// Since a path starts with a child, it does not reach the attributes of this element itself;
// bfsaGetAttr does that.
BXMLAttr* BXMLElement::pGetAttrByPath(const char* path, const char* name) const {
    const BXMLElement* el = pGetElByPath(path);
    if (!el) return nullptr;
    for (int i = 0; i < el->iGetCountAttr(); ++i)
        if (el->m_pAttrs->GetRefAt(i).m_bfsaName.iCompare(name) == 0)
            return &el->m_pAttrs->GetRefAt(i);
    return nullptr;
}

int BXMLElement::iGetAllEl(const char* name, ArrayVoidPtr& out) const {
    return CollectChildren(*this, name, out);
}

// Returns 0 on success, 1 when the path leads nowhere and 2 when the text does not begin with a
// number; value is left alone on failure.
int BXMLElement::iGetInt(const char* path, int& value) const {
    const BXMLElement* el = pGetElByPath(path);
    if (!el) return 1;
    return ParseLeadingInt(el->m_bfsaText, value) ? 0 : 2;
}

int BXMLElement::iGetDouble(const char* path, double& value) const {
    const BXMLElement* el = pGetElByPath(path);
    if (!el) return 1;
    const char* s = el->m_bfsaText;
    char* end = nullptr;
    // strtod follows the C locale in its decimal point and ignores text after the number.
    const double v = std::strtod(s, &end);
    if (end == s) return 2;
    value = v;
    return 0;
}

int BXMLElement::iGetDate(const char* path, double& day, double& seconds, int flags) const {
    const BXMLElement* el = pGetElByPath(path);
    if (!el) return 1;
    BFStringA text(el->m_bfsaText);
    text.TrimLeft();
    text.TrimRight();
    const char* s = text;
    const int n = text.GetLength();
    // The length is tested first, so the positions up to 16 exist when they are looked at.
    if (n < 17 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
        return 2;
    if ((flags & 1) && s[n - 1] != 'Z') return 3;
    int year = 0, month = 0, mday = 0, hour = 0, minute = 0, used = 0;
    double sec = 0;
    // %n stores how many characters were read and does not count in the result, so six means all
    // fields; used then points at the zone.
    if (std::sscanf(s, "%04d-%02d-%02dT%02d:%02d:%lf%n", &year, &month, &mday, &hour, &minute, &sec,
                    &used) < 6)
        return 4;
    // iGetDay(1900, 1, 1) is 693595, which makes 1 January 1900 day 0.
    double d = iGetDay(year, month, mday) - 693595;
    double t = hour * 3600.0 + minute * 60.0 + sec;
    int offset = 0;
    if (used > 0 && ParseZoneOffset(s + used, offset) && offset != 0) {
        // Local time = UTC + offset: bring the instant to UTC and keep the day in step.
        t -= offset * 60.0;
        // floor, not truncation, is needed for negative times. 01:00 with +02:00 gives t = -3600:
        // shift is -1, the day goes back by one and t becomes 82800, which is 23:00.
        const double shift = std::floor(t / 86400.0);
        d += shift;
        t -= shift * 86400.0;
    }
    day = d;
    seconds = t;
    return 0;
}

int BXMLElement::iGetSizeFile(int depth) const {
    if (depth < 0) return -2;
    int64_t size = 0;
    // At depth 0 the element itself does not count, only its children.
    if (depth >= 1) {
        // A name of one letter at depth 1 gives 4 + 1 + 3 = 8, and a text of one letter adds 2 + 1
        // + 1 = 4.
        size += 4 * int64_t(depth) + m_bfsaName.GetLength() + 3;
        for (int i = 0; i < iGetCountAttr(); ++i) {
            const BXMLAttr& a = m_pAttrs->GetRefAt(i);
            size += a.m_bfsaName.GetLength() + a.m_bfsaValue.GetLength() + 4;
        }
        if (!m_bfsaText.IsEmpty()) size += 2 * int64_t(depth) + m_bfsaText.GetLength() + 1;
    }
    for (int i = 0; i < iGetCountEl(); ++i) {
        const int c = m_pElems->GetRefAt(i).iGetSizeFile(depth + 1);
        // Negative results are error codes and go up unchanged; added in, they would shrink the
        // total.
        if (c < 0) return c;
        size += c;
        if (size > INT_MAX) return -1;
    }
    return Clamp(size);
}

// ---- BXMLElementW --------------------------------------------------------------------------

BXMLElementW::BXMLElementW(const BXMLElementW& src)
    : m_wstrName(src.m_wstrName),
      m_wstrText(src.m_wstrText),
      m_pAttrs(CloneArray(src.m_pAttrs)),
      m_pElems(CloneArray(src.m_pElems)) {}

BXMLElementW::BXMLElementW(BXMLElementW&& src) noexcept
    : m_wstrName(std::move(src.m_wstrName)),
      m_wstrText(std::move(src.m_wstrText)),
      m_pAttrs(src.m_pAttrs),
      m_pElems(src.m_pElems) {
    src.m_pAttrs = nullptr;
    src.m_pElems = nullptr;
}

BXMLElementW::~BXMLElementW() {
    RemoveAll();
}

const BXMLElementW& BXMLElementW::operator=(const BXMLElementW& src) {
    if (this == &src) return *this;
    m_wstrName = src.m_wstrName;
    m_wstrText = src.m_wstrText;
    AssignArray(m_pAttrs, src.m_pAttrs);
    // Copied before the delete, because src may be a descendant of this element.
    TBArrayCompound<BXMLElementW>* copy = CloneArray(src.m_pElems);
    delete m_pElems;
    m_pElems = copy;
    return *this;
}

BXMLElementW& BXMLElementW::operator=(BXMLElementW&& src) noexcept {
    if (this != &src) {
        m_wstrName = std::move(src.m_wstrName);
        m_wstrText = std::move(src.m_wstrText);
        std::swap(m_pAttrs, src.m_pAttrs);
        std::swap(m_pElems, src.m_pElems);
    }
    return *this;
}

void BXMLElementW::RemoveAll() {
    delete m_pAttrs;
    delete m_pElems;
    m_pAttrs = nullptr;
    m_pElems = nullptr;
}

int BXMLElementW::iAddAttr(const BXMLAttrW& attr) {
    return AddTo(m_pAttrs, attr);
}
int BXMLElementW::iAddEl(const BXMLElementW& el) {
    return AddTo(m_pElems, el);
}

// Adds an empty child and returns its place in the array, so a tree can be built without copying
// finished subtrees. Use the pointer only until the next child is added, which may move the array.
BXMLElementW* BXMLElementW::iAddEl() {
    using A = TBArrayCompound<BXMLElementW>;
    if (!m_pElems && !(m_pElems = new (std::nothrow) A(-9))) return nullptr;
    const int i = m_pElems->GetSize();
    if (m_pElems->SetSize(i + 1, -1) != 0) return nullptr;
    BXMLElementW& slot = m_pElems->GetRefAt(i);
    slot = BXMLElementW();  // a slot left over from a shrink may hold an old element
    return &slot;
}

int BXMLElementW::iGetCountAttr() const {
    return CountOf(m_pAttrs);
}
int BXMLElementW::iGetCountEl() const {
    return CountOf(m_pElems);
}
BXMLAttrW* BXMLElementW::pGetAttr(int i) const {
    return ItemOf(m_pAttrs, i);
}
BXMLElementW* BXMLElementW::pGetEl(int i) const {
    return ItemOf(m_pElems, i);
}

BXMLElementW* BXMLElementW::pGetEl(const wchar_t* name, int n) const {
    return FindChild(*this, name, n);
}

std::wstring BXMLElementW::bfsaGetAttr(const wchar_t* name) const {
    for (int i = 0; name && i < iGetCountAttr(); ++i)
        if (m_pAttrs->GetRefAt(i).m_wstrName == name) return m_pAttrs->GetRefAt(i).m_wstrValue;
    return std::wstring();
}

int BXMLElementW::iGetAllEl(const wchar_t* name, ArrayVoidPtr& out) const {
    return CollectChildren(*this, name, out);
}

int BXMLElementW::iGetSizeFile(int depth) const {
    if (depth < 0) return -2;
    // The name counts twice, and unlike in the narrow version the element counts at depth 0 too: a
    // name of two letters and nothing else gives 0 + 4 + 7 = 11.
    int64_t size = 4 * int64_t(depth) + 2 * int64_t(m_wstrName.size()) + 7;
    for (int i = 0; i < iGetCountAttr(); ++i) {
        const BXMLAttrW& a = m_pAttrs->GetRefAt(i);
        size += int64_t(a.m_wstrName.size()) + int64_t(a.m_wstrValue.size()) + 4;
    }
    if (!m_wstrText.empty()) size += int64_t(m_wstrText.size()) + 2 * int64_t(depth) + 3;
    for (int i = 0; i < iGetCountEl(); ++i) {
        const int c = m_pElems->GetRefAt(i).iGetSizeFile(depth + 1);
        if (c < 0) return c;
        size += c;
        if (size > INT_MAX) return -1;
    }
    return Clamp(size);
}

// ---- day numbers ---------------------------------------------------------------------------

int iGetDay(int year, int month, int day) {
    static const int kCumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static const int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int leap = (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 1 : 0;
    // Month and day are pulled into range instead of being refused: month 13 counts as December,
    // 31 February 2024 as the 29th.
    const int m = month < 1 ? 0 : month > 12 ? 11 : month - 1;
    const int length = kLength[m] + (m == 1 ? leap : 0);
    const int d = day <= 0 ? 0 : day > length ? length - 1 : day - 1;
    const int64_t cumulative = kCumulative[m] + (m >= 2 ? leap : 0);
    // The calendar repeats every 400 years, so years up to 0 are mapped to 1 to 400: 0 becomes
    // 400, -1 becomes 399. leap, taken from the original year, stays right.
    if (year <= 0) year = year % 400 + 400;
    const int64_t y = int64_t(year) - 1;
    // Day 0 is 1 January of year 1. For 1 March 2024 y is 2023: 738395 + 505 - 20 + 5 + 60 + 0 =
    // 738945.
    const int64_t r = 365 * y + y / 4 - y / 100 + y / 400 + cumulative + d;
    return r > INT_MAX ? INT_MAX : int(r);
}
