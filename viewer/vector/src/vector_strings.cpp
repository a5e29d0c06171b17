#include "VectorStrings.h"

#include "ResourceStrings.h"
#include "plat/resources.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {1822, "Reading Vector Data"},
    {2322, "Tag TIE_POINTS_TAG not found!"},
};

const plat::StringEntry kRussian[] = {
    {1822, "Чтение векторных данных"},
    {2322, "Тег TIE_POINTS_TAG не найден!"},
};

// Added to the library's own tables (the views part announces the module).
const bool kRegistered = (plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish),
                          plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian),
                          true);

}  // namespace

std::string VectorString(int id) {
    return static_cast<const char*>(GetResourceString(plat::ThisModule(), id));
}
