// Every writer of internal raster files against every reader: each reader either gives back
// the pixels that were written or refuses the file with its failure code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "MemoryMapRDP.h"
#include "RDPLayer.h"
#include "RDPPixelTypes.h"
#include "RDPRead.h"
#include "ReadCache.h"
#include "TempDir.h"

namespace {

// The layout argument of CFileLayer::Create; the other creation settings are the same for both.
constexpr DWORD kRows = 1, kBlocks = 0;

// A new enumerator here or in Reader also needs a case in Name and in Write or Read, a decision in
// Refuses, and an entry in the lists the matrix test loops over.
enum class Writer { MemoryAlign1, MemoryAlign32, FileRows, FileBlocks, MappedLayer };
enum class Reader { Loader, StreamReader, MappedLayer, FileLayer, ReadCache };

const char* Name(Writer w) {
    switch (w) {
        case Writer::MemoryAlign1:
            return "iWriteRDP alignment 1";
        case Writer::MemoryAlign32:
            return "iWriteRDP alignment 32";
        case Writer::FileRows:
            return "CFileLayer rows";
        case Writer::FileBlocks:
            return "CFileLayer blocks";
        case Writer::MappedLayer:
            return "CRDPLayer";
    }
    return "";
}

const char* Name(Reader r) {
    switch (r) {
        case Reader::Loader:
            return "iRDPOpenAndLoad";
        case Reader::StreamReader:
            return "RDPReader";
        case Reader::MappedLayer:
            return "CRDPLayer::OpenLayer";
        case Reader::FileLayer:
            return "CFileLayer::Open";
        case Reader::ReadCache:
            return "CCacheRDP";
    }
    return "";
}

// Rows of typed values (finite, so that the writers' statistics stay sane), as bytes.
std::vector<std::vector<uint8_t>> Pixels(int w, int h, int type) {
    const int bpp = GetRDPTypeSize(type);
    const int parts = type >= 9 ? 2 : 1;
    const int part = bpp / parts;
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(static_cast<size_t>(w) * bpp));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int j = 0; j < parts; ++j) {
                const int v = (x * 3 + y * 5 + j * 11) % 97 -
                              (type == RDP_SINT16 || type == RDP_CSINT16 ? 40 : 0);
                uint8_t* at = rows[y].data() + static_cast<size_t>(x) * bpp + j * part;
                if (type == RDP_FLOAT32 || type == RDP_CFLOAT32) {
                    // Such quarters are exact in a float, so the rows can be compared byte by
                    // byte.
                    const float f = static_cast<float>(v) + 0.25f;
                    // The target is a byte buffer, so the value is copied in instead of being
                    // stored through a float pointer.
                    std::memcpy(at, &f, 4);
                } else if (part == 2) {
                    const auto s = static_cast<int16_t>(v * 300);
                    std::memcpy(at, &s, 2);
                } else {
                    *at = static_cast<uint8_t>(v);
                }
            }
    return rows;
}

// An ASSERT in here only leaves this function; the caller has to look for a fatal failure before
// it goes on to read the file.
void Write(Writer writer, const std::string& path, int w, int h, int type,
           const std::vector<std::vector<uint8_t>>& px) {
    // Relies on at least one row, which every size in this file has.
    const size_t rowBytes = px[0].size();
    switch (writer) {
        case Writer::MemoryAlign1:
        case Writer::MemoryAlign32: {
            CMemoryMapRDP m;
            // The last argument is an exponent: 2^0 = 1 and 2^5 = 32, the alignments in the
            // enumerators' names.
            ASSERT_NE(m.bCreateDataOfType(w, h, type, writer == Writer::MemoryAlign1 ? 0 : 5), 0);
            for (int y = 0; y < h; ++y) std::memcpy(m.pGetRow(y), px[y].data(), rowBytes);
            ASSERT_EQ(m.iWriteRDP(path.c_str()), 0);
            return;
        }
        case Writer::FileRows:
        case Writer::FileBlocks: {
            CFileLayer layer;
            ASSERT_EQ(
                layer.Create(path.c_str(), w, h, type, writer == Writer::FileRows ? kRows : kBlocks,
                             FL_CLOSE_STATS, nullptr, 0),
                1);
            for (int y = 0; y < h; ++y) {
                // WriteRow takes a pointer to writable data, so it gets a copy and the expected
                // pixels stay const.
                std::vector<uint8_t> row = px[y];
                ASSERT_EQ(layer.WriteRow(row.data(), 0, y, w, 1), 1);
            }
            layer.Close();
            return;
        }
        case Writer::MappedLayer: {
            CRDPLayer layer;
            void** rows = layer.CreateLayer(path.c_str(), w, h, type, 0);
            ASSERT_NE(rows, nullptr);
            for (int y = 0; y < h; ++y) std::memcpy(rows[y], px[y].data(), rowBytes);
            // The mapped rows have to be copied in before this, since the row pointers belong to
            // the open layer, and the file has to be complete before a reader opens it.
            layer.CloseLayer();
            return;
        }
    }
}

// Rows read back, or an empty vector when the reader refused the file.
std::vector<std::vector<uint8_t>> Read(Reader reader, const std::string& path, int w, int h,
                                       int bpp) {
    const size_t rowBytes = static_cast<size_t>(w) * bpp;
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(rowBytes));
    switch (reader) {
        case Reader::Loader: {
            CMemoryMapRDP m;
            const int rc = m.iRDPOpenAndLoad(path.c_str());
            if (rc != 0) {
                // Refusing is legitimate for this reader, but only with this one code.
                EXPECT_EQ(rc, 2);
                return {};
            }
            EXPECT_EQ(m.i64GetW(), w);
            EXPECT_EQ(m.i64GetH(), h);
            for (int y = 0; y < h; ++y) std::memcpy(rows[y].data(), m.pGetRow(y), rowBytes);
            return rows;
        }
        case Reader::StreamReader: {
            RDPReader r;
            const int rc = r.iOpen(path.c_str());
            if (rc != 0) {
                // This reader takes every layout, so a refusal is an error in itself and is
                // reported with its code.
                ADD_FAILURE() << "RDPReader::iOpen " << rc;
                return {};
            }
            EXPECT_EQ(r.i64GetW(), w);
            EXPECT_EQ(r.i64GetH(), h);
            for (int y = 0; y < h; ++y) {
                // Whole rows and a run from inside the row, across block edges.
                EXPECT_EQ(r.iReadRowEl(y, 0, w, rows[y].data()), 0) << y;
                if (w > 2) {
                    // The run leaves out the first and the last pixel. At w = 300 and 8 bytes per
                    // pixel it starts at byte 8 and crosses several 256-byte edges, and it must
                    // match the full row from its second pixel on.
                    std::vector<uint8_t> run(static_cast<size_t>(w - 2) * bpp);
                    EXPECT_EQ(r.iReadRowEl(y, 1, w - 2, run.data()), 0) << y;
                    EXPECT_EQ(std::memcmp(run.data(), rows[y].data() + bpp, run.size()), 0) << y;
                }
            }
            return rows;
        }
        case Reader::MappedLayer: {
            CRDPLayer layer;
            void** p = layer.OpenLayer(path.c_str(), 0);
            if (!p) return {};
            // The row pointers are only good while the layer is open, hence the copy before
            // CloseLayer.
            for (int y = 0; y < h; ++y) std::memcpy(rows[y].data(), p[y], rowBytes);
            layer.CloseLayer();
            return rows;
        }
        case Reader::FileLayer: {
            CFileLayer layer;
            if (layer.Open(path.c_str(), 0, 0, 0) != 1) {
                ADD_FAILURE() << "CFileLayer::Open refused";
                return {};
            }
            for (int y = 0; y < h; ++y) EXPECT_EQ(layer.ReadRow(rows[y].data(), 0, y, w), 1) << y;
            layer.Close();
            return rows;
        }
        case Reader::ReadCache: {
            CCacheRDP cache;
            if (cache.Open(path.c_str(), 0, 0, 0, 0, 0, 8) != 1) return {};
            for (int y = 0; y < h; ++y) {
                // The window is 8 rows and moves every 4, so the row asked for is always inside
                // it.
                if (y % 4 == 0) cache.SetBeginBlockRow(y);
                const void* row = cache.GetRowAddr(y);
                if (!row) {
                    // Reported here because the empty result alone would look like a refusal,
                    // which the caller accepts for the block layout.
                    ADD_FAILURE() << "row " << y << " not served";
                    return {};
                }
                std::memcpy(rows[y].data(), row, rowBytes);
            }
            EXPECT_EQ(cache.GetRowAddr(h), nullptr);
            cache.Close();
            return rows;
        }
    }
    return {};
}

// Readers that set rows up in place (row pointers into a mapping, strided windows) cannot
// take the block layout and must refuse it; the others read it.
bool Refuses(Writer writer, Reader reader) {
    return writer == Writer::FileBlocks &&
           (reader == Reader::Loader || reader == Reader::MappedLayer ||
            reader == Reader::ReadCache);
}

TEST(ReaderMatrix, EveryReaderGivesBackWhatEveryWriterWroteOrRefusesIt) {
    TempDir dir;
    struct Size {
        int w, h;
    };
    // 300 x 300 passes 256 in both directions. 257 is one byte past a block edge for 8-bit pixels,
    // and 129 is two bytes past it for 16-bit ones. 1 x 1 is the smallest image.
    for (const Size size : {Size{1, 1}, Size{300, 300}, Size{129, 3}, Size{257, 2}})
        for (const int type : {RDP_UINT8, RDP_SINT16, RDP_FLOAT32, RDP_CFLOAT32, RDP_CSINT16})
            for (const Writer writer :
                 {Writer::MemoryAlign1, Writer::MemoryAlign32, Writer::FileRows, Writer::FileBlocks,
                  Writer::MappedLayer}) {
                // Each writer replaces the file the previous one left, so a writer that failed
                // quietly would leave old pixels behind; the return below on a fatal failure
                // prevents reading those.
                const std::string path = dir.File("m.rdp");
                const auto px = Pixels(size.w, size.h, type);
                Write(writer, path, size.w, size.h, type, px);
                if (::testing::Test::HasFatalFailure()) return;
                for (const Reader reader :
                     {Reader::Loader, Reader::StreamReader, Reader::MappedLayer, Reader::FileLayer,
                      Reader::ReadCache}) {
                    SCOPED_TRACE(std::string(Name(writer)) + " -> " + Name(reader) + ", " +
                                 std::to_string(size.w) + " x " + std::to_string(size.h) +
                                 ", type " + std::to_string(type));
                    const auto got = Read(reader, path, size.w, size.h, GetRDPTypeSize(type));
                    if (Refuses(writer, reader)) {
                        EXPECT_TRUE(got.empty());
                        continue;
                    }
                    // Checked before the rows are compared, because the loop below would index
                    // into an empty vector.
                    if (got.size() != px.size()) {
                        ADD_FAILURE() << "refused";
                        continue;
                    }
                    int wrong = 0;
                    for (int y = 0; y < size.h; ++y) wrong += got[y] != px[y];
                    EXPECT_EQ(wrong, 0) << "rows differ";
                }
            }
}

}  // namespace

namespace {

// A block-layout file whose pixel tag was moved 8 bytes off the 64 KiB boundary: its bytes
// are blocks, and no reader can place them, so every reader refuses it.
TEST(ReaderMatrix, VersionFourTagOffTheBlockBoundaryIsRefused) {
    TempDir dir;
    const std::string path = dir.File("blocks.rdp");
    constexpr int kW = 300, kH = 300;
    const auto px = Pixels(kW, kH, RDP_UINT8);
    Write(Writer::FileBlocks, path, kW, kH, RDP_UINT8, px);
    std::string bytes = ReadFile(path);
    // Pixel tag entry {1, D, 0} of the last entry; D + 4 = 65536 for this layout.
    int64_t D = 65532;
    size_t entry = std::string::npos;
    // The entry's place is not known in advance, so every byte position between the headers and
    // the pixel data is tried. The bound keeps the 20 bytes that are read in front of D.
    for (size_t at = 40; at + 20 <= static_cast<size_t>(D); ++at) {
        int32_t id;
        int64_t data, next;
        std::memcpy(&id, bytes.data() + at, 4);
        std::memcpy(&data, bytes.data() + at + 4, 8);
        std::memcpy(&next, bytes.data() + at + 12, 8);
        // All three fields have to agree, so a single matching number elsewhere is not mistaken
        // for the entry.
        if (id == 1 && data == D && next == 0) entry = at;
    }
    ASSERT_NE(entry, std::string::npos);
    // The pixels now begin at 65544, 8 bytes past the boundary. The entry lies in front of the
    // insertion, so its position is still right when it is patched below.
    bytes.insert(static_cast<size_t>(D), 8, '\0');
    D += 8;
    // The offset follows the 4-byte id. Pointing it at the moved data keeps the tag list
    // consistent, which leaves the alignment as the only thing wrong with the file.
    std::memcpy(bytes.data() + entry + 4, &D, 8);
    const std::string moved = dir.Write("moved.rdp", bytes);

    CFileLayer layer;
    // Each reader refuses in its own way: 0 from CFileLayer and CCacheRDP, 10 from RDPReader, 2
    // from the loader and a null pointer from CRDPLayer.
    EXPECT_EQ(layer.Open(moved.c_str(), 0, 0, 0), 0);
    RDPReader reader;
    EXPECT_EQ(reader.iOpen(moved.c_str()), 10);
    CMemoryMapRDP loaded;
    EXPECT_EQ(loaded.iRDPOpenAndLoad(moved.c_str()), 2);
    CRDPLayer mapped;
    EXPECT_EQ(mapped.OpenLayer(moved.c_str(), 0), nullptr);
    CCacheRDP cache;
    EXPECT_EQ(cache.Open(moved.c_str(), 0, 0, 0, 0, 0, 8), 0);
}

}  // namespace
