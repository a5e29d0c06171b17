// String tables of the SRTM plug-in.
#include "ResourceStrings.h"
#include "SRTMDEMClass.h"
#include "SrtmPlugin.h"
#include "plat/resources.h"
#include "plat/ui/msgbox.h"

namespace srtm {

namespace {

// Holds the plug-in's texts in English and Russian and looks them up for the rest of its code.
// Both tables use the same ids and are announced together under the plug-in's module, which then
// selects them in each lookup. A refusal reason from the tile test becomes a string id with a
// flag, and the message function takes that same pair.
const plat::StringEntry kEnglish[] = {
    {kStrName, "SRTM DEM"},
    {kStrWriting, "SRTM DEM to RDP file writing"},
    {kStrCaption, "SRTM DEM Import"},
    {kStrTagError, "Unable write tag in output file !"},
    {kStrBusy, "Import process should be finished first !"},
    {kStrZipped, "The file is a zip archive: unpack the .hgt tile from it first !"},
    {kStrNotATileName, "The file name is not that of an SRTM tile (such as N45E006.hgt) !"},
    {kStrOutsideTheEarth, "The tile name gives a cell outside the Earth (latitude 0-89 N or 1-90 S, longitude 0-179 E or 1-180 W) !"},
    {kStrTileLength, "The file length is not that of an SRTM tile (1201 x 1201 or 3601 x 3601 samples) !"},
};

// An id added to the English table needs its entry here as well.
const plat::StringEntry kRussian[] = {
    {kStrName, "SRTM DEM"},
    {kStrWriting, "Запись SRTM DEM в файл RDP"},
    {kStrCaption, "Импорт SRTM DEM"},
    {kStrTagError, "Не удалось записать тег в выходной файл !"},
    {kStrBusy, "Сначала должен завершиться процесс импорта !"},
    {kStrZipped, "Файл является zip-архивом: сначала извлеките из него плитку .hgt !"},
    {kStrNotATileName, "Имя файла не является именем плитки SRTM (например, N45E006.hgt) !"},
    {kStrOutsideTheEarth, "Имя плитки задаёт ячейку вне Земли (широта 0-89 N или 1-90 S, долгота 0-179 E или 1-180 W) !"},
    {kStrTileLength, "Длина файла не соответствует плитке SRTM (1201 x 1201 или 3601 x 3601 отсчётов) !"},
};

// Constructed during static initialisation, so static initialisers in other source files cannot
// count on the texts being there yet.
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

std::string PlugString(int id) {
    // The text is copied into the returned string, so the caller may keep it.
    return static_cast<const char*>(GetResourceString(kAnnounce.Module(), id));
}

// The flag is true for an id of the base table, and an id of 0 means there is nothing to show.
std::pair<int, bool> RefusalMessage(int refusal) {
    switch (refusal) {
        case CSRTMDEMClass::kRefusalNoFile: return {200, true};  // "Error of file opening !"
        case CSRTMDEMClass::kRefusalZipped: return {kStrZipped, false};
        case CSRTMDEMClass::kRefusalName: return {kStrNotATileName, false};
        case CSRTMDEMClass::kRefusalPosition: return {kStrOutsideTheEarth, false};
        case CSRTMDEMClass::kRefusalLength: return {kStrTileLength, false};
        default: return {0, false};
    }
}

void ShowMessage(int id, bool base) {
    // An id has meaning only together with its flag: 200 with true is looked up without the
    // plug-in's module.
    const CString text = base ? GetResourceString(id) : GetResourceString(kAnnounce.Module(), id);
    RMessageBox(static_cast<HWND>(nullptr), text.GetString(), PlugString(kStrCaption).c_str(),
                MB_OK);
}

}  // namespace srtm
