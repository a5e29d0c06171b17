#pragma once
// In-memory XML trees of the base library: narrow elements (BFStringA names and values),
// the reading side, and wide elements (std::wstring), the writing side. An element owns its
// attribute and child arrays; children live by value inside the parent's child array.
// A document is one root container whose children are the document's top-level elements.
#include <cstdint>
#include <string>

#include "BFStringA.h"
#include "TBArray.h"

class BXMLAttr {
public:
    BXMLAttr() = default;
    BXMLAttr(const BFStringA& name, const BFStringA& value)
        : m_bfsaName(name), m_bfsaValue(value) {}
    BXMLAttr(const BXMLAttr&) = default;
    BXMLAttr(BXMLAttr&&) = default;
    const BXMLAttr& operator=(const BXMLAttr& o) {
        m_bfsaName = o.m_bfsaName;
        m_bfsaValue = o.m_bfsaValue;
        return *this;
    }
    BXMLAttr& operator=(BXMLAttr&&) = default;
    bool operator==(const BXMLAttr& o) const {
        return m_bfsaName == o.m_bfsaName && m_bfsaValue == o.m_bfsaValue;
    }

    BFStringA m_bfsaName;
    BFStringA m_bfsaValue;  // as in the text: entities are not decoded
};

class BXMLAttrW {
public:
    BXMLAttrW() = default;
    BXMLAttrW(const std::wstring& name, const std::wstring& value)
        : m_wstrName(name), m_wstrValue(value) {}
    bool operator==(const BXMLAttrW& o) const {
        return m_wstrName == o.m_wstrName && m_wstrValue == o.m_wstrValue;
    }

    std::wstring m_wstrName;
    std::wstring m_wstrValue;
};

class ArrayBXMLAttr : public TBArrayCompound<BXMLAttr> {
    using Base = TBArrayCompound<BXMLAttr>;

public:
    DARUR_ARRAY_MEMBERS(ArrayBXMLAttr, Base)
};

class ArrayBXMLAttrW : public TBArrayCompound<BXMLAttrW> {
    using Base = TBArrayCompound<BXMLAttrW>;

public:
    DARUR_ARRAY_MEMBERS(ArrayBXMLAttrW, Base)
};

class ArrayBXMLElement;
class BXMLElementW;

class BXMLElement {
public:
    BXMLElement() = default;
    BXMLElement(const BXMLElement& src);
    BXMLElement(BXMLElement&& src) noexcept;
    ~BXMLElement();
    const BXMLElement& operator=(const BXMLElement& src);
    BXMLElement& operator=(BXMLElement&& src) noexcept;

    void RemoveAll();
    bool operator==(const BXMLElement& o) const {
        return m_bfsaName == o.m_bfsaName && m_bfsaText == o.m_bfsaText;
    }

    int iAddAttr(const BXMLAttr& attr);
    int iAddEl(const BXMLElement& el);
    int iGetCountAttr() const;
    int iGetCountEl() const;
    BXMLAttr* pGetAttr(int i) const;
    BXMLElement* pGetEl(int i) const;
    BXMLElement* pGetEl(const char* name, int n) const;
    BXMLElement* pGetElByPath(const char* path) const;
    BFStringA bfsaGetElByPath(const char* path) const;
    BFStringA bfsaGetAttr(const char* name) const;
    BFStringA bfsaGetAttrByPath(const char* path, const char* name) const;
    BXMLAttr* pGetAttrByPath(const char* path, const char* name) const;
    int iGetAllEl(const char* name, ArrayVoidPtr& out) const;

    // Typed values of the element at a path: 0 read, 1 no element, 2 not a number.
    int iGetInt(const char* path, int& value) const;
    int iGetDouble(const char* path, double& value) const;
    // ISO date-time: days since 1900-01-01 and seconds of the day, in UTC when the text
    // carries a zone offset. 0 read, 1 no element, 2 layout wrong, 3 'Z' required (flag
    // bit 0) and missing, 4 scan failed.
    int iGetDate(const char* path, double& day, double& seconds, int flags) const;

    int iGetSizeFile(int depth) const;
    int iToString(BFStringA& out, int depth) const;

    BFStringA m_bfsaName;
    BFStringA m_bfsaText;
    TBArrayCompound<BXMLAttr>* m_pAttrs = nullptr;
    ArrayBXMLElement* m_pElems = nullptr;
};

class ArrayBXMLElement : public TBArrayCompound<BXMLElement> {
    using Base = TBArrayCompound<BXMLElement>;

public:
    DARUR_ARRAY_MEMBERS(ArrayBXMLElement, Base)
    // Elements move into a grown block without deep copies.
    int Add(const BXMLElement& el) { return Base::Add(el); }
    int Append(const ArrayBXMLElement& src) { return Base::Append(src); }
    void RemoveAll() { Base::RemoveAll(); }
    BXMLElement* GetData() const { return Base::GetData(); }
    BXMLElement* pGetData() const { return Base::pGetData(); }
    int GetSize() const { return Base::GetSize(); }
    int iGetSize() const { return Base::iGetSize(); }
};

class BXMLElementW {
public:
    BXMLElementW() = default;
    BXMLElementW(const BXMLElementW& src);
    BXMLElementW(BXMLElementW&& src) noexcept;
    ~BXMLElementW();
    const BXMLElementW& operator=(const BXMLElementW& src);
    BXMLElementW& operator=(BXMLElementW&& src) noexcept;

    void RemoveAll();
    bool operator==(const BXMLElementW& o) const {
        return m_wstrName == o.m_wstrName && m_wstrText == o.m_wstrText;
    }

    int iAddAttr(const BXMLAttrW& attr);
    int iAddEl(const BXMLElementW& el);
    // A new empty child slot for the caller to fill; null when the array cannot grow.
    BXMLElementW* iAddEl();
    int iGetCountAttr() const;
    int iGetCountEl() const;
    BXMLAttrW* pGetAttr(int i) const;
    BXMLElementW* pGetEl(int i) const;
    BXMLElementW* pGetEl(const wchar_t* name, int n) const;
    std::wstring bfsaGetAttr(const wchar_t* name) const;
    int iGetAllEl(const wchar_t* name, ArrayVoidPtr& out) const;

    int iGetSizeFile(int depth) const;
    int iToArray(ArrayWChar& out, int depth) const;
    // The element as a UTF-8 XML file, written beside path and renamed over it once complete;
    // 0, or 1 when it could not be written (the old file then stays).
    int iSaveToFileUTF8(const char* path) const;

    // Value formatting for XML. The clock time written is that of the zone the suffix names.
    static std::wstring s_wstrFromDateTime(int64_t time, int zoneMinutes, int fraction);
    static std::string s_strFromDateTime(int64_t time, int zoneMinutes, int fraction);
    static std::wstring s_wstrFromDate(int64_t time, int zoneMinutes);
    static std::wstring s_wstrFromDouble(double x);
    static std::wstring s_wstrFromInt(int n);

    std::wstring m_wstrName;
    std::wstring m_wstrText;
    TBArrayCompound<BXMLAttrW>* m_pAttrs = nullptr;
    TBArrayCompound<BXMLElementW>* m_pElems = nullptr;
};

class ArrayBXMLElementW : public TBArrayCompound<BXMLElementW> {
    using Base = TBArrayCompound<BXMLElementW>;

public:
    DARUR_ARRAY_MEMBERS(ArrayBXMLElementW, Base)
};

// Days from 1 January of year 1 (day 0) to the date, proleptic Gregorian calendar; days and
// months out of range are clamped into the month and the year.
int iGetDay(int year, int month, int day);
