// Reads arbitrary bytes as a Capella extended JSON metadata file: size, type, table, units,
// tree and the geocoding of a conversion (its image is absent, so no raster is written).
// Built as a libFuzzer target; with DARUR_FUZZ_STANDALONE defined it is a plain program over
// the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "CapellaProduct.h"

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("fuzz_capella_json_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

struct Item : capella::ITreeItem {
    size_t* count;
    explicit Item(size_t* c) : count(c) {}
    std::unique_ptr<ITreeItem> AddChild(const std::string& text) override {
        *count += text.size() + 1;
        return std::make_unique<Item>(count);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = (Folder() / "scene_extended.json").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (auto p = capella::Product::Open(path)) {
        size_t count = p->TableRows().size() + p->Width() + p->Height() + p->DataType();
        Item root(&count);
        p->FillJsonTree(root);
        for (const auto& u : p->Units((Folder() / "out.rdp").string()))
            capella::Convert(p->Metadata(), u, {0, 0, 0, 0}, nullptr);
    }
    return 0;
}

#ifdef DARUR_FUZZ_STANDALONE
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    return 0;
}
#endif
