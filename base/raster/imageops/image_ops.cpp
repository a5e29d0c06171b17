// Rotation, pointwise filters and half-plane zeroing of in-memory rasters.
#include "ImageOps.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MemoryMapRDP.h"
#include "TagMemInfo.h"

namespace {

constexpr int kFloat = 7;
constexpr int kComplexFloat = 9;
constexpr int kByte = 1;

// Works backwards: for each destination pixel it computes the source point and blends the four
// pixels around it, so no destination pixel is left unset. As k multiplies source distances, k = 2
// shows the image at half size.
int Rotate(CMemoryMapRDP& dst, CMemoryMapRDP& src, double cx, double cy, double angle, double k) {
    if (!src.pGetOutPointer(2) || src.iGetType() != kFloat || src.i64GetW() != src.i64GetH())
        return 1;
    const int64_t W = src.i64GetW(), H = src.i64GetH();
    std::vector<const float*> in(static_cast<size_t>(H));
    for (int64_t y = 0; y < H; ++y)
        in[static_cast<size_t>(y)] = static_cast<const float*>(src.pGetRow(y));
    // The source rows are read before dst changes, so dst may share nothing with src.
    dst.bCreateDataOfType(W, H, kFloat, 6, 1);
    const double s = std::sin(angle), co = std::cos(angle);
    auto at = [&](int64_t x, int64_t y) -> double {
        if (x < 0 || y < 0 || x >= W || y >= H) return 0.0;
        return in[static_cast<size_t>(y)][x];
    };
    for (int64_t i = 0; i < H; ++i) {
        auto* out = static_cast<float*>(dst.pGetRow(i));
        for (int64_t j = 0; j < W; ++j) {
            const double x = ((j - cx) * co - (i - cy) * s) * k + cx;
            const double y = ((j - cx) * s + (i - cy) * co) * k + cy;
            const double fx0 = std::floor(x), fy0 = std::floor(y);
            // The test comes before the conversion to integers, which is undefined for values out
            // of range; being negated, it also catches not-a-number. Index -1 is allowed because
            // its right or lower neighbour is still inside: x = -0.25 gives x0 = -1 and fx = 0.75,
            // so column 0 counts with weight 0.75.
            if (!(fx0 < W && fx0 >= -1 && fy0 < H && fy0 >= -1)) {
                out[j] = 0.0f;
                continue;
            }
            const int64_t x0 = static_cast<int64_t>(fx0), y0 = static_cast<int64_t>(fy0);
            const double fx = x - fx0, fy = y - fy0;
            const double q00 = at(x0, y0), q10 = at(x0 + 1, y0), q01 = at(x0, y0 + 1),
                         q11 = at(x0 + 1, y0 + 1);
            // Blends along the two rows first and then between them.
            const double top = q00 + (q10 - q00) * fx;
            const double bottom = q01 + (q11 - q01) * fx;
            out[j] = static_cast<float>(top + (bottom - top) * fy);
        }
    }
    return 0;
}

// Decodes an sRGB value of 0 .. 255 to linear light 0 .. 1. Up to 10 (10 / 255 = 0.0392) the
// straight part applies, from 11 on the power curve.
float Linear(float c) {
    const float v = c / 255.0f;
    return v < 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Flips the sign bit of each float through its integer form, so no arithmetic or rounding is
// involved. Starting at i % 2 picks columns 0, 2, .. in even rows and 1, 3, .. in odd ones, which
// is where row + column is even.
void FlipSigns(CMemoryMapRDP& img, int components) {
    for (int64_t i = 0; i < img.i64GetH(); ++i) {
        auto* row = static_cast<uint32_t*>(img.pGetRow(i));
        for (int64_t j = i % 2; j < img.i64GetW(); j += 2)
            for (int c = 0; c < components; ++c) row[j * components + c] ^= 0x80000000u;
    }
}

// The range [from, to) of coordinates 0 .. n - 1 that a mode zeroes for the threshold t,
// in the sense "coordinate > t" (0), ">= t" (1), "< t" (2), "<= t" (3).
void Span(double t, int mode, int64_t n, int64_t& from, int64_t& to) {
    from = to = 0;
    // A not-a-number threshold leaves the range empty.
    if (std::isnan(t)) return;
    const double top = static_cast<double>(n);
    // Limits the value to 0 .. n while it is still a double, since converting a huge or infinite
    // threshold to an integer is undefined.
    auto clamp = [top](double v) { return v < 0 ? 0.0 : (v > top ? top : v); };
    // The strict and the inclusive modes differ only when t is a whole number: for t = 2, mode 0
    // starts at 3 and mode 1 at 2, mode 2 ends with 1 and mode 3 with 2. For t = 2.5 modes 0 and 1
    // both start at 3.
    switch (mode) {
        case 0:
            from = static_cast<int64_t>(clamp(std::floor(t) + 1)), to = n;
            break;
        case 1:
            from = static_cast<int64_t>(clamp(std::ceil(t))), to = n;
            break;
        case 2:
            from = 0, to = static_cast<int64_t>(clamp(std::ceil(t)));
            break;
        case 3:
            from = 0, to = static_cast<int64_t>(clamp(std::floor(t) + 1));
            break;
        default:
            break;
    }
    if (from > to) from = to;
}

}  // namespace

int CMemoryMapRDP::iRotate(CMemoryMapRDP& src, double cx, double cy, double angle) {
    return Rotate(*this, src, cx, cy, angle, 1.0);
}

int CMemoryMapRDP::iRotateAndScale(CMemoryMapRDP& src, double cx, double cy, double angle,
                                   double scale) {
    return Rotate(*this, src, cx, cy, angle, scale);
}

// The weight is 1 in the middle of the image and 0 on its border, so the factor (1 - w)(2 - w)
// removes the middle and doubles the border. With W = 5, wx is 0 at column 0 and 1 at column 2.
int CMemoryMapRDP::iHFilterFloat() {
    CMemoryMapRDP& img = *this;
    if (img.iGetType() != kFloat) return 1;
    const int64_t W = img.i64GetW(), H = img.i64GetH();
    // A float image without pixels counts as done.
    if (H < 1 || !img.ppGetData()) return 0;
    const double pi = 3.14159265358979323846;
    auto weight = [pi](int64_t k, int64_t n) {
        return n > 1 ? std::cos((static_cast<double>(k) / (n - 1) - 0.5) * pi) : 1.0;
    };
    for (int64_t i = 0; i < H; ++i) {
        const double wy = weight(i, H);
        auto* row = static_cast<float*>(img.pGetRow(i));
        for (int64_t j = 0; j < W; ++j) {
            const double w = weight(j, W) * wy;
            row[j] = static_cast<float>((1 - w) * static_cast<double>(row[j]) * (2 - w));
        }
    }
    return 0;
}

int CMemoryMapRDP::iConvRBR2GreyFloat(CMemoryMapRDP& r, CMemoryMapRDP& g, CMemoryMapRDP& b) {
    CMemoryMapRDP& dst = *this;
    CMemoryMapRDP* planes[3] = {&r, &g, &b};
    // Each condition is checked for all planes before the next one, so a missing plane is reported
    // ahead of a wrong type, and a wrong type ahead of a size mismatch.
    for (CMemoryMapRDP* p : planes)
        if (!p->ppGetData()) return 1;
    for (CMemoryMapRDP* p : planes)
        if (p->iGetType() != kByte) return 2;
    for (CMemoryMapRDP* p : planes)
        if (p->i64GetW() != r.i64GetW() || p->i64GetH() != r.i64GetH()) return 3;

    // Tags common to the three planes, copied before dst is rebuilt.
    std::vector<std::vector<uint8_t>> common;
    // ids[k] belongs to the bytes in common[k]; both grow together.
    std::vector<int> ids;
    {
        std::vector<TagMemInfo> lr, lg, lb;
        r.iGetTags(lr, 0, 7, INT_MAX, 0);
        g.iGetTags(lg, 0, 7, INT_MAX, 0);
        b.iGetTags(lb, 0, 7, INT_MAX, 0);
        auto find = [](const std::vector<TagMemInfo>& l, int id) -> const TagMemInfo* {
            for (const TagMemInfo& t : l)
                if (t.id == id) return &t;
            return nullptr;
        };
        for (const TagMemInfo& t : lr) {
            const TagMemInfo* tg = find(lg, t.id);
            const TagMemInfo* tb = find(lb, t.id);
            // Sizes must agree before the memcmp below, which reads t.size bytes from each plane.
            if (!tg || !tb || tg->size != t.size || tb->size != t.size) continue;
            if (std::memcmp(t.data, tg->data, static_cast<size_t>(t.size)) != 0 ||
                std::memcmp(t.data, tb->data, static_cast<size_t>(t.size)) != 0)
                continue;
            ids.push_back(t.id);
            const auto* p = static_cast<const uint8_t*>(t.data);
            common.emplace_back(p, p + t.size);
        }
    }
    const int64_t W = r.i64GetW(), H = r.i64GetH();
    std::vector<const uint8_t*> rows[3];
    for (int c = 0; c < 3; ++c)
        for (int64_t y = 0; y < H; ++y)
            rows[c].push_back(static_cast<const uint8_t*>(planes[c]->pGetRow(y)));
    dst.bCreateDataOfType(W, H, kFloat, 5, 1);
    // A byte has only 256 values, so the costly power is computed once per value instead of three
    // times per pixel.
    float lut[256];
    for (int c = 0; c < 256; ++c) lut[c] = Linear(static_cast<float>(c));
    for (int64_t y = 0; y < H; ++y) {
        auto* out = static_cast<float*>(dst.pGetRow(y));
        for (int64_t x = 0; x < W; ++x) {
            // The weights add up to 1, so equal red, green and blue give back their own value
            // after encoding, apart from rounding.
            const float Y = 0.7152f * lut[rows[1][static_cast<size_t>(y)][x]] +
                            0.2126f * lut[rows[0][static_cast<size_t>(y)][x]] +
                            0.0722f * lut[rows[2][static_cast<size_t>(y)][x]];
            // Encodes the luminance back to the sRGB curve; the exponent is 1 / 2.4. Pure red 255
            // has Y = 0.2126 and ends up near 127.
            const float e =
                Y <= 0.0031308f ? 12.92f * Y : 1.055f * std::pow(Y, 0.41666666f) - 0.055f;
            out[x] = 255.0f * e;
        }
    }
    // The tags go in after the raster has been created, into set 0.
    for (size_t k = 0; k < ids.size(); ++k)
        dst.SetTag(0, ids[k], static_cast<int64_t>(common[k].size()), common[k].data());
    return 0;
}

void CMemoryMapRDP::MulM1_pow_x_add_y_Float() {
    if (iGetType() == kFloat && ppGetData()) FlipSigns(*this, 1);
}

// A complex pixel is two floats, so both its real and imaginary parts change sign.
void CMemoryMapRDP::MulM1_pow_x_add_y_CFloat() {
    if (iGetType() == kComplexFloat && ppGetData()) FlipSigns(*this, 2);
}

void CMemoryMapRDP::ResetHalfPlane(double a, double b, double c, int mode) {
    CMemoryMapRDP& img = *this;
    if (mode < 0 || mode > 3 || !img.ppGetData()) return;
    const int64_t W = img.i64GetW(), H = img.i64GetH();
    const size_t rowBytes = static_cast<size_t>(W * img.iGetBytesPerPixel());
    const int64_t bpp = img.iGetBytesPerPixel();
    // The line is treated as horizontal: the a x term is dropped and whole rows are decided by b y
    // + c alone.
    if (a == 0 || std::fabs(b / a) > 1e12) {
        if (b == 0) return;
        // Dividing by a negative number turns the inequality round; toggling bit 2 swaps mode 0
        // with 2 and 1 with 3. For -y + 3 > 0 this gives y < 3, so rows 0 to 2 are zeroed.
        if (b < 0) mode ^= 2;
        int64_t from, to;
        Span(-c / b, mode, H, from, to);
        for (int64_t y = from; y < to; ++y) std::memset(img.pGetRow(y), 0, rowBytes);
        return;
    }
    if (a < 0) mode ^= 2;
    for (int64_t y = 0; y < H; ++y) {
        int64_t from, to;
        // Solves the line for x in this row. With a = b = 1, c = -4 and mode 0, row 1 has the
        // threshold 3, so columns from 4 on are zeroed.
        Span((-c - static_cast<double>(y) * b) / a, mode, W, from, to);
        if (to > from)
            std::memset(static_cast<uint8_t*>(img.pGetRow(y)) + from * bpp, 0,
                        static_cast<size_t>((to - from) * bpp));
    }
}
