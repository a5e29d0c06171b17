// The relief tool's string table, pictures and tool registration.
#include <cstdint>
#include <cstring>

#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "ProgramPictures.h"
#include "ReliefPictures.h"
#include "ReliefStrings.h"
#include "ResourceStrings.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/controls.h"
#include "reliefgl/frame.h"

using namespace reliefgl;

namespace {

// Registers the relief viewer with the host program while the module's static objects are being
// constructed. The string tables and pictures are announced first, then a tool object is built
// from three callbacks, and finally that object is attached to the module. The host learns about
// the tool through these callbacks: how many there are, the entry function, and its icons and
// texts by code.
const plat::StringEntry kEnglish[] = {
    {kStrTitle, " 3D Viewer"},   {kStrLanguage, "Eng"},  {kStrToolName, "3D Viewer"},
    {kStrToolText, "3D Viewer"}, {kStrWidth, "Width"},   {kStrHeight, "Height"},
    {2769, "Scale"},             {2770, "Lighting"},     {2771, "Background"},
};
const plat::StringEntry kRussian[] = {
    {kStrTitle, " Трёхмерный просмотр"}, {kStrLanguage, "Rus"}, {kStrToolName, "Окно 3D просмотра"},
    {kStrToolText, "3D просмотр"},        {kStrWidth, "Ширина"}, {kStrHeight, "Высота"},
    {2769, "Масштаб"},                    {2770, "Освещение"},   {2771, "Фон"},
};
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}},
                                         ReliefPictures());

int ToolCount() {
    return 1;
}

void* ToolEntry(int i) {
    return i == 0 ? reinterpret_cast<void*>(&lib3d::Open3DViewer) : nullptr;
}

// The code decides what buffer must point to: an HICON for 1 and 2, characters for 3 and 5, a
// 32-bit integer for 4. The result is 1 when the code was handled and 0 otherwise.
int ToolInfo(int i, int code, void* buffer, int64_t length) {
    if (i != 0 || !buffer) return 0;
    switch (code) {
        case 1:
        case 2:
            *static_cast<HICON*>(buffer) = ProgramPicture("viewer-3d", code == 2);
            return 1;
        case 3:
        case 5: {
            const CString text =
                GetResourceString(plat::ThisModule(), code == 3 ? kStrToolName : kStrToolText);
            // The length matters for the text codes alone; zero or less copies nothing and still
            // reports success.
            if (length > 0) std::strncpy(static_cast<char*>(buffer), text.GetString(), size_t(length));
            return 1;
        }
        case 4:
            *static_cast<int32_t*>(buffer) = 0;  // Main Tools
            return 1;
        default:
            return 0;
    }
}

BGlobalMapModuls g_tool(ToolCount, ToolEntry, ToolInfo);

// Must stay below g_tool: objects in one source file are constructed in order of definition, and
// this constructor uses g_tool.
struct Attach {
    Attach() {
        g_tool.AddInMap(plat::ThisModule());
        AddModule("Reliefgl.dll");
    }
} g_attach;

}  // namespace
