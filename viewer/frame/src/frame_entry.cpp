// The entry points that open viewer frames.
#include "FrameViewer.h"
#include "ViewerEntry.h"
#include "plat/ui/dialog.h"

// Opens viewer frames from request records: each entry builds a CFrameViewer on the heap, hands
// the record's fields to Create and deletes the frame if Create fails. ViewerCreate leaves the
// record to its caller and returns the shown frame, or null. The two functions taking void* own
// the record instead and delete it at the end, so it must come from new and must not be used after
// the call.
CFrameViewer* ViewerCreate(ViewResultParam* param, int ordinal) {
    auto* frame = new CFrameViewer(ordinal < 2);
    ViewResultParam defaults;
    defaults.stretchMode = 2;  // a null record asks for two deviations
    // Binds to the caller's record without a copy; defaults stands in only for a null param.
    const ViewResultParam& p = param ? *param : defaults;
    if (!frame->Create(p.parent, p.viewerId, p.phaseOption, static_cast<double>(p.stretchParameter),
                       p.stretchMode, p.path, p.rect)) {
        delete frame;
        return nullptr;
    }
    frame->ShowWindow(SW_SHOW);
    return frame;
}

void ViewResultFunction(void* data) {
    auto* p = static_cast<ViewResultParam*>(data);
    if (!p) return;
    auto* frame = new CFrameViewer(true);
    if (!frame->Create(p->parent, p->viewerId, p->phaseOption,
                       static_cast<double>(p->stretchParameter), p->stretchMode, p->path, p->rect))
        delete frame;
    delete p;
}

void ViewMultiResultFunction(void* data) {
    auto* m = static_cast<ViewMultiResultParam*>(data);
    if (!m) return;
    for (int i = 0; i < m->GetCount(); ++i) {
        ViewResultParam* p = (*m)[i];
        auto* frame = new CFrameViewer(true);
        if (!frame->Create(p->parent, p->viewerId, p->phaseOption,
                           static_cast<double>(p->stretchParameter), p->stretchMode, p->path,
                           p->rect))
            delete frame;
    }
    delete m;
}
