/*
 * Registers the English and Russian wording of one message during static initialization, then
 * builds that message on request with the allowed length filled in.
 */
#include "OutputStrings.h"

#include "plat/resources.h"

namespace {

constexpr unsigned kStrPathTooLong = 2390;  // "%1" is the room
constexpr const char* kRoomKey = "%1";

const plat::StringEntry kEnglish[] = {
    {kStrPathTooLong, "The file path is longer than %1 characters. Choose a shorter one."},
};

const plat::StringEntry kRussian[] = {
    {kStrPathTooLong, "Путь к файлу длиннее %1 символов. Выберите более короткий."},
};

const bool g_registered = [] {
    plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
    plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    return true;
}();

}  // namespace

std::string PathTooLongText(std::size_t room) {
    std::string text;
    plat::FindResourceString(kStrPathTooLong, text);
    const std::size_t at = text.find(kRoomKey);
    // The 2 is the length of "%1": a room of 200 gives "longer than 200 characters".
    if (at != std::string::npos) text.replace(at, 2, std::to_string(room));
    return text;
}
