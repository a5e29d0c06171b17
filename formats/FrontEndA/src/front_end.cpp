// The command function of the family-A plug-ins and the import command.
#include <algorithm>
#include <cstring>

#include "CreateViewStruct.h"
#include "FrontEnd.h"
#include "ImportSheet.h"
#include "LibAllMgr.h"
#include "MeterInfo.h"
#include "OutputPage.h"
#include "PathParts.h"
#include "ResourceStrings.h"
#include "TablePages.h"
#include "plat/files.h"
#include "plat/resources.h"
#include "plat/ui/app.h"

void ParseFormatNames(const std::string& text, std::vector<std::string>& names,
                      std::vector<std::string>& exts) {
    names.clear();
    exts.clear();
    size_t pos = 0;
    auto line = [&](std::string& out) {
        const size_t end = text.find('\n', pos);
        out = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
    };
    while (pos < text.size()) {
        std::string name, ext;
        line(name);
        line(ext);
        names.push_back(name);
        exts.push_back(ext);
    }
}

void LoadFormatNames(FamilyPlugin& plugin) {
    const CString text = GetResourceString(plugin.module, plugin.ids->strFormats);
    ParseFormatNames(text.str(), plugin.names, plugin.exts);
}

Subset ClampSubset(Subset s, int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return Subset{};
    if (s.width == 0 && s.height == 0) return Subset{};
    s.x = std::clamp<int64_t>(s.x, 0, width - 1);
    s.y = std::clamp<int64_t>(s.y, 0, height - 1);
    s.width = std::clamp<int64_t>(s.width, 1, width - s.x);
    s.height = std::clamp<int64_t>(s.height, 1, height - s.y);
    return s;
}

unsigned long FamilyInfoProc(FamilyPlugin& plugin, int index, const char* path, int command,
                             void* data, int64_t param) {
    switch (command) {
        case kCmdFileInfo: {
            if (!path || !data) break;
            std::string full = path;
            if (!full.empty() && full[0] != '/') full = plat::JoinPath(plat::CurrentFolder(), full);
            std::shared_ptr<IFormat> reader = plugin.create ? plugin.create(full) : nullptr;
            if (reader) {
                auto* info = static_cast<FormatFileInfo*>(data);
                info->width = reader->GetWidth();
                info->height = reader->GetHeight();
                info->type = reader->GetDataType();
            }
            break;
        }
        case kCmdOutputCount:
            if (data) *static_cast<int*>(data) = 1;
            break;
        case kCmdOutputInfo: {
            auto* info = static_cast<OutputFormatInfo*>(data);
            if (!info || info->index != 0) break;
            const CString name = GetResourceString(SarcoreInstance(), 190);
            std::snprintf(info->name, sizeof info->name, "%s", name.GetString());
            std::snprintf(info->ext, sizeof info->ext, "%s", "rdp");
            break;
        }
        case kCmdOpenView:
            return 1;
        case kCmdImport:
            if (path && data) return FamilyImport(plugin, path, static_cast<ImportRequest*>(data));
            break;
        default:
            break;
    }
    (void)index;
    (void)param;
    return plugin.caps;
}

namespace {

// Runs the modal sheet on the thread of the windows, waiting for it from a worker.
INT_PTR runSheet(Dlg_property& sheet) {
    INT_PTR result = -1;
    plat::ui::RunOnUiThread([&] { result = sheet.DoModal(); });
    return result;
}

void convertUnits(OutputUnitList& units, const Subset& window, CMeterInfoBase* progress) {
    for (auto& unit : units) {
        if (!unit->GetState()) continue;
        unit->Convert(&window, progress);
        // A cancel ends the import: the cancelled unit removed its output, the rest stay
        // unconverted.
        if ((progress && progress->CancelMode()) || MeterStopRequested()) break;
    }
}

}  // namespace

unsigned long FamilyImport(FamilyPlugin& plugin, const char* path, ImportRequest* request) {
    const FrontEndIds& ids = *plugin.ids;
    plat::ResourceModuleScope resources(plugin.module);
    std::shared_ptr<IFormat> reader = plugin.create ? plugin.create(path) : nullptr;
    if (!reader) return plugin.caps;
    CMeterInfoBase* progress = request->progress;
    const std::string output = request->output ? request->output : "";
    const int width = reader->GetWidth(), height = reader->GetHeight();

    OutputUnitList units;
    SheetPageList pages;
    const bool console = g_iGetTypeApp() == 1 || !plat::ui::EnsureApplication();
    if (console) {
        reader->FillSheet(pages, units, output.c_str());
        convertUnits(units, Subset{}, progress);
        units.clear();
        return plugin.caps;
    }

    auto main = std::make_unique<Dlg_prop_main>(width, height, nullptr, ids);
    auto table = std::make_unique<Dlg_prop_table>(nullptr, ids);
    auto out = std::make_unique<Dlg_prop_output>(nullptr, ids);
    main->Create();
    pages.push_back({GetResourceString(ids.strMainTitle), main.get()});
    table->Create();
    pages.push_back({GetResourceString(ids.strTableTitle), table.get()});
    out->Create();
    pages.push_back({GetResourceString(ids.strOutputTitle), out.get()});

    std::vector<unsigned char> pixels;
    int pw = 0, ph = 0;
    if (reader->GetPreview(pixels, pw, ph, progress)) main->Preview().SetPicture(pixels, pw, ph);
    main->SetFileName(PathParts(path).FileName().c_str());
    main->UpdateData(FALSE);

    reader->FillSheet(pages, units, output.c_str());
    out->FillUnits(units);

    INT_PTR result = -1;
    {
        Dlg_property sheet(&pages, nullptr, ids);
        result = runSheet(sheet);
    }
    if (result == IDOK) {
        int x = 0, y = 0, w = 0, h = 0;
        main->GetSubset(x, y, w, h);
        const Subset window = ClampSubset(Subset{x, y, w, h}, width, height);
        convertUnits(units, window, progress);
    } else if (progress) {
        progress->DeleteOnClose();
    }
    out->DestroyWindow();
    table->DestroyWindow();
    main->DestroyWindow();
    out.reset();
    table.reset();
    main.reset();
    units.clear();
    reader.reset();
    return plugin.caps;
}
