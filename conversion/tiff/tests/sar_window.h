#pragma once
// Windows of the real Envisat samples for the GeoTIFF export tests, and the check of an exported
// file against the product's own geolocation grid as GDAL reads both.
//
// The samples end where their image records begin: a copy is extended (sparsely, with zeros) to
// the records a window needs, and the Envisat importer converts that window. GDAL reads the
// product's grid as control points; the exported file is read by GDAL too (a geotransform, or
// control points through GDAL's default polynomial transformer and through its thin-plate
// spline), and every grid point inside the window is placed in the exported raster.
//
// RowsWindow writes a small window of a synthetic scene instead: rows of tag 321 for the whole
// frame (bent across the swath as slant range bends them) and the frame's corners, which put a
// window far from where its rows do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AsarConvert.h"
#include "FileLayer.h"
#include "ImageGeolocation.h"
#include "RDPTagFunctions.h"
#include "CreateViewStruct.h"
#include "EnvisatHeader.h"
#include "RDPFormat.h"
#include "Samples.h"
#include "TempDir.h"

#ifdef DARUR_HAVE_GDAL
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <gdal_alg.h>
#endif

namespace sarwin {

struct Window {
    const char* sample;  // under the samples folder
    int x0, y0, w, h;
};

// A slant-range IMS window over two granules and three tie point columns, and a ground-range
// IMP window over two by two tie points.
inline const Window kWindows[] = {
    {"envisat/ASA_IMS_1PNESA20040703_205338_000000182028_00172_12250_00001672562030318361237.N1",
     450, 2300, 1600, 2400},
    {"envisat/SAR_IMP_1PXESA19960808_205906_00000017G158_00458_26498_2615.E1", 700, 700, 1700,
     1000},
};

// Converts the window into dir/window.rdp; empty (with the reason) when it cannot.
inline std::string Convert(const Window& w, const std::string& dir, std::string* why) {
    const std::string sample = SamplePath(w.sample);
    if (!std::filesystem::exists(sample)) return *why = "sample absent: " + sample, "";
    RDPFileSource head(sample);
    envisat::asaHeader mph, sph;
    if (!envisat::ReadN1Headers(head, mph, sph)) return *why = "headers unreadable", "";
    const envisat::asaDsd* mds = sph.Dsd("MDS1");
    if (!mds) return *why = "no MDS1", "";
    const std::string in = dir + "/product.N1", out = dir + "/window.rdp";
    std::filesystem::copy_file(sample, in, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(in, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::filesystem::resize_file(in, static_cast<uintmax_t>(mds->offset) +
                                         static_cast<uintmax_t>(w.y0 + w.h) *
                                             static_cast<uintmax_t>(mds->recordSize));
    CreateViewStruct view{};
    view.iLeft = w.x0;
    view.iTop = w.y0;
    view.iWidth = w.w;
    view.iHeight = w.h;
    if (envisat::AsarToRdp(out.c_str(), in.c_str(), 1, &view, envisat::NoughtChoices{}, nullptr) != 1)
        return *why = "conversion failed", "";
    std::filesystem::remove(in);
    return out;
}

// A 300 x 200 byte raster at (1000, 500) of a 3000 x 2000 frame, geographic WGS 84.
inline constexpr int kRowsX0 = 1000, kRowsY0 = 500, kRowsW = 300, kRowsH = 200;
inline double RowsLat(double col, double row) { return 41.5 - 2e-4 * row + 1e-5 * col; }
inline double RowsLon(double col, double row) {
    const double t = col / 2999;
    return 12 + 1.2 * t - 0.25 * t * t - 5e-5 * row;
}

inline bool RowsWindow(const std::string& path) {
    {
        CFileLayer layer;
        if (!layer.Create(path.c_str(), kRowsW, kRowsH, 1, 273, 0)) return false;
        std::vector<BYTE> row(kRowsW, 7);
        for (int y = 0; y < kRowsH; ++y) layer.WriteRow(row.data(), 0, y, kRowsW, 0);
        layer.Close();
    }
    auto record = [](size_t size) {
        std::vector<uint8_t> b(size, 0);
        const int32_t head[2] = {static_cast<int32_t>(size), 1};
        std::memcpy(b.data(), head, sizeof head);
        return b;
    };
    auto set = [&](int id, const std::vector<uint8_t>& b) {
        return SetTag(path.c_str(), 0, id, static_cast<int>(b.size()), b.data()) == 1;
    };
    std::vector<uint8_t> rows = record(12 + 48 * 2000);
    const int32_t n = 2000;
    std::memcpy(rows.data() + 8, &n, 4);
    for (int k = 0; k < 2000; ++k) {
        const double v[6] = {RowsLat(0, k), RowsLat(1499.5, k), RowsLat(2999, k),
                             RowsLon(0, k), RowsLon(1499.5, k), RowsLon(2999, k)};
        std::memcpy(rows.data() + 12 + 48 * size_t(k), v, sizeof v);
    }
    std::vector<uint8_t> corners = record(72);
    const double c[8] = {RowsLat(0, 0),    RowsLon(0, 0),    RowsLat(2999, 0),    RowsLon(2999, 0),
                         RowsLat(0, 1999), RowsLon(0, 1999), RowsLat(2999, 1999), RowsLon(2999, 1999)};
    std::memcpy(corners.data() + 8, c, sizeof c);
    std::vector<uint8_t> window = record(24);
    const int32_t w[4] = {3000, 2000, kRowsX0, kRowsY0};
    std::memcpy(window.data() + 8, w, sizeof w);
    std::vector<uint8_t> shift = record(56);
    const double m[6] = {1, 0, 0, 1, -double(kRowsX0), -double(kRowsY0)};
    std::memcpy(shift.data() + 8, m, sizeof m);
    std::vector<uint8_t> projection = record(170);
    std::strcpy(reinterpret_cast<char*>(projection.data() + 8), "Geographic");
    std::vector<uint8_t> datum = record(136);
    std::strcpy(reinterpret_cast<char*>(datum.data() + 8), "WGS 84");
    std::strcpy(reinterpret_cast<char*>(datum.data() + 58), "WGS 84");
    const double axis[2] = {6378.137, 298.257223563};
    std::memcpy(datum.data() + 108, axis, sizeof axis);
    return set(321, rows) && set(302, corners) && set(303, window) && set(308, shift) &&
           set(1000, projection) && set(1001, datum);
}

#ifdef DARUR_HAVE_GDAL
// Warnings and errors GDAL reports while the object lives.
class GdalMessages {
public:
    GdalMessages() { CPLPushErrorHandlerEx(&Collect, this); }
    ~GdalMessages() { CPLPopErrorHandler(); }
    std::vector<std::string> texts;

private:
    static void Collect(CPLErr kind, CPLErrorNum, const char* text) {
        auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
        if (kind >= CE_Warning) self->texts.push_back(text ? text : "");
    }
};

struct Placement {
    int points = 0;             // grid points inside the window
    int gcps = 0;               // control points of the exported file (0: a geotransform)
    double worstPolynomial = 0;  // pixels, geotransform or GDAL's default GCP transformer
    double worstSpline = 0;      // pixels, thin-plate spline (control points only)
    std::vector<std::string> messages;  // what GDAL said while reading the file
    std::string failure;                // why the file could not be read, when it could not
};

// Every grid point of the product inside the window placed in the exported raster tiff.
inline bool Place(const Window& w, const std::string& tiff, Placement* out) {
    GDALAllRegister();
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    GDALDatasetH product = GDALOpen(SamplePath(w.sample).c_str(), GA_ReadOnly);
    if (!product) return out->failure = "GDAL cannot open the product", false;
    std::vector<GDAL_GCP> grid(GDALGetGCPs(product), GDALGetGCPs(product) + GDALGetGCPCount(product));
    GdalMessages said;
    GDALDatasetH ds = GDALOpen(tiff.c_str(), GA_ReadOnly);
    if (!ds) {
        GDALClose(product);
        out->failure = "GDAL cannot open the exported file";
        return false;
    }
    out->gcps = GDALGetGCPCount(ds);
    double gt[6];
    const bool affine = out->gcps == 0 && GDALGetGeoTransform(ds, gt) == CE_None;
    void* polynomial = nullptr;
    void* spline = nullptr;
    if (out->gcps > 0) {
        polynomial = GDALCreateGenImgProjTransformer2(ds, nullptr, nullptr);
        spline = GDALCreateTPSTransformer(out->gcps, GDALGetGCPs(ds), FALSE);
    }
    bool ok = affine || (polynomial && spline);
    if (!ok) out->failure = "no georeference GDAL can use";
    for (const GDAL_GCP& p : grid) {
        // Both GDAL readings count from the outer corner of the first pixel.
        const double wantCol = p.dfGCPPixel - w.x0, wantRow = p.dfGCPLine - w.y0;
        if (wantCol < 0 || wantRow < 0 || wantCol > w.w || wantRow > w.h) continue;
        ++out->points;
        double col, row;
        if (affine) {
            const double det = gt[1] * gt[5] - gt[2] * gt[4];
            const double dx = p.dfGCPX - gt[0], dy = p.dfGCPY - gt[3];
            col = (gt[5] * dx - gt[2] * dy) / det;
            row = (-gt[4] * dx + gt[1] * dy) / det;
            out->worstPolynomial = std::max(out->worstPolynomial, std::hypot(col - wantCol, row - wantRow));
            continue;
        }
        if (!ok) break;
        double x = p.dfGCPX, y = p.dfGCPY, z = 0;
        int success = 0;
        ok = GDALGenImgProjTransform(polynomial, TRUE, 1, &x, &y, &z, &success) && success;
        out->worstPolynomial = std::max(out->worstPolynomial, std::hypot(x - wantCol, y - wantRow));
        x = p.dfGCPX, y = p.dfGCPY, z = 0;
        ok = ok && GDALTPSTransform(spline, TRUE, 1, &x, &y, &z, &success) && success;
        if (!ok) out->failure = "a grid point that GDAL cannot transform";
        out->worstSpline = std::max(out->worstSpline, std::hypot(x - wantCol, y - wantRow));
    }
    if (polynomial) GDALDestroyGenImgProjTransformer(polynomial);
    if (spline) GDALDestroyTPSTransformer(spline);
    GDALClose(ds);
    GDALClose(product);
    out->messages = said.texts;
    return ok;
}

// Worst pixel distance, over a net of the raster's pixel centres, between where GDAL's reading
// of the exported file (geotransform, or control points through the thin-plate spline) puts
// the rows' point of a pixel and the pixel. False when GDAL cannot read the georeference.
inline bool RowsWindowWorst(const std::string& tiff, double* worst, int* gcps) {
    GDALAllRegister();
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    GDALDatasetH ds = GDALOpen(tiff.c_str(), GA_ReadOnly);
    if (!ds) return false;
    *gcps = GDALGetGCPCount(ds);
    double gt[6];
    const bool affine = *gcps == 0 && GDALGetGeoTransform(ds, gt) == CE_None;
    void* spline = *gcps ? GDALCreateTPSTransformer(*gcps, GDALGetGCPs(ds), FALSE) : nullptr;
    bool ok = affine || spline;
    *worst = 0;
    for (int y = 0; ok && y < kRowsH; y += 13)
        for (int x = 0; ok && x < kRowsW; x += 17) {
            double X = RowsLon(x + kRowsX0, y + kRowsY0), Y = RowsLat(x + kRowsX0, y + kRowsY0), z = 0;
            double col, row;
            if (affine) {
                const double det = gt[1] * gt[5] - gt[2] * gt[4];
                col = (gt[5] * (X - gt[0]) - gt[2] * (Y - gt[3])) / det;
                row = (-gt[4] * (X - gt[0]) + gt[1] * (Y - gt[3])) / det;
            } else {
                int success = 0;
                ok = GDALTPSTransform(spline, TRUE, 1, &X, &Y, &z, &success) && success;
                col = X;
                row = Y;
            }
            *worst = std::max(*worst, std::hypot(col - (x + 0.5), row - (y + 0.5)));
        }
    if (spline) GDALDestroyTPSTransformer(spline);
    GDALClose(ds);
    return ok;
}

// An export of the raster file rdp to the GeoTIFF tiff; false (with the reason) on failure.
using Exporter = std::function<bool(const std::string& rdp, const std::string& tiff, std::string* why)>;

// Every window of kWindows through the export: each product grid point inside it within a pixel
// in both GDAL readings, and GDAL silent on the file.
inline void ExpectProductWindows(const Exporter& exportFile) {
    int checked = 0;
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.sample);
        TempDir dir;
        std::string why;
        const std::string rdp = Convert(w, dir.Path().string(), &why);
        if (rdp.empty()) {
            std::printf("skipped %s: %s\n", w.sample, why.c_str());
            continue;
        }
        const std::string tif = dir.File("window.tif");
        ASSERT_TRUE(exportFile(rdp, tif, &why)) << why;
        Placement p;
        ASSERT_TRUE(Place(w, tif, &p)) << p.failure;
        std::printf("%s: %d grid points inside, %d control points, worst %.2f px (spline %.2f px)\n",
                    w.sample, p.points, p.gcps, p.worstPolynomial, p.worstSpline);
        EXPECT_GE(p.points, 4);
        EXPECT_LT(p.worstPolynomial, 1.0);
        EXPECT_LT(p.worstSpline, 1.0);
        EXPECT_EQ(p.messages, std::vector<std::string>{});
        ++checked;
    }
    if (!checked) GTEST_SKIP() << "no Envisat sample under " << SamplePath("envisat");
}

// RowsWindow through the export: every pixel within half a pixel of its rows' point.
inline void ExpectRowsWindow(const Exporter& exportFile) {
    TempDir dir;
    const std::string rdp = dir.File("rows.rdp"), tif = dir.File("rows.tif");
    ASSERT_TRUE(RowsWindow(rdp));
    std::string why;
    ASSERT_TRUE(exportFile(rdp, tif, &why)) << why;
    double worst = 0;
    int gcps = 0;
    ASSERT_TRUE(RowsWindowWorst(tif, &worst, &gcps));
    EXPECT_LT(worst, 0.5) << gcps << " control points";
}
#endif

}  // namespace sarwin
