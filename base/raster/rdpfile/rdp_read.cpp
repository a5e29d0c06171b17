// Reading layer 0 of internal raster files: RDPReader over a C stream, and the loader that
// sets a CMemoryMapRDP up over a mapped file.
#include "RDPRead.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPTags.h"
#include "ResourceStrings.h"
#include "plat/file_checks.h"

namespace {

// Locates the pixel rows and tag records of layer 0 and makes them readable, either through an
// open stream or as row pointers into a mapped file. Both ways parse the tag list with iListForm
// and place the rows with iRDPRowLayout, working on an RDPByteSource. RDPReader::iOpen runs the
// checks in order and leaves offset, stride and tag map in members that the later read calls
// depend on. The mapped loader points its row table straight into the mapping, so it accepts the
// row arrangement only, while the reader also handles blocks. In both classes a stored list form
// of 0 means that the list has not been parsed yet.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The sum offset + n is not formed, since it could overflow for values taken from a file. With
// size 100, offset 90 and n 10 the last test is 10 <= 10 and passes; n 11 fails. An empty range at
// the very end is inside.
bool bInside(int64_t offset, int64_t n, int64_t size) {
    return offset >= 0 && n >= 0 && offset <= size && n <= size - offset;
}

// Decides the list form of layer 0 and fills map: 1, -1 or 0 (not recognised).
int iListForm(const RDPByteSource& src, std::map<int32_t, int64_t>& map) {
    // The list is parsed into a local, so a failed read leaves the caller's map as it was.
    RDPTagMap tags;
    if (iRDPReadTagMap(src, 0, tags) != 0) return 0;
    map = std::move(tags.data);
    return tags.entrySize == kRDPEntry64 ? 1 : -1;
}

}  // namespace

// Returns 0 or -1. The layout is reset first and may be partly filled on failure, so it counts
// only after 0.
int iRDPRowLayout(const RDPByteSource& src, int64_t dataOffset, int64_t width, int64_t height,
                  int bytesPerPixel, RDPRowLayout& layout) {
    layout = RDPRowLayout{};
    const int64_t size = src.i64Size();
    // Dividing the limit instead of multiplying the width keeps the row size at or below kMax / 2,
    // which also leaves room for the rounding up to the alignment further down. It has to precede
    // the first width * bytesPerPixel.
    if (width < 0 || height < 0 || bytesPerPixel <= 0 || width > kMax / 2 / bytesPerPixel ||
        !bInside(dataOffset, 4, size))
        return -1;
    if (RDPReadPixelArrangement(src, dataOffset, width * bytesPerPixel, height) != kRDPPixelsRows)
        return -1;
    const int64_t rowBytes = width * bytesPerPixel;
    RDPDataBlockHeader h;
    // The 12 marker bytes decide between the two forms. A tag without them, or too short for the
    // header, has its rows packed behind a 4-byte field, with align left at 1.
    if (src.bRead(dataOffset, h) && std::memcmp(h.marker, kRDPDataMarker, 12) == 0) {
        // A negative padding would place the first row ahead of the end of the header.
        if (h.padding < 0) return -1;
        // Powers 1 to 10 give alignments of 2 to 1024 bytes; other values mean no alignment.
        layout.align = h.alignPower >= 1 && h.alignPower <= 10 ? 1 << h.alignPower : 1;
        // Rounds up to a multiple of align: 301 row bytes with align 4 give (301 + 3) / 4 * 4 =
        // 304.
        layout.stride = (rowBytes + layout.align - 1) / layout.align * layout.align;
        layout.firstRow = dataOffset + 28 + h.padding;
    } else {
        layout.stride = rowBytes;
        layout.firstRow = dataOffset + 4;
    }
    // Rows inside the file; without a stride the row count is bounded by the file too.
    if (layout.stride > 0 ? height > kMax / layout.stride ||
                                !bInside(layout.firstRow, layout.stride * height, size)
                          : height > size || layout.firstRow > size)
        return -1;
    return 0;
}

// ---- RDPReader ------------------------------------------------------------------------

class RDPReader::StreamSource final : public RDPByteSource {
public:
    // Borrows the stream and does not close it; the reader stays the owner. The size is taken as
    // given, not measured here.
    StreamSource(FILE* file, int64_t size) : m_file(file), m_size(size) {}
    int64_t i64Size() const override { return m_size; }

private:
    // Although const, this moves the position of the shared stream, so code that uses the FILE
    // directly has to seek before it reads.
    bool bReadRaw(int64_t offset, void* dst, size_t n) const override {
        return std::fseek(m_file, static_cast<long>(offset), SEEK_SET) == 0 &&
               std::fread(dst, 1, n, m_file) == n;
    }
    FILE* m_file;
    int64_t m_size;
};

// Also works on a reader that is not open, which iOpen relies on. The tag map keeps its entries:
// iGetTag and iGetTags test m_pFile before using it, and the next successful iOpen replaces it.
void RDPReader::Close() {
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
    m_strPath.clear();
    m_i64FileSize = 0;
    m_iAlign = 1;
    m_iDataTag = 1;
    m_i64DataOffset = 0;
    // Without this reset the next file would inherit the old form, and its tag list would not be
    // read at all.
    m_iListForm = 0;
    m_i64W = m_i64H = m_i64Stride = 0;
    // Zero selects the row layout in iReadRowEl.
    m_i64BlockColumns = 0;
    m_iBytesPerPixel = m_iType = 0;
    // Frees the records that iGetTags handed out by pointer; those pointers end here.
    m_mapCache.clear();
}

// Returns 0, or a code from 1 to 10 for the step that failed. A reader that was open is closed
// even if the new path cannot be opened.
int RDPReader::iOpen(const char* path) {
    Close();
    if (!path) return 1;
    // Opened as an input: a FIFO or device is refused, not waited on.
    FILE* file = plat::OpenInputStream(path);
    if (!file) return 1;
    // Stored before the checks because the tag functions work on the member, and because fail
    // closes the stream through it.
    m_pFile = file;
    m_strPath = path;
    const auto fail = [this](int code) {
        Close();
        return code;
    };
    if (std::fseek(m_pFile, 0, SEEK_END) != 0) return fail(2);
    m_i64FileSize = std::ftell(m_pFile);
    if (m_i64FileSize < 0) return fail(3);
    // Fills m_mapTags, which the iGetTag call below needs.
    if (iCheckUse32or64bitsListTag(m_mapTags) == 0) return fail(4);
    RDPImageTag image;
    if (iGetTag(kRDPTagImage, sizeof image, &image) != 0) return fail(5);
    // The type is tested before its pixel size is used as a factor and a divisor. A width or
    // height of 0 is accepted.
    if (!iRDPBytesPerPixel(image.type_data) || image.width < 0 || image.height < 0) return fail(6);
    m_i64W = image.width;
    m_i64H = image.height;
    m_iType = image.type_data;
    m_iBytesPerPixel = iRDPBytesPerPixel(image.type_data);
    // The image record names the tag that holds the pixels; the number is not assumed.
    m_iDataTag = image.data_tag;
    const auto data = m_mapTags.find(m_iDataTag);
    if (data == m_mapTags.end()) return fail(7);
    if (data->second == 0) return fail(8);
    if (data->second > m_i64FileSize) return fail(9);
    const StreamSource src(m_pFile, m_i64FileSize);
    // A tag without the data block header may be shorter than the header: its length
    // field and the pixels of a small raster.
    uint8_t head[4];
    if (!src.bReadAt(data->second, head, sizeof head)) return fail(10);
    const RDPPixelArrangement arrangement =
        RDPReadPixelArrangement(src, data->second, m_i64W * m_iBytesPerPixel, m_i64H);
    if (arrangement == kRDPPixelsBlocks) {
        const int64_t blockBytes = i64RDPBlockLayoutBytes(m_i64W * m_iBytesPerPixel, m_i64H);
        const int64_t first = data->second + 4;
        // The complete block area must lie in the file behind the 4-byte field. A negative size
        // from the helper is refused as well.
        if (m_i64W > kMax / 2 / m_iBytesPerPixel || blockBytes < 0 ||
            blockBytes > m_i64FileSize - first)
            return fail(10);
        // Rounded up, so a partly filled last block counts: rows of 300 bytes need (300 + 255) /
        // 256 = 2 block columns.
        m_i64BlockColumns = (m_i64W * m_iBytesPerPixel + kRDPBlockSide - 1) / kRDPBlockSide;
        m_i64Stride = m_i64W * m_iBytesPerPixel;
        m_i64DataOffset = first;
        return 0;
    }
    RDPRowLayout layout;
    if (arrangement != kRDPPixelsRows ||
        iRDPRowLayout(src, data->second, m_i64W, m_i64H, m_iBytesPerPixel, layout) != 0)
        return fail(10);
    m_iAlign = layout.align;
    m_i64Stride = layout.stride;
    m_i64DataOffset = layout.firstRow;
    return 0;
}

// Returns 0 when no file is open or the layer has no list, because the unsigned result cannot
// carry the helper's negative value.
uint64_t RDPReader::GetFirstListTagAddr(int layer) const {
    if (!m_pFile) return 0;
    const int64_t first = i64RDPFindLayerTagList(StreamSource(m_pFile, m_i64FileSize), layer);
    return first < 0 ? 0 : static_cast<uint64_t>(first);
}

// The map is filled only by the call that decides the form. Later calls return the stored form and
// leave their argument alone, so the first call after opening has to pass the map that is to be
// kept.
int RDPReader::iCheckUse32or64bitsListTag(std::map<int32_t, int64_t>& map) {
    if (m_iListForm != 0) return m_iListForm;
    if (!m_pFile) return 0;
    m_iListForm = iListForm(StreamSource(m_pFile, m_i64FileSize), map);
    return m_iListForm;
}

// Copies the first size bytes of the record, its length field included. Code 100 means that the
// record is shorter than asked, the other nonzero codes name the failed step. The buffer must have
// room for size bytes.
int RDPReader::iGetTag(int id, int64_t size, void* buffer) {
    if (!m_pFile) return 1;
    const auto f = m_mapTags.find(id);
    if (f == m_mapTags.end()) return 2;
    if (std::fseek(m_pFile, static_cast<long>(f->second), SEEK_SET) != 0) return 3;
    int32_t length;
    if (std::fread(&length, sizeof length, 1, m_pFile) != 1) return 4;
    if (length < size || size < 0) return 100;
    // Back to the start, since the length field just read is part of what the caller gets.
    if (std::fseek(m_pFile, static_cast<long>(f->second), SEEK_SET) != 0) return 5;
    if (std::fread(buffer, 1, static_cast<size_t>(size), m_pFile) != static_cast<size_t>(size))
        return 6;
    return 0;
}

// Hands over records in ascending id order and returns how many. The entries point into m_mapCache
// and are valid until Close. An unreadable record ends the call with 0, without undoing the
// entries already passed on.
int RDPReader::iGetTags(std::vector<TagMemInfo>& tags, int firstId, int lastId, int copyOnly) {
    if (!m_pFile) return 0;
    const StreamSource src(m_pFile, m_i64FileSize);
    int count = 0;
    for (const auto& [id, offset] : m_mapTags) {
        // The pixel data is left out: it may have no length field, and it would load the raster
        // into the cache.
        if (id == m_iDataTag || id < firstId || id > lastId) continue;
        auto cached = m_mapCache.find(id);
        if (cached == m_mapCache.end()) {
            // The length is checked against the file before the block is made.
            const int64_t length = i64RDPReadTagLength(src, offset);
            if (length < 0) return 0;
            std::vector<uint8_t> record(static_cast<size_t>(length));
            if (!src.bReadAt(offset, record.data(), record.size())) return 0;
            // Nodes of a std::map do not move, so pointers given out earlier survive this
            // insertion.
            cached = m_mapCache.emplace(id, std::move(record)).first;
        }
        std::vector<uint8_t>& record = cached->second;
        const auto size = static_cast<int64_t>(record.size());
        // The copy test applies from kRDPFirstCopyableTag upwards; lower ids pass it by.
        if (copyOnly && id >= kRDPFirstCopyableTag && !bRDPIsCopyTag(id, record.data(), size))
            continue;
        CMemoryMapRDP::s_CheckAndAdd(tags, TagMemInfo{id, record.data(), size});
        ++count;
    }
    return count;
}

// Column and count are in pixels, and the buffer must hold count times the pixel size in bytes.
// Returns 1 for bad arguments or a failed seek, 2 for a short read.
int RDPReader::iReadRowEl(int64_t row, int64_t column, int64_t count, void* buffer) {
    if (!m_pFile || row < 0 || column < 0 || count < 0) return 1;
    if (m_i64BlockColumns > 0) return iReadBlockRowEl(row, column, count, buffer);
    // These bounds keep the products below from overflowing. The test of the stride and the max
    // with 1 avoid a division by zero.
    if ((m_i64Stride && row > (kMax - m_i64DataOffset) / m_i64Stride) ||
        column > kMax / 2 / std::max(m_iBytesPerPixel, 1) ||
        count > kMax / 2 / std::max(m_iBytesPerPixel, 1))
        return 1;
    // With first row 100, stride 304, row 2, column 5 and 4-byte pixels the read starts at 100 +
    // 608 + 20 = 728.
    const int64_t at = m_i64DataOffset + row * m_i64Stride;
    const int64_t skip = column * m_iBytesPerPixel;
    if (at > kMax - skip || std::fseek(m_pFile, static_cast<long>(at + skip), SEEK_SET) != 0)
        return 1;
    const auto n = static_cast<size_t>(count * m_iBytesPerPixel);
    return std::fread(buffer, 1, n, m_pFile) == n ? 0 : 2;
}

// Block layout: a row is cut into pieces of at most 256 bytes, one in each block column;
// the pieces of row y lie at row y mod 256 of the blocks of block row y / 256. Reads stay
// inside the raster: past its edge the bytes would belong to other rows of the blocks.
int RDPReader::iReadBlockRowEl(int64_t row, int64_t column, int64_t count, void* buffer) {
    // Comparing count with the columns left avoids the sum column + count.
    if (row >= m_i64H || column > m_i64W || count > m_i64W - column) return 2;
    // Number of the first block in this block row. For row 300 and 2 block columns it is 1 * 2 =
    // 2, and the piece starts 44 * 256 = 11264 bytes into its block.
    const int64_t blockRow = (row / kRDPBlockSide) * m_i64BlockColumns;
    const int64_t inBlock = (row % kRDPBlockSide) * kRDPBlockSide;
    auto* out = static_cast<uint8_t*>(buffer);
    // Counted in bytes, not pixels, so a pixel may be split over two blocks: with 3-byte pixels,
    // pixel 85 covers bytes 255 to 257.
    int64_t at = column * m_iBytesPerPixel;
    const int64_t end = at + count * m_iBytesPerPixel;
    while (at < end) {
        const int64_t offset = at % kRDPBlockSide;
        // Ends at the block edge or at the end of the request. Bytes 250 to 519 are read as pieces
        // of 6, 256 and 8.
        const int64_t n = std::min(kRDPBlockSide - offset, end - at);
        const int64_t pos =
            m_i64DataOffset + (blockRow + at / kRDPBlockSide) * kRDPBlockBytes + inBlock + offset;
        if (std::fseek(m_pFile, static_cast<long>(pos), SEEK_SET) != 0) return 1;
        if (std::fread(out, 1, static_cast<size_t>(n), m_pFile) != static_cast<size_t>(n)) return 2;
        out += n;
        at += n;
    }
    return 0;
}

// Row padding counts as part of the rows, and the unused parts of edge blocks as part of the
// blocks.
int64_t RDPReader::i64GetLengthExceptRows() const {
    if (!m_pFile) return 0;
    if (m_i64BlockColumns > 0)
        return m_i64FileSize - i64RDPBlockLayoutBytes(m_i64W * m_iBytesPerPixel, m_i64H);
    return m_i64FileSize - m_i64Stride * m_i64H;
}

// ---- loading into CMemoryMapRDP -------------------------------------------------------

int CMemoryMapRDP::iRDPOpenAndLoad(const char* path, int64_t step, CMeterInfoBase* progress) {
    // The raster held so far is dropped first, so it is gone even when the new file cannot be
    // opened. Result 1 means not opened, 2 means opened but not usable as a raster.
    deleteData();
    if (!path || !m_FileMap.Open(path, 0, 0)) return 1;
    m_FileMap.ui8FileLoadingIntoMemory(step, progress);
    if (bCreateDataFromRDP()) return 0;
    deleteData();
    return 2;
}

// Works like the reader's function: the map is filled only while m_iListKind is still 0.
int CMemoryMapRDP::iCheckUse32or64bitsListTag(FileTagMap& map) {
    if (m_iListKind != 0) return m_iListKind;
    const auto* base = static_cast<const uint8_t*>(m_FileMap.AdresData());
    if (!base || m_FileMap.m_i64Length <= 0) return 0;
    const RDPMemorySource src({base, static_cast<size_t>(m_FileMap.m_i64Length)});
    m_iListKind = iListForm(src, map);
    return m_iListKind;
}

int CMemoryMapRDP::bCreateDataFromRDP() {
    auto* base = static_cast<uint8_t*>(m_FileMap.AdresData());
    if (!base || m_FileMap.m_i64Length <= 0) return 0;
    const RDPMemorySource src({base, static_cast<size_t>(m_FileMap.m_i64Length)});
    FreePixels();
    m_mapFileTags.clear();
    // Forces the list to be parsed again; otherwise the map just emptied would stay empty.
    m_iListKind = 0;
    if (!bSetUpOverFile(src, base)) {
        m_mapFileTags.clear();
        FreePixels();
        return 0;
    }
    return 1;
}

// The members describing the raster are set only after the last check has passed. Until then just
// the tag map and the list form change, and the caller empties the map on failure.
int CMemoryMapRDP::bSetUpOverFile(const RDPByteSource& src, uint8_t* base) {
    if (iCheckUse32or64bitsListTag(m_mapFileTags) == 0) return 0;
    RDPImageTag image;
    const auto tag0 = m_mapFileTags.find(kRDPTagImage);
    if (tag0 == m_mapFileTags.end() || !src.bRead(tag0->second, image) || image.length < 24 ||
        i64RDPReadTagLength(src, tag0->second) < 0 || image.width < 0 || image.height < 0)
        return 0;
    const int type = image.type_data;
    if (!iRDPBytesPerPixel(type)) return 0;
    // Records whose length does not fit the file are not tags of this raster; the pixel
    // data tag with its block header has no length field.
    std::erase_if(m_mapFileTags, [&](const auto& t) {
        return t.first != image.data_tag && i64RDPReadTagLength(src, t.second) < 0;
    });
    const auto data = m_mapFileTags.find(image.data_tag);
    if (data == m_mapFileTags.end()) return 0;
    RDPRowLayout layout;
    // Block files end here, because a table of row pointers needs each row in one piece.
    if (iRDPRowLayout(src, data->second, image.width, image.height, iRDPBytesPerPixel(type),
                      layout) != 0)
        return 0;

    bSetType(type);
    m_i64W = image.width;
    m_i64H = image.height;
    m_iDataTag = image.data_tag;
    m_iAlign = layout.align;
    m_i64Stride = layout.stride;
    // Points into the mapping, nothing is copied: the rows are valid only while the file stays
    // mapped. m_heapRows owns the pointer table alone.
    m_pData = base + layout.firstRow;
    m_heapRows.reset(new void*[static_cast<size_t>(m_i64H)]);
    m_ppRows = m_heapRows.get();
    for (int64_t i = 0; i < m_i64H; ++i) m_ppRows[i] = m_pData + i * m_i64Stride;
    // From here on the pixels are reached through the rows, and the map keeps only records with a
    // length field.
    m_mapFileTags.erase(m_iDataTag);
    return 1;
}

// Reads one byte in each step bytes of a row, which makes the system bring the mapped pages in.
// The XOR of these bytes is returned so that the reads have a result and cannot be dropped by the
// compiler.
unsigned char CMemoryMapRDP::bFileLoadingIntoMemory(int step, const char* name,
                                                    CMeterInfoBase* progress) {
    // A step of 0 would keep the loop in touch from ending.
    step = std::max(step, 1);
    unsigned char x = 0;
    if (!m_ppRows) return 0;
    const auto touch = [&](int64_t row) {
        const auto* p = static_cast<const unsigned char*>(m_ppRows[row]);
        for (int64_t i = 0; i < m_i64Stride; i += step) x ^= p[i];
    };
    if (!progress) {
        if (m_i64H < 1) return 0;
        for (int64_t r = 0; r < m_i64H; ++r) touch(r);
        return x;
    }
    std::string format = static_cast<const char*>(GetResourceString(507));
    if (format.empty()) format = "Loading file %s into memory";
    // The name is inserted by hand rather than by a printf call, so other percent signs in the
    // resource text stay plain text.
    const size_t at = format.find("%s");
    const std::string shown = name ? name : "";
    progress->SetText(
        (at == std::string::npos ? format : format.substr(0, at) + shown + format.substr(at + 2))
            .c_str());
    // One progress step for k rows: 250 rows give k = 2 and end = 126, with 125 steps made in the
    // loop. The final SetPos closes the gap.
    const int64_t k = std::max<int64_t>(1, m_i64H / 100);
    const int end = static_cast<int>(m_i64H / k + 1);
    progress->SetRange(0, end);
    progress->SetPos(0);
    for (int64_t r = 0; r < m_i64H; ++r) {
        touch(r);
        if (r % k == 0) progress->StepIt();
    }
    progress->SetPos(end);
    return x;
}
