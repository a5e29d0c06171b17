#include "FrameStrings.h"

#include "plat/resources.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {1814, "No map for this area !"},
    {1909, "Viewer: No file"},
    {1964, "Eng"},
    {2340, "km"},
};

const plat::StringEntry kRussian[] = {
    {1814, "Нет карты для этого района !"},
    {1909, "Просмотр: нет файла"},
    {1964, "Rus"},
    {2340, "км"},
};

const bool g_registered = [] {
    plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
    plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    return true;
}();

}  // namespace

std::string FrameString(int id) {
    std::string s;
    plat::FindResourceString(static_cast<unsigned>(id), s);
    return s;
}
