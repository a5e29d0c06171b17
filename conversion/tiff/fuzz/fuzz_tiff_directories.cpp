// The directory chain, the interpretation of every directory, the GeoTIFF blocks, the probe
// and the classic reader's directory, over one hostile file.
#include <cstdio>

#include "TIFFImpExp.h"
#include "TiffDescription.h"
#include "classic_tiff.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzInputFile(data, size);
    TiffDescription d;
    d.ReadDirectories(path.c_str());
    FILE* sink = std::fopen("/dev/null", "w");
    for (size_t i = 0; i < d.DirectoryCount() && i < 8; ++i) {
        d.ReadDirectory(static_cast<int>(i));
        d.ReadGeoTags(nullptr, nullptr);
        d.Directory(i)->Dump(sink);
    }
    if (sink) std::fclose(sink);
    int order, type;
    uint64_t w, h, bps, bpr, off;
    iReadTiffOrBigTiffFile(path.c_str(), order, type, w, h, bps, bpr, off);
    TiffImageInfo info;
    info.fileName = path;
    if (info.ReadHeader() == 0 && info.ParseDirectory() == 1) {
        // Rows into memory when the image is small.
        const int bpp = info.BitsPerPixel() / 8;
        const uint64_t bytes = uint64_t(info.width) * info.height * (bpp == 3 ? 4 : bpp);
        if (bpp >= 1 && bpp <= 3 && bytes > 0 && bytes <= (1u << 22)) {
            std::vector<uint8_t> pixels(bytes);
            std::vector<void*> rows(info.height);
            for (uint32_t r = 0; r < info.height; ++r) rows[r] = pixels.data() + bytes / info.height * r;
            TiffFile f(path.c_str());
            info.ConvertRows(f, rows.data(), nullptr, {0, 0, info.width, info.height}, bpp, bpp == 3 ? 4 : bpp);
        }
    }
    return 0;
}
