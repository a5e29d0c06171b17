// The object, the TIFF header and the first image directory.
#include <cstring>
#include <set>

#include "GeoTiffPlugClass.h"
#include "RDPFormat.h"
#include "SourceBytes.h"

namespace gtiff {

namespace {

uint16_t Get16(const uint8_t* p, int big) {
    return big ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

// The casts come before the shifts because a byte of 0x80 or more moved up 24 bits would not fit a
// signed int.
uint32_t Get32(const uint8_t* p, int big) {
    return big ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
               : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
}

}  // namespace

// The index is checked against both the count and the bytes held, so a value shorter than its
// count promises yields 0. Values are copied out with memcpy because the byte buffer promises no
// alignment for wider types.
uint32_t Key::Unsigned(size_t i) const {
    if (i >= count || (i + 1) * static_cast<size_t>(size) > value.size()) return 0;
    const uint8_t* p = value.data() + i * static_cast<size_t>(size);
    switch (type) {
        case 1:
            return p[0];
        case 3: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 4: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default:
            return 0;
    }
}

double Key::Double(size_t i) const {
    if (type != 12 || i >= count || (i + 1) * 8 > value.size()) return 0;
    double v;
    std::memcpy(&v, value.data() + i * 8, 8);
    return v;
}

// One flag for each possible 16-bit tag number, so a tag read from a file can index the vector
// without a check.
CGeoTiffClass::CGeoTiffClass() : m_present(65537, 0) {
    ResetRecords();
}

// Defined here because the header only declares RDPByteSource, and unique_ptr needs the complete
// type to delete it.
CGeoTiffClass::~CGeoTiffClass() = default;

// Puts every output record back to its defaults, so nothing of the previous file's georeference
// shows through; the transform becomes the identity again.
void CGeoTiffClass::ResetRecords() {
    m_frame = FrameTag{};
    m_projection = ProjectionParamTag{};
    m_projection.size = 170;
    m_projection.version = 1;
    m_datum = DatumParamTag{};
    m_datum.size = 136;
    m_datum.version = 1;
    m_image = RDPImageTag{};
    m_window = WindowTag{};
    m_transform = TransformTag{};
    m_rpc = RpcTag{};
    m_framePoints.clear();
}

// Answers 0 for an unknown type, which the directory reader takes as the sign to skip the entry. A
// rational (5, 10) counts as one element of 8 bytes.
int CGeoTiffClass::SizeCalculate(uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7:
            return 1;
        case 3:
        case 8:
            return 2;
        case 4:
        case 9:
        case 11:
            return 4;
        case 5:
        case 10:
        case 12:
            return 8;
        default:
            return 0;
    }
}

// Reverses the bytes within each element when flag is set, which turns big-endian data into the
// order of a little-endian host: the LONG 00 00 01 00 becomes 00 01 00 00, still 256. Elements of
// one byte stay as they are.
void CGeoTiffClass::SwapData(unsigned char* data, int length, int count, int flag) {
    if (!flag || !data || length < 2) return;
    for (int i = 0; i < count; ++i) {
        unsigned char* p = data + static_cast<size_t>(i) * static_cast<size_t>(length);
        for (int a = 0, b = length - 1; a < b; ++a, --b) std::swap(p[a], p[b]);
    }
}

// Both open functions call this first, so results of an earlier file are gone even when the new
// one fails to open. It also clears the refusal code, which must therefore be asked for before
// closing.
void CGeoTiffClass::CloseGeoTiff() {
    m_source.reset();
    m_directory.clear();
    m_present.assign(65537, 0);
    m_layout = Layout{};
    m_keys = GeoKeys{};
    m_pixelType = 0;
    m_openError = 0;
    ResetRecords();
}

int CGeoTiffClass::OpenGeoTiff(const char* path) {
    CloseGeoTiff();
    m_path = path ? path : "";
    auto file = std::make_unique<RDPFileSource>(m_path);
    if (!file->bIsOpen()) return 0;
    m_source = std::move(file);
    return ReadTiffHeaderAndKeys();
}

int CGeoTiffClass::OpenGeoTiffBytes(std::vector<uint8_t> bytes) {
    CloseGeoTiff();
    m_path.clear();
    m_source = std::make_unique<OwnedBytesSource>(std::move(bytes));
    return ReadTiffHeaderAndKeys();
}

// A failure part way leaves the source and the entries read so far in place until the next open or
// close, so the directory is to be used only after an answer of 1.
int CGeoTiffClass::ReadTiffHeaderAndKeys() {
    uint8_t header[8];
    if (!m_source || !m_source->bReadAt(0, header, 8)) return 0;
    if (header[0] == 'I' && header[1] == 'I')
        m_bigEndian = 0;
    else if (header[0] == 'M' && header[1] == 'M')
        m_bigEndian = 1;
    else
        return 0;
    // Other versions are read as classic TIFF; a BigTIFF has 64-bit offsets and is refused.
    if (Get16(header + 2, m_bigEndian) == 43) {
        m_openError = kStrBigTiff;
        return 0;
    }
    const int64_t first = Get32(header + 4, m_bigEndian);

    // The chain: every directory must lie in the file, hold entries and not come back.
    std::set<int64_t> seen;
    // The offset of the next directory stands after the entry count and the 12-byte entries: a
    // directory at 8 with 10 entries has it at 8 + 2 + 120 = 130. An offset of 0 ends the chain.
    // An offset met twice would make the walk endless, so the set of visited ones refuses it.
    for (int64_t at = first; at != 0;) {
        if (!seen.insert(at).second) return 0;
        uint8_t b[4];
        if (!m_source->bReadAt(at, b, 2)) return 0;
        const uint16_t n = Get16(b, m_bigEndian);
        if (n == 0) return 0;
        if (!m_source->bReadAt(at + 2 + 12 * int64_t(n), b, 4)) return 0;
        at = Get32(b, m_bigEndian);
    }

    uint8_t b[2];
    if (!m_source->bReadAt(first, b, 2)) return 0;
    const uint16_t n = Get16(b, m_bigEndian);
    std::vector<uint8_t> entries(12 * size_t(n));
    if (!m_source->bReadAt(first + 2, entries.data(), entries.size())) return 0;
    m_directory.reserve(n);
    // All the values together stay within a budget: a directory of many entries, each as
    // large as the file, would otherwise ask for the file's size many times over.
    constexpr uint64_t kMaxValueBytes = 64ull << 20;
    uint64_t total = 0;
    for (uint16_t j = 0; j < n; ++j) {
        const uint8_t* e = entries.data() + 12 * size_t(j);
        Key k;
        k.tag = Get16(e, m_bigEndian);
        k.type = Get16(e + 2, m_bigEndian);
        k.count = Get32(e + 4, m_bigEndian);
        k.size = SizeCalculate(k.type);
        // An entry of a type without a size is passed over: its value cannot be read.
        if (k.size == 0) continue;
        m_present[k.tag] = 1;
        // Widened first: a 32-bit count times 8 does not fit in 32 bits.
        const uint64_t bytes = uint64_t(k.count) * uint64_t(k.size);
        total += bytes;
        if (total > kMaxValueBytes) return 0;
        // A value of up to 4 bytes stands in the entry itself, from its first byte on in either
        // byte order. A big-endian SHORT thus fills bytes 8 and 9, and is swapped as 2 bytes
        // below, not as a 4-byte field.
        if (bytes <= 4) {
            k.value.assign(e + 8, e + 8 + bytes);
        } else {
            const int64_t offset = Get32(e + 8, m_bigEndian);
            // Checked before the resize, so that a tiny file with a huge count is refused without
            // allocating for it.
            if (bytes > uint64_t(m_source->i64Size())) return 0;
            k.value.resize(bytes);
            if (!m_source->bReadAt(offset, k.value.data(), k.value.size())) return 0;
        }
        // A rational is two longs, each in the file's order.
        if (k.type == 5 || k.type == 10)
            SwapData(k.value.data(), 4, static_cast<int>(2 * k.count), m_bigEndian);
        else
            SwapData(k.value.data(), k.size, static_cast<int>(k.count), m_bigEndian);
        m_directory.push_back(std::move(k));
    }
    return 1;
}

// The pointer leads into the layout and is good only until the file is closed or another directory
// is interpreted.
const double* CGeoTiffClass::pdGetTag50844() const {
    return m_layout.rpc.size() == 92 ? m_layout.rpc.data() : nullptr;
}

// An answer of 0 also stands for an index past the last strip.
unsigned CGeoTiffClass::uiGetStripOffsets(unsigned index) const {
    return index < m_layout.stripOffsets.size() ? m_layout.stripOffsets[index] : 0;
}

}  // namespace gtiff
