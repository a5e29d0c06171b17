#include <cstring>
#include <string>

#include "ImportRequest.h"
#include "ImportSheetB.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "ResourceStrings.h"
#include "SpacetyPlugin.h"
#include "SpacetyReader.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/msgbox.h"

namespace spacety {

namespace {

char kExt[] = "safe";
char kName[] = "Spacety TY-SAR";

const plat::StringEntry kEnglish[] = {
    {28004, "The product lists no measurement image with a readable annotation"},
    {28014, "Spacety"},
    {28030, "TY-SAR Geo TIFF format"},
    {28123, "Preview preparation"},
};
const plat::StringEntry kRussian[] = {
    {28004, "В продукте нет изображения измерений с читаемой аннотацией"},
    {28014, "Spacety TY-SAR"},
    {28030, "Формат Geo TIFF TY-SAR"},
    {28123, "Подготовка обзорного изображения"},
};
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}});

std::string Text(int id) {
    return static_cast<const char*>(GetResourceString(kAnnounce.Module(), id));
}

struct OutputFormatRecord {
    int32_t index;
    char name[40];
    char ext[40];
};

int RunUnits(sentinel::SentinelProduct& product, const GeoTiffSubset& subset, bool recalc,
             CMeterInfoBase* progress) {
    for (const auto& unit : product.units) {
        if (!unit->GetState()) continue;
        unit->SetDeburst(0);
        unit->SetDeramp(0);
        static_cast<OutputUnitSpacety*>(unit.get())->SetRecalculateCorners(recalc);
        if (!unit->Convert(subset, progress)) return 0;
    }
    return 1;
}

unsigned long Import(const char* path, ImportRequest* request) {
    if (!request || !request->progress) return 0;
    auto reader = ReadSpacetyManifest(path ? path : "");
    sentinel::SentinelProduct product;
    if (reader && reader->Usable()) {
        reader->SetQuickLookProgress(request->progress, Text(28123));
        reader->FillProduct(product, request->outputPath ? request->outputPath : "");
    }
    if (!reader || !reader->Usable() || product.units.empty()) {
        RMessageBox(static_cast<HWND>(nullptr), Text(28004).c_str(), Text(28014).c_str(), MB_OK | MB_ICONERROR);
        return 0;
    }
    if (g_iGetTypeApp() == 1)
        return unsigned(RunUnits(product, {0, 0, product.width, product.height}, false, request->progress));
    SheetOptions o;
    o.caption = "Import Spacety TY-SAR";
    o.subsetAllowed = product.productType != "SLC";
    o.showBurstBoxes = false;
    o.showRecalculate = true;
    o.recalculateEnabled = product.productType != "ORG";
    const SheetChoice choice = RunImportSheet(product, o);
    if (!choice.ok) return IDCANCEL;
    if (request->targetFormat > 0) return 0;
    if (!path || !*path) {
        request->outputPath = "";
        return 0;
    }
    return unsigned(RunUnits(product, choice.subset, choice.recalculateCorners, request->progress));
}

}  // namespace

int FormatCountProc() { return 1; }
char* FormatExtProc(int index) { return index == 0 ? kExt : nullptr; }
char* FormatNameProc(int index) { return index == 0 ? kName : nullptr; }
int FormatTestProc(int index, const char*) { return index == 0 ? 1 : 0; }

unsigned long FormatInfoProc(int, const char* path, int command, void* data, int64_t, void*, int) {
    switch (command) {
        case 1: {
            if (!data || !path) return kCapabilities;
            auto reader = ReadSpacetyManifest(plat::JoinPath(plat::CurrentFolder(), path));
            if (reader && reader->Usable()) {
                int32_t* info = static_cast<int32_t*>(data);
                info[0] = reader->GetWidth();
                info[1] = reader->GetHeight();
                info[2] = reader->GetDataType();
            }
            return kCapabilities;
        }
        case 8:
            if (data) *static_cast<int*>(data) = 1;
            return kCapabilities;
        case 9: {
            auto* rec = static_cast<OutputFormatRecord*>(data);
            if (rec && rec->index == 0) {
                std::memset(rec->name, 0, sizeof rec->name);
                std::strncpy(rec->name, static_cast<const char*>(GetResourceString(190)), sizeof rec->name - 1);
                std::memset(rec->ext, 0, sizeof rec->ext);
                std::strcpy(rec->ext, "rdp");
            }
            return kCapabilities;
        }
        case 11:
            return 1;
        case 13:
            return Import(path, static_cast<ImportRequest*>(data));
        default:
            return kCapabilities;
    }
}

namespace {
struct Registration {
    BGlobalMapExportFunc record{FormatCountProc, FormatExtProc, FormatNameProc, FormatTestProc,
                                FormatInfoProc};
    Registration() {
        AddModule("SpacetyPlug.dll");
        record.AddInMap(plat::ThisModule());
    }
};
const Registration kRegistration;
}  // namespace

}  // namespace spacety
