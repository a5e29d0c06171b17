#include "OptionFiles.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string_view>

#include "core/config_param.h"
#include "plat/file_checks.h"
#include "plat/status.h"

namespace {

constexpr const char* kBlanks = "\t ";

std::string Trim(std::string_view s, const char* blanks = kBlanks) {
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(blanks);
    return std::string(s.substr(b, e - b + 1));
}

// One of the three line grammars. Each is a set of whole-line patterns: a comment "#.*$",
// for sections "\[.*\][\t ]*$", and a key line "<key>[\t ]*=[\t ]*<value>$" whose text
// pattern takes any value, and whose integer and real patterns take the value classes below.
// The patterns are matched by hand, in one pass over the line: a regular expression engine
// recurses once per character and overflows the stack on a long line.
struct Grammar {
    bool trimKey;         // blanks around the key are not part of it
    bool ignoreEmptyKey;  // else stored under the section prefix alone
    bool leadingNumber;   // a value is a run of number characters and converts from its
                          // leading number; else it is one number and nothing else
    bool sections;
};

constexpr Grammar kFileGrammar{true, true, false, false};
constexpr Grammar kInputGrammar{false, true, true, false};
// Section files trim their keys as well, so that "DEMpath = x" is found as "Format 0::DEMpath".
constexpr Grammar kTreeGrammar{true, false, false, true};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "[\-]?[0-9]+"
bool IsIntegerText(std::string_view v) {
    if (!v.empty() && v[0] == '-') v.remove_prefix(1);
    return !v.empty() && std::all_of(v.begin(), v.end(), IsDigit);
}

// "[\-]?[0-9]*[.]{1,1}[0-9]*"
bool IsRealText(std::string_view v) {
    if (!v.empty() && v[0] == '-') v.remove_prefix(1);
    const auto dot = v.find('.');
    if (dot == std::string_view::npos) return false;
    const auto digits = [](std::string_view d) { return std::all_of(d.begin(), d.end(), IsDigit); };
    return digits(v.substr(0, dot)) && digits(v.substr(dot + 1));
}

// "[\t 0-9\-]*" and "[\t 0-9.\-]*" of standard input, here never empty.
bool IsNumberRun(std::string_view v, bool withDot) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [&](char c) {
        return IsDigit(c) || c == '\t' || c == ' ' || c == '-' || (withDot && c == '.');
    });
}

// The section line: '[' first, ']' last but for trailing blanks.
bool IsSectionLine(std::string_view line) {
    const auto last = line.find_last_not_of(kBlanks);
    return !line.empty() && line[0] == '[' && last != std::string_view::npos && last > 0 &&
           line[last] == ']';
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

void ParseLine(const Grammar& g, std::string_view line, const std::string& section, Options& o) {
    // The greedy key runs to the last '=' of the line; the value is what follows it, less
    // its leading blanks.
    const auto eq = line.rfind('=');
    if (eq == std::string_view::npos) return;
    const std::string key = g.trimKey ? Trim(line.substr(0, eq)) : std::string(line.substr(0, eq));
    if (key.empty() && g.ignoreEmptyKey) return;
    std::string_view value = line.substr(eq + 1);
    value.remove_prefix(std::min(value.size(), value.find_first_not_of(kBlanks)));
    const std::string name = g.sections ? section + "::" + key : key;
    const std::string text(value);
    o.all[name] = text;
    if (key.empty()) {
        o.strings[name] = text;
        return;
    }
    if (g.leadingNumber ? IsNumberRun(value, false) : IsIntegerText(value)) {
        int v = 0;
        if (ToInt(text, g.leadingNumber, v)) {
            o.ints[name] = v;
            return;
        }
    }
    if (g.leadingNumber ? IsNumberRun(value, true) : IsRealText(value)) {
        double v = 0;
        if (ToReal(text, g.leadingNumber, v)) {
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
        // No pattern crosses a carriage return ('.' stops at one): such a line is no line.
        if (line.find('\r') != std::string::npos) continue;
        if (!line.empty() && line[0] == '#') continue;
        if (g.sections && IsSectionLine(line)) {
            section = line.substr(1, line.rfind(']') - 1);
            continue;
        }
        ParseLine(g, line, section, o);
    }
    return o;
}

// The file's text: empty when it is missing, not a regular file (a FIFO is never waited on)
// or larger than kMaxOptionFileBytes.
std::string FileText(const char* path) {
    std::string text;
    if (!path || !*path || plat::ReadInputFile(path, kMaxOptionFileBytes, text) != plat::kOk)
        text.clear();
    return text;
}

Options ParseFile(const char* path, const Grammar& g) {
    std::istringstream in(FileText(path));
    return Parse(in, g);
}

}  // namespace

Options parse_input(const char* path) {
    return ParseFile(path, kFileGrammar);
}
Options parse_input() {
    return Parse(std::cin, kInputGrammar);
}
Options parse_input_tree2(const char* path) {
    return ParseFile(path, kTreeGrammar);
}

namespace darur_core {

std::string ConfigParam(const char* path, const Options* options, const char* key) {
    const std::string k = key ? key : "";
    if (options) {
        auto it = options->all.find(k);
        return it == options->all.end() ? std::string() : it->second;
    }
    if (!path || !*path) return {};
    std::istringstream in(FileText(path));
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
