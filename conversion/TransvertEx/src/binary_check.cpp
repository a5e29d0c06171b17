// The checks of a raw file's description and its view record.
#include <cstring>

#include "BinaryFormat.h"
#include "CreateViewStruct.h"
#include "TransvertExStrings.h"

using namespace transvertex;

// The first failed check decides the text and the control to correct; a default result means the
// description passed.
BinaryCheck CheckBinaryDescription(const BinaryDescription& d, int64_t fileSize) {
    if (d.header >= fileSize) return {kStrHeaderTooLong, kBinHeaderEdit};
    if (d.line == 0) return {kSarLineLength, kBinLineEdit};
    if (d.line >= fileSize) return {kStrLineTooLong, kBinLineEdit};
    if (d.sample == 0) return {kSarPixelSpacing, kBinSampleEdit};
    if (d.line < d.sample) return {kStrSampleTooLong, kBinSampleEdit};
    if (d.width == 0) return {kSarImageSize, kBinWidthEdit};
    if (d.line < d.width * d.sample) return {kStrLineTooShort, kBinLineEdit};
    if (d.height == 0) return {kSarImageSize, kBinHeightEdit};
    if (fileSize < (d.height - 1) * d.line + d.width * d.sample + d.header)
        return {kStrSizeMismatch, kBinHeightEdit};
    if (d.subset) {
        if (d.width < d.x + d.subsetWidth) return {kSarSubsetSize, kBinSubsetX};
        if (d.height < d.y + d.subsetHeight) return {kSarSubsetSize, kBinSubsetY};
    }
    return {};
}

void FillBinaryView(const BinaryDescription& d, bool viewMode, CreateViewStruct& v) {
    // Origin stays 0 even for a subset, whose position goes into the raw offset instead.
    v.iLeft = v.iTop = 0;
    v.iStep = 0;
    // Flags are only added; those the caller set stay.
    v.uOptions |= CVS_RAW_FILLED;
    if (d.bigEndian) v.uOptions |= CVS_RAW_BIG_ENDIAN;
    if (viewMode && d.phase && d.type >= 9 && d.type <= 16) v.uOptions |= CVS_PHASE;
    v.aiRawType[0] = d.type;
    v.aiRawRowStride[0] = static_cast<int32_t>(d.line);
    v.aiRawPixelStride[0] = static_cast<int32_t>(d.sample);
    v.iStretchMode = d.stretchMode;
    v.dLower = d.lower;
    v.dUpper = d.upper;
    v.dK = d.k;
    if (d.subset) {
        v.iWidth = static_cast<int32_t>(d.subsetWidth);
        v.iHeight = static_cast<int32_t>(d.subsetHeight);
        v.ai64RawOffset[0] = d.x * d.sample + d.y * d.line + d.header;
    } else {
        v.iWidth = static_cast<int32_t>(d.width);
        v.iHeight = static_cast<int32_t>(d.height);
        v.ai64RawOffset[0] = d.header;
    }
}

int64_t BinaryDescribedKilobytes(const BinaryDescription& d) {
    // Counts the last line in full and rounds down: 10100 bytes give 9.
    return (d.header + d.height * d.line) / 1024;
}
