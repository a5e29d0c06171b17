/*
 * Reads and changes settings files made of bracketed sections with key=value lines. Each call
 * loads the whole file afresh into a list of parsed lines, and nothing is cached between calls.
 * Lookups walk that list, comparing names without regard to case. A change replaces, inserts or
 * removes lines in the list and then writes the whole file back. As each line keeps its raw text,
 * comments and the spacing of untouched lines survive a write.
 */
#include "plat/profile.h"

#include "atomic_file.h"
#include "plat/file_checks.h"
#include "plat/status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace plat {
namespace {

// One line of the file as written, and what it holds.
struct Line {
    std::string text;  // without its line end
    enum Kind { Other, Section, Entry } kind = Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // trimmed, quotes removed
};

// What Save needs to rebuild the file. There is one line end for the whole file, so a file that
// mixes both kinds is written back with "\r\n" throughout. The defaults serve a file that does not
// exist yet.
struct Profile {
    std::vector<Line> lines;
    std::string eol = "\n";
    bool finalEol = true;
};

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// The casts matter: tolower is undefined for negative char values, which bytes above 127 can be.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Sorts a line by its first non-blank character and keeps its text unchanged. The line ` Key = "a
// b" ` becomes an entry with name Key and value a b. A line without '=' stays Other, so lookups
// pass over it but Save still writes it.
Line Parse(std::string text) {
    Line l;
    const std::string t = Trim(text);
    l.text = std::move(text);
    if (t.empty() || t[0] == ';') return l;
    if (t[0] == '[') {
        const size_t close = t.find(']');
        l.kind = Line::Section;
        // Without a closing bracket the rest of the line is the name. Text after the bracket is
        // not part of the name.
        l.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return l;
    }
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return l;
    l.kind = Line::Entry;
    l.name = Trim(t.substr(0, eq));
    l.value = Trim(t.substr(eq + 1));
    // Just one matching pair of quotes is removed, and blanks inside it stay. The length check
    // keeps a lone quote, which is its own first and last character, from being taken for a pair.
    if (l.value.size() >= 2 && (l.value.front() == '"' || l.value.front() == '\'') &&
        l.value.back() == l.value.front())
        l.value = l.value.substr(1, l.value.size() - 2);
    return l;
}

// What a read of the file found: its lines, nothing (the file is absent) or a file that is
// there but not read (not a regular file, unreadable, or larger than kMaxProfileBytes).
enum class Loaded { kLines, kAbsent, kRefused };

// Keeps an absent file apart from a refused one, because WriteProfileString may create the first
// but must not overwrite the second. A null or empty name counts as absent.
Loaded LoadLines(const char* file, Profile& p) {
    if (!file || !*file) return Loaded::kAbsent;
    std::string all;
    const int rc = ReadInputFile(file, kMaxProfileBytes, all);
    if (rc == kNotFound) return Loaded::kAbsent;
    if (rc != kOk) return Loaded::kRefused;
    if (all.find("\r\n") != std::string::npos) p.eol = "\r\n";
    // An empty file counts as ending in a line end, so the first lines written to it get one. The
    // text "a\r\nb" gives two lines, eol "\r\n" and finalEol false.
    p.finalEol = all.empty() || all.back() == '\n';
    size_t pos = 0;
    while (pos < all.size()) {
        size_t nl = all.find('\n', pos);
        std::string line = all.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        p.lines.push_back(Parse(std::move(line)));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return Loaded::kLines;
}

// For readers an absent and a refused file are the same: both lead to the default value or an
// empty list.
bool Load(const char* file, Profile& p) {
    return LoadLines(file, p) == Loaded::kLines;
}

// Writes through a temporary file beside it, so that a failed write leaves the old file.
bool Save(const char* file, const Profile& p) {
    std::string text;
    for (size_t i = 0; i < p.lines.size(); ++i) {
        text += p.lines[i].text;
        if (i + 1 < p.lines.size() || p.finalEol) text += p.eol;
    }
    struct stat st {};
    // An existing file's permission bits are passed on so that the rewritten file can keep them; a
    // new file asks for 0644.
    const mode_t mode = stat(file, &st) == 0 ? (st.st_mode & 07777) : 0644;
    return detail::WriteFileAtomically(file, text, mode);
}

// Index range [begin, end) of the lines of the first section named so; begin = header.
bool FindSection(const Profile& p, std::string_view name, size_t& begin, size_t& end) {
    // If a section name occurs twice, only the first is found, for reading and for writing alike.
    // With the lines [A], x=1, [B], looking for A gives begin 0 and end 2. Both are left unset
    // when the result is false.
    for (size_t i = 0; i < p.lines.size(); ++i) {
        if (p.lines[i].kind != Line::Section || !SameName(p.lines[i].name, name)) continue;
        begin = i;
        end = i + 1;
        while (end < p.lines.size() && p.lines[end].kind != Line::Section) ++end;
        return true;
    }
    return false;
}

// The result points into p.lines, so it holds only while p lives and its lines are not changed. Of
// duplicate keys the first wins.
const Line* FindEntry(const Profile& p, std::string_view section, std::string_view key) {
    size_t b, e;
    if (!FindSection(p, section, b, e)) return nullptr;
    for (size_t i = b + 1; i < e; ++i)
        if (p.lines[i].kind == Line::Entry && SameName(p.lines[i].name, key)) return &p.lines[i];
    return nullptr;
}

// Returns the number of characters copied, without the terminator. With size 4, "hello" is cut to
// "hel" and gives 3.
uint32_t CopyValue(const std::string& s, char* buf, uint32_t size) {
    if (!buf || size == 0) return 0;
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(s.size(), size - 1));
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return n;
}

// Names terminated by '\0' each and the list by one more; cut lists keep both terminators.
uint32_t CopyList(const std::vector<std::string>& names, char* buf, uint32_t size) {
    if (!buf || size == 0) return 0;
    // One byte has room for the list's own terminator only, so no name is copied.
    if (size == 1) {
        buf[0] = '\0';
        return 0;
    }
    uint32_t pos = 0;
    for (const auto& n : names) {
        if (pos + n.size() + 1 > size - 1) {
            const uint32_t room = size - 2 - pos;
            std::memcpy(buf + pos, n.data(), room);
            buf[size - 2] = '\0';
            buf[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buf + pos, n.data(), n.size());
        pos += static_cast<uint32_t>(n.size());
        buf[pos++] = '\0';
    }
    // The second terminator closes the list and is not counted: "a" and "bc" are stored as a, 0,
    // b, c, 0, 0 and give 5. An empty list gives 0.
    buf[pos] = '\0';
    return pos;
}

std::vector<std::string> SectionLines(const Profile& p, std::string_view section, bool keysOnly) {
    std::vector<std::string> out;
    size_t b, e;
    if (!FindSection(p, section, b, e)) return out;
    for (size_t i = b + 1; i < e; ++i)
        if (p.lines[i].kind == Line::Entry)
            out.push_back(keysOnly ? p.lines[i].name : p.lines[i].name + "=" + p.lines[i].value);
    return out;
}

std::vector<std::string> Sections(const Profile& p) {
    std::vector<std::string> out;
    for (const auto& l : p.lines)
        if (l.kind == Line::Section) out.push_back(l.name);
    return out;
}

}  // namespace

// A null section asks for the section names, and a null key for the keys of the section. A key
// that is present with an empty value yields the empty value, not the default.
uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue,
                          char* buffer, uint32_t size, const char* file) {
    Profile p;
    const bool loaded = Load(file, p);
    if (!section) return CopyList(loaded ? Sections(p) : std::vector<std::string>{}, buffer, size);
    if (!key)
        return CopyList(loaded ? SectionLines(p, section, true) : std::vector<std::string>{},
                        buffer, size);
    if (const Line* l = loaded ? FindEntry(p, section, key) : nullptr)
        return CopyValue(l->value, buffer, size);
    // Only trailing spaces of the default are dropped; leading ones and tabs stay.
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ') def.pop_back();
    return CopyValue(def, buffer, size);
}

int GetProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    Profile p;
    // The default is used only when the key cannot be found. A value without leading digits, such
    // as "abc", gives 0, and "12abc" gives 12.
    const Line* l = section && key && Load(file, p) ? FindEntry(p, section, key) : nullptr;
    if (!l) return defaultValue;
    const std::string& v = l->value;
    size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
    long long n = 0;
    // Stopping once n passes INT32_MAX keeps the long long from overflowing on long digit strings.
    // The result is then clamped: "3000000000" gives 2147483647.
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])) && n <= INT32_MAX; ++i)
        n = n * 10 + (v[i] - '0');
    // The negative limit is one larger in size than the positive one, so n becomes 2147483648 here
    // and is negated on return.
    if (n > INT32_MAX) n = neg ? -static_cast<long long>(INT32_MIN) : INT32_MAX;
    return static_cast<int>(neg ? -n : n);
}

// A null key removes the section with all its lines, and a null value removes the key. Removing
// what is not there succeeds without writing the file.
bool WriteProfileString(const char* section, const char* key, const char* value, const char* file) {
    if (!section || !file || !*file) return false;
    Profile p;
    // A file that is there but cannot be read is kept as it is, not replaced by this one key.
    if (LoadLines(file, p) == Loaded::kRefused) return false;
    size_t b, e;
    const bool has = FindSection(p, section, b, e);
    if (!key) {
        if (!has) return true;
        p.lines.erase(p.lines.begin() + static_cast<long>(b),
                      p.lines.begin() + static_cast<long>(e));
        return Save(file, p);
    }
    if (!has) {
        if (!value) return true;
        // The new section goes at the end of the file, and b and e are set to enclose its header
        // alone. The search below then finds no key and the insertion follows the header.
        p.lines.push_back(Parse("[" + std::string(section) + "]"));
        b = p.lines.size() - 1;
        e = p.lines.size();
    }
    for (size_t i = b + 1; i < e; ++i) {
        // Only the first matching key is changed. Its line is rebuilt from the caller's spelling,
        // so the old spacing and quotes go. Returning at once also means the loop does not go on
        // with an e made stale by the erase.
        if (p.lines[i].kind != Line::Entry || !SameName(p.lines[i].name, key)) continue;
        if (value)
            p.lines[i] = Parse(std::string(key) + "=" + value);
        else
            p.lines.erase(p.lines.begin() + static_cast<long>(i));
        return Save(file, p);
    }
    if (!value) return true;
    // New keys go after the section's last entry, before trailing blank lines.
    size_t at = e;
    while (at > b + 1 && Trim(p.lines[at - 1].text).empty()) --at;
    // With [A], x=1, a blank line and [B], e is 3 and at moves back to 2, so the new key lands
    // right below x=1 and the blank line still separates the sections.
    p.lines.insert(p.lines.begin() + static_cast<long>(at), Parse(std::string(key) + "=" + value));
    return Save(file, p);
}

// Entries are rebuilt from the parsed name and value, so they come without the file's spacing and
// outer quotes, and comment lines are left out.
uint32_t GetProfileSection(const char* section, char* buffer, uint32_t size, const char* file) {
    Profile p;
    if (!section || !Load(file, p)) return CopyList({}, buffer, size);
    return CopyList(SectionLines(p, section, false), buffer, size);
}

uint32_t GetProfileSectionNames(char* buffer, uint32_t size, const char* file) {
    return GetProfileString(nullptr, nullptr, nullptr, buffer, size, file);
}

// Unlike GetProfileString, this has no length limit and returns the default with its trailing
// spaces.
std::string ReadProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& defaultValue) {
    Profile p;
    if (const Line* l = Load(file.c_str(), p) ? FindEntry(p, section, key) : nullptr)
        return l->value;
    return defaultValue;
}

// A section header that occurs twice is listed twice, though lookups by that name reach just the
// first.
std::vector<std::string> ProfileSectionNames(const std::string& file) {
    Profile p;
    return Load(file.c_str(), p) ? Sections(p) : std::vector<std::string>{};
}

// An unreadable file, an unknown section and a section without entries all give an empty list.
std::vector<std::string> ProfileKeys(const std::string& file, const std::string& section) {
    Profile p;
    return Load(file.c_str(), p) ? SectionLines(p, section, true) : std::vector<std::string>{};
}

}  // namespace plat
