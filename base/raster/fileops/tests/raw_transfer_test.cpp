// Raw raster transfer: orientation and byte-order changes into memory, layers and files,
// refusals, short sources and writes, cancellation.
#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "RawTransfer.h"
#include "reduced_copy_fixture.h"

namespace {

using namespace rct;

int PixelBytes(int type) {
    return type == 17 ? 3 : GetSize(type);
}
int ComponentBytes(int type) {
    return type == 17 ? 3 : GetSize(GetComponentType(type));
}

// A raw file: `offset` header bytes, then H rows of `rowBytes` (>= W pixels) of distinct bytes.
struct RawFile {
    int type, W, H, rowBytes;
    int64_t offset;
    std::vector<uint8_t> bytes;
    RawFile(int type_, int W_, int H_, int64_t offset_, int padding = 0)
        : type(type_), W(W_), H(H_), rowBytes(W_ * PixelBytes(type_) + padding), offset(offset_) {
        bytes.resize(size_t(offset + int64_t(rowBytes) * H));
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(k * 7 + 3);
    }
    // Byte b of stored pixel (x, row).
    uint8_t Stored(int x, int row, int b) const {
        return bytes[offset + int64_t(row) * rowBytes + x * PixelBytes(type) + b];
    }
};

// The byte b of image pixel (k, r) as the transfer must deliver it.
uint8_t Expected(const RawFile& f, int k, int r, int b, bool bottomUp, bool rightToLeft,
                 bool swap) {
    const int row = bottomUp ? f.H - 1 - r : r;
    const int x = rightToLeft ? f.W - 1 - k : k;
    const int cs = ComponentBytes(f.type), c = b / cs, j = b % cs;
    return f.Stored(x, row, c * cs + (swap ? cs - 1 - j : j));
}

class RawTransferTest : public TempDirTest {};

TEST_F(RawTransferTest, IntoMemoryWithEveryOrientationAndSwap) {
    for (int type : {RDP_UINT8, RDP_SINT16, RDP_CFLOAT32, RDP_CFLOAT64, RDP_RGB})
        for (int mask = 0; mask < 32; ++mask) {
            const bool fileUp = mask & 1, fileRtl = mask & 2, bufUp = mask & 4, bufRtl = mask & 8,
                       swap = mask & 16;
            SCOPED_TRACE("type " + std::to_string(type) + " mask " + std::to_string(mask));
            RawFile f(type, 5, 3, 11, 2);
            const std::string path = Path("raw.bin");
            WriteFile(path, f.bytes);
            const int px = PixelBytes(type), pstep = px + 1,
                      rstep = 5 * pstep + 4;  // a gap after each pixel
            std::vector<uint8_t> buf(size_t(rstep) * 3, 0xEE);
            TestMeter meter;
            ASSERT_EQ(SaveRasterData(buf.data(), bufUp ? -rstep : rstep, bufRtl ? -pstep : pstep,
                                     path.c_str(), fileUp ? -f.rowBytes : f.rowBytes,
                                     fileRtl ? -px : px, f.offset, type, swap, 5, 3, &meter),
                      1);
            EXPECT_EQ(meter.steps, 3);
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 5; ++k) {
                    const int row = bufUp ? 2 - r : r, col = bufRtl ? 4 - k : k;
                    const uint8_t* p = buf.data() + row * rstep + col * pstep;
                    for (int b = 0; b < px; ++b)
                        ASSERT_EQ(p[b], Expected(f, k, r, b, fileUp, fileRtl, swap))
                            << r << "," << k << "," << b;
                    ASSERT_EQ(p[px], 0xEE);  // the gap is not written
                }
        }
}

TEST_F(RawTransferTest, SwappedComplexFloatsKeepTheirOrder) {
    // Big-endian (1.5, -2.25) pairs.
    std::vector<uint8_t> be;
    for (float v : {1.5f, -2.25f, 3.0f, 4.0f}) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        be.insert(be.end(), {b[3], b[2], b[1], b[0]});
    }
    WriteFile(Path("c.bin"), be);
    float out[4] = {};
    ASSERT_EQ(SaveRasterData(reinterpret_cast<BYTE*>(out), 16, 8, Path("c.bin").c_str(), 16, 8, 0,
                             RDP_CFLOAT32, 1, 2, 1, nullptr),
              1);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[1], -2.25f);
    EXPECT_EQ(out[2], 3.0f);
    EXPECT_EQ(out[3], 4.0f);
}

TEST_F(RawTransferTest, RefusalsAndShortSourcesTouchNothing) {
    RawFile f(RDP_UINT16, 4, 4, 0);
    WriteFile(Path("raw.bin"), f.bytes);
    const std::string src = Path("raw.bin"), dst = Path("out.bin");
    struct Case {
        const char* name;
        int type, rowStep, pixelStep;
        int64_t offset;
        int width, height;
        const char* source;
    } cases[] = {
        {"code 0", 0, 8, 2, 0, 4, 4, "raw.bin"},
        {"code 18", 18, 8, 2, 0, 4, 4, "raw.bin"},
        {"pixel step not the pixel size", RDP_UINT16, 8, 4, 0, 4, 4, "raw.bin"},
        {"row step shorter than a row", RDP_UINT16, 6, 2, 0, 4, 4, "raw.bin"},
        {"negative offset", RDP_UINT16, 8, 2, -2, 4, 4, "raw.bin"},
        {"no rows", RDP_UINT16, 8, 2, 0, 4, 0, "raw.bin"},
        {"source too short", RDP_UINT16, 8, 2, 1, 4, 4, "raw.bin"},
        {"missing source", RDP_UINT16, 8, 2, 0, 4, 4, "none.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> buf(64, 0x77);
        const std::string s = Path(c.source);
        EXPECT_EQ(SaveRasterData(buf.data(), 8, 2, s.c_str(), c.rowStep, c.pixelStep, c.offset,
                                 c.type, 0, c.width, c.height, nullptr),
                  0);
        EXPECT_EQ(buf, std::vector<uint8_t>(64, 0x77));
        EXPECT_EQ(SaveRasterData(dst.c_str(), 8, 2, 0, s.c_str(), c.rowStep, c.pixelStep, c.offset,
                                 c.type, 0, c.width, c.height, nullptr),
                  0);
        EXPECT_FALSE(fs::exists(dst));
    }
    std::vector<uint8_t> buf(64);
    EXPECT_EQ(SaveRasterData(buf.data(), 7, 2, src.c_str(), 8, 2, 0, RDP_UINT16, 0, 4, 4, nullptr),
              0);
    EXPECT_EQ(SaveRasterData(buf.data(), 8, 1, src.c_str(), 8, 2, 0, RDP_UINT16, 0, 4, 4, nullptr),
              0);
}

TEST_F(RawTransferTest, FileToFileChangesOrderAndKeepsTheRestOfAnExistingFile) {
    RawFile f(RDP_SINT32, 3, 4, 5);
    WriteFile(Path("in.bin"), f.bytes);
    const int px = 4, row = 3 * px, dstRow = row + 2;
    const int64_t dstOffset = 6;
    std::vector<uint8_t> before(size_t(dstOffset + dstRow * 4 + 9), 0xEE);
    WriteFile(Path("out.bin"), before);
    ASSERT_EQ(
        SaveRasterData(Path("out.bin").c_str(), -dstRow, -px, dstOffset, Path("in.bin").c_str(),
                       f.rowBytes, px, f.offset, RDP_SINT32, 1, 3, 4, nullptr),
        1);
    const auto out = ReadBytes(Path("out.bin"));
    ASSERT_EQ(out.size(), before.size());
    std::vector<uint8_t> want = before;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k)
            for (int b = 0; b < px; ++b)
                want[dstOffset + (3 - r) * dstRow + (2 - k) * px + b] =
                    Expected(f, k, r, b, false, false, true);
    EXPECT_EQ(out, want);

    // A new destination is created holding exactly the rows.
    ASSERT_EQ(SaveRasterData(Path("new.bin").c_str(), row, px, 0, Path("in.bin").c_str(),
                             -f.rowBytes, px, f.offset, RDP_SINT32, 0, 3, 4, nullptr),
              1);
    const auto made = ReadBytes(Path("new.bin"));
    ASSERT_EQ(made.size(), size_t(row * 4));
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k)
            for (int b = 0; b < px; ++b)
                ASSERT_EQ(made[r * row + k * px + b], Expected(f, k, r, b, true, false, false));
}

TEST_F(RawTransferTest, ShortWriteAndCancellationFail) {
    RawFile f(RDP_UINT8, 64, 8, 0);
    WriteFile(Path("in.bin"), f.bytes);
    {
        // Rows of 64 bytes: row 3 (bytes 192 .. 255) is written short at the limit of 200.
        const std::string full = Path("full.bin");
        TestMeter steps;
        int saved = -1;
        bool limited = false;
        {
            FileSizeLimit limit(200);
            limited = limit.Ok();
            if (limited)
                saved = SaveRasterData(full.c_str(), 64, 1, 0, Path("in.bin").c_str(), 64, 1, 0,
                                       RDP_UINT8, 0, 64, 8, &steps);
        }
        ASSERT_TRUE(limited);
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(steps.steps, 3) << "rows 0 to 2 written, row 3 short";
        EXPECT_FALSE(fs::exists(full)) << "the file it made goes with the failure";
    }
    TestMeter meter(3);
    const std::string out = Path("out.bin");
    try {
        SaveRasterData(out.c_str(), 64, 1, 0, Path("in.bin").c_str(), 64, 1, 0, RDP_UINT8, 0, 64, 8,
                       &meter);
        ADD_FAILURE() << "no cancellation";
    } catch (CRDPExcept* e) {
        EXPECT_EQ(e->Code(), kRdpCancel);
        e->Delete();
    }
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(RawTransferTest, IntoLayerBottomUpSwapped) {
    RawFile f(RDP_UINT16, 6, 5, 3);
    WriteFile(Path("in.bin"), f.bytes);
    const std::string path = Path("l.rdp");
    {
        CFileLayer layer;
        ASSERT_EQ(layer.Create(path.c_str(), 6, 5, RDP_UINT16, 273, 7), 1);
        TestMeter meter;
        ASSERT_EQ(SaveRasterData(&layer, Path("in.bin").c_str(), -f.rowBytes, 2, f.offset,
                                 RDP_UINT16, 1, &meter),
                  1);
        EXPECT_EQ(meter.steps, 5);
        // Another pixel size, or a source too short for the layer, is refused.
        EXPECT_EQ(SaveRasterData(&layer, Path("in.bin").c_str(), 6, 1, 0, RDP_UINT8, 0, nullptr),
                  0);
        EXPECT_EQ(SaveRasterData(&layer, Path("in.bin").c_str(), f.rowBytes, 2, f.offset + 1,
                                 RDP_UINT16, 0, nullptr),
                  0);
        layer.Close();
    }
    Image img = ReadRaster(path);
    ASSERT_EQ(img.W, 6);
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 6; ++k)
            for (int b = 0; b < 2; ++b)
                ASSERT_EQ(img.At(k, r)[b], Expected(f, k, r, b, true, false, true));
    EXPECT_EQ(GetSizeTag(path.c_str(), 2), 1064);
    EXPECT_EQ(SaveRasterData(static_cast<CFileLayer*>(nullptr), Path("in.bin").c_str(), 12, 2, 0,
                             RDP_UINT16, 0, nullptr),
              0);
}

}  // namespace
