#include "ViewStrings.h"

#include "ResourceStrings.h"
#include "plat/resources.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {1800, "Viewer"},
    {1818, "Profile along X axis under Y="},
    {1819, "Profile along Y axis under X="},
    {1845, "Preparing first level..."},
    {1847, "Preparing next levels..."},
    {1851, "Image loading !"},
    {1854, "Image locked !"},
};

const plat::StringEntry kRussian[] = {
    {1800, "Просмотр"},
    {1818, "Профиль вдоль оси X при Y="},
    {1819, "Профиль вдоль оси Y при X="},
    {1845, "Подготовка первого уровня..."},
    {1847, "Подготовка следующих уровней..."},
    {1851, "Изображение загружается !"},
    {1854, "Изображение заблокировано !"},
};

const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}},
                                         {});

}  // namespace

std::string ViewerString(int id) {
    return static_cast<const char*>(GetResourceString(kAnnounce.Module(), id));
}
