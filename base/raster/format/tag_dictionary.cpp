// The tag dictionary as the resource text: CR LF line ends.
#include <string>

#include "RDPTags.h"
#include "plat/resources.h"
#include "tag_dictionary_text.h"

namespace {

std::string CrLf(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') out += '\r';
        out += *p;
    }
    return out;
}

}  // namespace

std::string_view svGetTagDictionaryText(int language) {
    static const std::string english = CrLf(kTagDictionaryEnglish);
    static const std::string russian = CrLf(kTagDictionaryRussian);
    return language == 1049 ? russian : english;
}

// Resource "BINARY" 136 of this library, in both languages.
namespace {

const bool g_tagDictionaryRegistered = [] {
    const std::string_view en = svGetTagDictionaryText(plat::kLangEnglish);
    const std::string_view ru = svGetTagDictionaryText(plat::kLangRussian);
    const plat::ResourceEntry entries[] = {
        {"BINARY", kRDPTagDictionaryId, plat::kLangEnglish, en.data(), en.size()},
        {"BINARY", kRDPTagDictionaryId, plat::kLangRussian, ru.data(), ru.size()},
    };
    plat::RegisterResources(plat::ThisModule(), entries);
    return true;
}();

}  // namespace
