// Direct loading of the selection frame's region into a new viewer.
#include "SubsetLoading.h"

#include <algorithm>

#include "FrameViewer.h"
#include "SubsetRegion.h"
#include "ViewRect.h"
#include "ViewStrings.h"
#include "ViewVirtual.h"
#include "ViewerEntry.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr int kStrViewer = 1800;
constexpr int kStrCreationError = 1816;

// Opens the channel's file again, limited to the frame's region. RegionOptions works on a copy, so
// the options of the open channel stay as they are.
CViewVirtual* RegionView(CViewVirtual* channel, const RECT& frame, int smallestStep) {
    const int d = channel->GetOffsetStep();
    const subset::FileRegion region = subset::RegionOfRect(frame, std::max(d, 1), channel->GetSubsetBegX(),
                                                           channel->GetSubsetBegY());
    CreateViewStruct options =
        subset::RegionOptions(*channel->GetCreateOptions(), region, subset::DirectSamplingStep(d, smallestStep));
    return CreateView(channel->GetFileName(1), &options);
}

}  // namespace

// Returns a new view that the caller owns, or null. Kind 1 is its own single channel; kind 3 is
// asked for its three channels with the codes 11, 12 and 13.
CViewVirtual* MakeSubsetView(CViewVirtual* view, const RECT& frame) {
    if (!view) return nullptr;
    const int kind = view->GetInfoEx() & 0xF;
    CViewVirtual* channels[3] = {view, nullptr, nullptr};
    int count = 1;
    if (kind == 3) {
        count = 3;
        for (int k = 0; k < 3; ++k)
            if (!view->ViewProc(11 + k, &channels[k], 0) || !channels[k]) return nullptr;
    } else if (kind != 1) {
        return nullptr;
    }
    // The finest channel sets the scale: offset steps of 10, 20 and 20 give sampling steps of 1, 2
    // and 2.
    int smallest = channels[0]->GetOffsetStep();
    for (int k = 1; k < count; ++k) smallest = std::min(smallest, channels[k]->GetOffsetStep());
    smallest = std::max(smallest, 1);
    CViewVirtual* made[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < count; ++k) made[k] = RegionView(channels[k], frame, smallest);
    if (count == 1) return made[0];
    if (made[0] && made[1] && made[2])
        if (CViewVirtual* colour = CreateTrueColorView(made[0], made[1], made[2])) return colour;
    // Reached when a channel or the colour view failed. CreateTrueColorView leaves the channels to
    // its caller on failure, so they are deleted here; null ones do no harm.
    for (CViewVirtual* v : made) delete v;
    return nullptr;
}

int LoadSubsetToNewViewer(CViewRect* window, CWnd* owner) {
    // Unmet conditions return 0 without a message; the box below is for a region or a viewer that
    // could not be made.
    if (!window || !window->IsViewerFree()) return 0;
    CViewVirtual* view = window->GetActiveView();
    if (!view) return 0;
    const int kind = view->GetInfoEx() & 0xF;
    if (kind != 1 && kind != 3) return 0;
    RECT frame{};
    window->GetShapeFrameRect(&frame);
    CViewVirtual* region = MakeSubsetView(view, frame);
    if (region) {
        if (CFrameViewer* viewer = ViewerCreate(nullptr, 1)) {
            viewer->LoadLayer(region, 0);
            return 1;
        }
        // Without a viewer nobody has taken the region over, so it is still owned here.
        delete region;
    }
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, ViewerString(kStrCreationError).c_str(),
                 ViewerString(kStrViewer).c_str(), MB_OK);
    return 0;
}
