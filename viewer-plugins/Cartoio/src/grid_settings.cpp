// The grid layer's settings in the per-user store.
#include <cstring>
#include <string>
#include <vector>

#include "GlobalSettings.h"
#include "GridSettings.h"
#include "KZRegKey.h"
#include "ResourceStrings.h"
#include "plat/settings.h"
#include "plat/ui/msgbox.h"

namespace {

// Paired by position with the fields Fields() exposes, so a name's place here decides which field
// it reads and writes. Reordering either side alone would mix up the stored settings.
const char* const kNames[15] = {"GridActive",   "PointActive", "ColorGrid",   "StepGridCode", "ColorPointer",
                                "ColorBk",      "ColorText",   "StylePointer", "SizePointer", "SizeText",
                                "SizeX",        "SizeY",       "HorzPos",      "VertPos",     "Transparent"};

std::string KeyPath() { return std::string(AppRegKey) + "\\Viewer\\Map\\Grid"; }

// The fifteen 32-bit fields in order.
uint32_t* Fields(GridSettings& s) { return reinterpret_cast<uint32_t*>(&s); }

}  // namespace

// Without the key, the settings come back as constructed; a missing value likewise leaves its own
// field untouched.
GridSettings LoadGridSettings() {
    GridSettings s;
    CKZRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, KeyPath().c_str())) return s;
    for (int i = 0; i < 15; ++i) {
        DWORD* v = key.GetDWORDValue(kNames[i]);
        if (v) Fields(s)[i] = uint32_t(*v);
        // The returned array belongs to the caller; deleting null does nothing.
        delete[] v;
    }
    // The font only when the value holds exactly its 60 bytes.
    plat::SettingsKey raw;
    std::vector<uint8_t> font;
    if (raw.Open(plat::SettingsStore::User(), KeyPath()) == plat::kOk && raw.GetBinary("Font", font) == plat::kOk &&
        font.size() == sizeof s.Font)
        std::memcpy(&s.Font, font.data(), sizeof s.Font);
    return s;
}

// Works on a copy because Fields() needs a modifiable object. The first failed write ends the loop
// and skips the font, but values written before it stay in the store, and the user gets one
// message.
bool SaveGridSettings(const GridSettings& settings) {
    GridSettings s = settings;
    CKZRegKey key;
    bool ok = key.Create(HKEY_CURRENT_USER, KeyPath().c_str());
    for (int i = 0; ok && i < 15; ++i) {
        DWORD v = Fields(s)[i];
        ok = key.SetDWORDValue(&v, kNames[i]);
    }
    if (ok) ok = key.SetBinaryValue(&s.Font, int(sizeof s.Font), "Font");
    if (!ok)
        RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(211)), "MAP", MB_OK);
    return ok;
}
