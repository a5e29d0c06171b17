// Shared tag rules and the extended preview record.
#include "RDPTags.h"

#include "RDPFormat.h"

bool bRDPIsCopyTag(int32_t id, const void* record, int64_t size) {
    if (id < kRDPFirstCopyableTag || record == nullptr || size < 8) return false;
    int32_t flag;
    std::memcpy(&flag, static_cast<const uint8_t*>(record) + 4, sizeof flag);
    return flag != 0;
}

int PreViewExTag::s_iGetSizeByTypeData(int type) {
    const int bpp = iRDPBytesPerPixel(type == 10 ? 9 : type);
    if (bpp == 0) return 0;
    return 12 + kRDPPreviewBytes * (bRDPIsComplexType(type) ? 2 : 1) + kRDPPreviewBytes * bpp;
}

void PreViewExTag::SetTypeData(int type) {
    type_data = type == 10 ? 9 : type;
    length = static_cast<uint32_t>(s_iGetSizeByTypeData(type));
}
