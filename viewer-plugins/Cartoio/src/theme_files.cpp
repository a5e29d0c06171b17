// The theme table and the listing of a tile's theme shapefiles.
#include <algorithm>
#include <filesystem>

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "ThemeLayers.h"

// The code is both the directory name and the code reported for each file. Table order sets the
// order of the listing. Descriptions end in a space so that a feature word can follow directly.
const ThemeCode ThemeCodes[22] = {
    {"AEPOINT", "Aeronautical "},           {"CLLINE", "Cultural Landmarks "},
    {"CLPOINT", "Cultural Landmarks "},     {"CLPOLY", "Cultural Landmarks "},
    {"DNNET", "Drainage "},                 {"DNPOINT", "Drainage "},
    {"DQNET", "Data Quality "},             {"DSPOINT", "Drainage Supplemental "},
    {"HSPOINT", "Hypsography Supplemental "}, {"HYNET", "Hypsography "},
    {"HYPOINT", "Hypsography "},            {"LCPOINT", "Land Cover "},
    {"LCPOLY", "Land Cover "},              {"PONET", "Political/Oceans "},
    {"PPPOINT", "Populated Places "},       {"PPPOLY", "Populated Places "},
    {"RDLINE", "Roads "},                   {"RRLINE", "Railroads "},
    {"TSLINE", "Transportation Structure "}, {"TSPOINT", "Transportation Structure "},
    {"UTLINE", "Utilities "},               {"VGPOLY", "Vegetation "},
};

// The match is exact and case-sensitive. Any other title gives an empty word, and the description
// then stands alone.
const char* ThemeFeatureWord(const std::string& title) {
    if (title == "point") return "Point";
    if (title == "line") return "Line";
    if (title == "poiligon") return "Poligon";
    return "";
}

std::vector<ThemeFile> FindThemeFiles(const std::string& root, const std::string& tile) {
    namespace fs = std::filesystem;
    std::vector<ThemeFile> found;
    const fs::path tileDir = fs::path(root) / tile;
    for (const ThemeCode& theme : ThemeCodes) {
        const fs::path dir = tileDir / theme.code;
        std::error_code ec;
        // A tile need not have every theme; absent directories are skipped without an error.
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<fs::path> files;
        // The error-code overloads keep file system errors from throwing. If stepping through the
        // directory fails, the loop ends and the files gathered so far are still listed.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".shp" && it->is_regular_file(ec)) files.push_back(it->path());
        }
        // Directory iteration has no specified order, so sorting makes the result repeatable.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            const std::string title = f.stem().string();
            // The path is stored without its extension, the form ReadShapeGeometry expects as
            // basePath. For RDLINE/line.shp the entry ends in RDLINE/line and is described as
            // "Roads Line".
            found.push_back({(dir / title).string(), std::string(theme.description) + ThemeFeatureWord(title),
                             theme.code});
        }
    }
    return found;
}

// Gives an empty string when the key or the value cannot be read.
std::string ThemeLibraryRoot() {
    CKZRegKey key;
    CString value;
    if (!key.Open(HKEY_CURRENT_USER, (std::string(AppRegKey) + "\\General").c_str())) return {};
    if (!key.GetStringValue(value, "ShapefilesDir")) return {};
    return static_cast<const char*>(value);
}
