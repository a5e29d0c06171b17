// Tiles of rough terrain with voids, of both sizes: the imported raster against GDAL's reading
// of the same .hgt, and the whole file against the bytes the import has always written
// (row padding, statistics, histogram, previews and georeference tags).
#include <gtest/gtest.h>

#include "ByteDigest.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "RDPLayer.h"
#include "ResourceStrings.h"
#include "SRTMDEMClass.h"
#include "TempDir.h"

#ifdef DARUR_HAVE_GDAL
#include <cpl_conv.h>
#include <gdal.h>
#endif

namespace {

// Writes one pseudo-random tile of each accepted side, imports it and compares a digest of the
// whole output with a stored one. The generator starts from a fixed seed, so the input and the
// digests repeat from run to run; a change to the generator or to any byte the import writes needs
// new digests. With GDAL in the build the rows are compared as well, and without it the test ends
// as skipped after the digest checks.
uint64_t FileFnv1a(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    return Fnv1a(b);
}

// Big-endian heights: a slope with noise on it, a void every 613 samples.
std::string RoughTile(const std::string& path, int side) {
    std::vector<char> bytes(size_t(side) * side * 2);
    uint32_t s = 99;
    for (size_t i = 0; i < size_t(side) * side; ++i) {
        s = s * 1664525u + 1013904223u;
        // The slope rises to 400 or 1200 along a row and the noise adds -300 to 723, so only the
        // chosen samples can be -32768.
        const int v = i % 613 == 0 ? -32768 : int(i % size_t(side)) / 3 + int(s >> 22) - 300;
        bytes[2 * i] = char((v >> 8) & 0xFF);
        bytes[2 * i + 1] = char(v & 0xFF);
    }
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

struct Case {
    int side;
    uint64_t digest;
};

TEST(SpeckleTile, RasterMatchesGdalAndTheFileKeepsItsBytes) {
    const int previous = g_iSetTypeApp(1);
    TempDir dir;
    const Case cases[] = {{1201, 0x8ac8d52b69439532ull}, {3601, 0xcd9e48d88040c238ull}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.side);
        // The name sets the corners and the hemisphere in the tags, so it is part of what the
        // digest covers.
        const std::string in =
            RoughTile(dir.File(k.side == 1201 ? "S01W002.hgt" : "N45E006.hgt"), k.side);
        const std::string out = dir.File("out.rdp");
        CSRTMDEMClass t;
        ASSERT_EQ(t.TestSRTMDEMFile(in.c_str(), nullptr, nullptr), 1);
        ASSERT_EQ(t.WriteSRTMDEMtoRDP(in.c_str(), out.c_str(), nullptr), 1);
        EXPECT_EQ(FileFnv1a(out), k.digest);
#ifdef DARUR_HAVE_GDAL
        // Keeps GDAL from writing side files next to the tile.
        CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        GDALAllRegister();
        GDALDatasetH ds = GDALOpen(in.c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr);
        std::vector<int16_t> gdal(size_t(k.side) * k.side);
        const CPLErr e = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, k.side, k.side,
                                      gdal.data(), k.side, k.side, GDT_Int16, 0, 0);
        GDALClose(ds);
        ASSERT_EQ(e, CE_None);
        CRDPLayer layer;
        void** rows = layer.OpenLayer(out.c_str(), 0);
        ASSERT_TRUE(rows);
        // Only the samples of a row are compared here; its padding is left to the digest.
        for (int r = 0; r < k.side; ++r)
            ASSERT_EQ(0, std::memcmp(rows[r], gdal.data() + size_t(r) * k.side, size_t(k.side) * 2))
                << "row " << r;
        layer.CloseLayer();
#endif
        std::filesystem::remove(in);
        std::filesystem::remove(out);
    }
    g_iSetTypeApp(previous);
#ifndef DARUR_HAVE_GDAL
    GTEST_SKIP() << "GDAL is not available: no independent reading of the rasters";
#endif
}

}  // namespace
