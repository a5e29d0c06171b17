#pragma once
// Byte layout of the internal raster file ".rdp": file header, layer records, tag lists of
// 20-byte and 12-byte entries, the pixel data tag with and without its data block header.
// All integers are little-endian; offsets are absolute from the start of the file.
//
// Readers go through RDPByteSource, which refuses every read that does not lie wholly inside
// the file, so a walk over a truncated or hostile file fails instead of reading outside it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "plat/file_checks.h"

static_assert(std::endian::native == std::endian::little, "the .rdp layout is read in place");

constexpr char kRDPMagic[4] = {'R', 'D', 'P', 'R'};
constexpr char kRDPDataMarker[12] = {'R', 'D', 'P', ' ', 'D', 'A', 'T', 'A', ' ', '6', '4', 'b'};
constexpr int kRDPMaxVersion = 4;
constexpr int64_t kRDPMinFileSize = 40;
constexpr int kRDPMaxWalkEntries = 1000;  // per-file walk limit of the readers

#pragma pack(push, 1)
struct RDPFileHeader {
    char magic[4];
    int32_t version;
    int32_t flags;  // 1 | log2(row alignment) << 8; the file layer writes 0
};

struct RDPLayerRecord {
    int32_t layer;
    int64_t tagList;   // offset of the first tag-list entry
    int64_t next;      // offset of the next layer record, 0 for the last
    int64_t reserved;  // written 1, copied unchanged
};

// Tag-list entry, 64-bit form.
struct ListTag {
    int32_t id;
    int64_t data;
    int64_t next;  // 0 for the last entry
};

// Tag-list entry of older files.
struct ListTag32 {
    int32_t id;
    uint32_t data;
    uint32_t next;
};

// Header of the pixel data tag in its 64-bit form; the marker stands where the length would.
struct RDPDataBlockHeader {
    char marker[12];
    int32_t alignPower;
    int64_t size;  // 28 + padding + stride * height
    int32_t padding;
};
#pragma pack(pop)

static_assert(sizeof(RDPFileHeader) == 12);
static_assert(sizeof(RDPLayerRecord) == 28);
static_assert(sizeof(ListTag) == 20);
static_assert(sizeof(ListTag32) == 12);
static_assert(sizeof(RDPDataBlockHeader) == 28);

constexpr int kRDPEntry64 = static_cast<int>(sizeof(ListTag));
constexpr int kRDPEntry32 = static_cast<int>(sizeof(ListTag32));

// ---- pixel types and rows -------------------------------------------------------------

// Bytes per pixel of a pixel type code; 0 for codes outside 1..16.
int iRDPBytesPerPixel(int type);
// Complex types are the codes 9..16.
bool bRDPIsComplexType(int type);
// Row stride: width * bytes per pixel rounded up to 2^alignPower; -1 on a bad argument.
int64_t i64RDPRowStride(int64_t width, int type, int alignPower);
// Flags word of the header for a row alignment of 2^alignPower.
int32_t iRDPFlagsWord(int alignPower);
// Zero bytes between the data block header at dataOffset and the first row.
int64_t i64RDPDataPadding(int64_t dataOffset, int alignPower);
// The data block header of a pixel data tag at dataOffset.
RDPDataBlockHeader RDPMakeDataBlockHeader(int64_t dataOffset, int alignPower, int64_t stride,
                                          int64_t height);

// ---- byte sources ---------------------------------------------------------------------

class RDPByteSource {
public:
    virtual ~RDPByteSource() = default;
    virtual int64_t i64Size() const = 0;
    // True when all n bytes at offset lie inside the source and were read.
    bool bReadAt(int64_t offset, void* dst, size_t n) const;
    template <class T>
    bool bRead(int64_t offset, T& value) const {
        return bReadAt(offset, &value, sizeof(T));
    }

protected:
    virtual bool bReadRaw(int64_t offset, void* dst, size_t n) const = 0;
};

class RDPMemorySource final : public RDPByteSource {
public:
    explicit RDPMemorySource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    int64_t i64Size() const override { return static_cast<int64_t>(m_bytes.size()); }

private:
    bool bReadRaw(int64_t offset, void* dst, size_t n) const override;
    std::span<const uint8_t> m_bytes;
};

// A regular file only: a FIFO or device named here is not opened (nor waited on).
class RDPFileSource final : public RDPByteSource {
public:
    explicit RDPFileSource(const std::string& path);
    bool bIsOpen() const { return m_file.IsOpen(); }
    int64_t i64Size() const override { return m_file.Size(); }

private:
    bool bReadRaw(int64_t offset, void* dst, size_t n) const override;
    plat::InputFile m_file;
};

// ---- finding layers and walking tag lists ---------------------------------------------

// Version of the file (needs the 12 header bytes and the magic); -1 when not an .rdp file.
int iRDPReadVersion(const RDPByteSource& src);
// Offset of the first tag-list entry of layer n; -1 when the file is refused or the layer
// does not exist.
int64_t i64RDPFindLayerTagList(const RDPByteSource& src, int layer);

struct RDPTagEntry {
    int32_t id;
    int64_t entry;  // offset of the entry itself
    int64_t data;
    int64_t next;
};

struct RDPTagWalk {
    bool valid = false;
    std::vector<RDPTagEntry> entries;
};

// The readers' walk: at most 1000 entries, every next offset above the entry naming it and
// below the file size, every entry readable whole, ending at next 0.
RDPTagWalk RDPWalkTagList(const RDPByteSource& src, int64_t first, int entrySize);

// The entry width of a list from its two walks: kRDPEntry64, kRDPEntry32 or 0 when the list
// is not recognised. A valid 64-bit walk is taken unless the 32-bit walk is valid and longer
// (so a 64-bit list of one entry is recognised); the 32-bit form when it alone is valid or
// the 64-bit walk found fewer entries.
int iRDPChooseListForm(const RDPTagWalk& walk64, const RDPTagWalk& walk32);

// Tag map of a layer as the readers build it: both walks from the layer's first entry, the
// chosen form's entries, id to data offset with the first occurrence of an id kept.
// 0 on success; 1 file refused or layer not found; 2 list not recognised.
struct RDPTagMap {
    int entrySize = 0;
    int64_t firstEntry = -1;
    std::vector<RDPTagEntry> entries;  // in list order, duplicates included
    std::map<int32_t, int64_t> data;   // id -> data offset, first occurrence
};
int iRDPReadTagMap(const RDPByteSource& src, int layer, RDPTagMap& map);

// Process-wide entry width switch of the tag functions on files: 0 = 20-byte entries.
void SetUse32bitsListTag(int use32);
int GetUse32bitsListTag();

// The count walk of the tag functions on files: accepts every next offset inside the file;
// fails on a short read, an offset outside the file, or more entries than the file can hold
// (a cycle). Result the number of entries, or -1.
int iRDPCountTagsLoose(const RDPByteSource& src, int64_t first, int entrySize);
// The same walk handing each entry to visit in list order; visit returning false stops it
// there (the result is then the number of entries visited, the stopping one included).
int iRDPWalkTagsLoose(const RDPByteSource& src, int64_t first, int entrySize,
                      const std::function<bool(const RDPTagEntry&)>& visit);
// Counts the tags of a layer as 20-byte entries, else as 12-byte entries, setting the switch
// to the form that walked (back to 0 when neither did). Result the count or -1.
int iRDPGetNumTag(const RDPByteSource& src, int layer);

// ---- tag data -------------------------------------------------------------------------

// Stored length of the tag data at offset; -1 when it is below 4 or runs past the file.
int64_t i64RDPReadTagLength(const RDPByteSource& src, int64_t dataOffset);

struct RDPPixelLayout {
    bool withHeader = false;
    int alignPower = 0;
    int64_t firstRow = 0;  // offset of row 0
    int64_t stride = 0;    // bytes from row to row
};
// Layout of the pixel data tag at dataOffset for a raster of the given size and type,
// told apart by the marker; -1 when the rows would run past the file, a field is out of
// range or the tag does not hold rows (block layout, see RDPReadPixelArrangement), 0 on
// success. Without the header the length field must cover the rows, or, for a tag longer
// than an int32 holds, keep the low 32 bits of its length; the rows are placed by the size,
// the type and the header, never by that field.
int iRDPReadPixelLayout(const RDPByteSource& src, int64_t dataOffset, int64_t width, int64_t height,
                        int type, RDPPixelLayout& layout);

// How the pixels of a data tag are arranged. The file layer writes its block layout as
// version 4 with a tag without the data block header whose pixels (tag offset + 4) start on
// a 64 KiB boundary and whose length field holds 4 + the bytes of the whole blocks (low 32
// bits): blocks of 256 rows by 256 bytes, one row of blocks after the other. A tag with the
// header, or without it in a file of another version, holds rows; so does a version-4 tag
// not in block layout whose length is exactly 4 + the row bytes (a layer added in rows). A
// version-4 tag that is neither cannot be placed.
enum RDPPixelArrangement : int {
    kRDPPixelsUnknown = -1,
    kRDPPixelsRows = 0,
    kRDPPixelsBlocks = 1,
};
constexpr int64_t kRDPBlockSide = 256;                             // rows, and bytes of a row
constexpr int64_t kRDPBlockBytes = kRDPBlockSide * kRDPBlockSide;  // 65536
RDPPixelArrangement RDPReadPixelArrangement(const RDPByteSource& src, int64_t dataOffset,
                                            int64_t lineBytes, int64_t height);
// Bytes of the whole blocks of a raster of lineBytes x height; -1 when out of range.
int64_t i64RDPBlockLayoutBytes(int64_t lineBytes, int64_t height);

// ---- writing --------------------------------------------------------------------------

class RDPByteSink {
public:
    virtual ~RDPByteSink() = default;
    virtual bool bWriteAt(int64_t offset, const void* src, size_t n) = 0;
};

class RDPVectorSink final : public RDPByteSink {
public:
    bool bWriteAt(int64_t offset, const void* src, size_t n) override;
    std::vector<uint8_t> bytes;
};

class RDPFileSink final : public RDPByteSink {
public:
    // Opens an existing file for update, or creates it when create is set.
    RDPFileSink(const std::string& path, bool create);
    bool bIsOpen() const { return m_file.is_open(); }
    bool bWriteAt(int64_t offset, const void* src, size_t n) override;
    bool bFlush();

private:
    std::fstream m_file;
};

// Sequential writer of the layout: each entry directly before its data, the next entry
// directly behind the data, the last entry of a list patched to next 0 by EndList.
class RDPLayoutWriter {
public:
    explicit RDPLayoutWriter(RDPByteSink& sink, int64_t position = 0)
        : m_sink(sink), m_pos(position) {}

    int64_t i64Position() const { return m_pos; }
    // Width of the tag-list entries written from here on: kRDPEntry64 (default) or the
    // 12-byte kRDPEntry32 of older files.
    void SetEntryWidth(int width) {
        m_entryWidth = width == kRDPEntry32 ? kRDPEntry32 : kRDPEntry64;
    }
    bool bFailed() const { return m_failed; }

    bool bPutHeader(int version, int32_t flags);
    // Writes a layer record {number, position + 28, 0, 1}; when previousRecord >= 0 its next
    // field is set to this record.
    bool bBeginLayer(int32_t number, int64_t previousRecord = -1);
    // Entry and data of one tag; the data's first int32 is its length.
    bool bAddTag(int32_t id, const void* data, int64_t size);
    // Pixel data tag. alignPower >= 0 writes the data block header, padding and rows of the
    // aligned stride; alignPower < 0 the header-less form (int32 length, packed rows).
    bool bAddPixelTag(int32_t id, int alignPower, int64_t rowBytes, int64_t height,
                      const std::function<const void*(int64_t row)>& row);
    // Sets next 0 in the last entry written.
    bool bEndList();

private:
    bool bPut(const void* src, size_t n);
    bool bFail();
    bool bBeginEntry(int32_t id, int64_t dataSize);

    RDPByteSink& m_sink;
    int64_t m_pos;
    int64_t m_lastEntry = -1;
    int m_entryWidth = kRDPEntry64;
    bool m_failed = false;
};
