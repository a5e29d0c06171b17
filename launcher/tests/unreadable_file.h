#pragma once
// A regular file at dir/name that this user cannot open for reading: one without read
// permission, or for a user who reads those anyway (root) a link to a write-only attribute
// of the kernel. Empty when neither can be had.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

inline std::string UnreadableFile(const std::filesystem::path& dir, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path path = dir / name;
    std::ofstream(path) << "x";
    fs::permissions(path, fs::perms::none);
    if (!std::ifstream(path).is_open()) return path.string();
    fs::remove(path);
    for (const char* attribute : {"/sys/bus/platform/drivers_probe", "/sys/bus/pci/drivers_probe"}) {
        std::error_code ec;
        if (!fs::is_regular_file(attribute, ec) || std::ifstream(attribute).is_open()) continue;
        fs::create_symlink(attribute, path);
        return path.string();
    }
    return {};
}

inline constexpr char kNoUnreadableFile[] =
    "no file this user cannot read (no write-only attribute in /sys)";
