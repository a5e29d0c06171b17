#pragma once
// CArray and CList: the class library's growable array and doubly linked list.
#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <new>
#include <vector>

#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

struct __POSITION;
using POSITION = __POSITION*;

// Growable array. Elements keep their values across SetSize growth; new elements are
// value-initialised. Indexes out of range are the caller's fault (checked in debug builds).
template <typename T, typename ARG_T = const T&>
class CArray {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(CArray&&) noexcept = default;
    virtual ~CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_v.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_v.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // growBy: the number of elements reserved at once when the array grows (-1 keeps it).
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
        if (growBy >= 0) m_growBy = growBy;
        if (newSize < 0) newSize = 0;
        const auto n = static_cast<size_t>(newSize);
        if (n > m_v.capacity() && m_growBy > 0)
            m_v.reserve(std::max(n, m_v.size() + static_cast<size_t>(m_growBy)));
        m_v.resize(n);
    }
    void FreeExtra() { m_v.shrink_to_fit(); }
    void RemoveAll() { m_v.clear(); }

    const T& GetAt(INT_PTR i) const { return m_v[check(i)]; }
    T& GetAt(INT_PTR i) { return m_v[check(i)]; }
    void SetAt(INT_PTR i, ARG_T e) { m_v[check(i)] = e; }
    T& ElementAt(INT_PTR i) { return m_v[check(i)]; }
    const T& ElementAt(INT_PTR i) const { return m_v[check(i)]; }
    T& operator[](INT_PTR i) { return m_v[check(i)]; }
    const T& operator[](INT_PTR i) const { return m_v[check(i)]; }
    T* GetData() { return m_v.empty() ? nullptr : m_v.data(); }
    const T* GetData() const { return m_v.empty() ? nullptr : m_v.data(); }

    // Sets element i, growing the array to i + 1 elements when needed.
    void SetAtGrow(INT_PTR i, ARG_T e) {
        if (i >= GetSize()) SetSize(i + 1);
        m_v[static_cast<size_t>(i)] = e;
    }
    INT_PTR Add(ARG_T e) {
        m_v.push_back(e);
        return GetUpperBound();
    }
    INT_PTR Append(const CArray& src) {
        const INT_PTR old = GetSize();
        m_v.insert(m_v.end(), src.m_v.begin(), src.m_v.end());
        return old;
    }
    void Copy(const CArray& src) {
        if (&src != this) m_v = src.m_v;
    }

    // Inserting past the end grows the array first, as SetAtGrow does.
    void InsertAt(INT_PTR i, ARG_T e, INT_PTR count = 1) {
        if (i < 0 || count <= 0) return;
        if (i >= GetSize()) SetSize(i);
        m_v.insert(m_v.begin() + i, static_cast<size_t>(count), e);
    }
    void InsertAt(INT_PTR start, const CArray* src) {
        if (!src || start < 0) return;
        if (start >= GetSize()) SetSize(start);
        const std::vector<T> copy = src->m_v;
        m_v.insert(m_v.begin() + start, copy.begin(), copy.end());
    }
    // Removes up to count elements from i; a range reaching past the end stops there.
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        if (i < 0 || count <= 0 || i >= GetSize()) return;
        const INT_PTR last = std::min(GetSize(), i + count);
        m_v.erase(m_v.begin() + i, m_v.begin() + last);
    }

    auto begin() { return m_v.begin(); }
    auto end() { return m_v.end(); }
    auto begin() const { return m_v.begin(); }
    auto end() const { return m_v.end(); }

private:
    size_t check(INT_PTR i) const {
#ifndef NDEBUG
        if (i < 0 || i >= GetSize()) __builtin_trap();
#endif
        return static_cast<size_t>(i);
    }
    std::vector<T> m_v;
    INT_PTR m_growBy = 0;
};

// Doubly linked list addressed by POSITION values (node addresses, stable until the
// node is removed). A null POSITION ends an iteration.
template <typename T, typename ARG_T = const T&>
class CList {
    struct Node {
        T value;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

public:
    CList() = default;
    explicit CList(INT_PTR /*blockSize*/) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    virtual ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    T& GetHead() { return m_head->value; }
    const T& GetHead() const { return m_head->value; }
    T& GetTail() { return m_tail->value; }
    const T& GetTail() const { return m_tail->value; }

    POSITION AddHead(ARG_T e) { return insertBefore(m_head, e); }
    POSITION AddTail(ARG_T e) { return insertAfter(m_tail, e); }
    void AddTail(const CList* other) {
        for (Node* n = other ? other->m_head : nullptr; n; n = n->next) AddTail(n->value);
    }
    POSITION InsertBefore(POSITION pos, ARG_T e) {
        return pos ? insertBefore(node(pos), e) : AddHead(e);
    }
    POSITION InsertAfter(POSITION pos, ARG_T e) {
        return pos ? insertAfter(node(pos), e) : AddTail(e);
    }

    T RemoveHead() {
        T v = m_head->value;
        unlink(m_head);
        return v;
    }
    T RemoveTail() {
        T v = m_tail->value;
        unlink(m_tail);
        return v;
    }
    void RemoveAt(POSITION pos) {
        if (pos) unlink(node(pos));
    }
    void RemoveAll() {
        while (m_head) unlink(m_head);
    }

    POSITION GetHeadPosition() const { return pos(m_head); }
    POSITION GetTailPosition() const { return pos(m_tail); }
    // Return the element at pos and move pos to the next (previous) node.
    T& GetNext(POSITION& p) {
        Node* n = node(p);
        p = pos(n->next);
        return n->value;
    }
    const T& GetNext(POSITION& p) const {
        Node* n = node(p);
        p = pos(n->next);
        return n->value;
    }
    T& GetPrev(POSITION& p) {
        Node* n = node(p);
        p = pos(n->prev);
        return n->value;
    }
    const T& GetPrev(POSITION& p) const {
        Node* n = node(p);
        p = pos(n->prev);
        return n->value;
    }
    T& GetAt(POSITION p) { return node(p)->value; }
    const T& GetAt(POSITION p) const { return node(p)->value; }
    void SetAt(POSITION p, ARG_T e) { node(p)->value = e; }

    // First position at or after start whose element equals value; null when none.
    POSITION Find(ARG_T value, POSITION start = nullptr) const {
        for (Node* n = start ? node(start)->next : m_head; n; n = n->next)
            if (n->value == value) return pos(n);
        return nullptr;
    }
    // Position of the index-th element from the head; null when out of range.
    POSITION FindIndex(INT_PTR index) const {
        if (index < 0 || index >= m_count) return nullptr;
        Node* n = m_head;
        while (index-- > 0) n = n->next;
        return pos(n);
    }

private:
    static Node* node(POSITION p) { return reinterpret_cast<Node*>(p); }
    static POSITION pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    POSITION insertBefore(Node* at, ARG_T e) {
        Node* n = new Node{T(e)};
        n->next = at;
        n->prev = at ? at->prev : m_tail;
        (n->prev ? n->prev->next : m_head) = n;
        (at ? at->prev : m_tail) = n;
        ++m_count;
        return pos(n);
    }
    POSITION insertAfter(Node* at, ARG_T e) { return insertBefore(at ? at->next : m_head, e); }
    void unlink(Node* n) {
        (n->prev ? n->prev->next : m_head) = n->next;
        (n->next ? n->next->prev : m_tail) = n->prev;
        delete n;
        --m_count;
    }
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

// The class library's name-compatible aliases.
using CStringArray = CArray<CString, const CString&>;
using CStringList = CList<CString, const CString&>;
