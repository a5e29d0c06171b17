// The internal raster format as import format 0: the five registration callbacks and the
// command dispatcher.
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "FormatRecords.h"
#include "FrameImageInfo.h"
#include "ModuleRegistry.h"
#include "LibAllMgr.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "RasterpanePlugin.h"
#include "ResourceStrings.h"
#include "Thumbnail.h"
#include "ViewRasterRDP.h"
#include "plat/module.h"
#include "plat/ui/wnd.h"

namespace rasterpane {

namespace {

// Answers a host's five format callbacks for one format, index 0, and serves its numbered commands
// on a path. The info callback loads the image tag before it dispatches, so its commands run only
// on a file whose image record is complete. Results go into the caller's data structure, except
// for a new view, whose pointer is stored at the address carried in param. A static object
// registers the callbacks while the module loads.
constexpr int kNameStringId = 190;

struct StretchMode {
    int mask;
    int stringId;
};
constexpr StretchMode kStretchModes[kStretchModeCount] = {{0, 302}, {0, 305}, {0, 306}, {1, 303}, {6, 304}};

// The format name in the user's language. Each text met is kept for the life of the process,
// so a text returned earlier stays valid when another thread asks in another language.
char* NameText() {
    static std::mutex lock;
    static std::set<std::string> texts;
    char text[64] = {};
    GetResourceString(kNameStringId, text, sizeof text);
    std::lock_guard<std::mutex> guard(lock);
    // Nodes of a std::set do not move when others are inserted, so the characters behind an
    // earlier pointer stay put. A text already present adds nothing and yields the same pointer
    // again.
    return const_cast<char*>(texts.insert(text).first->c_str());
}

unsigned long CreateView(const char* path, CreateViewStruct* request, int64_t param, void* extra, int flag) {
    // param is the address that receives the view, so zero is refused before anything is
    // allocated. On each failure the result is 0 and that address is left unwritten.
    if (!request || !param || GetNumTag(path, 0) == 0) return 0;
    CViewRasterRDP* view = new (std::nothrow) CViewRasterRDP;
    if (!view) return 0;
    if (!view->Create(path, request, extra, flag)) {
        delete static_cast<CViewVirtual*>(view);
        return 0;
    }
    *reinterpret_cast<CViewVirtual**>(static_cast<intptr_t>(param)) = view;
    return kCapabilities;
}

}  // namespace

int FormatCountProc() { return 1; }

char* FormatExtProc(int index) {
    static char ext[] = "rdp";
    return index == 0 ? ext : nullptr;
}

char* FormatNameProc(int index) { return index == 0 ? NameText() : nullptr; }

int FormatTestProc(int index, const char* path) {
    return index == 0 && path && GetNumTag(path, 0) != 0 ? 1 : 0;
}

unsigned long FormatInfoProc(int index, const char* path, int command, void* data, int64_t param,
                             void* extra, int flag) {
    if (index != 0) return 0;
    if (!path) return kCapabilities;
    RDPImageTag image;
    if (!GetTag(path, 0, kRDPTagImage, sizeof image, &image) || image.length < static_cast<int>(sizeof image))
        return 0;
    // With null data the commands that fill a structure write nothing, yet they still return
    // kCapabilities, as does an unknown command. Only command 12 returns a result of its own.
    switch (command) {
        case 1:
            if (data) {
                auto* info = static_cast<FormatFileInfo*>(data);
                info->width = image.width;
                info->height = image.height;
                info->type = image.type_data;
            }
            break;
        case 2:
            if (data) *static_cast<int32_t*>(data) = kStretchModeCount;
            break;
        case 3:
            if (data) {
                auto* kind = static_cast<ChannelKindInfo*>(data);
                // The index comes in through the same structure that takes the answer. Index 3,
                // for example, gives code 1 and string 303, while an index out of range leaves the
                // structure as it was.
                if (kind->index >= 0 && kind->index < kStretchModeCount) {
                    const StretchMode& m = kStretchModes[kind->index];
                    kind->code = m.mask;
                    GetResourceString(m.stringId, kind->text, sizeof kind->text);
                }
            }
            break;
        case 4:
            if (data) *static_cast<int32_t*>(data) = 0;
            break;
        case 6:
            if (data) DrawThumbnail(path, image, *static_cast<const ThumbnailRequest*>(data));
            break;
        case 10:
            ShowImageInformation(CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<intptr_t>(param))), path);
            break;
        case 12:
            return CreateView(path, static_cast<CreateViewStruct*>(data), param, extra, flag);
        default:
            break;
    }
    return kCapabilities;
}

namespace {

// Registration happens in the constructor, so the single instance below is enough to trigger it
// during static initialisation. The record is a member and therefore lives as long as that
// instance.
struct ModuleStart {
    ModuleStart() : record(FormatCountProc, FormatExtProc, FormatNameProc, FormatTestProc, FormatInfoProc) {
        record.AddInMap(plat::ThisModule());
        AddModule("Rasterpane.dll");
    }
    BGlobalMapExportFunc record;
};
const ModuleStart kModuleStart;

}  // namespace

}  // namespace rasterpane
