// Opens arbitrary bytes as an .rdp file with the stream reader, the mapped loader of
// CMemoryMapRDP, the mapped layer CRDPLayer and the file layer CFileLayer (rows and blocks),
// then reads their tags and rows. Built as a libFuzzer target; with
// DARUR_FUZZ_STANDALONE defined it is a plain program over the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "MemoryMapRDP.h"
#include "RDPLayer.h"
#include "RDPRead.h"
#include "RDPTags.h"
#include "RDPTagFunctions.h"

namespace {

const std::string& InputPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("fuzz_rdp_open_" + std::to_string(std::random_device{}()) + ".rdp"))
            .string();
    return path;
}

void ReadWithReader(const char* path) {
    RDPReader reader;
    if (reader.iOpen(path) != 0) return;
    std::vector<TagMemInfo> tags;
    reader.iGetTags(tags, 0, 2147483647, 1);
    uint8_t byte = 0;
    for (const TagMemInfo& t : tags)
        if (t.size > 0) byte ^= static_cast<const uint8_t*>(t.data)[t.size - 1];
    std::vector<uint8_t> row(static_cast<size_t>(std::min<int64_t>(reader.i64GetW(), 4096)) *
                             std::max(reader.iGetBytesPerPixel(), 1));
    const int64_t rows = std::min<int64_t>(reader.i64GetH(), 64);
    for (int64_t r = 0; r < rows; ++r)
        reader.iReadRowEl(r, 0, static_cast<int64_t>(row.size()) / reader.iGetBytesPerPixel(),
                          row.data());
    (void)byte;
}

void ReadWithLoader(const char* path) {
    CMemoryMapRDP raster;
    if (raster.iRDPOpenAndLoad(path, 4096, nullptr) != 0) return;
    std::vector<TagMemInfo> tags;
    raster.iGetTags(tags, 0, 0, 2147483647, 0);
    for (const TagMemInfo& t : tags) {
        std::vector<uint8_t> copy(static_cast<size_t>(t.size));
        raster.GetTag(0, t.id, t.size, copy.data());
    }
    raster.bFileLoadingIntoMemory(1, path, nullptr);
    // First and last byte of every row.
    const int64_t stride = raster.i64GetStride();
    uint8_t x = 0;
    for (int64_t r = 0; r < raster.i64GetH() && stride > 0; ++r) {
        const auto* row = static_cast<const uint8_t*>(raster.pGetRow(r));
        x ^= row[0] ^ row[stride - 1];
    }
    (void)x;
}

void ReadWithMappedLayer(const char* path) {
    try {
        CRDPLayer layer;
        void** rows = layer.OpenLayer(path, 0);
        if (!rows) return;
        RDPImageTag image;
        if (!layer.GetTag(kRDPTagImage, sizeof image, &image)) return;
        const int64_t bytes = int64_t{image.width} * iRDPBytesPerPixel(image.type_data);
        uint8_t x = 0;
        for (int r = 0; r < image.height && bytes > 0; ++r)
            x ^= static_cast<const uint8_t*>(rows[r])[0] ^
                 static_cast<const uint8_t*>(rows[r])[bytes - 1];
        (void)x;
        layer.CloseLayer();
    } catch (CException* e) {
        e->Delete();
    }
}

void ReadWithFileLayer(const char* path) {
    try {
        CFileLayer layer;
        if (layer.Open(path, 0, 0, 0) != 1) return;
        const int w = std::min(layer.Width(), 4096);
        std::vector<uint8_t> row(static_cast<size_t>(w) * std::max(layer.PixelSize(), 1));
        for (int r = 0; r < std::min(layer.Height(), 64); ++r) layer.ReadRow(row.data(), 0, r, w);
        layer.Close();
    } catch (CException* e) {
        e->Delete();
    }
}

void ReadWithTagFunctions(const char* path) {
    GetVersion(path);
    GetNumLayer(path);
    GetNumTag(path);
    for (int id = GetNextNoReservedTag(path, 0, 0), k = 0; id != 0 && k < 64;
         id = GetNextNoReservedTag(path, 0, id), ++k) {
        const int size = GetSizeTag(path, id);
        if (size <= 0) continue;
        std::vector<uint8_t> buffer(static_cast<size_t>(size));
        GetTag(path, id, size, buffer.data());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = InputPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ReadWithReader(path.c_str());
    ReadWithLoader(path.c_str());
    ReadWithMappedLayer(path.c_str());
    ReadWithFileLayer(path.c_str());
    ReadWithTagFunctions(path.c_str());
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}

#ifdef DARUR_FUZZ_STANDALONE
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
}
#endif
