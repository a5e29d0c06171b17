// The view-opening record.
#include "CreateViewStruct.h"

// Combining flags gives the result: mode 4 yields both the lower and the upper bit, together 6,
// mode 3 yields 1, and an unlisted mode yields 0.
int32_t iCreateViewStretchKind(int32_t mode) {
    switch (mode) {
        case CVS_STRETCH_KSTDV:
            return CVS_KIND_K;
        case CVS_STRETCH_MINMAX:
            return CVS_KIND_LOWER | CVS_KIND_UPPER;
        default:
            return 0;
    }
}

// Copies slot 1 or 2 over slot 0, leaving the chosen slot intact.
void CreateViewStructIndexMove(CreateViewStruct* r, int channel) {
    if (!r || channel < 0 || channel > 2 || channel == 0) return;
    r->aiBand[0] = r->aiBand[channel];
    r->aiRawType[0] = r->aiRawType[channel];
    r->ai64RawOffset[0] = r->ai64RawOffset[channel];
    r->aiRawRowStride[0] = r->aiRawRowStride[channel];
    r->aiRawPixelStride[0] = r->aiRawPixelStride[channel];
    r->apfnPixel[0] = r->apfnPixel[channel];
}
