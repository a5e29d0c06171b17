// The growing drawing block of the composite views.
#include <new>

#include "ResourceStrings.h"
#include "ViewPairParts.h"
#include "ViewStrings.h"
#include "plat/ui/msgbox.h"

namespace vk {

// Growing discards the old contents, so the caller must fill the block anew.
int GrowBlock(std::vector<unsigned char>& block, size_t bytes) {
    if (bytes <= block.size()) return 1;
    constexpr size_t kStep = 524288;
    // Freed first, so that the old and new blocks need not fit in memory together.
    std::vector<unsigned char>().swap(block);
    try {
        // Whole steps avoid frequent growth: 600000 bytes become 1048576.
        block.resize((bytes + kStep - 1) / kStep * kStep);
    } catch (const std::bad_alloc&) {
        std::vector<unsigned char>().swap(block);
        RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(214)),
                    ViewerString(1800).c_str(), MB_OK);
        return 0;
    }
    return 1;
}

}  // namespace vk
