// Internal raster files out as TIFF or BigTIFF: baseline tags, GeoTIFF georeference, RPC
// coefficients and palette, one row per strip, uncompressed.
#include <tiffio.h>
#include <xtiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "MemoryMapRDP.h"
#include "ResourceStrings.h"
#include "plat/resources.h"
#include "plat/staged_file.h"
#include "plat/status.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "ElevationNoData.h"
#include "GeoReferenceData.h"
#include "ImageGeolocation.h"
#include "LocatedGeoreference.h"
#include "TIFFImpExp.h"
#include "geokey_tables.h"
#include "tiff_convert.h"
#include "geotiff_open.h"

namespace {

uint16_t SampleFormatOf(int type) {
    switch (type) {
        case 1: case 3: case 5: return SAMPLEFORMAT_UINT;
        case 2: case 4: case 6: return SAMPLEFORMAT_INT;
        case 7: case 8: return SAMPLEFORMAT_IEEEFP;
        case 9: case 10: return SAMPLEFORMAT_COMPLEXIEEEFP;
        default: return SAMPLEFORMAT_COMPLEXINT;  // 11 .. 16
    }
}

// Classic TIFF holds offsets below 4 GiB: pixels, strip tables and directory must fit.
bool NeedsBigTiff(int64_t w, int64_t h, int bytes) {
    const double total = double(w) * double(h) * bytes + double(h) * 8.0 + (1 << 20);
    return total >= 4294967295.0;
}

// libtiff knows the RPC coefficient and GDAL no-data tags by number only: they are added to
// every file opened.
TIFFExtendProc g_previousExtender = nullptr;

void ExtendTags(TIFF* tif) {
    static const TIFFFieldInfo kRpc[] = {
        {TIFFTAG_RPCCOEFFICIENT, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
         const_cast<char*>("RPCCoefficientTag")}};
    TIFFMergeFieldInfo(tif, kRpc, 1);
    // GDAL's no-data value, as text.
    static const TIFFFieldInfo kNoData[] = {{TIFFTAG_GDAL_NODATA, -1, -1, TIFF_ASCII, FIELD_CUSTOM,
                                             1, 0, const_cast<char*>("GDALNoDataValue")}};
    if (!TIFFFindField(tif, TIFFTAG_GDAL_NODATA, TIFF_ANY)) TIFFMergeFieldInfo(tif, kNoData, 1);
    if (g_previousExtender) g_previousExtender(tif);
}

}  // namespace

void RegisterTiffTagExtension() {
    static const bool once = [] {
        g_previousExtender = TIFFSetTagExtender(ExtendTags);
        return true;
    }();
    (void)once;
}

bool TiffDescription::WriteTiffTags(const char* rdpPath, CMemoryMapRDP* image, int window,
                                    TIFF* tif, CMeterInfoBase* meter) {
    (void)rdpPath;
    if (meter) {
        meter->SetPos(0);
        meter->SetRange(0, 11);
        meter->SetText("Запись тегов в TIFF-файл");
    }
    auto step = [&] {
        if (meter) meter->StepIt();
    };
    const int64_t W = image->i64GetW(window ? 1 : 0), H = image->i64GetH(window ? 1 : 0);
    m_Width = static_cast<uint32_t>(W);
    m_Height = static_cast<uint32_t>(H);
    m_PixelType = image->iGetType();
    step();
    const int type = m_PixelType;
    if (type < 1 || type > 16) return false;
    const int bytes = GetRDPTypeSize(type);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, m_Width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, m_Height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bytes * 8));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_SOFTWARE, "Quorvane Darur");
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SampleFormatOf(type));
    // The voids of an elevation raster: without GDAL's no-data tag every reader takes them as
    // heights.
    if (IsElevationNoData(type, kElevationNoData))
        TIFFSetField(tif, TIFFTAG_GDAL_NODATA, std::to_string(kElevationNoData).c_str());
    step();

    // Palette and RPC first: they do not depend on the georeference. 255 is written as
    // 65535 so that readers dividing by 257 or shifting by 8 both get 255.
    TiffPaletteBlock pal;
    if (image->GetTag(0, 201, sizeof pal, &pal)) {
        std::vector<uint16_t> map(768);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) map[c * 256 + i] = static_cast<uint16_t>(pal.rgbx[i][c] * 257);
        if (bytes == 1 && type == 1) {
            TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        }
    }
    RFMTag rfm;
    if (image->GetTag(0, 310, sizeof rfm, &rfm) && rfm.data.RFM_flag != 0)
        TIFFSetField(tif, TIFFTAG_RPCCOEFFICIENT, 92, reinterpret_cast<double*>(&rfm.data));

    step();
    const bool ok = WriteGeoreference(image, tif, W, H);
    for (int i = 0; i < 7; ++i) step();
    return ok;
}

bool RasterAffine::Finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(e) && std::isfinite(f);
}

bool RasterAffine::NorthUp() const {
    const double size = std::max(std::fabs(a), std::fabs(e));
    return a > 0 && e < 0 && std::fabs(b) <= 1e-9 * size && std::fabs(d) <= 1e-9 * size;
}

bool FrameToRasterAffine(const double* corners, double fw, double fh, double x0, double y0,
                         const std::vector<double>* framePoints, RasterAffine* out) {
    RasterAffine t;
    bool known = false;
    if (corners && fw >= 2 && fh >= 2) {
        // Corners are the centres of the frame's corner pixels. Corners that form a
        // parallelogram give the map exactly; others are fitted.
        const double* v = corners;
        const double a = (v[3] - v[1]) / (fw - 1), d = (v[2] - v[0]) / (fw - 1);
        const double b = (v[5] - v[1]) / (fh - 1), e = (v[4] - v[0]) / (fh - 1);
        const double extent = std::max({std::fabs(v[3] - v[1]), std::fabs(v[2] - v[0]),
                                        std::fabs(v[5] - v[1]), std::fabs(v[4] - v[0])});
        const double tolerance = 1e-9 * extent;
        if (std::fabs(v[7] - (v[3] + v[5] - v[1])) <= tolerance &&
            std::fabs(v[6] - (v[2] + v[4] - v[0])) <= tolerance) {
            t = {a, b, v[1] + a * (x0 - 0.5) + b * (y0 - 0.5),
                 d, e, v[0] + d * (x0 - 0.5) + e * (y0 - 0.5)};
            known = true;
        } else {
            const double rp[8] = {-y0, -x0, -y0, fw - 1 - x0, fh - 1 - y0, -x0, fh - 1 - y0, fw - 1 - x0};
            double f[6];
            if (TiffDescription::FitAffineTransform(f, corners, rp, 4)) {
                t = {f[0], f[1], f[2] - 0.5 * (f[0] + f[1]), f[3], f[4], f[5] - 0.5 * (f[3] + f[4])};
                known = true;
            }
        }
    } else if (framePoints && framePoints->size() == 12) {
        // Outer corners (0, 0), (W, 0), (0, H) of a frame one pixel wide or high.
        const double* p = framePoints->data();
        const double dc = p[4] - p[0], dr = p[9] - p[1];
        if (dc != 0 && dr != 0) {
            t.a = (p[6] - p[2]) / dc;
            t.d = (p[7] - p[3]) / dc;
            t.b = (p[10] - p[2]) / dr;
            t.e = (p[11] - p[3]) / dr;
            t.c = p[2] + t.a * (x0 - p[0]) + t.b * (y0 - p[1]);
            t.f = p[3] + t.d * (x0 - p[0]) + t.e * (y0 - p[1]);
            known = true;
        }
    }
    if (!known || !t.Finite() || t.a * t.e - t.b * t.d == 0) return false;
    *out = t;
    return true;
}

std::vector<double> TiePointsOfTag(const std::vector<uint8_t>& tag, TiffTiePointsHeader* head) {
    if (tag.size() < sizeof *head) return {};
    std::memcpy(head, tag.data(), sizeof *head);
    if (head->count <= 0 || static_cast<size_t>(head->count) > kMaxTiePoints ||
        tag.size() < sizeof *head + static_cast<size_t>(head->count) * 32)
        return {};
    std::vector<double> v(static_cast<size_t>(head->count) * 4);
    std::memcpy(v.data(), tag.data() + sizeof *head, v.size() * sizeof(double));
    for (double x : v)
        if (!std::isfinite(x)) return {};
    return v;
}

// The frame goes out as ModelPixelScale and ModelTiepoint when it is north up, as
// ModelTransformation otherwise (and for geocoded rasters); control points as ModelTiepoint.
// Whatever georeference the raster holds and cannot be written sets m_GeoProblem.
bool TiffDescription::WriteGeoreference(CMemoryMapRDP* image, TIFF* tif, int64_t W, int64_t H) {
    constexpr int kNoCode = 1950, kNoFrame = 1951;
    m_GeoProblem = 0;
    const bool haveCorners = image->GetTag(0, 302, sizeof m_Corners, &m_Corners) != 0;
    TiffTiePointsHeader head;
    std::vector<double> points;
    {
        TiffTiePointsHeader probe;
        if (image->GetTag(0, 336, sizeof probe, &probe) && probe.length >= int32_t(sizeof probe) &&
            probe.length <= int32_t(sizeof probe + kMaxTiePoints * 32)) {
            m_TiePointsTag.assign(static_cast<size_t>(probe.length), 0);
            if (image->GetTag(0, 336, probe.length, m_TiePointsTag.data()))
                points = TiePointsOfTag(m_TiePointsTag, &head);
        }
    }
    // A SAR scene, or a window of one, goes where its own geolocation puts it: its rows or
    // its sensor model, not the corners of the whole scene.
    LocatedGeoreference located;
    {
        TiffProjectionBlock projection;
        const bool named = image->GetTag(0, 1000, sizeof projection, &projection) != 0;
        const std::string name =
            named ? std::string(projection.name, strnlen(projection.name, sizeof projection.name)) : "";
        CImageGeolocation locator;
        if (locator.Load(image, 0) && locator.Width() == W && locator.Height() == H &&
            UsesLocatedGeoreference(locator, name.c_str()))
            LocateForExport(locator, &located);
    }

    if (!haveCorners && points.empty() && located.kind == LocatedGeoreference::kNone) {
        // No frame given; a system the raster names does not reach the file without one.
        if (image->GetTag(0, 1000, sizeof m_Projection, &m_Projection)) m_GeoProblem = kNoFrame;
        return false;
    }

    // Frame and the raster's place in it.
    double fw = double(W), fh = double(H), x0 = 0, y0 = 0;
    TiffWindowBlock win;
    if (image->GetTag(0, 303, sizeof win, &win) && win.frameWidth > 0 && win.frameHeight > 0) {
        fw = win.frameWidth;
        fh = win.frameHeight;
    }
    TiffShiftBlock shift;
    if (image->GetTag(0, 308, sizeof shift, &shift) && std::isfinite(shift.m[4]) &&
        std::isfinite(shift.m[5])) {
        x0 = std::fabs(std::trunc(shift.m[4]));
        y0 = std::fabs(std::trunc(shift.m[5]));
    }

    bool written = false;
    if (located.kind == LocatedGeoreference::kTiePoints) {
        m_TiePoints = located.tiePoints;
        TIFFSetField(tif, TIFFTAG_GEOTIEPOINTS, static_cast<int>(m_TiePoints.size()), m_TiePoints.data());
        written = true;
    } else if (!points.empty() && head.kind == kTiePointsControl) {
        m_TiePoints.clear();
        for (int32_t i = 0; i < head.count; ++i) {
            const double* p = &points[4 * static_cast<size_t>(i)];
            m_TiePoints.insert(m_TiePoints.end(), {p[0] - x0, p[1] - y0, 0, p[2], p[3], 0});
        }
        TIFFSetField(tif, TIFFTAG_GEOTIEPOINTS, static_cast<int>(m_TiePoints.size()), m_TiePoints.data());
        written = true;
    } else {
        RasterAffine t;
        GeocodingTag geocoding;
        const bool geocoded = image->GetTag(0, 309, sizeof geocoding, &geocoding) != 0;
        const bool framePoints = points.size() == 12 && head.kind == kTiePointsFrame;
        bool known = located.kind == LocatedGeoreference::kAffine;
        if (known)
            t = located.affine;
        else
            known = FrameToRasterAffine(haveCorners ? m_Corners.v : nullptr, fw, fh, x0, y0,
                                        framePoints ? &points : nullptr, &t);
        if (known) {
            if (!geocoded && t.NorthUp()) {
                m_PixelScale[0] = t.a;
                m_PixelScale[1] = -t.e;
                m_PixelScale[2] = 0;
                m_TiePoints = {0, 0, 0, t.c, t.f, 0};
                TIFFSetField(tif, TIFFTAG_GEOPIXELSCALE, 3, m_PixelScale);
                TIFFSetField(tif, TIFFTAG_GEOTIEPOINTS, 6, m_TiePoints.data());
            } else {
                m_ModelTransform = {t.a, t.b, 0, t.c, t.d, t.e, 0, t.f, 0, 0, 0, 0, 0, 0, 0, 1};
                TIFFSetField(tif, TIFFTAG_GEOTRANSMATRIX, 16, m_ModelTransform.data());
            }
            written = true;
        }
    }
    if (!written) m_GeoProblem = kNoFrame;

    // The coordinate system by its EPSG code, a plane system without one by its parameters; a
    // raster without projection record has none to write.
    m_GeoKeyDir.clear();
    if (!image->GetTag(0, 1000, sizeof m_Projection, &m_Projection)) return false;
    m_GeoDoubles.clear();
    // No code for the system: keys would name a wrong one.
    if (!image->GetTag(0, 1001, sizeof m_Datum, &m_Datum) ||
        !GeoKeysOfRecords(m_Projection, m_Datum, &m_GeoKeyDir, &m_GeoDoubles)) {
        if (!m_GeoProblem) m_GeoProblem = kNoCode;
        return false;
    }
    TIFFSetField(tif, TIFFTAG_GEOKEYDIRECTORY, static_cast<int>(m_GeoKeyDir.size()), m_GeoKeyDir.data());
    if (!m_GeoDoubles.empty())
        TIFFSetField(tif, TIFFTAG_GEODOUBLEPARAMS, static_cast<int>(m_GeoDoubles.size()), m_GeoDoubles.data());
    return m_GeoProblem == 0;
}

int TIFFImpExp_new::iRDP2TIFF(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter,
                              std::string* message) {
    if (message) message->clear();
    if (!tiffPath || !rdpPath) return 1;
    CMemoryMapRDP image;
    if (image.iRDPOpenAndLoad(rdpPath, 512, nullptr) != 0) return 1;
    const int type = image.iGetType();
    if (type < 1 || type > 16) return 3;
    const int64_t W = image.i64GetW(), H = image.i64GetH();
    const int bytes = GetRDPTypeSize(type);
    RegisterTiffTagExtension();
    // Written beside tiffPath and renamed over it once complete.
    plat::StagedFile staged;
    if (staged.Open(tiffPath) != plat::kOk || !staged.CloseDescriptor()) return 2;
    TIFF* tif = OpenGeoTiff(staged.TempPath().c_str(), NeedsBigTiff(W, H, bytes) ? "w8" : "w");
    if (!tif) return 2;
    int geoProblem = 0;
    {
        TiffDescription desc;
        desc.WriteTiffTags(rdpPath, &image, 0, tif, meter);
        geoProblem = desc.m_GeoProblem;
    }
    if (meter) {
        meter->SetPos(0);
        meter->SetRange(0, static_cast<int>(std::min<int64_t>(H, INT32_MAX)));
        meter->SetText("Запись данных в TIFF файл");
    }
    int rc = 0;
    const tmsize_t rowBytes = static_cast<tmsize_t>(W) * bytes;
    for (int64_t r = 0; r < H; ++r) {
        if (TIFFWriteEncodedStrip(tif, static_cast<uint32_t>(r), image.pGetRow(r), rowBytes) != rowBytes) {
            rc = 4;
            break;
        }
        if (meter) meter->StepIt();
    }
    CloseGeoTiff(tif);
    if (rc) return rc;  // the staged file goes; an old file stays
    if (staged.Commit() != plat::kOk) return 4;
    // The pixels are kept; the caller learns that the georeference is not in the file.
    if (geoProblem) {
        if (message) *message = GetResourceString(plat::ThisModule(), geoProblem).GetString();
        return 5;
    }
    return 0;
}

void TIFFImpExp_new::RDP2TIFF(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter) {
    iRDP2TIFF(tiffPath, rdpPath, meter);
}
