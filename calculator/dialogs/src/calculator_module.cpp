// The calculator's string table, pictures and tool registration, and its tool entry.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ArifmometrDlg.h"
#include "CalculatorPictures.h"
#include "CalculatorStrings.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "ProgramPictures.h"
#include "ResourceStrings.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/controls.h"

using namespace calcui;

namespace {

// Makes the calculator known to the program while static objects are initialised: strings and
// pictures are announced, then one tool is registered with callbacks for its count, entry and
// properties. The tool's entry opens a new window at each call. Objects of one file initialise
// from top to bottom, so g_attach must stay below kAnnounce and g_tool, which it relies on.
const plat::StringEntry kEnglish[] = {
    {kStrToolName, "File Calculator"},
    {kStrLanguage, "Eng"},
    {kStrSizeMismatch, "Dimension should be same for all input files"},
};
const plat::StringEntry kRussian[] = {
    {kStrToolName, "Файловый калькулятор"},
    {kStrLanguage, "Rus"},
    {kStrSizeMismatch, "Размеры всех входных файлов должны быть одинаковыми"},
};
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}},
                                         CalculatorPictures());

int ToolCount() {
    return 1;
}

void* ToolEntry(int i) {
    return i == 0 ? reinterpret_cast<void*>(&EvaluteExpression_Files) : nullptr;
}

// Returns 1 when the property was answered and 0 for another tool index, a null buffer or an
// unknown code. The code decides the type the buffer must have: an icon handle, text or a 32-bit
// number.
int ToolInfo(int i, int code, void* buffer, int64_t length) {
    if (i != 0 || !buffer) return 0;
    switch (code) {
        case 1:
        case 2:
            *static_cast<HICON*>(buffer) = ProgramPicture("calculator", code == 2);
            return 1;
        case 3:
        case 5: {
            // At most length bytes, zero-padded like strncpy (no terminator when cut).
            const CString text = GetResourceString(plat::ThisModule(), kStrToolName);
            if (length <= 0) return 1;
            const size_t n = static_cast<size_t>(length);
            std::strncpy(static_cast<char*>(buffer), text.GetString(), n);
            return 1;
        }
        case 4:
            *static_cast<int32_t*>(buffer) = 1;  // General Utilities
            return 1;
        default:
            return 0;
    }
}

BGlobalMapModuls g_tool(ToolCount, ToolEntry, ToolInfo);

struct Attach {
    Attach() {
        g_tool.AddInMap(plat::ThisModule());
        AddModule("Calculator.dll");
    }
} g_attach;

}  // namespace

void EvaluteExpression_Files() {
    // The modeless window outlives this call, so the object is on the heap and deletes itself in
    // PostNcDestroy.
    auto* dlg = new CArifmometrDlg();
    dlg->m_ownsSelf = true;
    if (!dlg->Create(static_cast<CWnd*>(nullptr))) {
        delete dlg;
        return;
    }
    dlg->ShowWindow(SW_SHOW);
}
