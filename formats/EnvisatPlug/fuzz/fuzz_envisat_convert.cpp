// Arbitrary bytes as an Envisat ASAR N1 product, converted past its headers: the input is
// written as a file and its first or second measurement data set (by the input's length)
// converted whole into the source image, sigma nought and gamma nought (linear or in dB, by
// the input's last byte). Data sets of more than 512 records or 64 KiB records are not
// tried, to keep the runs short.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

#include "AsarConvert.h"
#include "EnvisatHeader.h"
#include "NullMeter.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::random_device rd;
        return fs::temp_directory_path() / ("fuzz_envisat_convert." + std::to_string(rd()));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace envisat;
    static const bool silent = (g_iSetTypeApp(2), true);
    (void)silent;
    if (size == 0 || size > (1u << 20)) return 0;
    const int n = 1 + static_cast<int>(size & 1);
    {
        RDPMemorySource src(std::span<const uint8_t>(data, size));
        asaHeader mph, sph;
        if (!ReadN1Headers(src, mph, sph)) return 0;
        const asaDsd* mds = sph.PresentDsd("MDS" + std::to_string(n));
        if (!mds || mds->recordCount > 512 || mds->recordSize > (64 << 10)) return 0;
    }
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    const fs::path in = Folder() / "in.N1", out = Folder() / "out.rdp";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    NoughtChoices choices;
    choices.source = choices.sigma = choices.gamma = 1;
    choices.linear = data[size - 1] & 1;
    choices.factor[0] = choices.factor[1] = 1000.0f;
    NullMeter meter;
    AsarToRdp(out.c_str(), in.c_str(), n, nullptr, choices, &meter);
    fs::remove_all(Folder(), ec);
    return 0;
}
