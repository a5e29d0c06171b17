// Bounded reader of the catalogue files and the entries added during the run.
#include "Catalogue.h"

#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

#include "LibAllMgr.h"
#include "plat/file_checks.h"
#include "plat/status.h"

namespace geocat {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool same_no_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::mutex& run_lock() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::vector<Section>>& run_sections() {
    static std::map<std::string, std::vector<Section>> s;
    return s;
}
std::string& override_folder() {
    static std::string f;
    return f;
}

const Section* find_section(const std::vector<Section>& sections, int k) {
    const std::string name = "Format " + std::to_string(k);
    const Section* found = nullptr;
    for (const Section& s : sections)
        if (same_no_case(s.name, name)) {
            found = &s;
            break;
        }
    return found;
}

}  // namespace

bool ParseIni(std::string_view text, std::vector<Section>& out) {
    out.clear();
    if (text.size() > kMaxCatalogueBytes) return false;
    std::vector<Section> sections;
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        if (end - pos > kMaxLineBytes) return false;
        std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            if (sections.size() >= static_cast<size_t>(kMaxSections)) return false;
            std::string name(trim(line.substr(1, close - 1)));
            // A repeated section name continues the first section of that name.
            current = nullptr;
            for (Section& s : sections)
                if (same_no_case(s.name, name)) current = &s;
            if (!current) {
                sections.push_back(Section{name, {}});
                current = &sections.back();
            }
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || !current) continue;
        std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key.empty()) continue;
        bool replaced = false;
        for (auto& kv : current->keys)
            if (same_no_case(kv.first, key)) {
                replaced = true;  // the first occurrence of a key is the one read
                break;
            }
        if (!replaced) current->keys.emplace_back(std::string(key), std::string(value));
    }
    out = std::move(sections);
    return true;
}

std::string Catalogue::Get(int k, std::string_view key, std::string_view def, size_t limit) const {
    const Section* s = find_section(sections, k);
    std::string value(def);
    if (s)
        for (const auto& kv : s->keys)
            if (same_no_case(kv.first, key)) {
                value = kv.second;
                break;
            }
    if (limit > 0 && value.size() > limit - 1) value.resize(limit - 1);
    return value;
}

bool Catalogue::Has(int k, std::string_view key) const {
    const Section* s = find_section(sections, k);
    if (!s) return false;
    for (const auto& kv : s->keys)
        if (same_no_case(kv.first, key)) return true;
    return false;
}

int Catalogue::CountWith(std::string_view key) const {
    int k = 0;
    while (k < kMaxSections && Has(k, key)) ++k;
    return k;
}

Catalogue Load(const std::string& path) {
    Catalogue c;
    std::string text;
    if (plat::ReadInputFile(path, kMaxCatalogueBytes, text) == plat::kOk &&
        !ParseIni(text, c.sections))
        c.sections.clear();
    std::lock_guard<std::mutex> lock(run_lock());
    auto it = run_sections().find(path);
    if (it != run_sections().end()) {
        // Run entries are numbered after the file's own sections of the same key set.
        for (const Section& s : it->second) c.sections.push_back(s);
    }
    return c;
}

int AddRunSection(const std::string& path, Section section) {
    const Catalogue c = Load(path);
    std::lock_guard<std::mutex> lock(run_lock());
    int n = 0;
    while (n < kMaxSections && find_section(c.sections, n)) ++n;
    section.name = "Format " + std::to_string(n);
    run_sections()[path].push_back(std::move(section));
    return n;
}

void ClearRunSections() {
    std::lock_guard<std::mutex> lock(run_lock());
    run_sections().clear();
}

std::string Folder() {
    {
        std::lock_guard<std::mutex> lock(run_lock());
        if (!override_folder().empty()) return override_folder();
    }
    char buffer[1024];
    if (!GetAppDir(sizeof buffer, buffer)) return "Auxiliary Data";
    return std::string(buffer) + "/Auxiliary Data";
}

void SetFolderOverride(const std::string& folder) {
    std::lock_guard<std::mutex> lock(run_lock());
    override_folder() = folder;
}

bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > 49) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7F || ch == '[' || ch == ']' || ch == '=') return false;
    return true;
}

bool ValidAxis(double m) {
    return std::isfinite(m) && m >= 6000000.0 && m <= 7000000.0;
}

bool ValidInvFlattening(double v) {
    return v == 0.0 || (std::isfinite(v) && v >= 100.0 && v <= 1000.0);
}

}  // namespace geocat
