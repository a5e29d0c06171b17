#pragma once
// Help pages and help files are opened in one place: the desktop's handler gets the file through
// the platform's opener (plat::ui::OpenWithDesktop).
//
// The program's help is one HTML page per window in "Auxiliary Data/Help/<Eng|Rus>/<topic>.html"
// beside the program. OpenHelpPage opens the page of a topic in the user-interface language
// (string 387); when the page is not there the user is told which page is missing, nothing is
// handed to the desktop. Every window with a Help button names its topic from the help
// namespace below, and HelpTopics lists them all, so that one table covers every page shipped.
#include <string>
#include <vector>

namespace help {
inline constexpr char kMasterPanel[] = "master-panel";
inline constexpr char kViewer[] = "viewer";
inline constexpr char kCalculator[] = "calculator";
inline constexpr char kImportExport[] = "import-export";
inline constexpr char kConversion[] = "conversion";
inline constexpr char kImportProperties[] = "import-properties";
inline constexpr char kBatchImport[] = "batch-import";
inline constexpr char kFormatProperties[] = "format-properties";
inline constexpr char kFormatImportSheet[] = "format-import-sheet";
inline constexpr char kViewer3D[] = "viewer-3d";
inline constexpr char kViewer3DTools[] = "viewer-3d-tools";
}  // namespace help

// Every topic above.
const std::vector<std::string>& HelpTopics();

// "<folder>/Auxiliary Data/Help/<Eng|Rus>/<topic>.html"; language "Rus" takes the Russian
// pages, any other the English ones. An empty folder means the program's folder.
std::string HelpPagePath(const std::string& topic, const std::string& language,
                         const std::string& folder = {});

// 1 when the page of topic in the interface language exists and was handed to the desktop,
// 0 otherwise (a missing page is reported to the user by a message box).
int OpenHelpPage(const char* topic);
// The same for a page path that HelpPagePath gave.
int ShowHelpPage(const std::string& page);

// 1 when file exists and was handed to the handler, 0 otherwise. When no program can show it
// (no opener, or the opener finds no browser) the user is told so with the file's path; the
// opener's own failure is told when it ends.
int OpenHelpFile(const char* file);
