#include <string>
#include <vector>

#include "ImportRequest.h"
#include "ImportSheetB.h"
#include "LibAllMgr.h"
#include "PluginRegistration.h"
#include "PluginStrings.h"
#include "ResourceStrings.h"
#include "SafeManifest.h"
#include "SentinelPlugin.h"
#include "SentinelReader.h"
#include "SingleFormatPlugin.h"
#include "plat/ui/msgbox.h"

namespace sentinel {

namespace {

void ShowUnusable() {
    RMessageBox(static_cast<HWND>(nullptr), PlugString(28004).c_str(), PlugString(28014).c_str(),
                MB_OK | MB_ICONERROR);
}

// One message for every measurement the product lacks: the product's folder, then each
// missing file inside it on a line of its own.
void ShowMissing(const std::string& manifestPath, const std::vector<std::string>& missing) {
    const std::string folder = ProductFolder(manifestPath);
    std::string text = PlugString(missing.size() == 1 ? 28040 : 28043);
    if (!folder.empty()) text += "\n" + folder;
    for (const std::string& absent : missing) {
        const bool inside = !folder.empty() && absent.compare(0, folder.size(), folder) == 0;
        text += "\n    " + (inside ? absent.substr(folder.size()) : absent);
    }
    RMessageBox(static_cast<HWND>(nullptr), text.c_str(), PlugString(28014).c_str(),
                MB_OK | MB_ICONWARNING);
}

int RunUnits(SentinelProduct& product, const GeoTiffSubset& subset, bool deburst, bool deramp,
             CMeterInfoBase* progress) {
    std::vector<IOutputUnit*> chosen;
    for (const auto& unit : product.units) {
        if (!unit->GetState()) continue;
        unit->SetDeburst(deburst);
        unit->SetDeramp(deramp);
        chosen.push_back(unit.get());
    }
    return ConvertUnits(chosen, subset, progress) ? 1 : 0;
}

unsigned long ImportProduct(const char* path, ImportRequest* request) {
    if (!request || !request->progress) return 0;
    std::unique_ptr<IFormat> reader = ReadSafeManifest(path ? path : "");
    auto* plug = dynamic_cast<SentinelPlug*>(reader.get());
    if (!plug || !plug->Usable()) {
        ShowUnusable();
        return 0;
    }
    SentinelProduct product;
    const std::string output = request->outputPath ? request->outputPath : "";
    reader->FillProduct(product, output);
    if (product.units.empty()) {
        ShowUnusable();
        return 0;
    }
    if (!product.missing.empty()) ShowMissing(product.manifestPath, product.missing);
    if (g_iGetTypeApp() == 1) {
        // The sheet's defaults without the sheet: every measurement whole in its own size
        // (the empty window), bursts of an IW SLC swath merged, no deramping.
        const GeoTiffSubset whole{0, 0, 0, 0};
        return unsigned(RunUnits(product, whole, IsIwSlc(product), false, request->progress));
    }
    SheetChoice choice = RunImportSheet(product);
    if (!choice.ok) return 0;  // cancelled: nothing converted, which is no success
    if (request->targetFormat > 0) return 0;
    if (!path || !*path) {
        request->outputPath = "";
        return 0;
    }
    return unsigned(
        RunUnits(product, choice.subset, choice.deburst, choice.deramp, request->progress));
}

bool ReadSize(const std::string& path, FormatFileInfo& info) {
    std::unique_ptr<IFormat> reader = ReadSafeManifest(path);
    auto* plug = dynamic_cast<SentinelPlug*>(reader.get());
    if (!plug || !plug->Usable()) return false;
    info = {reader->GetWidth(), reader->GetHeight(), reader->GetDataType()};
    return true;
}

plugframe::ImportPlugin& Plugin() {
    static plugframe::SingleFormatPlugin p("Sentinel-1", "safe", kCapabilities, ReadSize,
                                          ImportProduct);
    return p;
}

const plugframe::Registration<&Plugin> kRegistration("SentinelPlug.dll");

}  // namespace

int FormatCountProc() { return Plugin().FormatCount(); }
char* FormatExtProc(int index) { return Plugin().FormatExt(index); }
char* FormatNameProc(int index) { return Plugin().FormatName(index); }
int FormatTestProc(int index, const char* path) { return Plugin().FormatTest(index, path); }
unsigned long FormatInfoProc(int index, const char* path, int command, void* data, int64_t param,
                             void*, int) {
    return Plugin().Command(index, path, command, data, param);
}

}  // namespace sentinel
