// Files written by the in-memory raster read back through both readers of the library.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"
#include "RDPRead.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

class RDPRoundTrip : public ::testing::Test {
protected:
    TempDir tmp_;
    // Initialized from tmp_, so it must stay declared after it.
    fs::path dir_ = tmp_.Path();
};

TEST_F(RDPRoundTrip, EveryTypeLoadsBackWithItsPixels) {
    constexpr int64_t kW = 5, kH = 3;
    // Power 0 packs the rows and 5 pads them to 32 bytes, so each of the 16 types is written in
    // both layouts.
    for (int type = 1; type <= 16; ++type)
        for (int power : {0, 5}) {
            SCOPED_TRACE("type " + std::to_string(type) + " alignment power " +
                         std::to_string(power));
            CMemoryMapRDP source;
            ASSERT_NE(source.bCreateDataOfType(kW, kH, type, power), 0);
            const int bpp = GetRDPTypeSize(type);
            for (int64_t y = 0; y < kH; ++y) {
                auto* row = static_cast<unsigned char*>(source.pGetRow(y));
                // Fills the pixel bytes but not the padding. The value depends on row, byte and
                // type, so swapped rows or shifted bytes show: row 2, byte 4 of type 3 gives 14 +
                // 12 + 3 = 29.
                for (int64_t i = 0; i < kW * bpp; ++i)
                    row[i] = static_cast<unsigned char>(7 * y + 3 * i + type);
            }
            const std::string path = (dir_ / "t.rdp").string();
            ASSERT_EQ(source.iWriteRDP(path.c_str()), 0);

            CMemoryMapRDP loaded;
            ASSERT_EQ(loaded.iRDPOpenAndLoad(path.c_str()), 0);
            ASSERT_EQ(loaded.i64GetW(0), kW);
            ASSERT_EQ(loaded.i64GetH(0), kH);
            // Rows are compared through their pointers and only over kW * bpp bytes, since padding
            // carries no data.
            for (int64_t y = 0; y < kH; ++y)
                EXPECT_EQ(std::memcmp(loaded.pGetRow(y), source.pGetRow(y),
                                      static_cast<size_t>(kW * bpp)),
                          0)
                    << "row " << y;

            RDPReader reader;
            ASSERT_EQ(reader.iOpen(path.c_str()), 0);
            std::vector<unsigned char> row(static_cast<size_t>(kW * bpp));
            // Reads the last row from pixel 1 on, 4 pixels, which is why the expected bytes start
            // bpp into the source row.
            ASSERT_EQ(reader.iReadRowEl(kH - 1, 1, kW - 1, row.data()), 0);
            EXPECT_EQ(
                std::memcmp(row.data(), static_cast<unsigned char*>(source.pGetRow(kH - 1)) + bpp,
                            static_cast<size_t>((kW - 1) * bpp)),
                0);
        }
}

}  // namespace
