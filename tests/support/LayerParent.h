#pragma once
// A viewer frame's parent window for a test: counts the layers the frame reports ready and
// those it reports failed.
#include "FrameMessages.h"
#include "plat/ui/wnd.h"

class LayerParent : public CWnd {
public:
    int ready = 0, failed = 0;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == kMsgLayerState && l == kLayerReady) ++ready;
        if (m == kMsgLayerState && l == kLayerFailed) ++failed;
        return CWnd::WindowProc(m, w, l);
    }
};
