#pragma once
// Folder of the real sample products for tests: the environment variable DARUR_SAMPLES_DIR
// when set, else the folder the build names. Tests skip with a message when a file is absent.
#include <cstdlib>
#include <string>

inline std::string SamplesDir() {
    if (const char* dir = std::getenv("DARUR_SAMPLES_DIR"); dir && *dir) return dir;
    return DARUR_SAMPLES_DIR;
}

inline std::string SamplePath(const std::string& relative) {
    return SamplesDir() + "/" + relative;
}
