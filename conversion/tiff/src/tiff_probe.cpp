// Probe of the first directory of a single-band file, the pixel type of libtiff's current
// directory and the least-squares affine fit.
#include <tiffio.h>

#include <cmath>
#include <vector>

#include "TIFFImpExp.h"
#include "TiffDescription.h"
#include "tiff_file.h"

namespace {

// Upper bound in bytes for the entry table of a BigTIFF directory.
constexpr size_t kProbeBuffer = 1 << 20;

// Integer codes go in steps of two per width, odd for unsigned and even for signed: format 2 with
// 16 bits gives 2 + 2 = 4. 0 means unsupported.
int PixelTypeOf(uint64_t format, uint64_t bits) {
    if (format == 1 || format == 2) {
        const int base = format == 1 ? 1 : 2;
        if (bits == 8) return base;
        if (bits == 16) return base + 2;
        if (bits == 32) return base + 4;
    }
    if (format == 3 && bits == 32) return 7;
    if (format == 3 && bits == 64) return 8;
    if (format == 5 && bits == 32) return 14;
    return 0;
}

}  // namespace

// Returns 0 on success, otherwise a code that tells which step failed. Outputs are filled while
// parsing, so after a failure byteOrder, width, height and stripOffset may already have changed;
// pixelType, bytesPerSample and bytesPerRow are set only on success.
int iReadTiffOrBigTiffFile(const char* path, int& byteOrder, int& pixelType, uint64_t& width,
                           uint64_t& height, uint64_t& bytesPerSample, uint64_t& bytesPerRow,
                           uint64_t& stripOffset) {
    TiffFile f(path);
    if (!f.IsOpen()) return 1;
    uint8_t h[16];
    // 16 bytes are a full BigTIFF header. A classic header takes 8, and the rest is then ordinary
    // file data, but a file shorter than 16 bytes is still rejected.
    if (!f.Read(0, h, 16)) return 10;
    bool big;
    if (h[0] == 'I' && h[1] == 'I') {
        byteOrder = 0;
        big = false;
    } else if (h[0] == 'M' && h[1] == 'M') {
        byteOrder = 1;
        big = true;
    } else {
        return 20;
    }
    // The two version bytes are compared one by one in the file's order, and the high byte must be
    // 0. Bytes 2A 00 after II and 00 2A after MM both give 42.
    const int version = big ? (h[2] == 0 ? h[3] : -1) : (h[3] == 0 ? h[2] : -1);
    if (version != 42 && version != 43) return 30;
    const bool bigTiff = version == 43;
    // The loaders swap for MM files only, which relies on a little-endian host.
    auto u16 = [&](const uint8_t* p) { uint16_t v = LoadAs<uint16_t>(p); return big ? Swap16(v) : v; };
    auto u32 = [&](const uint8_t* p) { uint32_t v = LoadAs<uint32_t>(p); return big ? Swap32(v) : v; };
    auto u64 = [&](const uint8_t* p) { uint64_t v = LoadAs<uint64_t>(p); return big ? Swap64(v) : v; };

    std::vector<uint8_t> buf;
    uint64_t count = 0;
    size_t entrySize, fieldSize;
    const uint8_t* entries;
    if (!bigTiff) {
        const uint64_t off = u32(h + 4);
        if (!f.Inside(off, 0)) return 2000;
        uint8_t c[2];
        if (!f.Read(off, c, 2)) return 2010;
        count = u16(c);
        // The 4 extra bytes are the offset of the next directory. They are not used, but a file
        // ending before them fails with 2030.
        buf.resize(count * 12 + 4);
        if (!f.Read(off + 2, buf.data(), buf.size())) return 2030;
        entrySize = 12;
        fieldSize = 4;
    } else {
        const uint64_t off = u64(h + 8);
        if (!f.Inside(off, 0)) return 1000;
        uint8_t c[8];
        if (!f.Read(off, c, 8)) return 1010;
        count = u64(c);
        // The 64-bit count comes from the file, so it is bounded before the multiplication and the
        // allocation: (1048576 - 8) / 20 allows 52428 entries. The classic count has 16 bits and
        // cannot exceed 65535 entries, under 1 MiB.
        if (count > (kProbeBuffer - 8) / 20) return 1020;
        buf.resize(count * 20 + 8);
        if (!f.Read(off + 8, buf.data(), buf.size())) return 1030;
        entrySize = 20;
        fieldSize = 8;
    }
    entries = buf.data();
    uint64_t bits = 0, spp = 0, format = 0;
    unsigned found = 0;  // bits: 256, 257, 258, 273, 277, 339
    // Errors in an entry carry its tag: a bad tag 273 gives 1000273 in a BigTIFF and 2000273 in a
    // classic file.
    const int failBase = bigTiff ? 1000000 : 2000000;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* e = entries + i * entrySize;
        const uint16_t tag = u16(e);
        int slot = -1;
        switch (tag) {
            case 256: slot = 0; break;
            case 257: slot = 1; break;
            case 258: slot = 2; break;
            case 273: slot = 3; break;
            case 277: slot = 4; break;
            // Slot 6 is checked like the others, so a malformed entry fails the probe, but its
            // value is dropped and its absence is accepted.
            case 279: slot = 6; break;
            case 339: slot = 5; break;
            default: break;
        }
        if (slot < 0) continue;
        const uint16_t type = u16(e + 2);
        const uint64_t n = bigTiff ? u64(e + 4) : u32(e + 4);
        uint64_t size = 0;
        switch (type) {
            case 1: size = 1; break;
            case 3: size = 2; break;
            case 4: case 13: size = 4; break;
            // The 8-byte types are accepted only in BigTIFF; in a classic file size stays 0 and
            // the entry fails.
            case 16: case 18: size = bigTiff ? 8 : 0; break;
            default: break;
        }
        if (size == 0 || n == 0) return failBase + tag;
        const uint8_t* field = e + (bigTiff ? 12 : 8);
        uint8_t elem[8] = {};
        uint64_t total = 0;
        if (__builtin_mul_overflow(n, size, &total)) return failBase + tag;
        // Values sit in the entry itself when all of them fit. In a classic entry two 16-bit
        // values take 4 bytes and are inline; three take 6, so the field holds their offset.
        // Either way only the first element is read, so stripOffset is that of the first strip.
        if (total > fieldSize) {
            const uint64_t at = bigTiff ? u64(field) : u32(field);
            if (!f.Read(at, elem, size)) return failBase + tag;
        } else {
            std::memcpy(elem, field, size);
        }
        uint64_t v = 0;
        // Short values are left-aligned in the field, so exactly size bytes are decoded; swapping
        // the whole field would misplace them in MM files.
        if (size == 1) v = elem[0];
        else if (size == 2) v = u16(elem);
        else if (size == 4) v = u32(elem);
        else v = u64(elem);
        switch (slot) {
            case 0: width = v; break;
            case 1: height = v; break;
            case 2: bits = v; break;
            case 3: stripOffset = v; break;
            case 4: spp = v; break;
            case 5: format = v; break;
            default: break;
        }
        if (slot < 6) found |= 1u << slot;
    }
    // Slots 0 to 5 must all have been seen. No tag defaults are filled in, so even SampleFormat
    // and SamplesPerPixel have to be present. A repeated tag overwrites the earlier value.
    if (found != 0x3F) return 3000;
    if (spp != 1) return 3020;
    const int type = PixelTypeOf(format, bits);
    if (!type) return 3010;
    pixelType = type;
    bytesPerSample = bits / 8;
    bytesPerRow = bytesPerSample * width;
    return 0;
}

// Unlike the probe above, absent tags take libtiff's defaults here. Complex formats are settled
// before PixelTypeOf, and 0 again means unsupported.
uint16_t GetTiffPixelType(TIFF* tif) {
    uint16_t bits = 0, format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    if (format == SAMPLEFORMAT_COMPLEXINT) {
        // Complex integers of two 8, 16 or 32-bit parts.
        if (bits == 16) return 12;
        if (bits == 32) return 14;
        if (bits == 64) return 16;
        return 0;
    }
    if (format == SAMPLEFORMAT_COMPLEXIEEEFP) {
        if (bits == 64) return 9;
        if (bits == 128) return 10;
        return 0;
    }
    return static_cast<uint16_t>(PixelTypeOf(format, bits));
}

// Fits x = out[0]*u + out[1]*v + out[2] and y = out[3]*u + out[4]*v + out[5] to n point pairs by
// the normal equations. On false, out is all zeros.
bool TiffDescription::FitAffineTransform(double out[6], const double* map, const double* raster,
                                         int n) {
    for (int i = 0; i < 6; ++i) out[i] = 0;
    // Each coordinate has three unknowns, so fewer than three points cannot fix them.
    if (n <= 2) return false;
    double su = 0, sv = 0, suu = 0, svv = 0, suv = 0;
    double sx = 0, sy = 0, svx = 0, sux = 0, svy = 0, suy = 0;
    for (int i = 0; i < n; ++i) {
        // Both arrays hold the second coordinate first: y before x and v before u.
        const double y = map[2 * i], x = map[2 * i + 1];
        const double v = raster[2 * i], u = raster[2 * i + 1];
        su += u; sv += v; suu += u * u; svv += v * v; suv += u * v;
        sx += x; sy += y; svx += v * x; sux += u * x; svy += v * y; suy += u * y;
    }
    // The unknowns are ordered constant, v, u; rx and ry must keep the same order.
    const double N[3][3] = {{double(n), sv, su}, {sv, svv, suv}, {su, suv, suu}};
    const double det = N[0][0] * (N[1][1] * N[2][2] - N[1][2] * N[2][1]) -
                       N[0][1] * (N[1][0] * N[2][2] - N[1][2] * N[2][0]) +
                       N[0][2] * (N[1][0] * N[2][1] - N[1][1] * N[2][0]);
    // Points on one line give a determinant near 0. The negated comparison also rejects NaN. The
    // (u, v) points (0,0), (1,0), (0,1) give 1 and pass.
    if (!(std::fabs(det) >= 1e-20)) return false;
    double inv[3][3];
    // The inverse is the adjugate over the determinant, computed once and used for both x and y.
    inv[0][0] = (N[1][1] * N[2][2] - N[1][2] * N[2][1]) / det;
    inv[0][1] = (N[0][2] * N[2][1] - N[0][1] * N[2][2]) / det;
    inv[0][2] = (N[0][1] * N[1][2] - N[0][2] * N[1][1]) / det;
    inv[1][0] = (N[1][2] * N[2][0] - N[1][0] * N[2][2]) / det;
    inv[1][1] = (N[0][0] * N[2][2] - N[0][2] * N[2][0]) / det;
    inv[1][2] = (N[0][2] * N[1][0] - N[0][0] * N[1][2]) / det;
    inv[2][0] = (N[1][0] * N[2][1] - N[1][1] * N[2][0]) / det;
    inv[2][1] = (N[0][1] * N[2][0] - N[0][0] * N[2][1]) / det;
    inv[2][2] = (N[0][0] * N[1][1] - N[0][1] * N[1][0]) / det;
    const double rx[3] = {sx, svx, sux}, ry[3] = {sy, svy, suy};
    double s[3], t[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = inv[i][0] * rx[0] + inv[i][1] * rx[1] + inv[i][2] * rx[2];
        t[i] = inv[i][0] * ry[0] + inv[i][1] * ry[1] + inv[i][2] * ry[2];
    }
    // Reverses the solver's order into u, v, constant: for x = 2u + 10 the first three values are
    // 2, 0, 10.
    out[0] = s[2]; out[1] = s[1]; out[2] = s[0];
    out[3] = t[2]; out[4] = t[1]; out[5] = t[0];
    return true;
}
