// Converts arbitrary bytes as an HDF5 product file in the KOMPSAT-5 / COSMO-SkyMed layout:
// the first image unit through a window of at most 64 x 64 pixels with its metadata tags,
// and the first quick look when it has at most 65536 pixels (it is always converted whole).
// The variant (the missions' tags differ only in the platform) follows the input's size. A
// failed unit must leave no file. A fault of the HDF5 library itself only refuses the file; any
// other fault of a reader process stops the target (hdf5_reader_watch.h).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Hdf5Product.h"
#include "hdf5_product_input.h"

namespace {
constexpr const char* kName = "fuzz_hdf5_convert";
constexpr uint64_t kMaxWholePixels = 1 << 16;

void Read(const std::string& path) {
    auto p = h5prod::Product::Open(path);
    if (!p) return;
    const std::filesystem::path out = h5fuzz::Folder(kName) / "out.rdp";
    bool image = false, quickLook = false;
    for (const h5prod::UnitRecipe& u : p->Units(out.string())) {
        if (std::filesystem::path(u.file).parent_path() != out.parent_path()) __builtin_trap();
        bool& done = u.dataset == "QLK" ? quickLook : image;
        if (done) continue;
        done = true;
        h5prod::Window window = h5fuzz::SmallWindow(*p, u);
        if (u.dataset == "QLK") {
            if (window.w >= 64 || window.h >= 64) {
                uint64_t rows = 0, columns = 0;
                if (!p->Extent(u.layerGroup, "QLK", rows, columns) || rows > kMaxWholePixels ||
                    columns > kMaxWholePixels || rows * columns > kMaxWholePixels)
                    continue;
            }
            window = {};
        }
        std::error_code ec;
        const h5prod::Variant& v = h5fuzz::kVariants[std::filesystem::file_size(path, ec) % 2];
        const h5prod::ConvertResult r = p->Convert(u, window, nullptr, v);
        if (r.status != h5prod::kConvertDone && std::filesystem::exists(u.file)) __builtin_trap();
        std::filesystem::remove(u.file, ec);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    h5fuzz::WatchProductReaders(h5fuzz::Folder(kName).string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = h5fuzz::WriteInput(kName, data, size);
    Read(path);
    return 0;
}
