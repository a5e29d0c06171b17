#pragma once
// The base library's 8-bit string. One heap block per string: a 10-byte header (int32
// length with the terminator, int32 size, uint16 language id) followed by the text and one
// spare byte. Copies are deep. A string may have no block at all or an allocated empty
// block; the comparisons between two strings tell them apart.
#include <cstdint>

class BFStringA {
public:
    static constexpr int kMaxLength = 2147483632;  // largest header length of a block
    static constexpr int kHeader = 10;

    BFStringA() = default;
    BFStringA(const BFStringA& s);
    BFStringA(BFStringA&& s) noexcept : m_pcData(s.m_pcData) { s.m_pcData = nullptr; }
    BFStringA(const char* s);
    BFStringA(const char* s, int n);
    BFStringA(char c, int n);
    explicit BFStringA(const wchar_t* w);
    ~BFStringA();

    const BFStringA& operator=(const BFStringA& s);
    BFStringA& operator=(BFStringA&& s) noexcept;
    const BFStringA& operator=(char c);
    const BFStringA& operator=(const char* s);
    int iSetString(int n, const char* s);
    void SetData(char* block);
    char* pcMoveData();
    void Empty();

    // Concatenation.
    const BFStringA& operator+=(const BFStringA& s);
    const BFStringA& operator+=(char c);
    const BFStringA& operator+=(const char* s);
    int iAddString(int n, const char* s);

    // Buffer access.
    char* GetBuffer(int n);
    char* GetBufferSetLength(int n);
    void ReleaseBuffer(int n = -1);
    char* pcGetData() const { return m_pcData; }
    operator const char*() const { return m_pcData ? m_pcData : ms_acEmpty; }
    char GetAt(int i) const;
    void SetAt(int i, char c);
    int iSetAt(int i, char c);

    // State.
    int GetLength() const;
    int iGetLength() const { return GetLength(); }
    int iGetLen() const { return m_pcData ? Len() : 0; }
    int iGetSize() const { return m_pcData ? Size() : 0; }
    int IsEmpty() const { return !m_pcData || m_pcData[0] == 0; }
    int iGetLanguage() const;
    int iSetLanguage(int id);
    void MakeLower();
    void MakeUpper();

    // Comparisons.
    int iCompare(const BFStringA& s) const;
    int iCompare(const char* s) const;
    int Compare(const char* s) const { return iCompare(s); }
    int iCompareNoCase(const BFStringA& s) const;
    int iCompareNoCase(const char* s) const;
    int CompareNoCase(const char* s) const { return iCompareNoCase(s); }
    int CollateNoCase(const char* s) const;
    int operator==(const BFStringA& s) const;
    int operator!=(const BFStringA& s) const;
    int operator==(const char* s) const { return iCompare(s) == 0; }
    int operator!=(const char* s) const { return iCompare(s) != 0; }
    int iIsEQ(const BFStringA& s) const;
    int iIsEQ(const char* s) const;

    // Substrings.
    BFStringA Left(int n) const;
    BFStringA Right(int n) const;
    BFStringA Mid(int start) const;
    BFStringA Mid(int start, int count) const;

    // Searching, matching, trimming and editing.
    int Find(char c) const { return Find(c, 0); }
    int Find(char c, int start) const;
    int FindNoCase(char c) const { return FindNoCase(c, 0); }
    int FindNoCase(char c, int start) const;
    int ReverseFind(char c) const { return ReverseFind(c, -1); }
    int ReverseFind(char c, int start) const;
    int ReverseFindNoCase(char c) const { return ReverseFindNoCase(c, -1); }
    int ReverseFindNoCase(char c, int start) const;
    int Find(const char* s) const;
    int Find(const char* s, int start) const;
    int FindNoCase(const char* s) const;
    int FindNoCase(const char* s, int start) const;
    int Find(int start, const BFStringA& s) const;
    int FindNoCase(int start, const BFStringA& s) const;
    int ReverseFind(const char* s, int end) const;
    int ReverseFindNoCase(const char* s, int end) const;
    int FindWordOnly(int start, const char* word, const char* before, const char* after) const;
    int FindWordOnly(const char* word, const char* before, const char* after) const {
        return FindWordOnly(0, word, before, after);
    }
    int ReverseFindWordOnly(int end, const char* word, const char* before, const char* after) const;
    int FindOneOf(const char* set, int start) const;
    int FindNotOneOf(const char* set, int start) const;
    int ReverseFindOneOf(const char* set) const;
    int FindNotOneOfTable(const char* table, int start) const;
    static int s_CreateTableOneOf(const char* set, char* table);
    int iCheckStr(int pos, const BFStringA& s) const;
    int iCheckStr(int pos, const char* s) const;
    int iCheckStrNoCase(int pos, const BFStringA& s) const;
    int iCheckStrNoCase(int pos, const char* s) const;
    void TrimLeft();
    void TrimLeft(char c);
    void TrimLeft(const char* set);
    void TrimRight();
    void TrimRight(char c);
    void TrimRight(const char* set);
    int Remove(char c);
    int Delete(int pos, int n = 1);

private:
    char* m_pcData = nullptr;
    static const char ms_acEmpty[1];

    int Len() const;
    int Size() const;
    void SetLen(int len);
    // A new block for `size` text bytes with header length `len` and language 0; its text.
    static char* NewBlock(int size, int len);
    static void FreeBlock(char* text);
    int EndOfText() const;
    int Append(const char* s, int m);
    template <class Pred>
    void TrimLeftIf(Pred keep);
    template <class Pred>
    void TrimRightIf(Pred keep);
    int iReAllocForReplace(int& size, char*& text);
    template <bool NoCase>
    int FindChar(char c, int start) const;
    template <bool NoCase>
    int ReverseFindChar(char c, int start) const;
    template <bool NoCase>
    int FindStr(const char* s, int start) const;
    template <bool NoCase>
    int FindBF(int start, const BFStringA& s) const;
    template <bool NoCase>
    int ReverseFindStr(const char* s, int end) const;
    template <bool NoCase>
    int CheckBF(int pos, const BFStringA& s) const;
    template <bool NoCase>
    int CheckStr(int pos, const char* s) const;
    template <bool NotIn>
    int FindSet(const char* set, int start) const;
};

BFStringA operator+(const BFStringA& a, const BFStringA& b);
BFStringA operator+(const BFStringA& a, char c);
BFStringA operator+(const BFStringA& a, const char* s);
BFStringA operator+(const char* s, const BFStringA& a);
BFStringA operator+(char c, const BFStringA& a);
