/*
 * Each PageRecipe becomes one TIFF directory: WriteFixture sets its tags, fills buffers through
 * PatternValue and PutSample, writes them as tiles or scanlines, then closes the directory before
 * starting the next. The tags come first because libtiff lays out the data from them. Buffers hold
 * samples in the host's byte order, and libtiff swaps them when the file's order differs.
 */
#pragma once
// Small TIFF files written through libtiff for the converter tests: pages of any layout with
// a sample pattern (sample value = page * 50 + plane * 20 + row * 3 + column, cut to its
// type) and, when asked, a tie point and pixel scale.
#include <tiffio.h>
#include <xtiffio.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The defaults give an 8 x 6 page of one 8-bit band in three strips. tw and th count only when
// tiled is set, rps only when it is not.
struct PageRecipe {
    uint32_t w = 8, h = 6;
    uint16_t spp = 1, planar = PLANARCONFIG_CONTIG, bits = 8, format = SAMPLEFORMAT_UINT;
    bool tiled = false;
    uint32_t tw = 16, th = 16, rps = 2;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    double tieX = 0;  // 0: no georeference
    bool nanAtOrigin = false;
    uint16_t compression = COMPRESSION_NONE;
};

// Page 1, plane 2, row 3, column 4 gives 50 + 40 + 9 + 4 = 103, so a misplaced page, plane or row
// shows in the value.
inline double PatternValue(int page, int plane, uint32_t row, uint32_t col) {
    return page * 50.0 + plane * 20.0 + row * 3.0 + col;
}

inline void PutSample(uint8_t* p, const PageRecipe& s, double v) {
    if (s.format == SAMPLEFORMAT_IEEEFP && s.bits == 32) { float f = static_cast<float>(v); std::memcpy(p, &f, 4); return; }
    if (s.format == SAMPLEFORMAT_IEEEFP && s.bits == 64) { std::memcpy(p, &v, 8); return; }
    // Copying the lowest bytes of the integer cuts it to the sample size on a little-endian host:
    // 300 stored in 8 bits becomes 44.
    const uint64_t u = static_cast<uint64_t>(v);
    std::memcpy(p, &u, s.bits / 8);
}

inline bool WriteFixture(const std::string& path, const std::vector<PageRecipe>& pages, bool bigEndian = false) {
    // XTIFFOpen registers the GeoTIFF tags, without which libtiff would not know the two
    // georeference fields set below.
    TIFF* t = XTIFFOpen(path.c_str(), bigEndian ? "wb" : "wl");
    if (!t) return false;
    for (size_t pg = 0; pg < pages.size(); ++pg) {
        const PageRecipe& s = pages[pg];
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.h);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.spp);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, s.format);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, s.planar);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.photometric);
        TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
        if (s.tieX != 0) {
            // Raster point (0, 0) is tied to (tieX, 1000) with unit pixels, so column 3, row 2
            // lies at (tieX + 3, 998).
            const double scale[3] = {1, 1, 0}, tie[6] = {0, 0, 0, s.tieX, 1000, 0};
            TIFFSetField(t, TIFFTAG_GEOPIXELSCALE, 3, scale);
            TIFFSetField(t, TIFFTAG_GEOTIEPOINTS, 6, tie);
        }
        const int sb = s.bits / 8;
        const int planes = s.planar == PLANARCONFIG_SEPARATE ? s.spp : 1;
        // Three contiguous bands give one plane of three samples per pixel; three separate bands
        // give three planes of one.
        const int per = s.planar == PLANARCONFIG_SEPARATE ? 1 : s.spp;
        // Either plane or k is always 0, so plane + k is the band number in both layouts.
        auto fill = [&](uint8_t* buf, int plane, uint32_t r0, uint32_t c0, uint32_t rows, uint32_t cols) {
            for (uint32_t r = 0; r < rows; ++r)
                for (uint32_t c = 0; c < cols; ++c)
                    for (int k = 0; k < per; ++k) {
                        const uint32_t R = r0 + r, C = c0 + c;
                        // Positions past the page edge are tile padding and get 0: an 8-pixel page
                        // in a 16-pixel tile pads columns 8 to 15.
                        double v = R < s.h && C < s.w ? PatternValue(int(pg), plane + k, R, C) : 0;
                        uint8_t* p = buf + ((size_t(r) * cols + c) * per + k) * sb;
                        PutSample(p, s, v);
                        if (s.nanAtOrigin && R == 0 && C == 0 && s.format == SAMPLEFORMAT_IEEEFP) {
                            const float n = NAN;
                            std::memcpy(p, &n, 4);
                        }
                    }
        };
        if (s.tiled) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, s.tw);
            TIFFSetField(t, TIFFTAG_TILELENGTH, s.th);
            // Edge tiles are written at full size too, so one buffer serves them all.
            std::vector<uint8_t> buf(size_t(s.tw) * s.th * per * sb);
            for (int p = 0; p < planes; ++p)
                for (uint32_t r = 0; r < s.h; r += s.th)
                    for (uint32_t c = 0; c < s.w; c += s.tw) {
                        fill(buf.data(), p, r, c, s.th, s.tw);
                        TIFFWriteTile(t, buf.data(), c, r, 0, static_cast<uint16_t>(p));
                    }
        } else {
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.rps);
            std::vector<uint8_t> buf(size_t(s.w) * per * sb);
            // Planes form the outer loop, so each separate plane is written from top to bottom
            // before the next begins.
            for (int p = 0; p < planes; ++p)
                for (uint32_t r = 0; r < s.h; ++r) {
                    fill(buf.data(), p, r, 0, 1, s.w);
                    TIFFWriteScanline(t, buf.data(), r, static_cast<uint16_t>(p));
                }
        }
        // Ends this page; the tags set in the next pass belong to a new directory.
        TIFFWriteDirectory(t);
    }
    XTIFFClose(t);
    return true;
}
