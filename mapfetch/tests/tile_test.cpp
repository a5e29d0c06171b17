// Downloaded tile bytes decoded: a JPEG whose marker segment runs past its end is refused, and
// every cut or damaged variant of a good tile returns.
#include <gtest/gtest.h>

#include <string>

#include "FifoGuard.h"
#include "tf_tile.h"
#include "tiles.h"

using tilefetch::DecodedTile;
using tilefetch::DecodeTile;
using tilefetch::TileFormat;

namespace {

// The first position of marker m (0xFF m) in a JPEG stream.
size_t MarkerAt(const std::string& jpeg, unsigned char m) {
    return jpeg.find(std::string{'\xFF', static_cast<char>(m)});
}

}  // namespace

TEST(TilefetchTile, AGoodJpegTileDecodes) {
    const std::string jpeg = ColourTile(10, 200, 30, 16);
    ASSERT_FALSE(jpeg.empty());
    DecodedTile tile;
    ASSERT_TRUE(DecodeTile(jpeg, TileFormat::Jpeg, tile));
    EXPECT_EQ(tile.width, 16);
    EXPECT_EQ(tile.height, 16);
    EXPECT_EQ(tile.bytesPerPixel, 3);
    EXPECT_NEAR(tile.pixels[1], 200, 3);
}

// A comment or application segment whose length reaches past the end of the bytes (as in a
// reply cut short, or a hostile one) made the decoder skip for ever.
TEST(TilefetchTile, SegmentsThatRunPastTheEndAreRefused) {
    const std::string jpeg = ColourTile(10, 200, 30, 16);
    const size_t sos = MarkerAt(jpeg, 0xDA);
    ASSERT_NE(sos, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"comment before the scan", jpeg.substr(0, sos) + std::string("\xFF\xFE\xFF\xD9", 4) + jpeg.substr(sos)},
        {"comment after the scan", jpeg.substr(0, jpeg.size() - 2) + std::string("\xFF\xFE\xFF\xD9", 4)},
        {"application segment at the end", jpeg.substr(0, jpeg.size() - 2) + std::string("\xFF\xE1\x40\x00", 4)},
        {"length cut off", jpeg.substr(0, sos + 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ReturnsWithinBounds([&] {
            DecodedTile tile;
            EXPECT_FALSE(DecodeTile(c.bytes, TileFormat::Jpeg, tile));
            EXPECT_TRUE(tile.pixels.empty());
        }));
    }
}

// Cut anywhere, or with a byte changed anywhere, a tile decodes or is refused; it never hangs.
TEST(TilefetchTile, CutAndDamagedTilesReturn) {
    const std::string jpeg = ColourTile(90, 20, 250, 16);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_TRUE(ReturnsWithinBounds([&] {
        for (size_t cut = 1; cut < jpeg.size(); cut += 7) {
            DecodedTile tile;
            DecodeTile(jpeg.substr(0, cut), TileFormat::Jpeg, tile);
        }
        for (size_t at = 2; at < jpeg.size(); at += 5) {
            std::string damaged = jpeg;
            damaged[at] = static_cast<char>(0xFF);
            DecodedTile tile;
            if (DecodeTile(damaged, TileFormat::Jpeg, tile))
                EXPECT_EQ(tile.pixels.size(), size_t(tile.width) * size_t(tile.height) * 3);
        }
    }));
}
