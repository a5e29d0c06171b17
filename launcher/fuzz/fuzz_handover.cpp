// The bytes of a hand-over message as the running panel receives them: whatever arrives,
// only an absolute path ending in ".rdp" without zero bytes that names a regular file is taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "HandOver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto path = AcceptHandOver(bytes);
    if (path) {
        if (path->empty() || (*path)[0] != '/' || path->size() > kHandOverPathMax ||
            path->find('\0') != std::string::npos || path->substr(path->size() - 4) != ".rdp")
            std::abort();
    }
    return 0;
}
