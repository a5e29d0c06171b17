#pragma once
// The fuzz input as a file: the readers under test take paths.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <random>

// The file is removed when the process ends.
struct FuzzFile {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("darur-fuzz-tiff-" + std::to_string(std::random_device{}()) + ".tif")).string();
    ~FuzzFile() { std::remove(path.c_str()); }
};

inline std::string FuzzInputFile(const uint8_t* data, size_t size) {
    static const FuzzFile file;
    const std::string& path = file.path;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
