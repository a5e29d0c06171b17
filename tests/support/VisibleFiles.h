#pragma once
// The files of a folder that are not hidden, by name, with their size and a digest of their
// bytes: a writer killed mid-write may leave hidden temporaries, but what is visible must be
// as it was.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

inline std::map<std::string, std::string> VisibleFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.front() == '.') continue;
        std::ostringstream bytes;
        if (e.is_regular_file()) bytes << std::ifstream(e.path(), std::ios::binary).rdbuf();
        const std::string b = bytes.str();
        files[name] = std::to_string(b.size()) + " bytes, digest " +
                      std::to_string(std::hash<std::string>()(b));
    }
    return files;
}

// The hidden entries of a folder.
inline int HiddenCount(const std::filesystem::path& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        n += e.path().filename().string().front() == '.';
    return n;
}
