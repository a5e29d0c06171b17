#pragma once
// Growable arrays of the base library and the owned byte block.
//
// TBArray<T> holds plain elements copied as raw memory; TBArrayCompound<T> holds class
// elements that live as constructed objects and are copied with their own assignment.
// Both share one implementation, TBArrayBasic<T, Plain>. No operation throws on its own:
// failures show in the results and leave the array in a defined state.
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <class T, bool Plain>
class TBArrayBasic {
public:
    // Plain elements are passed by value, class elements by reference.
    using Arg = std::conditional_t<Plain, T, const T&>;

    explicit TBArrayBasic(int grow = -9) : m_iGrow(grow) {
        if (grow == 0) {
            m_iGrow = 10;
        } else if (grow > 0) {
            m_pData = Alloc(grow);
            m_iTotal = m_pData ? grow : 0;
        }
    }
    TBArrayBasic(const TBArrayBasic& src) : m_iGrow(src.m_iGrow) {
        SetData(src.m_pData, src.m_iSize, 0);
    }
    ~TBArrayBasic() { RemoveAll(); }

    TBArrayBasic& operator=(const TBArrayBasic& src) {
        if (this != &src) {
            ClearSize();
            Append(src);
        }
        return *this;
    }
    int Copy(const TBArrayBasic& src) {
        if (this == &src) return 0;
        RemoveAll();
        return Append(src);
    }

    // Element access.
    T GetAt(int i) const { return InRange(i) ? m_pData[i] : rGetType0(); }
    T operator[](int i) const { return GetAt(i); }
    T& GetRefAt(int i) const { return InRange(i) ? m_pData[i] : rGetTypeEmpty(); }
    T& ElementAt(int i) const { return GetRefAt(i); }
    T& operator[](int i) { return GetRefAt(i); }
    void SetAt(int i, Arg v) {
        if (InRange(i)) m_pData[i] = v;
    }
    void SetRefAt(int i, const T& v) {
        if (InRange(i)) m_pData[i] = v;
    }
    int SetAtGrow(int i, Arg v) {
        if (i < 0) return -1;
        if (i >= m_iSize && SetSize(i + 1, -1) != 0) return 1;
        m_pData[i] = v;
        return 0;
    }
    int SetRefAtGrow(int i, T& v) { return SetAtGrow(i, v); }
    T* GetData() const { return m_pData; }
    T* pGetData() const { return m_pData; }
    int GetSize() const { return m_iSize; }
    int iGetSize() const { return m_iSize; }
    int iGetTotal() const { return m_iTotal; }
    int GetUpperBound() const { return m_iSize - 1; }

    // Adding, inserting, removing.
    int Add(Arg v) {
        if constexpr (!Plain) {
            if (Aliases(v)) {
                T copy(v);
                return Add(copy);
            }
        }
        if (m_iSize >= m_iTotal && !Grow(int64_t(m_iTotal) + GrowAmount())) return -1;
        m_pData[m_iSize] = v;
        return m_iSize++;
    }
    int AddRef(T& v) { return Add(v); }
    int AddWithCheck(std::conditional_t<Plain, T, T&> v) {
        for (int i = 0; i < m_iSize; ++i)
            if (m_pData[i] == v) return -1;
        return Add(v);
    }
    int Append(const TBArrayBasic& src) {
        if (this == &src) {
            TBArrayBasic copy(src);
            return Append(copy);
        }
        return AppendArr(src.m_pData, src.m_iSize);
    }
    int AppendArr(const T* p, int n) {
        if (n <= 0 || !p) return 0;
        const int64_t needed = int64_t(m_iSize) + n;
        if (needed > m_iTotal) {
            int64_t total = needed + GrowAmount();
            if (m_iGrow > 0) total += m_iTotal;
            if (!Grow(total)) return 0;
        }
        const int first = m_iSize;
        CopyElems(m_pData + first, p, n);
        m_iSize += n;
        return first;
    }
    int InsertAt(int i, Arg v, int n = 1) {
        if (n <= 0 || i < 0) return -1;
        if constexpr (!Plain) {
            if (Aliases(v)) {
                T copy(v);
                return InsertAt(i, copy, n);
            }
        }
        if (i < m_iSize) {
            const int64_t needed = int64_t(m_iSize) + n;
            if (needed > m_iTotal) {
                if (!Grow(needed + GrowAmount(), i, n)) return 2;
            } else {
                const int tail = m_iSize - i;
                T* tmp = Alloc(tail);
                if (!tmp) return 4;
                MoveElems(tmp, m_pData + i, tail);
                MoveElems(m_pData + i + n, tmp, tail);
                delete[] tmp;
            }
            m_iSize += n;
        } else {
            const int64_t needed = int64_t(i) + n;
            if (needed > m_iTotal && !Grow(needed + GrowAmount())) return 1;
            m_iSize = i + n;
        }
        for (int k = i; k < i + n; ++k) m_pData[k] = v;
        return 0;
    }
    int InsertRefAt(int i, T& v, int n = 1) { return InsertAt(i, v, n); }
    void InsertAt(int i, const TBArrayBasic* src) {
        if (!src || src->m_iSize <= 0 || !src->m_pData) return;
        if (src == this) {
            TBArrayBasic copy(*src);
            InsertAt(i, &copy);
            return;
        }
        const int n = src->m_iSize;
        if (InsertAt(i, src->m_pData[0], n) != 0) return;
        for (int k = 1; k < n; ++k)
            if (InRange(i + k)) m_pData[i + k] = src->m_pData[k];
    }
    void RemoveAt(int i, int n = 1) {
        if (i < 0 || n <= 0 || i >= m_iSize) return;
        if (n >= m_iSize - i) {
            m_iSize = i;
            return;
        }
        MoveElems(m_pData + i, m_pData + i + n, m_iSize - i - n);
        m_iSize -= n;
    }
    void RemoveAll() {
        delete[] m_pData;
        m_pData = nullptr;
        m_iSize = m_iTotal = 0;
    }
    void ClearSize() {
        if (m_pData) m_iSize = 0;
    }

    // Size and storage control.
    int SetSize(int n, int grow = -1) {
        int rc = 0;
        if (n <= 0) {
            RemoveAll();
        } else if (!m_pData) {
            const int64_t total = int64_t(n) + (m_iGrow < 0 ? -int64_t(m_iGrow) : m_iGrow);
            if (total > INT_MAX || !(m_pData = Alloc(int(total)))) {
                m_iSize = m_iTotal = 0;
                return 1;
            }
            m_iTotal = int(total);
            m_iSize = n;
        } else {
            if (n > m_iTotal) {
                const int64_t total = int64_t(n) + GrowAmount();
                if (total > INT_MAX) return 3;
                if (!Grow(total)) return 2;
            }
            m_iSize = n;
        }
        if (grow > 0) m_iGrow = grow;
        return rc;
    }
    int SetSizeTotal(int n, int grow = -1) {
        if (n <= 0) {
            RemoveAll();
        } else if (!m_pData) {
            if (!(m_pData = Alloc(n))) return 1;
            m_iTotal = n;
            m_iSize = 0;
        } else if (n < m_iSize) {
            m_iSize = n;
        } else if (!Grow(n)) {
            return 2;
        }
        if (grow > 0) m_iGrow = grow;
        return 0;
    }
    int SetData(T* p, int n, int adopt) {
        if (p && p == m_pData) return 0;
        if (adopt) {
            RemoveAll();
            if (n > 0 && p) {
                m_pData = p;
                m_iSize = m_iTotal = n;
            }
            return 0;
        }
        if (n <= 0 || !p) {
            RemoveAll();
            return 0;
        }
        if (m_pData && m_iTotal >= n) {
            CopyElems(m_pData, p, n);
            m_iSize = n;
            return 0;
        }
        RemoveAll();
        if (!(m_pData = Alloc(n))) return 1;
        CopyElems(m_pData, p, n);
        m_iSize = m_iTotal = n;
        return 0;
    }
    int iSetData(T* p, int n, int adopt) { return SetData(p, n, adopt); }
    T* MoveData() {
        T* p = m_pData;
        m_pData = nullptr;
        m_iSize = m_iTotal = 0;
        return p;
    }
    int iGetGrow() const { return m_iGrow; }

protected:
    T* m_pData = nullptr;
    int32_t m_iSize = 0;
    int32_t m_iTotal = 0;
    int32_t m_iGrow = -9;

private:
    static T& rGetType0() {
        static T ls_type0{};
        return ls_type0;
    }
    static T& rGetTypeEmpty() {
        static T ls_typeEmpty{};
        return ls_typeEmpty;
    }
    bool InRange(int i) const { return m_pData && i >= 0 && i < m_iSize; }
    // True when v lives in this array's block, which a growth would free.
    bool Aliases(const T& v) const {
        const T* p = &v;
        return m_pData && !std::less<const T*>()(p, m_pData) &&
               std::less<const T*>()(p, m_pData + m_iTotal);
    }
    int GrowAmount() const {
        if (m_iGrow > 0) return m_iGrow;
        if (m_iTotal > 0) return (m_iTotal >> 1) + (m_iTotal & 1);
        return -m_iGrow;
    }
    static T* Alloc(int n) {
        if (n <= 0) return nullptr;
        return new (std::nothrow) T[size_t(n)];
    }
    static void CopyElems(T* dst, const T* src, int n) {
        if (n <= 0) return;
        if constexpr (Plain) {
            std::memmove(static_cast<void*>(dst), static_cast<const void*>(src),
                         size_t(n) * sizeof(T));
        } else {
            for (int k = 0; k < n; ++k) dst[k] = src[k];
        }
    }
    // Moves n elements between possibly overlapping ranges, in the safe direction.
    static void MoveElems(T* dst, T* src, int n) {
        if (n <= 0) return;
        if constexpr (Plain) {
            std::memmove(static_cast<void*>(dst), static_cast<const void*>(src),
                         size_t(n) * sizeof(T));
        } else if (dst < src) {
            for (int k = 0; k < n; ++k) dst[k] = std::move(src[k]);
        } else {
            for (int k = n - 1; k >= 0; --k) dst[k] = std::move(src[k]);
        }
    }
    // Replaces the block by one of `total` slots; elements from `gapAt` on move up by `gap`.
    bool Grow(int64_t total, int gapAt = INT_MAX, int gap = 0) {
        if (total > INT_MAX || total <= 0) return false;
        T* p = Alloc(int(total));
        if (!p) return false;
        const int head = gapAt < m_iSize ? gapAt : m_iSize;
        MoveElems(p, m_pData, head);
        MoveElems(p + head + gap, m_pData + head, m_iSize - head);
        delete[] m_pData;
        m_pData = p;
        m_iTotal = int(total);
        return true;
    }
};

// Named array classes add no data: a grow-step constructor (default -9), copying copy and
// move constructors and assignments, and a destructor that releases the storage.
#define DARUR_ARRAY_MEMBERS(Name, Base)                       \
    explicit Name(int grow = -9) : Base(grow) {}              \
    Name(const Name& src) : Base(src) {}                      \
    Name(Name&& src) : Base(static_cast<const Base&>(src)) {} \
    Name& operator=(const Name& src) {                        \
        Base::operator=(src);                                 \
        return *this;                                         \
    }                                                         \
    Name& operator=(Name&& src) {                             \
        Base::operator=(static_cast<const Base&>(src));       \
        return *this;                                         \
    }

template <class T>
class TBArray : public TBArrayBasic<T, true> {
    using Base = TBArrayBasic<T, true>;

public:
    DARUR_ARRAY_MEMBERS(TBArray, Base)
};

template <class T>
class TBArrayCompound : public TBArrayBasic<T, false> {
    using Base = TBArrayBasic<T, false>;

public:
    DARUR_ARRAY_MEMBERS(TBArrayCompound, Base)
};

class ArrayWChar : public TBArray<wchar_t> {
    using Base = TBArray<wchar_t>;

public:
    DARUR_ARRAY_MEMBERS(ArrayWChar, Base)
};

class ArrayVoidPtr : public TBArray<void*> {
    using Base = TBArray<void*>;

public:
    DARUR_ARRAY_MEMBERS(ArrayVoidPtr, Base)
};

// One owned heap block from array new; holders cannot be copied.
template <class T>
class TBMasterPointerArray {
public:
    TBMasterPointerArray() = default;
    explicit TBMasterPointerArray(T* p) : m_pData(p) {}
    explicit TBMasterPointerArray(int64_t n) { ReInit(n); }
    ~TBMasterPointerArray() { Clear(); }
    TBMasterPointerArray(const TBMasterPointerArray&) = delete;
    TBMasterPointerArray& operator=(const TBMasterPointerArray&) = delete;

    void Clear() {
        delete[] m_pData;
        m_pData = nullptr;
    }
    void ReInit(int64_t n) {
        Clear();
        if (n > 0 && uint64_t(n) <= SIZE_MAX / sizeof(T)) m_pData = new (std::nothrow) T[size_t(n)];
    }
    operator T*() const { return m_pData; }

protected:
    T* m_pData = nullptr;
};

class BMPointerArrayChar : public TBMasterPointerArray<char> {
public:
    explicit BMPointerArrayChar(int n) : TBMasterPointerArray<char>(int64_t(n)) {}
    explicit BMPointerArrayChar(char* p) : TBMasterPointerArray<char>(p) {}
};
