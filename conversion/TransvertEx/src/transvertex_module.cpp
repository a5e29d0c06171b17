// TransvertEx's string table and the registration of its two import formats.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "BinaryFormat.h"
#include "BitmapFormat.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "ProgramPictures.h"
#include "ResourceStrings.h"
#include "TransvertExPictures.h"
#include "TransvertDlg.h"
#include "TransvertExStrings.h"
#include "plat/ui/controls.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

// Both tables hold the same ids, and a new text needs an entry in each. The wording counts to the
// character: the dialog tests compare several of these messages exactly, double space included.
const plat::StringEntry kEnglish[] = {
    {1538, "Import / Export"},
    {1539, "Import"},
    {1540, "Export"},
    {1541, "Error on import BMP file !"},
    {1542, "Binary data"},
    {1543, "User"},
    {1544, "The file header size exceeds  the file size !"},
    {1545, "The line length exceeds the file size !"},
    {1546, "The sampling rate exceeds the line length !"},
    {1547, "The line length is too small !"},
    {1548, "Parameters on input do not conform with the file size !"},
    {1549, "Parameters"},
    {1550, "Information"},
    {1551, "Parameter"},
    {1552, "Value"},
    {1553, "eng"},
    {1659, "Main"},
    {1660, "Format table"},
    {1661, "Format XML"},
    {1662, "Output"},
    {1663, "There is not enough free space on the disk: the file is not written"},
};
const plat::StringEntry kRussian[] = {
    {1538, "Импорт / Экспорт"},
    {1539, "Импорт"},
    {1540, "Экспорт"},
    {1541, "Ошибка импорта файла BMP !"},
    {1542, "Бинарный формат"},
    {1543, "Пользователь"},
    {1544, "Размер заголовка превышает размер файла !"},
    {1545, "Длина строки превышает размер файла !"},
    {1546, "Шаг отсчёта превышает длину строки !"},
    {1547, "Длина строки слишком мала !"},
    {1548, "Параметры не соответствуют размеру файла !"},
    {1549, "Параметры"},
    {1550, "Информация"},
    {1551, "Параметр"},
    {1552, "Значение"},
    {1553, "rus"},
    {1659, "Основные"},
    {1660, "Таблица формата"},
    {1661, "Формат XML"},
    {1662, "Выход"},
    {1663, "Недостаточно свободного места на диске: файл не записан"},
};
// Constructed while the module loads. It stands before g_attach, and objects of one source file
// are constructed in order, so the strings and pictures are announced before the formats and the
// tool are added.
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}},
                                         TransvertExPictures());

// Has to agree with the callbacks below, which know index 0 as the bitmap format and 1 as the
// binary one.
int Count() {
    return 2;
}

char* Ext(int j) {
    // Static arrays, because the caller gets a writable pointer that must outlast the call. An
    // index past 1 gives null.
    static char bmp[] = "bmp", any[] = "*";
    return j == 0 ? bmp : j == 1 ? any : nullptr;
}

// Each text the name callback gave stays for the life of the module, whatever thread asked:
// callers keep the pointer (no thread-local storage, which an unloaded module leaves behind).
char* Kept(const std::string& text) {
    static std::mutex lock;
    static std::set<std::string> texts;
    std::lock_guard hold(lock);
    // A set never moves its elements when others are inserted, so earlier pointers stay good, and
    // asking for the same text again returns the same pointer.
    return const_cast<char*>(texts.insert(text).first->c_str());
}

// The binary name is looked up on each call and so follows the language; Kept holds one copy for
// each different text.
char* Name(int j) {
    static char bitmap[] = "Windows Bitmap";
    if (j == 0) return bitmap;
    if (j != 1) return nullptr;
    return Kept(GetResourceString(plat::ThisModule(), transvertex::kStrBinaryName).GetString());
}

int Test(int j, const char* path) {
    if (j == 0) {
        BitmapHeader h;
        return bReadBitmapHeader(path, h) ? 1 : 0;
    }
    return j == 1 ? TestBinaryFile(path) : 0;
}

// Passes the request to the reader of the format; the last two parameters are not used, and an
// unknown index answers 0.
unsigned long Info(int j, const char* path, int command, void* data, int64_t param, void*, int) {
    if (j == 0) return BitmapFormatInfo(path, command, data, param);
    if (j == 1) return GetBinaryFileInfo(path, command, data, param);
    return 0;
}

BGlobalMapExportFunc g_formats(Count, Ext, Name, Test, Info);

// The tool of the master panel.
int ToolCount() {
    return 1;
}
void* ToolEntry(int i) {
    return i == 0 ? reinterpret_cast<void*>(&ModellesImportDlg) : nullptr;
}
// The code decides what the buffer must be: an HICON for 1 and 2, a character array of the given
// length for 3 and 5, an int32_t for 4. The length is checked for the text alone. The answer is 1
// for a known code, otherwise 0.
int ToolInfo(int i, int code, void* buffer, int64_t length) {
    if (i != 0 || !buffer) return 0;
    switch (code) {
        case 1:
        case 2:
            *static_cast<HICON*>(buffer) = ProgramPicture("import-export", code == 2);
            return 1;
        case 3:
        case 5: {
            const CString text = GetResourceString(transvertex::kStrToolName);
            // No room even for the terminator: nothing is written, yet the code counts as known.
            if (length <= 0) return 1;
            // Keeps one byte for the terminating zero. With a length of 10, a text of 15
            // characters is cut to 9 and the zero goes to index 9.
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

BGlobalMapModuls g_tool(ToolCount, ToolEntry, ToolInfo);

// The constructor does the registering as the module loads. g_attach must stay below g_formats and
// g_tool, which have to be constructed before they are added.
struct Attach {
    Attach() {
        g_formats.AddInMap(plat::ThisModule());
        g_tool.AddInMap(plat::ThisModule());
        AddModule("TransvertEx.dll");
    }
} g_attach;

}  // namespace
