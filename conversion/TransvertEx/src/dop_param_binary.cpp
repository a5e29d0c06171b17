// DopParamBinary: the outside caller's pre-set of the raw import.
#include <cstring>

#include "BinaryFormat.h"

// Holds a raw-import record as one byte block: its total size at 0, image width and height at 4
// and 8, and at 12 and 16 the offsets of two zero-terminated texts placed at 20 or beyond. Copies
// get a block of their own. The readers go through RecordSize, which is 0 unless kind is 1 and a
// buffer is set.
DopParamBinary g_DopParamBinary;

namespace {

int32_t Field(const char* record, int at) {
    int32_t v;
    std::memcpy(&v, record + at, sizeof v);
    return v;
}

char* CopyRecord(int kind, const char* buffer) {
    if (kind != 1 || !buffer) return nullptr;
    const int32_t size = Field(buffer, 0);
    if (size < 4) return nullptr;
    char* copy = new char[static_cast<size_t>(size)];
    std::memcpy(copy, buffer, static_cast<size_t>(size));
    return copy;
}

}  // namespace

// Takes over b, which must come from new char[] because the destructor uses delete[].
DopParamBinary::DopParamBinary(int k, char* b) : kind(k), buffer(b) {}

DopParamBinary::DopParamBinary(const DopParamBinary& other)
    : kind(other.kind), buffer(CopyRecord(other.kind, other.buffer)) {}

DopParamBinary& DopParamBinary::operator=(const DopParamBinary& other) {
    if (this == &other) return *this;
    // Copied before the old block is freed, so a failed allocation leaves the object as it was.
    char* copy = CopyRecord(other.kind, other.buffer);
    delete[] buffer;
    kind = other.kind;
    buffer = copy;
    return *this;
}

DopParamBinary::~DopParamBinary() {
    delete[] buffer;
    buffer = nullptr;
}

int32_t DopParamBinary::RecordSize() const {
    return kind == 1 && buffer ? Field(buffer, 0) : 0;
}

bool DopParamBinary::bImageSize(int& width, int& height) const {
    if (RecordSize() < 12) return false;
    width = Field(buffer, 4);
    height = Field(buffer, 8);
    return true;
}

std::string DopParamBinary::AnnotationPath(int which) const {
    const int32_t size = RecordSize();
    if (size <= 20 || (which != 0 && which != 1)) return {};
    const int32_t at = Field(buffer, which == 0 ? 12 : 16);
    if (at < 20 || at >= size) return {};
    // The search stops at the record's end; a text without a terminator gives an empty result.
    const void* end = std::memchr(buffer + at, 0, static_cast<size_t>(size - at));
    if (!end) return {};
    return std::string(static_cast<const char*>(buffer + at), static_cast<const char*>(end));
}
