/*
 * Holds the viewer's user-visible texts in English and Russian under shared numeric ids.
 * Constructing kAnnounce registers both tables for this module, and ViewerString later looks a
 * text up by id through that same module.
 */
#include "ViewStrings.h"

#include "ResourceStrings.h"
#include "plat/resources.h"

namespace {

// Rows pair up with kRussian by id, not by position, so a text added here needs a row with the
// same id there to exist in both languages.
const plat::StringEntry kEnglish[] = {
    {1800, "Viewer"},
    {1818, "Profile along X axis under Y="},
    {1819, "Profile along Y axis under X="},
    {1845, "Preparing first level..."},
    {1847, "Preparing next levels..."},
    {1849, "Blend"},
    {1851, "Image loading !"},
    {1854, "Image locked !"},
    {1856, "Stereo"},
    {1857, "Swipe"},
    {1859, "Anaglyph"},
    {1816, "Error of new image creation !"},
    {2153, "Red"},
    {2154, "Blue"},
    {2155, "Green"},
    {2161, "Left glass"},
    {2162, "Right glass"},
    {2163, "Exaggeration"},
    {2164, "Apply"},
    {2165, "Cancel"},
};

const plat::StringEntry kRussian[] = {
    {1800, "Просмотр"},
    {1818, "Профиль вдоль оси X при Y="},
    {1819, "Профиль вдоль оси Y при X="},
    {1845, "Подготовка первого уровня..."},
    {1847, "Подготовка следующих уровней..."},
    {1849, "Смешение"},
    {1851, "Изображение загружается !"},
    {1854, "Изображение заблокировано !"},
    {1856, "Стерео"},
    {1857, "Шторка"},
    {1859, "Анаглиф"},
    {1816, "Ошибка создания нового изображения !"},
    {2153, "Красный"},
    {2154, "Синий"},
    {2155, "Зелёный"},
    {2161, "Левое стекло"},
    {2162, "Правое стекло"},
    {2163, "Усиление рельефа"},
    {2164, "Применить"},
    {2165, "Отмена"},
};

const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}},
                                         {});

}  // namespace

// Copies the text into a std::string, so the result does not depend on the lifetime of what
// GetResourceString returned.
std::string ViewerString(int id) {
    return static_cast<const char*>(GetResourceString(kAnnounce.Module(), id));
}
