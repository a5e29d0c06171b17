// Registration of the "USGS" format and its command function.
#include <cstdio>
#include <string>

#include "ImportPlugin.h"
#include "ImportRequest.h"
#include "PluginRegistration.h"
#include "LayerRowReader.h"
#include "RDPPixelTypes.h"
#include "UsgsDem.h"
#include "UsgsPlugin.h"
#include "plat/files.h"

namespace usgs {

namespace {

// Relative names are resolved against the current folder as it is at the time of the call, so the
// result is not worth keeping across a folder change.
std::string FullPath(const char* path) {
    return plat::JoinPath(plat::CurrentFolder(), path);
}

bool Empty(const char* path) { return !path || !*path; }

// The raster's maximum as an integer must fit four characters.
bool MaximumFits(const char* raster) {
    CLayerRowReader layer;
    if (!layer.Open(raster)) return true;  // the export reports what it cannot open
    const double max = layer.Max();
    layer.Close();
    char text[32];
    // The minus sign takes one of the four characters: 9999 and -999 pass, while 10000 and -9999
    // need five and are refused.
    std::snprintf(text, sizeof text, "%d", iRound(max));
    return std::string(text).size() < 5;
}

class UsgsPlugin : public plugframe::ImportPlugin {
public:
    UsgsPlugin() : ImportPlugin(kCapabilities) {
        names = {PlugString(kStrName)};
        exts = {"dem"};
    }

    int FormatTest(int index, const char* path) override {
        ProfileScan scan;
        // There is a single format entry, index 0. A null path is turned away before FullPath can
        // use it.
        return index == 0 && path ? TestUsgsDem(FullPath(path).c_str(), scan) : 0;
    }

protected:
    bool Serves(int index) const override { return index == 0; }

    unsigned long FileInfo(const char* path, FormatFileInfo& info) override {
        ProfileScan scan;
        // Width and height come from a scan of the profile headers, not from the header record,
        // and info stays untouched when the test fails.
        if (!TestUsgsDem(FullPath(path).c_str(), scan)) return 0;
        info = {scan.width, scan.height, RDP_SINT16};
        return caps;
    }

    unsigned long OpenView(const char*, void*, int64_t) override { return 0; }

    unsigned long Import(const char* path, ImportRequest* request) override {
        if (!request || request->targetFormat != 0) return 0;
        if (Empty(path)) {
            request->outputPath = "";
            return 0;
        }
        return UsgsToRdp(request->outputPath, FullPath(path).c_str(), request->progress) ? caps
                                                                                         : 0;
    }

    unsigned long OtherCommand(int command, const char* path, void* data, int64_t) override {
        if (command != kCmdExport) return caps;
        // With kCmdExport, data must point to an ImportRequest; other commands are answered above
        // without reading path or data.
        auto* request = static_cast<ImportRequest*>(data);
        if (!request) return 0;
        if (Empty(path)) {
            request->outputPath = "";
            return 0;
        }
        const std::string raster = FullPath(path);
        // The check runs before RdpToUsgs, so a raster refused here leaves an existing output file
        // as it was.
        if (!MaximumFits(raster.c_str())) {
            ShowMessage(kStrNotDem);
            return 0;
        }
        return RdpToUsgs(request->outputPath, raster.c_str(), request->progress) ? caps : 0;
    }
};

plugframe::ImportPlugin& Plugin() {
    // Built on the first call, so the registration and UsgsInfoProc share one instance whichever
    // of them comes first.
    static UsgsPlugin p;
    return p;
}

const plugframe::Registration<&Plugin> kRegistration("UsgsPlug.dll");

}  // namespace

unsigned long UsgsInfoProc(const char* path, int command, void* data, int64_t param) {
    return Plugin().Command(0, path, command, data, param);
}

}  // namespace usgs
