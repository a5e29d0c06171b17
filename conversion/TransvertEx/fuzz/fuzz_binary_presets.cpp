// Arbitrary bytes as the raw import's preset file ("BinaryFormats.ini"): the preset list and
// every value a preset gives the dialog. Numbers stay in order and within the file's last
// index, and each listed preset has its name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BinaryDlg.h"
#include "plat/profile.h"

namespace {

const std::string& IniPath() {
    static const std::string path = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "fuzz_binary_presets_XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        static const std::string made = dir;
        std::atexit([] { std::filesystem::remove_all(made); });
        return dir + "/BinaryFormats.ini";
    }();
    return path;
}

constexpr const char* kKeys[] = {"FormatName", "CutType", "NumSigma", "MinHist", "MaxHist",
                                 "Ampl",       "Scalar",  "Intel",    "TypeData", "ChWindow"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(IniPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int last = plat::GetProfileInt("General", "LastFormatIndex", 0, IniPath().c_str());
    int previous = 0;
    size_t bytes = 0;
    for (const auto& [n, name] : BinaryPresets(IniPath())) {
        if (n <= previous || n > last) std::abort();
        previous = n;
        const std::string section = "Format " + std::to_string(n);
        if (plat::ReadProfileString(IniPath(), section, "FormatName", "") != name) std::abort();
        for (const char* key : kKeys) bytes += plat::ReadProfileString(IniPath(), section, key, "").size();
    }
    volatile size_t sink = bytes;
    (void)sink;
    return 0;
}
