// Polynomial rectification of one or three image channels onto a map grid.
#include "RgbRectification.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "FileLayer.h"
#include "GeoTransform.h"
#include "ImageFrame.h"
#include "MeterInfo.h"
#include "Orthogen.h"
#include "PixelTypeTraits.h"
#include "RDPTagFunctions.h"

double EvaluateRectificationPolynomial(const long double* c, int order, double u, double v) {
    double sum = 0;
    for (int i = 0; i <= order; ++i)
        for (int j = 0; j <= i; ++j)
            sum +=
                static_cast<double>(c[i * (i + 1) / 2 + j]) * std::pow(u, j) * std::pow(v, i - j);
    return sum;
}

namespace {

constexpr int kNewtonSteps = 100;

struct Rectifier {
    RGBLayerStruct& layers;
    RGBFilesStruct& files;
    const long double* forward;
    const long double* inverse;
    int order;
    int terms() const { return (order + 1) * (order + 2) / 2; }

    // Input line and pixel (1-based) of a map point.
    void Locate(double phi, double lambda, double& line, double& pixel, double e, double f,
                double tau) const {
        const double ap = std::fabs(phi), al = std::fabs(lambda);
        const long double* lonP = forward;
        const long double* latP = forward + terms();
        line = EvaluateRectificationPolynomial(inverse, order, ap, al);
        pixel = EvaluateRectificationPolynomial(inverse + terms(), order, ap, al);
        auto lon = [&](double l, double p) {
            return std::fabs(EvaluateRectificationPolynomial(lonP, order, l, p)) - al;
        };
        auto lat = [&](double l, double p) {
            return std::fabs(EvaluateRectificationPolynomial(latP, order, l, p)) - ap;
        };
        for (int n = 0; n < kNewtonSteps; ++n) {
            const double o = lon(line, pixel), C = lat(line, pixel);
            if (std::fabs(o) <= tau && std::fabs(C) <= tau) return;
            const double Q = (lon(line + e, pixel) - o) / e, D = (lat(line + e, pixel) - C) / e;
            const double P = (lon(line, pixel + f) - o) / f, U = (lat(line, pixel + f) - C) / f;
            const double det = D * P - Q * U;
            if (det == 0 || P == 0 || !std::isfinite(det)) return;
            // Newton step of the two-by-two system (Cramer's rule).
            const double dl = (P * C - U * o) / det;
            line -= dl;
            pixel -= (o - Q * dl) / P;
            if (!std::isfinite(line) || !std::isfinite(pixel)) return;
        }
    }
};

bool fills_outside(int type) {
    return type >= 3 && type <= 8;
}

int write_tags(const RGBFilesStruct& files, int width, int height, CGeoTransform* transform,
               int channels) {
    CGeoReferenceData geographic;
    geographic.SetDefault();
    const CGeoReferenceData& dest = transform ? *transform->GetReferenceDataDest() : geographic;
    const bool geo = dest.GetProjection() == 1;
    auto wrap = [&](double lon) { return geo && lon > 180 ? lon - 360 : lon; };
    const double latEnd = files.latOrigin - files.latExtent;
    const double lonEnd = files.lonOrigin + files.lonExtent;
    GeoCoordTag c;
    const double v[8] = {files.latOrigin, wrap(files.lonOrigin), files.latOrigin, wrap(lonEnd),
                         latEnd,          wrap(files.lonOrigin), latEnd,          wrap(lonEnd)};
    std::memcpy(c.c, v, sizeof v);
    const int32_t t303[6] = {24, 1, width, height, 0, 0};
    unsigned char t1000[170], t1001[136];
    SystemTags(dest, t1000, t1001);
    for (int k = 0; k < channels; ++k) {
        const char* p = files.names[k].c_str();
        if (SetTag(p, 0, kGeoCoordTagId, 72, &c) != 1) return 0;
        if (SetTag(p, 0, kFrameSizeTagId, 24, t303) != 1) return 0;
        if (SetTag(p, 0, kProjectionParamTagId, 170, t1000) != 1) return 0;
        if (SetTag(p, 0, kDatumParamTagId, 136, t1001) != 1) return 0;
    }
    return 1;
}

int channel_count(const RGBLayerStruct& layers, const RGBFilesStruct& files) {
    if (!layers.input[0]) return 0;
    if (files.names[1].empty() || files.names[2].empty() || !layers.input[1] || !layers.input[2])
        return 1;
    return 3;
}

// rowOut(c, r) gives the destination of output row r of channel c.
template <class RowOut, class RowDone>
int rectify(RGBLayerStruct& layers, RGBFilesStruct& files, CGeoTransform* transform,
            CMeterInfoBase* meter, long double* forward, long double* inverse, int order, int width,
            int height, RowOut rowOut, RowDone rowDone) {
    const int channels = channel_count(layers, files);
    if (channels == 0 || !forward || !inverse || order < 0 || width <= 0 || height <= 0) return 0;
    StatsTag s;
    double fill = 0;
    if (GetTag(layers.input[0]->GetFileName(), 0, 2, sizeof s, &s) == 1 && s.min != DBL_MAX &&
        std::isfinite(s.min))
        fill = s.min;
    const double L = files.lonExtent / width;
    const double e = L / 50, f = files.latExtent / height / 50, tau = L / 500;
    if (!(e != 0 && f != 0)) return 0;
    for (int k = 0; k < channels; ++k)
        layers.input[k]->SetFreeReadMode(256, layers.input[k]->Height());
    const Rectifier rect{layers, files, forward, inverse, order};
    if (meter) meter->SetRange(0, height);
    for (int r = 0; r < height; ++r) {
        if (meter) meter->SetPos(r);
        const double phi = files.latOrigin - r * files.latStep;
        for (int k = 0; k < width; ++k) {
            double line, pixel;
            rect.Locate(phi, files.lonOrigin + k * files.lonStep, line, pixel, e, f, tau);
            double y = line - 1, x = pixel - 1;
            for (int c = 0; c < channels; ++c) {
                CFileLayer& in = *layers.input[c];
                unsigned char* out = rowOut(c, r);
                const int type = in.Type();
                const bool inside = std::isfinite(x) && std::isfinite(y) && x >= 0 && y >= 0 &&
                                    std::trunc(y) < in.Height() - 1 &&
                                    std::trunc(x) < in.Width() - 1;
                if (inside) {
                    if (pixtype::IsComplexType(type)) {
                        COMPLEX_FLOAT64 v{0, 0};
                        in.ReadInterpValue(&v, x, y);
                        StorePixel(out, k, type, v.re, v.im);
                    } else {
                        double v = 0;
                        in.ReadInterpValue(&v, x, y);
                        StorePixel(out, k, type, v);
                    }
                } else if (fills_outside(type)) {
                    StorePixel(out, k, type, fill);
                }
            }
        }
        rowDone(r, channels);
    }
    return write_tags(files, width, height, transform, channels);
}

}  // namespace

int COrthogen::Make_Rectification(RGBLayerStruct& layers, RGBFilesStruct& files,
                                  Kadr_Corners_Struct*, CGeoTransform* transform,
                                  CMeterInfoBase* meter, long double* forward, long double* inverse,
                                  int order) {
    const int W = layers.width, H = layers.height;
    std::vector<unsigned char> rows[3];
    for (int c = 0; c < 3; ++c) {
        if (!layers.input[c]) continue;
        if (!layers.output[c] || !layers.output[c]->IsOpen()) {
            if (c == 0) return 0;
            continue;
        }
        rows[c].assign(size_t(W) * pixtype::BytesPerPixel(layers.input[c]->Type()), 0);
    }
    return rectify(
        layers, files, transform, meter, forward, inverse, order, W, H,
        [&](int c, int) { return rows[c].data(); },
        [&](int r, int channels) {
            for (int c = 0; c < channels; ++c)
                if (!rows[c].empty()) layers.output[c]->WriteRow(rows[c].data(), 0, r, W, 1);
        });
}

int COrthogen::Make_Rectification(int64_t* rows, int width, int height, RGBLayerStruct& layers,
                                  RGBFilesStruct& files, Kadr_Corners_Struct*,
                                  CGeoTransform* transform, CMeterInfoBase* meter,
                                  long double* forward, long double* inverse, int order) {
    if (!rows) return 0;
    auto table = [&](int c) {
        return reinterpret_cast<unsigned char**>(static_cast<intptr_t>(rows[c]));
    };
    return rectify(
        layers, files, transform, meter, forward, inverse, order, width, height,
        [&](int c, int r) { return table(c)[r]; },
        [&](int r, int channels) {
            // Pixels outside the input keep the previous row's value.
            if (r + 1 >= height) return;
            for (int c = 0; c < channels; ++c)
                std::memcpy(table(c)[r + 1], table(c)[r],
                            size_t(width) * pixtype::BytesPerPixel(layers.input[c]->Type()));
        });
}
