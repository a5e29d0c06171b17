// The meaning of the directory entries: image layout, GeoTIFF tags and the key directory.
#include <cstring>

#include "GeoTiffPlugClass.h"

namespace gtiff {

namespace {

// TIFF field types 3 (SHORT) and 4 (LONG) are the ones taken as whole numbers. A tag stored in
// another type is passed over by the callers that test this, so its layout field keeps its earlier
// value.
bool IsInteger(const Key& k) {
    return k.type == 3 || k.type == 4;
}

// A type other than SHORT or LONG gives an empty list, so the caller's assignment clears what an
// earlier duplicate of the tag had set.
std::vector<uint32_t> Integers(const Key& k) {
    std::vector<uint32_t> v;
    if (!IsInteger(k)) return v;
    v.reserve(k.count);
    for (uint32_t i = 0; i < k.count; ++i) v.push_back(k.Unsigned(i));
    return v;
}

// Accepts TIFF type 12 (DOUBLE) only; other types give an empty list. The bytes are copied
// unconverted, so k.value must already hold 8 * count bytes in host order.
std::vector<double> Doubles(const Key& k) {
    std::vector<double> v;
    if (k.type != 12) return v;
    v.resize(k.count);
    // With a count of 0 the vector's data pointer may be null, which memcpy must not be given.
    if (k.count) std::memcpy(v.data(), k.value.data(), 8 * size_t(k.count));
    return v;
}

// Rounds up, so a partly filled last tile counts: 100 pixels in tiles of 30 give 129 / 30 = 4. The
// sum is made in 64 bits because a + b - 1 can pass 32 bits. A divisor of 0 gives 0.
uint32_t Ceil(uint32_t a, uint32_t b) {
    return b ? static_cast<uint32_t>((uint64_t(a) + b - 1) / b) : 0;
}

}  // namespace

// Ids whose directory entry carries the value itself. An id listed neither here nor in
// IsDoubleGeoKey is skipped by GeoTiffTagRead without failing the read.
bool IsShortGeoKey(uint16_t id) {
    switch (id) {
        case 1024:
        case 1025:
        case 2048:
        case 2050:
        case 2051:
        case 2052:
        case 2054:
        case 2056:
        case 2060:
        case 3072:
        case 3074:
        case 3075:
        case 3076:
        case 4096:
        case 4098:
        case 4099:
            return true;
        default:
            return false;
    }
}

// Ids whose directory entry carries an index into the doubles of tag 34736 instead of the value.
bool IsDoubleGeoKey(uint16_t id) {
    return id == 2053 || id == 2055 || (id >= 2057 && id <= 2059) || id == 2061 ||
           (id >= 3077 && id <= 3095);
}

// Maps bits and TIFF sample format (1 unsigned, 2 signed, 3 floating point) to the raster's type
// code; 0 means no match. At 8 bits an unknown format falls back to unsigned, at 16 and 32 it does
// not. 32-bit samples give 5, 6 and 7 for formats 1, 2 and 3.
int CGeoTiffClass::PixelTypeOf(int bits, int format) {
    switch (bits) {
        case 8:
            return format == 2 ? 2 : format == 3 ? 0 : 1;
        case 16:
            return format == 1 ? 3 : format == 2 ? 4 : 0;
        case 32:
            return format >= 1 && format <= 3 ? 4 + format : 0;
        default:
            return 0;
    }
}

int CGeoTiffClass::FillRDPParameters() {
    return FillRDPParameters(m_directory.data(), static_cast<int>(m_directory.size()));
}

// Starts from an empty layout and empty keys, so nothing of an earlier image remains in them. No
// entries counts as success; 0 comes back only when a key directory is present and refused, and
// the layout is already filled by then.
int CGeoTiffClass::FillRDPParameters(const Key* entries, int count) {
    m_layout = Layout{};
    m_keys = GeoKeys{};
    m_pixelType = 0;
    if (!entries || count <= 0) return 1;
    const Key* keyDirectory = nullptr;
    for (int i = 0; i < count; ++i) {
        const Key& k = entries[i];
        Layout& L = m_layout;
        switch (k.tag) {
            case 256:
                if (IsInteger(k) && k.count) L.width = k.Unsigned(0);
                break;
            case 257:
                if (IsInteger(k) && k.count) L.height = k.Unsigned(0);
                break;
            case 258:
                // The number of values also sets the samples per pixel: 8, 8, 8 means 3. Tag 277
                // is therefore heeded only while no bit depths are known.
                if (k.type == 3 && k.count) {
                    L.bitsPerSample.clear();
                    for (uint32_t j = 0; j < k.count; ++j)
                        L.bitsPerSample.push_back(static_cast<uint16_t>(k.Unsigned(j)));
                    L.samplesPerPixel = static_cast<uint16_t>(k.count);
                }
                break;
            case 259:
                if (IsInteger(k) && k.count) L.compression = static_cast<uint16_t>(k.Unsigned(0));
                break;
            case 262:
                if (IsInteger(k) && k.count) L.photometric = static_cast<uint16_t>(k.Unsigned(0));
                break;
            case 273:
                L.stripOffsets = Integers(k);
                break;
            case 277:
                if (IsInteger(k) && k.count && L.bitsPerSample.empty())
                    L.samplesPerPixel = static_cast<uint16_t>(k.Unsigned(0));
                break;
            case 278:
                if (IsInteger(k) && k.count) L.rowsPerStrip = k.Unsigned(0);
                break;
            case 279:
                L.stripByteCounts = Integers(k);
                break;
            case 284:
                if (IsInteger(k) && k.count) L.planar = static_cast<uint16_t>(k.Unsigned(0));
                break;
            case 320: {
                // 2^B entries per colour; the palette record holds 256, so only B <= 8.
                const int bits = L.bitsPerSample.empty() ? 0 : L.bitsPerSample[0];
                // The palette size comes from the bit depth, so tag 258 must precede this one, as
                // it does in the ascending tag order of TIFF.
                if (k.type != 3 || bits < 1 || bits > 8) break;
                const uint32_t n = 1u << bits;
                if (k.count < 3 * n) break;
                L.palette = RDPPaletteTag{};
                // The file holds all reds, then all greens, then all blues, each 16 bits wide.
                // With 8 bits n is 256, so the green of colour 5 is value 261; the shift keeps its
                // high byte.
                for (uint32_t j = 0; j < n; ++j)
                    for (uint32_t c = 0; c < 3; ++c)
                        L.palette.entries[j][c] = static_cast<uint8_t>(k.Unsigned(c * n + j) >> 8);
                L.hasPalette = true;
                break;
            }
            case 322:
                if (IsInteger(k) && k.count) {
                    L.tileWidth = k.Unsigned(0);
                    // Needs the width from tag 256 to be read already; otherwise the result is 0.
                    // Tag 323 depends on the height in the same way.
                    L.tilesAcross = Ceil(L.width, L.tileWidth);
                }
                break;
            case 323:
                if (IsInteger(k) && k.count) {
                    L.tileLength = k.Unsigned(0);
                    L.tilesDown = Ceil(L.height, L.tileLength);
                }
                break;
            case 324:
                L.tileOffsets = Integers(k);
                break;
            case 339:
                if (IsInteger(k) && k.count) {
                    L.sampleFormat.clear();
                    for (uint32_t j = 0; j < k.count; ++j)
                        L.sampleFormat.push_back(static_cast<int16_t>(k.Unsigned(j)));
                }
                break;
            case 33550:
                if (k.type == 12 && k.count >= 3)
                    for (int j = 0; j < 3; ++j) L.pixelScale[j] = k.Double(size_t(j));
                break;
            case 33922:
                L.tiepoints = Doubles(k);
                break;
            case 34264:
                // The model transformation is a 4 x 4 matrix, so any other count leaves the field
                // unset.
                if (k.type == 12 && k.count == 16) L.modelTransformation = Doubles(k);
                break;
            case 34735:
                // Only remembered here: its double keys index tag 34736, which has a higher number
                // and so usually follows. Reading it after the loop makes the order irrelevant.
                keyDirectory = &k;
                break;
            case 34736:
                L.doubleParams = Doubles(k);
                break;
            case 50844:
                // Fewer than 92 values are no RPC model.
                if (k.type == 12 && k.count >= 92) {
                    L.rpc = Doubles(k);
                    // Surplus values are cut off, so a non-empty model has exactly 92.
                    L.rpc.resize(92);
                }
                break;
            default:
                break;
        }
    }
    // The first sample alone decides the pixel type. A missing sample format counts as 1,
    // unsigned, so 8 bits without tag 339 give type 1.
    const int bits = m_layout.bitsPerSample.empty() ? 0 : m_layout.bitsPerSample[0];
    m_pixelType = PixelTypeOf(bits, m_layout.sampleFormat.empty() ? 1 : m_layout.sampleFormat[0]);
    if (keyDirectory && !GeoTiffTagRead(*keyDirectory)) return 0;
    return 1;
}

// The directory is a run of shorts in groups of four: a header whose last value is the number of
// keys, then one group per key with its id first and its value last. In 1, 1, 0, 1, 3072, 0, 1,
// 32633 the id is value 4 and the code value 7.
int CGeoTiffClass::GeoTiffTagRead(const Key& keys) {
    if (keys.type != 3 || keys.count % 4 != 0 || keys.count == 0) return 0;
    if (keys.Unsigned(0) != 1) return 0;
    // Keys past the end of the directory are not there.
    const uint32_t listed = keys.Unsigned(3);
    // The header takes one group. The count of 0 was refused above, so the subtraction cannot
    // wrap.
    const uint32_t held = keys.count / 4 - 1;
    const uint32_t n = listed < held ? listed : held;
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t id = static_cast<uint16_t>(keys.Unsigned(4 + 4 * size_t(i)));
        const uint32_t value = keys.Unsigned(7 + 4 * size_t(i));
        if (IsShortGeoKey(id)) {
            const int v = static_cast<int>(value);
            // The list takes each short key, including those without a field of their own in the
            // switch below.
            m_keys.shortKeys.emplace_back(id, v);
            switch (id) {
                case 1024:
                    m_keys.modelType = v;
                    break;
                case 1025:
                    m_keys.rasterType = v;
                    break;
                case 2048:
                    m_keys.geographicType = v;
                    break;
                case 2050:
                    m_keys.geodeticDatum = v;
                    break;
                case 2056:
                    m_keys.ellipsoid = v;
                    break;
                case 3072:
                    m_keys.projectedCsType = v;
                    break;
                case 3074:
                    m_keys.projection = v;
                    break;
                default:
                    break;
            }
            m_present[id] = 1;
        } else if (IsDoubleGeoKey(id)) {
            // An index beyond the stored doubles, or tag 34736 being absent, drops this key alone:
            // it is neither stored nor marked present, and the rest are still read.
            if (value >= m_layout.doubleParams.size()) continue;
            m_keys.doubleKeys.emplace_back(id, m_layout.doubleParams[value]);
            m_present[id] = 1;
        }
    }
    return 1;
}

}  // namespace gtiff
