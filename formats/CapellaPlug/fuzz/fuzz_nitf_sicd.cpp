// Parses arbitrary bytes as a NITF file header and as a whole NITF file holding a SICD image,
// then reads the product's table and converts its image. Built as a libFuzzer target; with
// DARUR_FUZZ_STANDALONE defined it is a plain program over the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "CapellaProduct.h"
#include "NitfSicd.h"

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("fuzz_nitf_sicd_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    capella::NitfLayout layout;
    capella::ParseNitfHeader(bytes, size, layout, nullptr);
    const std::string path = (Folder() / "product_input.ntf").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(size));
    }
    if (auto p = capella::Product::Open(path)) {
        volatile size_t n = p->TableRows().size() + p->Width() + p->Height() + p->DataType();
        (void)n;
        const auto units = p->Units((Folder() / "out.rdp").string());
        capella::Convert(p->Metadata(), units.at(0), {0, 0, 0, 0}, nullptr);
    }
    std::error_code ec;
    std::filesystem::remove(Folder() / "out.rdp", ec);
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
