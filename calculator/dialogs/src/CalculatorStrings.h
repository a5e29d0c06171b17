#pragma once
// Ids of the calculator's strings, pictures and controls. The module's own strings are in
// its string table; 104 to 276 are the base library's.
namespace calcui {

enum : unsigned {
    kStrToolName = 3516,      // "File Calculator": tool name, progress and message caption
    kStrLanguage = 3519,      // "Eng" / "Rus": language of the help file
    kStrSizeMismatch = 3521,  // "Dimension should be same for all input files"
    kStrNoData = 104,         // "Data are unavailable"
    kStrCompleted = 127,      // "Process is completed !"
    kStrNoOutput = 145,       // "Type the name of output file !"
    kStrNoSize = 149,         // "Enter image size !"
    kStrOpenError = 200,      // "Error of file opening !"
    kStrFile = 276,           // "File"
};

enum : unsigned {
    kIconTool = 3513,    // 32 x 32, 24-bit
    kIconTool256 = 3514,  // 32 x 32, 256 colours
    kIconWindow = 3527,  // 16 x 16
    kImageRun = 3523,
    kImageHelp = 3524,
    kImageClose = 3525,
    kImageAdd = 3526,
    kImageDelete = 3528,
};

// The settings key of the calculator below the application's key.
inline constexpr const char* kSettingsKey = "\\Arifmometr";

}  // namespace calcui
