// The SIR-C plug-in on the CEOS frame: its texts, ids and dialog page, and the reader that
// answers the frame for SIR-C products.
#include <memory>
#include <string>

#include "CeosPlugin.h"
#include "PluginRegistration.h"
#include "SircClass.h"
#include "SircPlugin.h"
#include "plat/files.h"
#include "plat/module.h"

namespace {

constexpr unsigned long kSircCaps = 0x14840;

class SircReader : public ceosframe::CeosReader {
public:
    int ProductType(const std::string& imagePath) override {
        return GetSircFileInfo(imagePath.c_str(), nullptr, nullptr, nullptr) ? 0 : -1;
    }
    bool FileInfo(const std::string& imagePath, ceosframe::CeosFileInfo& info) override {
        int type = 0, width = 0, height = 0;
        if (!GetSircFileInfo(imagePath.c_str(), &type, &width, &height)) return false;
        info.pixelType = type;
        info.width = width;
        info.height = height;
        info.linePrefix = 12;
        return true;
    }
    // The leader check of the dialog: a leader whose records give a product case.
    bool TestLeader(const std::string& path) override {
        CSIRCClass s;
        return plat::FileExists(path) && s.FillLeaderTags(path.c_str()) != 0;
    }
    bool ReadDimensions(const CEOSImportStruct& record, int& width, int& height) override {
        return GetSircFileInfo(record.m_ImageFile.GetString(), nullptr, &width, &height) != 0;
    }
    // The product case of the chosen leader; an open without one is refused.
    bool AfterDialog(CEOSImportStruct& record) override {
        CSIRCClass s;
        const int productCase = s.FillLeaderTags(record.m_LeaderFile.GetString());
        if (productCase == 0) return false;
        record.m_ProductFlags = productCase;
        return true;
    }
    int Convert(const std::string& imagePath, const ImportRequest& request,
                const CEOSImportStruct& remembered, void*) override {
        CEOSImportStruct record = remembered;
        record.m_ImageFile = imagePath.c_str();
        CSIRCClass s;
        // A product not prepared by the dialog takes its case from the leader it names.
        if ((record.m_ProductFlags < kSircMld || record.m_ProductFlags > kSircSlc) &&
            !record.m_LeaderFile.IsEmpty())
            record.m_ProductFlags = CSIRCClass().FillLeaderTags(record.m_LeaderFile.GetString());
        return s.WriteSIRCtoRDP(request.outputPath, record, request.progress);
    }
};

std::unique_ptr<ceosframe::CeosReader> make_reader() {
    return std::make_unique<SircReader>();
}

ceosframe::CeosFamily family() {
    ceosframe::CeosFamily f;
    f.module = plat::ThisModule();
    f.texts.formatName = kSircStrName;
    f.texts.caption = kSircStrCaption;
    f.texts.busy = kSircStrBusy;
    f.texts.badLeader = kSircStrSelectLeader;
    f.texts.thirdTab = kSircStrFeature;
    f.caps = kSircCaps;
    f.ext = "*";
    f.dialogKind = 3;
    f.pictureId = kSircStrBitmap;
    f.checks = ceosframe::kCheckLeader;
    // The leader is chosen in the dialog: no companion files are looked for.
    f.leaderName = nullptr;
    f.trailerName = nullptr;
    f.vdfName = nullptr;
    return f;
}

}  // namespace

ceosframe::CeosPlugin& SircPlugin() {
    static ceosframe::CeosPlugin p(family(), make_reader, ceosframe::CallbacksOf<&SircPlugin>());
    return p;
}

namespace {
const plugframe::Registration<&SircPlugin> kRegistration("SircPlug.dll");
}  // namespace
