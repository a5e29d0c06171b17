// The pair views of the viewer manager, from the two-image view factories over files.
#include "CompositeFactories.h"
#include "CreateViewStruct.h"
#include "TypeImageChoiseDlg.h"
#include "ViewerManagerDlg.h"

// Picks the two-image view factory by type code and passes it pointers into the caller's six paths
// and options. Slots 0 to 2 belong to the first image and 3 to 5 to the second, so stereo and
// anaglyph use only 0 and 3.
CViewVirtual* ViewerManagerOwner::CreatePairView(int type, const CString paths[6], CreateViewStruct options[6]) {
    const char* p[6];
    for (int i = 0; i < 6; ++i) p[i] = paths[i];
    CreateViewStruct* o = options;
    switch (type) {
        case kTypeBlend:
            return CreateBlendView(p[0], p[1], p[2], p[3], p[4], p[5], &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
        case kTypeSwipe:
            return CreateSwipeView(p[0], p[1], p[2], p[3], p[4], p[5], &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
        case kTypeStereo: return CreateStereoView(p[0], p[3], &o[0], &o[3]);
        case kTypeAnaglyph: return CreateAnagliphView(p[0], p[3], &o[0], &o[3]);
        default: return nullptr;
    }
}
