// String tables of the GTOPO30 plug-in. The keywords of the companion files read the same in
// both languages.
#include <vector>

#include "Gtopo30.h"
#include "Gtopo30Plugin.h"
#include "ResourceStrings.h"
#include "plat/resources.h"

namespace gtopo30 {

namespace {

// Builds the table of one language. Both languages carry the same ids, so a lookup finds an entry
// whichever one is active.
std::vector<plat::StringEntry> Table(bool russian) {
    std::vector<plat::StringEntry> t = {
        {kStrCaption, "GTOPO30"},
        {kStrName, "GTOPO30"},
        {kStrRecalculation, russian ? "Пересчёт растра" : "Raster recalculation"},
        {kStrRasterCopy, russian ? "Копирование растра" : "Raster copy"},
        {kStrGeoreference, russian ? "Привязка заголовка (ULXMAP, ULYMAP, XDIM, YDIM) не помещает растр на Землю !"
                                   : "The header's georeference (ULXMAP, ULYMAP, XDIM, YDIM) does not place the grid on the Earth !"},
        {kStrGeographic, kGeographicText},
    };
    // The ids come from the keyword tables themselves, so a keyword added there gets its string
    // here without another edit.
    for (const Keyword& k : kHeaderKeywords) t.push_back({k.id, k.text});
    for (const Keyword& k : kProjectionKeywords) t.push_back({k.id, k.text});
    return t;
}

// Both tables must stand above kAnnounce: objects of one source file are initialised in order of
// definition, and the announcement takes their contents.
const std::vector<plat::StringEntry> kEnglish = Table(false);
const std::vector<plat::StringEntry> kRussian = Table(true);
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

std::string PlugString(int id) {
    // Looks the id up under this module's own handle and copies the text, so the caller's string
    // does not depend on the resource object.
    return static_cast<const char*>(GetResourceString(kAnnounce.Module(), id));
}

}  // namespace gtopo30
