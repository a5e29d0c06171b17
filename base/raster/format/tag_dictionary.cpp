// The tag dictionary as the resource text: CR LF line ends.
#include <string>

#include "RDPTags.h"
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
