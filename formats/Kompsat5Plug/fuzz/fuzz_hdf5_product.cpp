// Reads arbitrary bytes as an HDF5 product file in the KOMPSAT-5 / COSMO-SkyMed layout: size,
// quick-look preview, format table and tree in both missions' variants, the units, and the
// rows of a window of at most 64 x 64 pixels of each unit's dataset. A fault of the HDF5 library
// itself only refuses the file; any other fault of a reader process stops the target
// (hdf5_reader_watch.h). The conversion has its own target.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Hdf5Product.h"
#include "hdf5_product_input.h"

namespace {
constexpr const char* kName = "fuzz_hdf5_product";

struct Item : h5prod::ITree_item {
    size_t* count;
    explicit Item(size_t* c) : count(c) {}
    std::unique_ptr<ITree_item> AddChild(const std::string& text) override {
        *count += text.size() + 1;
        return std::make_unique<Item>(count);
    }
};

// Checks each row against the window it was asked for.
struct Rows : h5prod::IExport {
    int width = 0, rows = 0;
    bool PutRow(const uint8_t* row, int bytesPerPixel, int count) override {
        if (count != width || bytesPerPixel <= 0 || bytesPerPixel > 32) __builtin_trap();
        volatile uint8_t last = row[size_t(count) * size_t(bytesPerPixel) - 1];
        (void)last;
        ++rows;
        return true;
    }
};

void Read(const std::string& path) {
    auto p = h5prod::Product::Open(path);
    if (!p) return;
    size_t count = static_cast<size_t>(p->Width()) + static_cast<size_t>(p->Height());
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (p->Preview(pixels, w, h)) {
        if (w <= 0 || h <= 0 || pixels.size() != h5prod::Export_rgb::Stride(w) * size_t(h))
            __builtin_trap();
    }
    for (const h5prod::Variant& v : h5fuzz::kVariants) {
        for (const auto& [name, value] : p->TableRows(v)) count += name.size() + value.size();
        Item root(&count);
        p->FillTree(root, v);
    }
    const std::filesystem::path out = h5fuzz::Folder(kName) / "out.rdp";
    for (const h5prod::UnitRecipe& u : p->Units(out.string())) {
        // Units are named after the layers' polarisation texts, which must not lead out of
        // the output's folder.
        if (std::filesystem::path(u.file).parent_path() != out.parent_path()) __builtin_trap();
        const h5prod::Window window = h5fuzz::SmallWindow(*p, u);
        Rows rows;
        rows.width = window.w;
        if (p->ReadRows(u.layerGroup, u.dataset, window, rows) && rows.rows != window.h)
            __builtin_trap();
    }
    volatile size_t sink = count;
    (void)sink;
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
