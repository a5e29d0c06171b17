#pragma once
// Text encodings: UTF-8 in memory; code pages 1251 and 866 at the boundaries of stored
// formats and old consoles; wide strings.
#include <string>
#include <string_view>

namespace plat {

enum class CodePage { Utf8 = 65001, Cp1251 = 1251, Cp866 = 866 };

// Converts between a code page and UTF-8. Bytes that cannot be converted become `replacement`
// (invalid UTF-8 input bytes included). Never fails.
std::string ToUtf8(std::string_view text, CodePage from);
std::string FromUtf8(std::string_view utf8, CodePage to, char replacement = '?');

inline std::string Cp1251ToUtf8(std::string_view s) {
    return ToUtf8(s, CodePage::Cp1251);
}
inline std::string Utf8ToCp1251(std::string_view s) {
    return FromUtf8(s, CodePage::Cp1251);
}
inline std::string Cp866ToUtf8(std::string_view s) {
    return ToUtf8(s, CodePage::Cp866);
}
inline std::string Utf8ToCp866(std::string_view s) {
    return FromUtf8(s, CodePage::Cp866);
}

// UTF-8 <-> wide (UTF-32 wchar_t on this platform) and UTF-16. Invalid sequences become U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

bool IsValidUtf8(std::string_view s);

}  // namespace plat
