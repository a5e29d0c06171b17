#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "GlobalSettings.h"
#include "HelpSystem.h"
#include "ResourceStrings.h"
#include "plat/files.h"
#include "plat/resources.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"
#include "plat/ui/msgbox.h"

namespace {

std::atomic<int> g_typeApp{0};

std::mutex g_lastBoxLock;
std::string g_lastBoxText;

void CopyToBuffer(const CString& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    const size_t n =
        std::min<size_t>(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.GetString(), n);
    buffer[n] = '\0';
}

// Default answers by button set (type & 7) and default button ((type >> 8) & 3).
constexpr int kDefaultAnswer[8][4] = {
    {1, 1, 1, 1}, {1, 2, 1, 1}, {3, 4, 5, 3},   {6, 7, 2, 6},
    {6, 7, 6, 6}, {4, 2, 4, 4}, {2, 10, 11, 2}, {0, 0, 0, 0},
};

constexpr const char* kIconWord[8] = {"?",           "ERROR", "QUESTION", "WARNING",
                                      "INFORMATION", "?",     "?",        "?"};

}  // namespace

CString GetResourceString(int id) {
    std::string text;
    if (id < 0 || !plat::FindResourceString(static_cast<unsigned>(id), text)) return {};
    return CString(std::move(text));
}

CString GetResourceString(HINSTANCE module, int id) {
    std::string text;
    if (id < 0 || !plat::FindModuleString(module, static_cast<unsigned>(id), text)) return {};
    return CString(std::move(text));
}

void GetResourceString(int id, char* buffer, int size) {
    CopyToBuffer(GetResourceString(id), buffer, size);
}

void GetResourceString(HINSTANCE module, int id, char* buffer, int size) {
    CopyToBuffer(GetResourceString(module, id), buffer, size);
}

int g_iGetTypeApp() {
    return g_typeApp.load();
}
int g_iSetTypeApp(int type) {
    // The windowing layer follows: a console program creates no window and shows no box.
    plat::ui::SetApplicationType(type);
    return g_typeApp.exchange(type);
}

int RConsoleMessageBox(const char* text, const char* caption, UINT type) {
    // Texts are UTF-8 and the console takes UTF-8: the line is written as it stands.
    const std::string line = std::string("Сообщение: Тип-") + kIconWord[(type >> 4) & 7] +
                             " ; Заголовок-'" + (caption ? caption : "") + "' --> '" +
                             (text ? text : "") + "'\n";
    // A box speaks to the user, as a console program's other complaints do: standard error,
    // whatever its icon (an error box need not carry the error icon). Standard output stays the
    // program's own.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    {
        std::lock_guard<std::mutex> g(g_lastBoxLock);
        g_lastBoxText = text ? text : "";
    }
    return kDefaultAnswer[type & 7][(type >> 8) & 3];
}

CString TakeLastConsoleMessage() {
    std::lock_guard<std::mutex> g(g_lastBoxLock);
    CString text(g_lastBoxText);
    g_lastBoxText.clear();
    return text;
}

// The help file the options name; empty when none is set.
static std::string UserHelpFile() {
    std::string file;
    plat::SettingsKey general;
    if (general.Open(plat::SettingsStore::User(), std::string(AppRegKey) + "\\General") ==
            plat::kOk &&
        general.GetString("HelpFile", file) == plat::kOk && !file.empty())
        return file;
    return {};
}

CString GetHelpFilePath() {
    const std::string file = UserHelpFile();
    if (!file.empty()) return CString(file);
    return CString(HelpPagePath(help::kMasterPanel, GetResourceString(387).GetString()));
}

const std::vector<std::string>& HelpTopics() {
    static const std::vector<std::string> topics = {
        help::kMasterPanel,      help::kViewer,           help::kCalculator,       help::kConversion,
        help::kImportProperties, help::kImportExport,   help::kBatchImport,
        help::kFormatProperties, help::kFormatImportSheet, help::kViewer3D,
        help::kViewer3DTools};
    return topics;
}

std::string HelpPagePath(const std::string& topic, const std::string& language,
                         const std::string& folder) {
    const std::string base = folder.empty() ? plat::ProgramFolder() : folder;
    return base + "/Auxiliary Data/Help/" + (language == "Rus" ? "Rus" : "Eng") + "/" + topic +
           ".html";
}

int OpenHelpPage(const char* topic) {
    if (!topic || !*topic) return 0;
    return ShowHelpPage(HelpPagePath(topic, GetResourceString(387).GetString()));
}

namespace {
// A message about a help page, with its path, in the interface language.
void TellAboutHelp(const char* english, const char* russian, const std::string& page) {
    const bool ru = GetResourceString(387) == "Rus";
    const std::string text = std::string(ru ? russian : english) + "\n" + page;
    RMessageBox(static_cast<CWnd*>(nullptr), text.c_str(), ru ? "Справка" : "Help",
                MB_OK | MB_ICONEXCLAMATION);
}

void TellNoProgramFor(const std::string& file) {
    TellAboutHelp("No program could open the help page (the desktop has no web browser for it):",
                  "Не нашлось программы, чтобы открыть страницу справки (нет браузера):", file);
}
}  // namespace

int ShowHelpPage(const std::string& page) {
    if (!plat::FileExists(page)) {
        TellAboutHelp("The help page is missing:", "Страница справки не найдена:", page);
        return 0;
    }
    return OpenHelpFile(page.c_str());
}

int OpenHelpFile(const char* file) {
    if (!file || !*file || !IsFileExist(file)) return 0;
    // The opener may start and then find no program for the page: that is said when it ends.
    const std::string path = file;
    if (plat::ui::OpenWithDesktop(path, [path](int) { TellNoProgramFor(path); })) return 1;
    TellNoProgramFor(path);
    return 0;
}

// The help file set in the options when there is one, else the master panel's page.
int CallHelpSystem(CWnd*, unsigned long) {
    const std::string file = UserHelpFile();
    if (!file.empty()) return OpenHelpFile(file.c_str());
    return OpenHelpPage(help::kMasterPanel);
}

void TraceChar(char, char, const char*) {}
void TraceInt(int, int, const char*) {}
void TraceLong(long, long, const char*) {}
void TraceDouble(double, double, const char*) {}
void TracePChar(char*, char*, const char*) {}
