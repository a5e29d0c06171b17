#pragma once
// CMyString: a read cursor over a text held in memory, from which zero-separated or
// line-separated strings are taken. size counts the bytes of the text including one
// terminating byte at its end; position is the next byte to read. The three fields may be
// set directly to walk over a text the caller owns (it is freed by the destructor unless
// text is set back to null first).
class CMyString {
public:
    CMyString() = default;
    explicit CMyString(int size);
    ~CMyString();
    CMyString(const CMyString& other);
    CMyString& operator=(const CMyString& other);

    // 1 when nothing but the terminating byte is left.
    int eof() const;
    // Copies up to length - 1 bytes from the position into buffer and terminates it. A
    // delimiter ends the copy and is consumed (it does not reach buffer). When buffer fills
    // before a delimiter, the bytes that did not fit stay unread. length <= 0 does nothing;
    // nothing left to read gives an empty text.
    void getline(char* buffer, int length, char delimiter);

    char* text = nullptr;
    int size = 0;
    int position = 0;
};
