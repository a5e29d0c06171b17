// Paths split into their parts, and product text made safe for file names.
#include <algorithm>

#include "ImportInterfaces.h"
#include "PathParts.h"
#include "plat/ui/dialog.h"

namespace {
std::string cut(std::string s, size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}
}  // namespace

// Peels parts off from the left, then splits the rest at its last dot. "C:\data\img.tar.gz" gives
// drive "C:", folder "\data\", name "img.tar" and extension ".gz".
PathParts::PathParts(const std::string& path) : m_path(path) {
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':' &&
        ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
        m_drive = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    const size_t slash = rest.find_last_of("/\\");
    if (slash != std::string::npos) {
        m_dir = cut(rest.substr(0, slash + 1), 256);
        rest = rest.substr(slash + 1);
    }
    // The folder is already gone, so a dot in a folder name can't start an extension. A name such
    // as ".cfg" ends up as all extension with an empty name.
    const size_t dot = rest.find_last_of('.');
    if (dot != std::string::npos) {
        m_ext = cut(rest.substr(dot), 256);
        rest = rest.substr(0, dot);
    }
    m_name = cut(rest, 256);
}

std::string PathParts::Folder() const {
    return cut(m_drive + m_dir, 260);
}
std::string PathParts::Extension() const {
    return m_ext;
}
std::string PathParts::Name() const {
    return m_name;
}
std::string PathParts::FileName() const {
    // Name and extension may hold 256 characters each, so their sum can reach 512 and needs this
    // second cut.
    return cut(m_name + m_ext, 260);
}

// Works byte by byte and keeps the length: "a b.1" becomes "a_b_1", and a UTF-8 letter of two
// bytes becomes two underscores.
std::string SafeNamePart(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) c = '_';
    }
    return out;
}

CDialog* FindNamedEntry(const SheetPageList& pages, const char* title) {
    if (!title) return nullptr;
    for (const SheetPage& p : pages)
        if (p.title == title) return p.page;
    return nullptr;
}
