#pragma once
// RDPReader: a stream reader of layer 0 of an internal raster file. It maps the layer's tags,
// reads whole tags and reads runs of pixels of a row straight from the file.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RDPFormat.h"
#include "TagMemInfo.h"

// Where the rows of a pixel data tag lie. With the "RDP DATA 64b" header the alignment is
// 2^n for a header field n in 1..10 (1 otherwise) and the rows follow the header and its
// padding; without it the rows are packed behind the int32 length. -1 when the tag or its
// rows do not lie inside the file, or the tag does not hold rows (block layout), 0 otherwise.
struct RDPRowLayout {
    int align = 1;
    int64_t firstRow = 0;
    int64_t stride = 0;
};
int iRDPRowLayout(const RDPByteSource& src, int64_t dataOffset, int64_t width, int64_t height,
                  int bytesPerPixel, RDPRowLayout& layout);

class RDPReader {
public:
    RDPReader() = default;
    ~RDPReader() { Close(); }
    RDPReader(const RDPReader&) = delete;
    RDPReader& operator=(const RDPReader&) = delete;

    void Close();
    // 0 open; 1 open failed (not a regular file among the causes), 2 seek to the end failed, 3 negative size, 4 tag list not
    // recognised, 5 image tag unreadable, 6 pixel type outside 1..16 or a negative size,
    // 7 data tag missing, 8 data tag offset 0, 9 seek to the data failed, 10 data tag without
    // its length field, its pixels outside the file, or pixels that cannot be placed (a
    // version-4 tag off the block boundary). Rows and the block layout of the file layer are
    // both read; i64GetStride is then the row's bytes.
    int iOpen(const char* path);
    // Offset of the first tag-list entry of the layer; 0 when not found.
    uint64_t GetFirstListTagAddr(int layer) const;
    // 1 (20-byte entries) or -1 (12-byte entries) with the list's tags in map; 0 unknown.
    int iCheckUse32or64bitsListTag(std::map<int32_t, int64_t>& map);
    // Exactly size bytes of the record: 0; 1 closed, 2 no such tag, 3 and 5 seek failed,
    // 4 length unreadable, 100 tag shorter than size, 6 short read.
    int iGetTag(int id, int64_t size, void* buffer);
    // The layer's tags (pixel data excepted) through the copy filter, records owned by the
    // reader until Close; the number handed over, 0 on a read failure.
    int iGetTags(std::vector<TagMemInfo>& tags, int firstId, int lastId, int copyOnly);
    // count pixels of a row from a column: 0; 1 seek failed or closed, 2 short read (in
    // block layout also a run that leaves the raster).
    int iReadRowEl(int64_t row, int64_t column, int64_t count, void* buffer);
    int64_t i64GetLengthExceptRows() const;

    int64_t i64GetW() const { return m_i64W; }
    int64_t i64GetH() const { return m_i64H; }
    int iGetType() const { return m_iType; }
    int iGetBytesPerPixel() const { return m_iBytesPerPixel; }
    int iGetAlign() const { return m_iAlign; }
    int64_t i64GetStride() const { return m_i64Stride; }
    int64_t i64GetDataOffset() const { return m_i64DataOffset; }
    int64_t i64GetFileSize() const { return m_i64FileSize; }

private:
    class StreamSource;

    FILE* m_pFile = nullptr;
    std::string m_strPath;
    int64_t m_i64FileSize = 0;
    int m_iAlign = 1;
    int m_iDataTag = 1;
    int64_t m_i64DataOffset = 0;
    std::map<int32_t, int64_t> m_mapTags;
    std::map<int32_t, std::vector<uint8_t>> m_mapCache;
    int m_iListForm = 0;
    int64_t m_i64W = 0;
    int m_iBytesPerPixel = 0;
    int m_iType = 0;
    int64_t m_i64H = 0;
    int64_t m_i64Stride = 0;
    // Block layout of the file layer: blocks per row of blocks; 0 for rows.
    int64_t m_i64BlockColumns = 0;

    int iReadBlockRowEl(int64_t row, int64_t column, int64_t count, void* buffer);
};
