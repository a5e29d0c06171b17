// Registration of the "SRTM DEM" format and its command function.
#include <string>

#include "CreateViewStruct.h"
#include "DemRawRead.h"
#include "ImportPlugin.h"
#include "ImportRequest.h"
#include "PluginRegistration.h"
#include "RDPPixelTypes.h"
#include "RememberedRecord.h"
#include "SRTMDEMClass.h"
#include "SrtmPlugin.h"
#include "plat/files.h"

namespace srtm {

namespace {

plugframe::BusyFlag g_busy;

std::string FullPath(const char* path) {
    return plat::JoinPath(plat::CurrentFolder(), path ? path : "");
}

class SrtmPlugin : public plugframe::ImportPlugin {
public:
    SrtmPlugin() : ImportPlugin(kCapabilities) {
        names = {PlugString(kStrName)};
        exts = {"hgt"};
    }

    int FormatTest(int index, const char* path) override {
        return index == 0 && path ? SrtmDemFileInfo(FullPath(path).c_str()) : 0;
    }

protected:
    bool Serves(int index) const override { return index == 0; }

    unsigned long FileInfo(const char* path, FormatFileInfo& info) override {
        int type = 0, width = 0, height = 0;
        if (!SrtmDemFileInfo(FullPath(path).c_str(), &type, &width, &height)) return 0;
        info = {width, height, type};
        return caps;
    }

    unsigned long OpenView(const char* path, void* data, int64_t) override {
        int width = 0, height = 0, type = 0;
        if (!path || !SrtmDemFileInfo(FullPath(path).c_str(), &type, &width, &height)) return 0;
        auto* request = static_cast<OpenViewRequest*>(data);
        if (request && request->view &&
            !demraw::FillRawRead(*request->view, request->mode, width, height, true))
            return 0;
        return 1;
    }

    unsigned long Import(const char* path, ImportRequest* request) override {
        if (!request || request->targetFormat != 0 || !path || !*path) return 0;
        if (g_busy.IsSet()) {
            ShowMessage(kStrBusy, false);
            return 0;
        }
        plugframe::BusyFlag::Scope busy(g_busy);
        const std::string input = FullPath(path);
        CSRTMDEMClass tile;
        if (!tile.TestSRTMDEMFile(input.c_str(), nullptr, nullptr)) {
            const auto [message, base] = RefusalMessage(tile.m_iRefusal);
            if (message) ShowMessage(message, base);
            return 0;
        }
        return tile.WriteSRTMDEMtoRDP(input.c_str(), request->outputPath, request->progress) ? caps
                                                                                              : 0;
    }
};

plugframe::ImportPlugin& Plugin() {
    static SrtmPlugin p;
    return p;
}

const plugframe::Registration<&Plugin> kRegistration("SrtmdemPlug.dll");

}  // namespace

bool Busy() { return g_busy.IsSet(); }

int SrtmDemFileInfo(const char* path, int* type, int* width, int* height, int* pixelStride,
                    int* rowStride, int64_t* offset) {
    if (!path || !plat::FileExists(path)) return 0;
    if (g_busy.IsSet()) {
        ShowMessage(kStrBusy, false);
        return 0;
    }
    CSRTMDEMClass tile;
    int w = 0, h = 0;
    if (!tile.TestSRTMDEMFile(path, &w, &h)) return 0;
    if (type) *type = RDP_SINT16;
    if (width) *width = w;
    if (height) *height = h;
    if (pixelStride) *pixelStride = 2;
    if (rowStride) *rowStride = w * 2;
    if (offset) *offset = 0;
    return 1;
}

unsigned long SrtmDemInfoProc(const char* path, int command, void* data, int64_t param) {
    return Plugin().Command(0, path, command, data, param);
}

}  // namespace srtm
