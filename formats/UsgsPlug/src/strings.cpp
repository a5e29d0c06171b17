// String tables of the USGS DEM plug-in.
#include "ResourceStrings.h"
#include "UsgsPlugin.h"
#include "plat/resources.h"
#include "plat/ui/msgbox.h"

namespace usgs {

namespace {

// Both tables hold the same ids, so a message added here needs its Russian counterpart below. The
// export tests search for parts of these texts, such as "This file is not DEM", and rewording them
// breaks those tests.
const plat::StringEntry kEnglish[] = {
    {kStrName, "USGS"},
    {kStrCopyRaster, "Copy raster"},
    {kStrSides, "Unsupportable number of sides in the DEM polygon"},
    {kStrProfileRows, "Unsupportable number of columns in the DEM profile"},
    {kStrGroundUnit, "Unsupportable ground planimetric coordinates"},
    {kStrElevationUnit, "Unsupportable unit of measure for elevation"},
    {kStrPlanimetric, "Unsupportable ground planimetric system"},
    {kStrAnalysis, "File content analysis"},
    {kStrDataType, "Unsupportable data type in export file"},
    {kStrNoTags, "Unable to find all necessary geographical tags in RDP file"},
    {kStrNotDem, "This file is not DEM and can not be conver to DEM format"},
    {kStrMissingProfiles, "The file holds fewer profiles than its header says: it is cut short"},
    {kStrNotAlongAxes,
     "The raster is rotated or sheared against its coordinate system: the profiles of a USGS DEM "
     "run from south to north along the grid, so it can not be written"},
};

// The test of rotated rasters switches to this table through the environment and looks for part of
// the kStrNotAlongAxes text.
const plat::StringEntry kRussian[] = {
    {kStrName, "USGS"},
    {kStrCopyRaster, "Копирование растра"},
    {kStrSides, "Неподдерживаемое число сторон многоугольника ЦМР"},
    {kStrProfileRows, "Неподдерживаемое число столбцов в профиле ЦМР"},
    {kStrGroundUnit, "Неподдерживаемые единицы плановых координат"},
    {kStrElevationUnit, "Неподдерживаемая единица измерения высот"},
    {kStrPlanimetric, "Неподдерживаемая плановая система координат"},
    {kStrAnalysis, "Анализ содержимого файла"},
    {kStrDataType, "Неподдерживаемый тип данных экспортируемого файла"},
    {kStrNoTags, "В файле RDP нет всех необходимых географических тегов"},
    {kStrNotDem, "Этот файл не является ЦМР и не может быть преобразован в формат ЦМР"},
    {kStrMissingProfiles, "В файле меньше профилей, чем указано в заголовке: он обрезан"},
    {kStrNotAlongAxes,
     "Растр повёрнут или скошен относительно своей системы координат: профили USGS DEM "
     "идут с юга на север вдоль сетки, поэтому его нельзя записать"},
};

// Ties both tables to this module under their languages. It stands after them because it takes
// them as arguments, and its Module() is the key for the lookups below.
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

// The text is copied into a std::string, so the caller's copy does not depend on the looked-up
// string staying alive.
std::string PlugString(int id) {
    return static_cast<const char*>(GetResourceString(kAnnounce.Module(), id));
}

// With base set, the id is looked up without this module's handle, so the tables above are not
// named as the source. The box title comes from the plug-in's own strings in both cases.
void ShowMessage(int id, bool base) {
    const CString text = base ? GetResourceString(id) : GetResourceString(kAnnounce.Module(), id);
    RMessageBox(static_cast<HWND>(nullptr), text.GetString(), PlugString(kStrName).c_str(), MB_OK);
}

}  // namespace usgs
