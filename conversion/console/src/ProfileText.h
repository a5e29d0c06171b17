#pragma once
// An initialisation file held in memory and looked up with the private-profile rules: lines
// "[section]" and "key=value" (CR LF or LF), ';' comments; section and key names compare
// without ASCII case; names and values trimmed of blanks and tabs; a value in matching single
// or double quotes loses them; the first section of a name and its first key of a name count.
// Lines before the first section and lines without '=' belong to nothing. Parsing is linear in
// the size of the text.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class ProfileText {
public:
    explicit ProfileText(std::string_view bytes);

    // The value of key in section; nullopt when either is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

private:
    // Keyed by the lower-cased names.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections_;
};
