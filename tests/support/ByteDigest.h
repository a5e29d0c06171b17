#pragma once
// FNV-1a (64 bits) of bytes: the digest the tests pin outputs with, byte for byte.
#include <cstddef>
#include <cstdint>

inline uint64_t Fnv1a(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Of a container of bytes (vector, string).
template <class Bytes>
inline uint64_t Fnv1a(const Bytes& bytes) {
    return Fnv1a(bytes.data(), bytes.size() * sizeof(*bytes.data()));
}
