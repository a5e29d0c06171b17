#pragma once
// A byte source over bytes it owns: the input of OpenGeoTiffBytes.
#include <cstring>
#include <vector>

#include "RDPFormat.h"

namespace gtiff {

class OwnedBytesSource final : public RDPByteSource {
public:
    explicit OwnedBytesSource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int64_t i64Size() const override { return static_cast<int64_t>(m_bytes.size()); }

private:
    bool bReadRaw(int64_t offset, void* dst, size_t n) const override {
        if (n) std::memcpy(dst, m_bytes.data() + offset, n);
        return true;
    }
    std::vector<uint8_t> m_bytes;
};

}  // namespace gtiff
