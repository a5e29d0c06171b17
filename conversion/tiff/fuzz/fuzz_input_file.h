#pragma once
// The fuzz input as a file: the readers under test take paths.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <random>

inline std::string FuzzInputFile(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("darur-fuzz-tiff-" + std::to_string(std::random_device{}()) + ".tif")).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
