#pragma once
// The theme shapefile library: map tiles named by position, the theme table, and the
// shapefiles of a tile.
//
// The library lies under a root folder (value "ShapefilesDir" of "<AppRegKey>\General"): one
// folder per map tile, in it one folder per theme code, in it the shapefiles of the theme
// titled by their feature kind ("point", "line", "poiligon").
#include <string>
#include <vector>

#include "plat/mfc/cstring.h"

// Tile name of a point in degrees (north and east positive), e.g. 55.3, 37.6 -> "QK23";
// empty south of 60 south; a longitude no tile holds (180 itself) leaves out the longitude
// letter and cell.
CString MapTileName(double latitude, double longitude);

struct ThemeCode {
    const char* code;
    const char* description;  // ends with a blank
};
// The 22 themes in search order.
extern const ThemeCode ThemeCodes[22];

// "Point", "Line" or "Poligon" by file title ("point", "line", "poiligon"), else empty.
const char* ThemeFeatureWord(const std::string& title);

struct ThemeFile {
    std::string path;    // without ".shp"
    std::string row;     // the theme's description and the feature word
    std::string code;    // theme code
};
// The shapefiles of tile under root, theme by theme in table order and by name within a
// theme; folders that do not exist are skipped.
std::vector<ThemeFile> FindThemeFiles(const std::string& root, const std::string& tile);

// The library root from the per-user settings; empty when the key or value is missing.
std::string ThemeLibraryRoot();
