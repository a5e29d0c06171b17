// Internal raster files out as TIFF or BigTIFF: baseline tags, GeoTIFF georeference, RPC
// coefficients and palette, one row per strip, uncompressed.
#include <tiffio.h>
#include <xtiffio.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "TIFFImpExp.h"
#include "tiff_convert.h"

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

}  // namespace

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
    step();

    // Palette first: it does not depend on the georeference.
    TiffPaletteBlock pal;
    if (image->GetTag(0, 201, sizeof pal, &pal)) {
        std::vector<uint16_t> map(768);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) map[c * 256 + i] = static_cast<uint16_t>(pal.rgbx[i][c] * 256);
        if (bytes == 1 && type == 1) {
            TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        }
    }
    RFMTag rfm;
    if (image->GetTag(0, 310, sizeof rfm, &rfm) && rfm.data.RFM_flag != 0)
        TIFFSetField(tif, TIFFTAG_RPCCOEFFICIENT, 92, reinterpret_cast<double*>(&rfm.data));

    if (!image->GetTag(0, 302, sizeof m_Corners, &m_Corners) ||
        !image->GetTag(0, 1000, sizeof m_Projection, &m_Projection) ||
        !image->GetTag(0, 1001, sizeof m_Datum, &m_Datum))
        return false;
    step();
    // Frame and the raster's place in it.
    double fw = double(W), fh = double(H), x0 = 0, y0 = 0;
    TiffWindowBlock win;
    if (image->GetTag(0, 303, sizeof win, &win) && win.frameWidth > 0 && win.frameHeight > 0) {
        fw = win.frameWidth;
        fh = win.frameHeight;
    }
    TiffShiftBlock shift;
    if (image->GetTag(0, 308, sizeof shift, &shift)) {
        x0 = std::fabs(std::trunc(shift.m[4]));
        y0 = std::fabs(std::trunc(shift.m[5]));
    }
    // Corners are the centres of the frame's corner pixels.
    const double ulY = m_Corners.v[0], ulX = m_Corners.v[1], urX = m_Corners.v[3], llY = m_Corners.v[4];
    m_PixelScale[0] = fw > 1 ? std::fabs(ulX - urX) / (fw - 1) : 0;
    m_PixelScale[1] = fh > 1 ? std::fabs(ulY - llY) / (fh - 1) : 0;
    m_PixelScale[2] = 0;
    step();
    const double sx = m_PixelScale[0], sy = m_PixelScale[1];
    m_TiePoints = {0, 0, 0, ulX + (x0 - 0.5) * sx, ulY - (y0 - 0.5) * sy, 0};
    step();
    bool fitted = false;
    GeocodingTag geocoding;
    if (image->GetTag(0, 309, sizeof geocoding, &geocoding)) {
        const double mp[8] = {m_Corners.v[0], m_Corners.v[1], m_Corners.v[2], m_Corners.v[3],
                              m_Corners.v[4], m_Corners.v[5], m_Corners.v[6], m_Corners.v[7]};
        const double rp[8] = {-y0, -x0, -y0, fw - 1 - x0, fh - 1 - y0, -x0, fh - 1 - y0, fw - 1 - x0};
        double f[6];
        if (FitAffineTransform(f, mp, rp, 4)) {
            // Raster position (u, v) is the outer corner: pixel centres lie at u - 0.5, v - 0.5.
            const double c = f[2] - 0.5 * (f[0] + f[1]), g = f[5] - 0.5 * (f[3] + f[4]);
            m_ModelTransform = {f[0], f[1], 0, c, f[3], f[4], 0, g, 0, 0, 0, 0, 0, 0, 0, 1};
            fitted = true;
        }
    }
    if (fitted) {
        TIFFSetField(tif, TIFFTAG_GEOTRANSMATRIX, 16, m_ModelTransform.data());
    } else {
        TIFFSetField(tif, TIFFTAG_GEOPIXELSCALE, 3, m_PixelScale);
        TIFFSetField(tif, TIFFTAG_GEOTIEPOINTS, 6, m_TiePoints.data());
    }
    step();
    const std::string name(m_Projection.name, strnlen(m_Projection.name, sizeof m_Projection.name));
    if (name == "UTM" || name == "Gauss-Kruger") {
        m_GeoKeyDir = {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, 0};
        m_GeoKeyDir[15] = FindEpsgCode();
    } else if (name == "Geographic") {
        m_GeoKeyDir = {1, 1, 0, 5, 1024, 0, 1, 2, 1025, 0, 1, 1, 2048, 0, 1, 0,
                       2052, 0, 1, 9001, 2054, 0, 1, 9102};
        m_GeoKeyDir[15] = FindEpsgCode();
    } else {
        return false;
    }
    // No code for the system: the keys would name a wrong one.
    if (m_GeoKeyDir[15] == 0) return false;
    TIFFSetField(tif, TIFFTAG_GEOKEYDIRECTORY, static_cast<int>(m_GeoKeyDir.size()), m_GeoKeyDir.data());
    step();
    step();
    step();
    return true;
}

int TIFFImpExp_new::iRDP2TIFF(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter) {
    if (!tiffPath || !rdpPath) return 1;
    CMemoryMapRDP image;
    if (image.iRDPOpenAndLoad(rdpPath, 512, nullptr) != 0) return 1;
    const int type = image.iGetType();
    if (type < 1 || type > 16) return 3;
    const int64_t W = image.i64GetW(), H = image.i64GetH();
    const int bytes = GetRDPTypeSize(type);
    TIFF* tif = XTIFFOpen(tiffPath, NeedsBigTiff(W, H, bytes) ? "w8" : "w");
    if (!tif) return 2;
    {
        TiffDescription desc;
        desc.WriteTiffTags(rdpPath, &image, 0, tif, meter);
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
    XTIFFClose(tif);
    if (rc) std::remove(tiffPath);
    return rc;
}

void TIFFImpExp_new::RDP2TIFF(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter) {
    iRDP2TIFF(tiffPath, rdpPath, meter);
}
