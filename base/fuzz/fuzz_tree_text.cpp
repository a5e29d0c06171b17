// The indented tree text read by the tree control: any bytes parse within the bounds or are
// refused, and what parses keeps its depth rule (a line is at most one level deeper).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "TreeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<TreeTextItem> items;
    const bool ok =
        ParseTreeText(std::string_view(reinterpret_cast<const char*>(data), size), items);
    if (!ok && !items.empty()) std::abort();
    size_t prev = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].depth > kTreeTextMaxDepth) std::abort();
        if (i == 0 ? items[i].depth != 0 : items[i].depth > prev + 1) std::abort();
        if (items[i].text.size() > kTreeTextMaxLine) std::abort();
        prev = items[i].depth;
    }
    return 0;
}
