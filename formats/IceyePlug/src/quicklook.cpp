// The quick-look PNG as a grey bottom-up 24-bit picture.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "IceyeFormat.h"
#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "plat/file_checks.h"

namespace iceye {

namespace {
// Quick-looks are small; a header that claims more is refused before anything is allocated.
constexpr png_uint_32 kMaxSide = 20000;

struct PngFile {
    FILE* f = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (f) std::fclose(f);
    }
};
}  // namespace

int Format::ReadQuicklookPng(const std::string& path, std::vector<unsigned char>& pixels,
                             int& width, int& height, CMeterInfoBase* progress) {
    PngFile p;
    p.f = plat::OpenInputStream(path);  // a FIFO or device is refused, not waited on
    if (!p.f) return 1;
    p.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!p.png) return 2;
    p.info = png_create_info_struct(p.png);
    if (!p.info) return 3;
    png_set_user_limits(p.png, kMaxSide, kMaxSide);
    std::vector<unsigned char> rgba;
    std::vector<png_bytep> rows;
    png_uint_32 w = 0, h = 0;
    if (setjmp(png_jmpbuf(p.png))) return 4;
    png_init_io(p.png, p.f);
    png_read_info(p.png, p.info);
    w = png_get_image_width(p.png, p.info);
    h = png_get_image_height(p.png, p.info);
    const int colour = png_get_color_type(p.png, p.info);
    const int depth = png_get_bit_depth(p.png, p.info);
    if (depth == 16) png_set_strip_16(p.png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(p.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(p.png);
    if (png_get_valid(p.png, p.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(p.png);
    if (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_GRAY ||
        colour == PNG_COLOR_TYPE_PALETTE)
        png_set_filler(p.png, 0xFF, PNG_FILLER_AFTER);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(p.png);
    png_read_update_info(p.png, p.info);
    if (w == 0 || h == 0 || png_get_rowbytes(p.png, p.info) != static_cast<size_t>(w) * 4) return 4;
    rgba.resize(static_cast<size_t>(w) * 4 * h);
    rows.resize(h);
    for (png_uint_32 r = 0; r < h; ++r) rows[r] = rgba.data() + static_cast<size_t>(r) * w * 4;
    png_read_image(p.png, rows.data());

    const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    pixels.assign(stride * h, 0);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    if (progress) {
        progress->SetPos(0);
        progress->SetRange(0, height);
        progress->SetText(GetResourceString(kStrPreview));
    }
    for (png_uint_32 j = 0; j < h; ++j) {
        const unsigned char* in = rows[h - 1 - j];
        unsigned char* out = pixels.data() + stride * j;
        for (png_uint_32 i = 0; i < w; ++i)
            out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = in[4 * i];
        if (progress) progress->StepIt();
    }
    return 0;
}

}  // namespace iceye
