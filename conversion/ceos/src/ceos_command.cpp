// Registration helpers and the command handler of the CEOS formats.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "CeosFormats.h"
#include "TransvertFormats.h"
#include "CeosViewers.h"
#include "CreateViewStruct.h"
#include "GeneralImportCEOSDlg.h"
#include "GlobalSettings.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "TabDopInfoDlg.h"
#include "TabImageDlg.h"
#include "ceos_strings.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/ui/app.h"

namespace {

struct CeosFormat {
    int index;
    int kind;
    unsigned nameId;
    const char* ext;
};
const CeosFormat kFormats[] = {
    {1, kCeosErs, kStrCeosErsIPaf, "*"},     {2, kCeosErs, kStrCeosErsUkPaf, "*"},
    {4, kCeosXsar, kStrCeosXsar, "*"},       {5, kCeosPalsar, kStrCeosPalsar, "*"},
    {6, kCeosCondor, kStrCeosCondor, "001"},
};

const CeosFormat* format_of(int index) {
    for (const CeosFormat& f : kFormats)
        if (f.index == index) return &f;
    return nullptr;
}

unsigned long capability(int kind) {
    return kind == kCeosCondor ? kCeosCondorCapability : kCeosCapability;
}

// Forwards the scene-corner request to the Condor plug-in found in the format registry.
void forward_to_condor(const char* path, void* data, int64_t param) {
    const std::string want = plat::DllNameToSoName("CondorPlug.dll");
    for (const auto& [module, record] : BGlobalMapExportFunc::ms_map) {
        if (!module || !record || !record->m_pInfo) continue;
        std::string have = module->FileName();
        std::string a = have, b = want;
        for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (a == b) {
            record->m_pInfo(0, path, 0x40000, data, param, nullptr, 0);
            return;
        }
    }
}

void fill_raw(CreateViewStruct* v, int type, int stride, int rowLength, int64_t offset) {
    v->aiRawType[0] = type;
    v->aiRawPixelStride[0] = stride;
    v->aiRawRowStride[0] = rowLength;
    v->ai64RawOffset[0] = offset;
}

// The choices of the import dialog survive between commands on the same image file.
CEOSImportStruct& persistent_record() {
    static CEOSImportStruct record = [] {
        CEOSImportStruct r{};
        ResetCEOSImportStruct(r);
        return r;
    }();
    return record;
}

std::string beside(const char* path, const char* name) {
    return plat::JoinPath(plat::PathFolder(path), name);
}

int run_import_dialog(const char* path, int kind, int width, int lines, int stride, int rowLength,
                      int64_t param, CreateViewStruct* v) {
    CEOSImportStruct& r = persistent_record();
    if (r.m_ImageFile != path) ResetCEOSImportStruct(r);
    r.m_ImageFile = path;
    const auto defaultPath = [&](CString& field, const char* name) {
        if (!field.IsEmpty()) return;
        field = beside(path, name).c_str();
        if (!plat::FileExists(field.GetString())) field.Empty();
    };
    defaultPath(r.m_LeaderFile, "LEA_01.001");
    defaultPath(r.m_VdfFile, "VDF_DAT.001");
    defaultPath(r.m_NullFile, "NUL_DAT.001");
    r.m_Width = width;
    r.m_Height = lines;
    r.m_CheckLeader = CheckLeaderFile;
    unsigned caption = kStrAlosCaption, third = kStrAlosFeatures;
    r.m_PictureId = 1354;
    if (kind == kCeosXsar) {
        r.m_PictureId = 1353;
        caption = kStrXsarCaption;
        third = kStrXsarFeatures;
    } else if (kind == kCeosErs) {
        r.m_PictureId = 1308;
        caption = kStrCeosErsCaption;
        third = kStrErsFeatures;
    }
    CWnd* parent = CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<intptr_t>(param)));
    CGeneralImportCEOSDlg dlg(parent, CeosString(caption).c_str(), &r, 0, nullptr,
                              CeosString(third).c_str());
    if (dlg.DoModal() != IDOK) return 0;
    v->iLeft = r.m_SubsetLeft;
    v->iTop = r.m_SubsetTop;
    v->iWidth = r.m_SubsetWidth;
    v->iHeight = r.m_SubsetHeight;
    v->iStep = 1;
    v->ai64RawOffset[0] +=
        static_cast<int64_t>(v->iTop) * rowLength + static_cast<int64_t>(v->iLeft) * stride;
    std::memset(v->leaderName, 0, sizeof v->leaderName);
    const CString name = GetFileNameWOPath(r.m_LeaderFile.GetString());
    std::strncpy(v->leaderName, name.GetString(), std::min<size_t>(30, sizeof v->leaderName - 1));
    return 1;
}

// The CEOS formats join the library's one registration (TransvertFormats.h).
template <int Index>
int registeredTest(const char* path) {
    return CeosFormatTest(Index, path);
}

template <int Index>
int registeredInfo(const char* path, int command, void* data, void* param) {
    return static_cast<int>(CeosFormatInfo(Index, path, command, data,
                                           static_cast<int64_t>(reinterpret_cast<intptr_t>(param)),
                                           nullptr, 1));
}

template <int Index>
TransvertFormat registered() {
    const CeosFormat* f = format_of(Index);
    return {Index, static_cast<int>(f->nameId), f->ext, registeredTest<Index>,
            registeredInfo<Index>};
}

const TransvertFormatRegistrar kCeosErsIPaf(registered<1>());
const TransvertFormatRegistrar kCeosErsUkPaf(registered<2>());
const TransvertFormatRegistrar kCeosXsar(registered<4>());
const TransvertFormatRegistrar kCeosPalsar(registered<5>());
const TransvertFormatRegistrar kCeosCondor(registered<6>());

}  // namespace

int CeosKindOfFormat(int index) {
    const CeosFormat* f = format_of(index);
    return f ? f->kind : 0;
}

char* CeosFormatExt(int index) {
    const CeosFormat* f = format_of(index);
    return f ? const_cast<char*>(f->ext) : nullptr;
}

char* CeosFormatName(int index) {
    const CeosFormat* f = format_of(index);
    if (!f) return nullptr;
    // The names live as long as the process: one loaded text per format.
    static std::string names[7];
    if (names[index].empty()) names[index] = CeosString(f->nameId);
    return names[index].data();
}

int CeosFormatTest(int index, const char* path) {
    const CeosFormat* f = format_of(index);
    return f ? ProbeCeosFile(path, f->kind) : 0;
}

unsigned long CeosFormatInfo(int index, const char* path, int command, void* data, int64_t param,
                             void*, int) {
    const CeosFormat* f = format_of(index);
    return f ? CeosInfoProc(path, command, data, param, f->kind) : 0;
}

std::string MakeLeaderPath(const char* imagePath) {
    const std::string p = imagePath ? imagePath : "";
    const size_t slash = p.find_last_of("\\/");
    std::string out = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    out += "lea_01";
    const size_t dot = p.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        out += p.substr(dot);
    return out;
}

int CheckLeaderFile(const char* path) {
    bool ok = false;
    if (path && plat::FileExists(path)) {
        RDPFileSource f(path);
        unsigned char h[12];
        if (f.bIsOpen() && f.bReadAt(0, h, sizeof h)) {
            uint32_t le, be;
            std::memcpy(&le, h, 4);
            be = (static_cast<uint32_t>(h[0]) << 24) | (static_cast<uint32_t>(h[1]) << 16) |
                 (static_cast<uint32_t>(h[2]) << 8) | h[3];
            ok = le == 1 || be == 1;
        }
    }
    if (!ok)
        RMessageBox(static_cast<HWND>(nullptr), CeosString(kStrIncorrectLeader).c_str(),
                    CeosString(kStrImport).c_str(), 0);
    return ok ? 1 : 0;
}

int CeosViewDefaults(const char* imagePath, int kind, CreateViewStruct* view) {
    int type = 0, width = 0, lines = 0, bpg = 0, rec = 0, header = 0;
    int64_t offset = 0;
    if (!view || !ReadCEOSFile(imagePath, kind, &type, &width, &lines, &bpg, &rec, &offset, &header,
                               nullptr, nullptr))
        return 0;
    view->uOptions |= CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN;
    fill_raw(view, type, bpg, rec, offset);
    view->iLeft = view->iTop = 0;
    view->iWidth = width;
    view->iHeight = lines;
    view->iStep = 1;
    if (!view->leaderName[0]) {
        const std::string folder = plat::PathFolder(imagePath);
        const std::string leader = plat::JoinPath(folder, "LEA_01.001");
        if (plat::FileExists(leader)) std::strcpy(view->leaderName, "LEA_01.001");
    }
    return 1;
}

unsigned long CeosInfoProc(const char* path, int command, void* data, int64_t param, int kind) {
    const unsigned long cap = capability(kind);
    switch (command) {
        case 1: {
            int type = 0, width = 0, lines = 0;
            if (!ReadCEOSFile(path, kind, &type, &width, &lines, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr))
                return 0;
            if (data) {
                FormatFileInfo info{width, lines, type};
                std::memcpy(data, &info, sizeof info);
            }
            return cap;
        }
        case 2:
            if (data) *static_cast<int32_t*>(data) = 5;
            return cap;
        case 3: {
            if (!data) return cap;
            auto* info = static_cast<ChannelKindInfo*>(data);
            static const int kCodes[5] = {0, 0, 0, 1, 6};
            static const int kStrings[5] = {302, 305, 306, 303, 304};
            if (info->index < 0 || info->index > 4) return cap;
            info->code = kCodes[info->index];
            GetResourceString(SarcoreInstance(), kStrings[info->index], info->text,
                              static_cast<int>(sizeof info->text));
            return cap;
        }
        case 8:
            if (data) *static_cast<int32_t*>(data) = 1;
            return cap;
        case 9: {
            if (!data) return cap;
            // int index; char name[40]; extension text.
            unsigned char* rec = static_cast<unsigned char*>(data);
            int32_t index;
            std::memcpy(&index, rec, 4);
            if (index != 0) return cap;
            GetResourceString(SarcoreInstance(), 190, reinterpret_cast<char*>(rec + 4), 40);
            std::strcpy(reinterpret_cast<char*>(rec + 44), "rdp");
            return cap;
        }
        case 10: {
            if (g_iGetTypeApp() == 1 || !plat::ui::EnsureApplication()) return cap;
            CWnd* parent = CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<intptr_t>(param)));
            CCEOSInfo viewer(parent, MakeLeaderPath(path).c_str(), 1);
            viewer.DoModal();
            return cap;
        }
        case 11: {
            auto* req = static_cast<OpenViewRequest*>(data);
            if (!req || !req->view) return 0;
            CreateViewStruct* v = req->view;
            int type = 0, width = 0, lines = 0, bpg = 0, rec = 0, header = 0;
            int64_t offset = 0;
            if (!ReadCEOSFile(path, kind, &type, &width, &lines, &bpg, &rec, &offset, &header,
                              nullptr, nullptr))
                return 0;
            fill_raw(v, type, bpg, rec, offset);
            if (req->optionWord == 1) {
                v->uOptions |= CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN;
                if (v->iWidth == 0) v->iWidth = width;
                if (v->iHeight == 0) v->iHeight = lines;
                const int d = v->iStep;
                if (d > 1) {
                    v->iWidth /= d;
                    v->iHeight /= d;
                }
                v->ai64RawOffset[0] +=
                    static_cast<int64_t>(v->iTop) * rec + static_cast<int64_t>(v->iLeft) * bpg;
                if (d > 1) {
                    v->aiRawRowStride[0] *= d;
                    v->aiRawPixelStride[0] *= d;
                }
                return 1;
            }
            v->uOptions = CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN;
            if (g_iGetTypeApp() == 1 || !plat::ui::EnsureApplication()) {
                // No windows: the whole image and the leader beside it.
                v->iLeft = v->iTop = 0;
                v->iWidth = width;
                v->iHeight = lines;
                v->iStep = 1;
                std::memset(v->leaderName, 0, sizeof v->leaderName);
                const std::string leader = plat::JoinPath(plat::PathFolder(path), "LEA_01.001");
                if (plat::FileExists(leader)) std::strcpy(v->leaderName, "LEA_01.001");
                return 1;
            }
            return run_import_dialog(path, kind, width, lines, bpg, rec, param, v);
        }
        case 13: {
            auto* req = static_cast<CeosImportRequest*>(data);
            if (!req || req->targetFormat != 0) return 0;
            return ImportCeosProduct(req->outputPath, path, req->view, req->progress, kind) ? cap
                                                                                            : 0;
        }
        case 0x40000:
            forward_to_condor(path, data, param);
            return cap;
        default:
            return cap;
    }
}
