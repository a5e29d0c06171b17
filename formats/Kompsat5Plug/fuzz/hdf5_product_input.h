#pragma once
// The fuzz input as an HDF5 product file in a folder of its own, the two missions' variants
// of the product code and a small window of a unit's dataset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Hdf5Product.h"
#include "ResourceStrings.h"
#include "hdf5_reader_watch.h"

namespace h5fuzz {

// The folder (made once, "name_" and a random number, removed when the process ends) of the
// input and the outputs.
inline const std::filesystem::path& Folder(const char* name) {
    struct Dir {
        std::filesystem::path path;
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Dir dir{[name] {
        auto d = std::filesystem::temp_directory_path() /
                 (std::string(name) + "_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d);
        return d;
    }()};
    return dir.path;
}

// Writes the input as "product_input.h5" in the folder; no message box is shown.
inline std::string WriteInput(const char* name, const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        g_iSetTypeApp(2);
        return true;
    }();
    (void)quiet;
    const std::string path = (Folder(name) / "product_input.h5").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Watches the product code's readers (hdf5_reader_watch.h).
inline void WatchProductReaders(const std::string& scratch) {
    hdf5probe::WatchReaders(scratch, [](void (*started)(), void (*finished)(), void (*ended)(int, int)) {
        h5prod::ObserveReaders({started, finished, ended, hdf5probe::kReaderStallMs});
    });
}

// The two missions' ways of showing values: raw bytes and by class, or as text.
inline const h5prod::Variant kVariants[2] = {
    {"KOMPSAT-5", 0, "Export", false, false},
    {"Cosmo SkyMed", 0, "Export", true, true},
};

// A window of at most 64 x 64 pixels at the dataset's origin (1 x 1 when it has no extent).
inline h5prod::Window SmallWindow(const h5prod::Product& p, const h5prod::UnitRecipe& u) {
    uint64_t rows = 1, columns = 1;
    if (!p.Extent(u.layerGroup, u.dataset, rows, columns)) rows = columns = 1;
    return {0, 0, int32_t(std::min<uint64_t>(columns, 64)), int32_t(std::min<uint64_t>(rows, 64))};
}

}  // namespace h5fuzz
