#pragma once
// Layer projects (".map") of the vector map layer, and the project values of the per-user
// settings ("<AppRegKey>\Viewer\Map\Shape": "DefaultProject" and the recent list
// "Project0", "Project1", ...).
//
// A project is an INI file with one section "MAP n" per layer (n from 1, in layer order) and
// the keys of the layer's style, in a fixed order. "Theme" names the layer file relative to
// the project's folder; a Theme that is absolute or climbs out of that folder ("..") is not
// loaded. Projects are written to a temporary file beside the target and renamed over it, so
// a failed save leaves the previous project whole.
#include <cstdint>
#include <string>
#include <vector>

#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

// Label font of a layer, laid out as the system's 60-byte font record.
struct MapFont {
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(MapFont) == 60);

// What a project keeps of one layer, with the defaults of a new layer.
struct MapTemaStyle {
    CString Theme;  // layer file as stored in the project
    CString path;   // full path of the layer file
    int32_t Active = 0, TextActive = 0;
    int32_t Style = -10, SizeAll = 1, SizeX = 1, SizeY = 1;
    int32_t Background = 0, HorzPos = 0, VertPos = 0, TextValue = 0;
    COLORREF ColorAll = 0xFFFFFF, ColorLimits = 0, ColorBK = 0, ColorFont = 0xFFFFFF;
    MapFont Font;
};

// The folder part of a path up to and including its last '\' or '/'; empty without one.
std::string ProjectFolder(const std::string& path);
// The part after the last '\' or '/'.
std::string ProjectName(const std::string& path);
// A Theme is a relative name that stays inside the project's folder.
bool ThemeInsideFolder(const std::string& theme);

// The layers of the project, in section order: reading stops at the first section with a
// missing or empty key; a section whose Theme leaves the folder is passed over. path of each
// layer = the project's folder followed by its Theme.
std::vector<MapTemaStyle> ReadProjectFile(const std::string& path);
// Writes the layers (none: the file is removed); false when the project could not be
// written, the previous file then unchanged.
bool WriteProjectFile(const std::string& path, const std::vector<MapTemaStyle>& layers);

// "DefaultProject", empty when missing.
std::string ReadDefaultProject();
// The recent list as stored: values Project0, Project1, ... until four are missing.
std::vector<std::string> ReadRecentProjects();
// Stores project as "DefaultProject" and compacts the recent list: values naming existing
// files, each once, from Project0 on, the project added at the end unless listed or equal to
// noMap. Emptied slots past the list are cleared. False (after the "MAP" message) when a
// value cannot be written.
bool RememberProject(const std::string& project, const std::string& noMap);
