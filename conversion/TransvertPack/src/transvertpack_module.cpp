// TransvertPack's string table, pictures and the registration of its tool.
#include <algorithm>
#include <cstring>

#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "ProgramPictures.h"
#include "ResourceStrings.h"
#include "TransvertPackDlg.h"
#include "TransvertPackPictures.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/controls.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {12014, "eng"},
    {12015, "Package Import"},
    {12036, "File pass and name "},
};
const plat::StringEntry kRussian[] = {
    {12014, "rus"},
    {12015, "Пакетный импорт"},
    {12036, "Путь и имя файла "},
};
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}},
                                         TransvertPackPictures());

int Count() {
    return 1;
}
void* Entry(int i) {
    return i == 0 ? reinterpret_cast<void*>(&transvertpack::ModellesImportDlg) : nullptr;
}
int Info(int i, int code, void* buffer, int64_t length) {
    if (i != 0 || !buffer) return 0;
    switch (code) {
        case 1:
        case 2:
            *static_cast<HICON*>(buffer) = ProgramPicture("batch-import", code == 2);
            return 1;
        case 3:
        case 5: {
            const CString text = GetResourceString(plat::ThisModule(), 12015);
            if (length <= 0) return 1;
            const size_t n =
                std::min<size_t>(static_cast<size_t>(length) - 1, std::strlen(text.GetString()));
            std::memcpy(buffer, text.GetString(), n);
            static_cast<char*>(buffer)[n] = 0;
            return 1;
        }
        case 4:
            *static_cast<int32_t*>(buffer) = 0;
            return 1;
        default:
            return 0;
    }
}

BGlobalMapModuls g_tool(Count, Entry, Info);

struct Attach {
    Attach() {
        g_tool.AddInMap(plat::ThisModule());
        AddModule("TransvertPack.dll");
    }
} g_attach;

}  // namespace
