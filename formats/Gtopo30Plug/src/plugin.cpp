// Registration of the "GTOPO30" format and its command function.
#include <string>

#include "CreateViewStruct.h"
#include "Gtopo30.h"
#include "Gtopo30Plugin.h"
#include "ImportPlugin.h"
#include "ImportRequest.h"
#include "PluginRegistration.h"
#include "RDPPixelTypes.h"
#include "plat/files.h"

namespace gtopo30 {

namespace {

// A null path counts as an empty one, so no null pointer reaches the join.
std::string FullPath(const char* path) {
    return plat::JoinPath(plat::CurrentFolder(), path ? path : "");
}

// The header of a tile whose grid fits its data file.
bool ReadTile(const std::string& path, Gtopo30Header& h) {
    // The projection is read and dropped, yet its file still matters: without it the header read
    // fails and the tile is refused.
    Gtopo30Projection p;
    return ReadGtopo30Header(path.c_str(), h, p) && GridFits(h, plat::FileSize(path));
}

class Gtopo30Plugin : public plugframe::ImportPlugin {
public:
    Gtopo30Plugin() : ImportPlugin(kCapabilities) {
        names = {PlugString(kStrName)};
        exts = {"DEM"};
    }

    int FormatTest(int index, const char* path) override {
        return index == 0 && path ? TestGtopo30File(FullPath(path).c_str()) : 0;
    }

protected:
    bool Serves(int index) const override { return index == 0; }

    unsigned long FileInfo(const char* path, FormatFileInfo& info) override {
        Gtopo30Header h;
        if (!ReadTile(FullPath(path), h)) return 0;
        info = {h.ncols, h.nrows, RDP_SINT16};
        // The capability word doubles as the success value; zero means the tile was refused.
        return caps;
    }

    unsigned long OpenView(const char* path, void* data, int64_t) override {
        Gtopo30Header h;
        if (!path || !ReadTile(FullPath(path), h)) return 0;
        auto* request = static_cast<OpenViewRequest*>(data);
        // The request and its view are optional. Without them the call just checks that the tile
        // can be read; with a view, fields that cannot be filled make the whole call fail.
        if (request && request->view && !FillRawRead(*request->view, request->mode, h)) return 0;
        return 1;
    }

    unsigned long Import(const char* path, ImportRequest* request) override {
        // An empty path is refused before FullPath joins it to the current folder. Format 0 is the
        // one target served.
        if (!request || request->targetFormat != 0 || !path || !*path) return 0;
        return Gtopo30ToRdp(request->outputPath, FullPath(path).c_str(), request->view,
                            request->progress)
                   ? caps
                   : 0;
    }
};

plugframe::ImportPlugin& Plugin() {
    // Built on the first call, so the registration below and the command function share one
    // instance whichever comes first.
    static Gtopo30Plugin p;
    return p;
}

const plugframe::Registration<&Plugin> kRegistration("Gtopo30Plug.dll");

}  // namespace

unsigned long Gtopo30InfoProc(const char* path, int command, void* data, int64_t param) {
    return Plugin().Command(0, path, command, data, param);
}

}  // namespace gtopo30
