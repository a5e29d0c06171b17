// Thumbnail decoding with libpng into the preview's bottom-up grey picture.
#include <png.h>

#include <csetjmp>

#include "CapellaProduct.h"
#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "plat/file_checks.h"
#include "plat/status.h"

namespace capella {

namespace {

// Keeps the RGBA buffer to at most 16384 x 16384 x 4 bytes, which is 1 GiB.
constexpr png_uint_32 kMaxSide = 16384;

// Where libpng reads next in the thumbnail file.
struct Source {
    const plat::InputFile* file;
    int64_t offset;
};

void ReadSource(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    // A short read must not return to libpng with a half-filled buffer; png_error does not return
    // but jumps to the setjmp point in DecodeRgba.
    if (s->file->ReadAt(s->offset, data, length) != static_cast<int64_t>(length))
        png_error(png, "the file ends early");
    s->offset += static_cast<int64_t>(length);
}

// Decodes into 8-bit RGBA rows; no C++ object with a destructor lives across setjmp.
int DecodeRgba(const plat::InputFile& f, std::vector<uint8_t>& rgba, png_uint_32& w, png_uint_32& h) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return 2;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 3;
    }
    // Held by a plain pointer that is set before setjmp and not changed after it, so its value is
    // still defined when an error jumps back and the rows can be freed.
    std::vector<png_bytep>* rows = new std::vector<png_bytep>();
    // Errors raised by the libpng calls below, and by the png_error calls here, arrive at this
    // branch. w, h and rgba may have been changed by then, and the caller drops them.
    if (setjmp(png_jmpbuf(png))) {
        delete rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return 4;
    }
    Source source{&f, 0};
    png_set_read_fn(png, &source, ReadSource);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    const int color = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // Checked before the buffer is allocated, since the sizes come straight from the file.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) png_error(png, "picture too large");
    // The steps below bring the different PNG kinds to four bytes per pixel. A 1-bit grey picture,
    // for instance, is widened to 8 bits, gets an opaque filler byte and has its grey copied to
    // red, green and blue.
    if (depth == 16) png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (color == PNG_COLOR_TYPE_RGB || color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_PALETTE)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    // The row pointers are spaced w x 4 bytes apart; with longer rows libpng would write past
    // them.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
    rgba.assign(size_t(w) * 4 * h, 0);
    rows->resize(h);
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = rgba.data() + size_t(y) * w * 4;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    delete rows;
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}

}  // namespace

// Returns 0, or 1 when the file cannot be opened and 2 to 4 for the failures of DecodeRgba. On
// failure pixels, width and height are left as they were.
int ReadPngGrey(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
                CMeterInfoBase* progress) {
    plat::InputFile f;
    if (f.Open(path) != plat::kOk) return 1;
    std::vector<uint8_t> rgba;
    png_uint_32 w = 0, h = 0;
    if (const int rc = DecodeRgba(f, rgba, w, h)) return rc;
    // Three bytes per pixel, rounded up to a multiple of 4: a width of 301 gives 903 bytes and a
    // stride of 904.
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    pixels.assign(stride * h, 0);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    if (progress) {
        progress->SetPos(0);
        progress->SetRange(0, height);
        CString text = GetResourceString(kIdPreviewText);
        progress->SetText(text.IsEmpty() ? "Preview preparation" : static_cast<const char*>(text));
    }
    for (int j = 0; j < height; ++j) {
        // Picture row 0 takes the last image row, because the picture is stored bottom-up.
        const uint8_t* in = rgba.data() + size_t(height - 1 - j) * w * 4;
        uint8_t* out = pixels.data() + size_t(j) * stride;
        // Takes the red byte, which equals the grey level in a grey PNG; alpha is ignored.
        for (png_uint_32 i = 0; i < w; ++i) out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = in[4 * i];
        if (progress) progress->StepIt();
    }
    return 0;
}

}  // namespace capella
