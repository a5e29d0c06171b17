// Read cursor over a text in memory.
#include "MyString.h"

#include <cstring>
#include <new>

CMyString::CMyString(int n) {
    if (n <= 0) return;
    text = new (std::nothrow) char[static_cast<size_t>(n)];
    size = text ? n : 0;
}

CMyString::~CMyString() {
    delete[] text;
}

CMyString::CMyString(const CMyString& other) {
    *this = other;
}

CMyString& CMyString::operator=(const CMyString& other) {
    if (this == &other) return *this;
    char* copy = nullptr;
    if (other.text && other.size > 0) {
        copy = new (std::nothrow) char[static_cast<size_t>(other.size)];
        if (copy) std::memcpy(copy, other.text, static_cast<size_t>(other.size));
    }
    delete[] text;
    text = copy;
    size = copy ? other.size : 0;
    position = copy ? other.position : 0;
    return *this;
}

int CMyString::eof() const {
    return position + 1 >= size ? 1 : 0;
}

void CMyString::getline(char* buffer, int length, char delimiter) {
    if (!buffer || length <= 0) return;
    int n = 0;
    // The text ends before its terminating byte (size - 1).
    while (n < length - 1 && text && position >= 0 && position < size - 1) {
        const char c = text[position++];
        if (c == delimiter) break;
        buffer[n++] = c;
    }
    // A line that filled the buffer exactly is complete when its delimiter follows.
    if (n == length - 1 && text && position >= 0 && position < size - 1 &&
        text[position] == delimiter)
        ++position;
    buffer[n] = '\0';
}
