// The in-place read fields of a CEOS image: line records of a prefix and the pixels.
#include <cstdint>
#include <limits>

#include "CeosPlugin.h"
#include "CreateViewStruct.h"

namespace ceosframe {

bool FillInPlaceFields(const CeosFileInfo& info, CreateViewStruct& view) {
    const int64_t pixel = info.pixelSize;
    // Computed in 64 bits: a width of 100 with 2 bytes per pixel and a prefix of 12 gives 212
    // bytes per line.
    const int64_t row = static_cast<int64_t>(info.width) * info.pixelSize + info.linePrefix;
    const int64_t factor = view.iStep > 1 ? view.iStep : 1;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // All checks come before the first write. Dividing kMax avoids forming the product that might
    // be too large.
    if (info.width <= 0 || info.height <= 0 || pixel <= 0 || info.linePrefix < 0 ||
        row > kMax / factor || view.iLeft < 0 || view.iTop < 0)
        return false;
    view.aiRawType[0] = info.pixelType;
    view.uOptions |= CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN;
    if (view.iWidth == 0) view.iWidth = info.width;
    if (view.iHeight == 0) view.iHeight = info.height;
    const int step = view.iStep;
    // Integer division rounds down: a width of 101 with step 2 gives 50.
    if (step > 1) {
        view.iWidth /= step;
        view.iHeight /= step;
    }
    // iLeft and iTop count undecimated pixels: with 212-byte lines, top 5 and left 10 add 1060 +
    // 20 bytes.
    view.ai64RawOffset[0] = info.dataOffset + static_cast<int64_t>(view.iTop) * row +
                            static_cast<int64_t>(view.iLeft) * pixel;
    view.aiRawRowStride[0] = static_cast<int32_t>(row * factor);
    view.aiRawPixelStride[0] = static_cast<int32_t>(pixel * factor);
    return true;
}

}  // namespace ceosframe
