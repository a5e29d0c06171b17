#include "OptionFiles.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <string_view>

#include "core/config_param.h"

namespace {

constexpr const char* kBlanks = "\t ";

std::string Trim(std::string_view s, const char* blanks = kBlanks) {
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(blanks);
    return std::string(s.substr(b, e - b + 1));
}

// One of the three line grammars.
struct Grammar {
    std::regex integer, real, text;
    bool trimKey;         // blanks around the key are not part of it
    bool ignoreEmptyKey;  // else stored under the section prefix alone
    bool leadingNumber;   // a value converts from its leading number (may hold blanks)
    bool sections;
};

const Grammar& FileGrammar() {
    static const Grammar g{std::regex(R"([\t ]*(.*)[\t ]*=[\t ]*([\-]?[0-9]+)$)"),
                           std::regex(R"([\t ]*(.*)[\t ]*=[\t ]*([\-]?[0-9]*[.]{1,1}[0-9]*)$)"),
                           std::regex(R"([\t ]*(.*)[\t ]*=[\t ]*(.*)$)"),
                           true,
                           true,
                           false,
                           false};
    return g;
}

const Grammar& InputGrammar() {
    static const Grammar g{std::regex(R"((.*)[\t ]*=[\t ]*([\t 0-9\-]*)$)"),
                           std::regex(R"((.*)[\t ]*=[\t ]*([\t 0-9.\-]*)$)"),
                           std::regex(R"((.*)[\t ]*=[\t ]*(.*)$)"),
                           false,
                           true,
                           true,
                           false};
    return g;
}

// Section files trim their keys as well, so that "DEMpath = x" is found as "Format 0::DEMpath".
const Grammar& TreeGrammar() {
    static const Grammar g{std::regex(R"((.*)[\t ]*=[\t ]*([\-]?[0-9]+)$)"),
                           std::regex(R"((.*)[\t ]*=[\t ]*([\-]?[0-9]*[.]{1,1}[0-9]*)$)"),
                           std::regex(R"((.*)[\t ]*=[\t ]*(.*)$)"),
                           true,
                           false,
                           false,
                           true};
    return g;
}

const std::regex& CommentLine() {
    static const std::regex r("#.*$");
    return r;
}

const std::regex& SectionLine() {
    static const std::regex r(R"(\[.*\][\t ]*$)");
    return r;
}

// Whole-text conversions; false for a value without digits or beyond the type's range,
// which is then kept as a text.
bool ToInt(const std::string& v, bool leading, int& out) {
    std::string_view s = v;
    if (leading) {
        const auto b = s.find_first_not_of(kBlanks);
        s = b == std::string_view::npos ? std::string_view() : s.substr(b);
    }
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && (leading || r.ptr == s.data() + s.size());
}

bool ToReal(const std::string& v, bool leading, double& out) {
    const char* begin = v.c_str();
    char* end = nullptr;
    out = std::strtod(begin, &end);
    if (end == begin) return false;
    return leading || *end == '\0';
}

bool MatchKey(const Grammar& g, const std::string& line, const std::regex& re, std::smatch& m,
              std::string& key) {
    if (!std::regex_match(line, m, re)) return false;
    key = g.trimKey ? Trim(m.str(1)) : m.str(1);
    return true;
}

void ParseLine(const Grammar& g, const std::string& line, const std::string& section, Options& o) {
    std::smatch m;
    std::string key;
    if (!MatchKey(g, line, g.text, m, key)) return;
    if (key.empty() && g.ignoreEmptyKey) return;
    const std::string name = g.sections ? section + "::" + key : key;
    const std::string text = m.str(2);
    o.all[name] = text;

    std::string k;
    if (!key.empty() && MatchKey(g, line, g.integer, m, k) && !k.empty() && !m.str(2).empty()) {
        int v = 0;
        if (ToInt(m.str(2), g.leadingNumber, v)) {
            o.ints[name] = v;
            return;
        }
    }
    if (!key.empty() && MatchKey(g, line, g.real, m, k) && !k.empty() && !m.str(2).empty()) {
        double v = 0;
        if (ToReal(m.str(2), g.leadingNumber, v)) {
            o.reals[name] = v;
            return;
        }
    }
    o.strings[name] = text;
}

Options Parse(std::istream& in, const Grammar& g) {
    Options o;
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (std::regex_match(line, CommentLine())) continue;
        if (g.sections && std::regex_match(line, SectionLine())) {
            section = line.substr(1, line.rfind(']') - 1);
            continue;
        }
        ParseLine(g, line, section, o);
    }
    return o;
}

Options ParseFile(const char* path, const Grammar& g) {
    if (!path) return {};
    std::ifstream in(path);
    if (!in) return {};
    return Parse(in, g);
}

}  // namespace

Options parse_input(const char* path) {
    return ParseFile(path, FileGrammar());
}
Options parse_input() {
    return Parse(std::cin, InputGrammar());
}
Options parse_input_tree2(const char* path) {
    return ParseFile(path, TreeGrammar());
}

namespace darur_core {

std::string ConfigParam(const char* path, const Options* options, const char* key) {
    const std::string k = key ? key : "";
    if (options) {
        auto it = options->all.find(k);
        return it == options->all.end() ? std::string() : it->second;
    }
    if (!path || !*path) return {};
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line.find(k) == std::string::npos) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        return Trim(std::string_view(line).substr(eq + 1), " \t\r\n\f\v");
    }
    return {};
}

}  // namespace darur_core

CString ReadConfigParam(const char* path, const Options* options, const char* key) {
    return CString(darur_core::ConfigParam(path, options, key));
}
