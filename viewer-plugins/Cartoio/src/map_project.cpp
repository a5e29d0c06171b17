// ".map" layer projects: the INI sections of the layers, written through a temporary file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "MapProject.h"
#include "plat/files.h"
#include "plat/profile.h"

namespace {

// The form picks the printed format in ValueText and the parser in StoreValue, so both switches
// need a case for a new form.
enum class Form { Text, Dec, Hex, Byte, Face };

// The default that tells a missing key from an empty value.
constexpr const char* kMissing = "\x01missing\x01";

struct Key {
    const char* name;
    Form form;
};

// The keys of a section in the order they are written and read.
const Key kKeys[] = {
    {"Theme", Form::Text},        {"Active", Form::Dec},      {"TextActive", Form::Dec},
    {"Style", Form::Dec},         {"SizeAll", Form::Dec},     {"SizeX", Form::Dec},
    {"SizeY", Form::Dec},         {"Background", Form::Dec},  {"HorzPos", Form::Dec},
    {"VertPos", Form::Dec},       {"TextValue", Form::Dec},   {"ColorAll", Form::Hex},
    {"ColorLimits", Form::Hex},   {"ColorBK", Form::Hex},     {"ColorFont", Form::Hex},
    {"CharSet", Form::Byte},      {"FontHeight", Form::Dec},  {"Escapement", Form::Dec},
    {"Italic", Form::Byte},       {"Orientation", Form::Dec}, {"PitchAndFamily", Form::Byte},
    {"StrikeOut", Form::Byte},    {"Underline", Form::Byte},  {"Weight", Form::Dec},
    {"Width", Form::Dec},         {"FaceName", Form::Face},
};

// Field of key k: an int32, a COLORREF, a font byte, or null for the texts.
void* Field(MapTemaStyle& t, int k) {
    // The entries run parallel to kKeys: entry k must be the field of key k. ValueText and
    // StoreValue cast the untyped pointer by the key's form, so a key inserted in one table alone
    // makes later keys read and write the wrong fields.
    void* fields[] = {nullptr,         &t.Active,          &t.TextActive,        &t.Style,
                      &t.SizeAll,      &t.SizeX,           &t.SizeY,             &t.Background,
                      &t.HorzPos,      &t.VertPos,         &t.TextValue,         &t.ColorAll,
                      &t.ColorLimits,  &t.ColorBK,         &t.ColorFont,         &t.Font.charSet,
                      &t.Font.height,  &t.Font.escapement, &t.Font.italic,       &t.Font.orientation,
                      &t.Font.pitchAndFamily, &t.Font.strikeOut, &t.Font.underline, &t.Font.weight,
                      &t.Font.width,   t.Font.faceName};
    return fields[k];
}

std::string ValueText(MapTemaStyle& t, int k) {
    char buf[64];
    void* f = Field(t, k);
    switch (kKeys[k].form) {
    case Form::Text: return static_cast<const char*>(t.Theme);
    case Form::Dec: std::snprintf(buf, sizeof buf, "%d", *static_cast<int32_t*>(f)); return buf;
    // Written without a prefix and read back in base 16. COLORREF keeps red in the low byte, so
    // pure red is "ff" and pure blue "ff0000".
    case Form::Hex: std::snprintf(buf, sizeof buf, "%x", unsigned(*static_cast<COLORREF*>(f))); return buf;
    case Form::Byte: std::snprintf(buf, sizeof buf, "%d", int(*static_cast<uint8_t*>(f))); return buf;
    // The length is bounded by the array, so a face name that fills it without a terminator is not
    // read past its end.
    case Form::Face: return std::string(t.Font.faceName, strnlen(t.Font.faceName, sizeof t.Font.faceName));
    }
    return {};
}

void StoreValue(MapTemaStyle& t, int k, const char* text) {
    void* f = Field(t, k);
    switch (kKeys[k].form) {
    case Form::Text: t.Theme = text; break;
    // Text that does not start with a number is stored as 0; it does not end the project as a
    // missing key does.
    case Form::Dec: *static_cast<int32_t*>(f) = int32_t(std::strtol(text, nullptr, 10)); break;
    case Form::Hex: *static_cast<COLORREF*>(f) = COLORREF(std::strtoul(text, nullptr, 16)); break;
    case Form::Byte: *static_cast<uint8_t*>(f) = uint8_t(std::strtol(text, nullptr, 10)); break;
    case Form::Face:
        // Clearing the whole array first removes the tail of a longer earlier name. With the copy
        // capped one byte short, the name stays terminated.
        std::memset(t.Font.faceName, 0, sizeof t.Font.faceName);
        std::memcpy(t.Font.faceName, text,
                    std::min(std::strlen(text), sizeof t.Font.faceName - 1));
        break;
    }
}

}  // namespace

// The separator stays on the folder, so a file name can be appended directly: "maps/a.map" gives
// "maps/". A bare name gives an empty string.
std::string ProjectFolder(const std::string& path) {
    const auto at = path.find_last_of("\\/");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string ProjectName(const std::string& path) {
    const auto at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Accepts a relative path without a ".." part. Parts are compared whole: "a/../b" is refused,
// while "a..b/c" passes.
bool ThemeInsideFolder(const std::string& theme) {
    if (theme.empty() || theme[0] == '/' || theme[0] == '\\') return false;
    if (theme.size() > 1 && theme[1] == ':') return false;  // a drive letter
    size_t start = 0;
    // After a trailing separator start equals the size; the last part is then empty and the loop
    // leaves through the break.
    while (start <= theme.size()) {
        const size_t end = theme.find_first_of("\\/", start);
        const std::string part = theme.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// Reads sections "MAP 1", "MAP 2" and so on until one is incomplete. That section is dropped
// whole, and nothing after a gap in the numbers is read.
std::vector<MapTemaStyle> ReadProjectFile(const std::string& path) {
    std::vector<MapTemaStyle> layers;
    if (path.empty()) return layers;
    const std::string folder = ProjectFolder(path);
    for (int n = 1;; ++n) {
        char section[32];
        std::snprintf(section, sizeof section, "MAP %d", n);
        MapTemaStyle t;
        bool complete = true;
        for (int k = 0; k < int(std::size(kKeys)) && complete; ++k) {
            // A missing key ends the project, and so does an empty value, except for the face
            // name, which a layer without a chosen font writes empty.
            char value[256];
            plat::GetProfileString(section, kKeys[k].name, kMissing, value, sizeof value, path.c_str());
            const bool missing = std::strcmp(value, kMissing) == 0;
            if (missing || (!*value && kKeys[k].form != Form::Face))
                complete = false;
            else
                StoreValue(t, k, value);
        }
        if (!complete) break;
        const std::string theme = static_cast<const char*>(t.Theme);
        // Only this layer is skipped; the sections after it are still read.
        if (!ThemeInsideFolder(theme)) continue;
        // The full path has no key of its own. It is rebuilt from the project's folder, so a
        // project can move together with its layer files.
        t.path = (folder + theme).c_str();
        layers.push_back(t);
    }
    return layers;
}

// Builds the whole project in a temporary file and renames it over the old one, which stays
// complete until then. An empty path fails.
bool WriteProjectFile(const std::string& path, const std::vector<MapTemaStyle>& layers) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty()) return false;
    if (layers.empty()) {
        // An empty list is stored as no file at all. Removing a file that does not exist sets no
        // error, so that counts as success.
        fs::remove(path, ec);
        return !ec;
    }
    std::string temp;
    const std::string folder = ProjectFolder(path);
    // The temporary file lies in the project's own folder because a rename cannot be relied on
    // across file systems.
    if (plat::CreateTempFile(temp, ".map-", ".tmp", folder.empty() ? std::string(".") : folder) != 0) return false;
    bool ok = true;
    for (size_t i = 0; i < layers.size() && ok; ++i) {
        char section[32];
        // Numbers start at 1 and have no gaps, since ReadProjectFile stops at the first section it
        // cannot complete.
        std::snprintf(section, sizeof section, "MAP %zu", i + 1);
        // ValueText and Field take a non-const reference, so they work on a copy of the const
        // layer.
        MapTemaStyle t = layers[i];
        for (int k = 0; k < int(std::size(kKeys)) && ok; ++k)
            ok = plat::WriteProfileString(section, kKeys[k].name, ValueText(t, k).c_str(), temp.c_str());
    }
    if (ok) {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}
