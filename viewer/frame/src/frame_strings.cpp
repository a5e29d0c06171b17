/*
 * Holds the frame's interface texts in two tables, one per language, and hands them out by number.
 * Both tables use the same ids, so an id added to one needs its twin in the other. The initialiser
 * of g_registered registers them with the module's string store while static objects are being
 * built, so FrameString needs no set-up call, but code running in another file's static
 * initialiser cannot count on the texts being there yet.
 */
#include "FrameStrings.h"

#include "plat/resources.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {1814, "No map for this area !"},
    {1909, "Viewer: No file"},
    {1964, "Eng"},
    {2290, "Error of options file opening!"},
    {2295, "RDP to BMP file writing"},
    {2296, "RDP to GeoTIFF file writing"},
    {2297, "Quicklook creation"},
    {2340, "km"},
    {2341, "The map viewer is not installed here; missing: "},
    {2342, "The map viewer could not be started: "},
    {2343, "No format recognises this file. Choose its format in the list of file types."},
    {2344, "Vector layers"},
    {2350, "northing"},
    {2351, "easting"},
    {2352, "m"},
    {2396, "There is No AOI"},
};

const plat::StringEntry kRussian[] = {
    {1814, "Нет карты для этого района !"},
    {1909, "Просмотр: нет файла"},
    {1964, "Rus"},
    {2290, "Ошибка открытия файла параметров!"},
    {2295, "Запись RDP в файл BMP"},
    {2296, "Запись RDP в файл GeoTIFF"},
    {2297, "Создание квиклука"},
    {2340, "км"},
    {2341, "Просмотр карты здесь не установлен; нет: "},
    {2342, "Не удалось запустить просмотр карты: "},
    {2343, "Ни один формат не распознал этот файл. Выберите его формат в списке типов файлов."},
    {2344, "Векторные слои"},
    {2350, "север"},
    {2351, "восток"},
    {2352, "м"},
    {2396, "Нет областей интереса"},
};

const bool g_registered = [] {
    plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
    plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    return true;
}();

}  // namespace

// The result of the lookup is not passed on: the caller gets whatever stands in s, which starts
// empty.
std::string FrameString(int id) {
    std::string s;
    plat::FindResourceString(static_cast<unsigned>(id), s);
    return s;
}
