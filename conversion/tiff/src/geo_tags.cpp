// GeoTIFF values to the tag blocks of the description, and their stores on the rasters.
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "GeoReferenceData.h"
#include "InstructionSets.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "TIFFImpExp.h"
#include "geokey_tables.h"
#include "tiff_convert.h"

namespace {

void SetName(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

void SetCorner(TiffCornersBlock& c, int k, double x, double y) {
    c.v[2 * k] = y;
    c.v[2 * k + 1] = x;
}

}  // namespace

// Corner k: 0 upper-left, 1 upper-right, 2 lower-left, 3 lower-right; corners are the centres
// of the corner pixels. GTRasterType 2 (PixelIsPoint) puts raster position (0, 0) at the
// centre of the first pixel, area (the default) at its outer corner.
void TiffDescription::CornersFromTiePoints(const Subset& window) {
    const double c = m_Seen[1025] && ShortKey(1025) == 2 ? 0.0 : 0.5;
    const double W = m_Width, H = m_Height;
    const double cols[4] = {c, W - 1 + c, c, W - 1 + c};
    const double rows[4] = {c, c, H - 1 + c, H - 1 + c};
    const size_t nTie = m_TiePoints.size() / 6;
    if (m_Seen[33922] && nTie > 0 && m_TiePoints.size() % 6 == 0 && m_Seen[33550]) {
        const double sx = m_PixelScale[0], sy = m_PixelScale[1];
        const double I = m_TiePoints[0], J = m_TiePoints[1], X = m_TiePoints[3], Y = m_TiePoints[4];
        for (int k = 0; k < 4; ++k)
            SetCorner(m_Corners, k, X + (cols[k] - I) * sx, Y - (rows[k] - J) * sy);
        m_Ready[kBlock302] = 1;
        return;
    }
    if (m_Seen[33922] && nTie > 0 && m_TiePoints.size() % 6 == 0) {
        // Control points: the four at the image corners when present, else a plane through all.
        const double w = static_cast<double>(window.width), h = static_cast<double>(window.height);
        const double at[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
        double px[4] = {}, py[4] = {};
        int found = 0;
        for (size_t i = 0; i < nTie; ++i) {
            const double* t = &m_TiePoints[6 * i];
            for (int k = 0; k < 4; ++k)
                if (std::trunc(t[0]) == at[k][0] && std::trunc(t[1]) == at[k][1] &&
                    !(found & (1 << k))) {
                    px[k] = t[3];
                    py[k] = t[4];
                    found |= 1 << k;
                }
        }
        if (found == 15 && w > 0 && h > 0) {
            for (int k = 0; k < 4; ++k) {
                const double u = cols[k] / w, v = rows[k] / h;
                const double x = (1 - u) * (1 - v) * px[0] + u * (1 - v) * px[1] +
                                 (1 - u) * v * px[2] + u * v * px[3];
                const double y = (1 - u) * (1 - v) * py[0] + u * (1 - v) * py[1] +
                                 (1 - u) * v * py[2] + u * v * py[3];
                SetCorner(m_Corners, k, x, y);
            }
            m_Ready[kBlock302] = 1;
            return;
        }
        if (nTie >= 3) {
            std::vector<double> mp(2 * nTie), rp(2 * nTie);
            for (size_t i = 0; i < nTie; ++i) {
                mp[2 * i] = m_TiePoints[6 * i + 4];
                mp[2 * i + 1] = m_TiePoints[6 * i + 3];
                rp[2 * i] = m_TiePoints[6 * i + 1];
                rp[2 * i + 1] = m_TiePoints[6 * i];
            }
            double f[6];
            if (FitAffineTransform(f, mp.data(), rp.data(), static_cast<int>(nTie))) {
                for (int k = 0; k < 4; ++k)
                    SetCorner(m_Corners, k, f[0] * cols[k] + f[1] * rows[k] + f[2],
                              f[3] * cols[k] + f[4] * rows[k] + f[5]);
                m_Ready[kBlock302] = 1;
            }
        }
        return;
    }
    if (m_Seen[34264] && m_ModelTransform.size() == 16) {
        const std::vector<double>& t = m_ModelTransform;
        for (int k = 0; k < 4; ++k)
            SetCorner(m_Corners, k, t[0] * cols[k] + t[1] * rows[k] + t[3],
                      t[4] * cols[k] + t[5] * rows[k] + t[7]);
        m_Ready[kBlock302] = 1;
    }
}

// Tag 336 for the export: the control points of a file georeferenced by tie points alone,
// and for a frame one pixel wide or high (whose corners give no pixel size) three outer
// corners of its affine map. Positions count from the outer corner of the first pixel.
void TiffDescription::TiePointsForExport(const Subset& window) {
    m_TiePointsTag.clear();
    const double c = m_Seen[1025] && ShortKey(1025) == 2 ? 0.5 : 0.0;
    std::vector<double> pts;
    int32_t kind = 0;
    const size_t nTie = m_TiePoints.size() / 6;
    if (m_Seen[33922] && !m_Seen[33550] && !m_Seen[34264] && nTie > 0) {
        kind = kTiePointsControl;
        for (size_t i = 0; i < nTie && i < kMaxTiePoints; ++i) {
            const double* t = &m_TiePoints[6 * i];
            pts.insert(pts.end(), {t[0] + c, t[1] + c, t[3], t[4]});
        }
    } else if (m_Width < 2 || m_Height < 2) {
        const double W = static_cast<double>(window.width), H = static_cast<double>(window.height);
        const double at[3][2] = {{0, 0}, {W, 0}, {0, H}};
        for (const auto& p : at) {
            const double r = p[0] - c, s = p[1] - c;  // raster coordinates of the file
            if (m_Seen[33922] && m_Seen[33550] && nTie > 0) {
                const double* t = m_TiePoints.data();
                pts.insert(pts.end(), {p[0], p[1], t[3] + (r - t[0]) * m_PixelScale[0],
                                       t[4] - (s - t[1]) * m_PixelScale[1]});
            } else if (m_Seen[34264] && m_ModelTransform.size() == 16) {
                const std::vector<double>& t = m_ModelTransform;
                pts.insert(pts.end(), {p[0], p[1], t[0] * r + t[1] * s + t[3], t[4] * r + t[5] * s + t[7]});
            }
        }
        if (!pts.empty()) kind = kTiePointsFrame;
    }
    if (pts.empty()) return;
    for (double v : pts)
        if (!std::isfinite(v)) return;
    TiffTiePointsHeader head;
    head.count = static_cast<int32_t>(pts.size() / 4);
    head.kind = kind;
    head.length = static_cast<int32_t>(sizeof head + pts.size() * sizeof(double));
    m_TiePointsTag.resize(static_cast<size_t>(head.length));
    std::memcpy(m_TiePointsTag.data(), &head, sizeof head);
    std::memcpy(m_TiePointsTag.data() + sizeof head, pts.data(), pts.size() * sizeof(double));
    m_Ready[kBlock336] = 1;
}

namespace {

constexpr int kPoleScaleNotHeld = 1952, kFalseOriginNotWhole = 1953, kUnitNotMetre = 1954,
              kEquatorialPole = 1955, kParameterOutOfRange = 1956, kSystemNotHeld = 1957;

// A transverse Mercator or polar stereographic system of user-defined keys: its parameters,
// or 0 and the reason the projection record cannot hold them.
int PlaneOfKeys(const TiffDescription& d, PlaneSystem* s) {
    const bool tm = d.ShortKey(3075) == kCtTransverseMercator;
    s->method = tm ? PlaneMethod::kTransverseMercator : PlaneMethod::kPolarStereographic;
    s->latitude = d.DoubleKey(3081);
    s->longitude = !tm && d.Seen(3095) ? d.DoubleKey(3095) : d.DoubleKey(3080);
    s->scale = d.Seen(3092) ? d.DoubleKey(3092) : 1.0;
    s->falseEasting = d.DoubleKey(3082);
    s->falseNorthing = d.DoubleKey(3083);
    if (d.Seen(3076) && d.ShortKey(3076) != 9001) return kUnitNotMetre;
    if (!(std::fabs(s->latitude) <= 90.0) || !(std::fabs(s->longitude) <= 360.0) ||
        !(s->scale > 0.0 && s->scale <= 10.0))
        return kParameterOutOfRange;
    if (!tm && std::fabs(s->scale - 1.0) > 1e-12) return kPoleScaleNotHeld;
    if (!tm && s->latitude == 0.0) return kEquatorialPole;
    for (double v : {s->falseEasting, s->falseNorthing})
        if (!(std::fabs(v) < 2147483647.0) || v != std::trunc(v)) return kFalseOriginNotWhole;
    return 0;
}

// The projection record of a plane system: scale, the two angles, false easting and northing
// where a UTM record has its hemisphere and zone.
void SetPlaneRecord(TiffProjectionBlock* p, const PlaneSystem& s) {
    const bool tm = s.method == PlaneMethod::kTransverseMercator;
    SetName(p->name, sizeof p->name, tm ? kTransverseMercatorName : kPolarStereographicName);
    const double values[3] = {tm ? s.scale : 0.0, s.longitude, s.latitude};
    std::memcpy(p->params, values, sizeof values);
    p->hemisphere = static_cast<int32_t>(s.falseEasting);
    p->zone = static_cast<int32_t>(s.falseNorthing);
}

}  // namespace

bool PlaneOfRecord(const TiffProjectionBlock& p, PlaneSystem* s) {
    const std::string name(p.name, strnlen(p.name, sizeof p.name));
    if (name != kTransverseMercatorName && name != kPolarStereographicName) return false;
    const bool tm = name == kTransverseMercatorName;
    double values[3];
    std::memcpy(values, p.params, sizeof values);
    s->method = tm ? PlaneMethod::kTransverseMercator : PlaneMethod::kPolarStereographic;
    s->scale = tm ? values[0] : 1.0;
    s->longitude = values[1];
    s->latitude = values[2];
    s->falseEasting = p.hemisphere;
    s->falseNorthing = p.zone;
    return std::isfinite(s->scale) && std::isfinite(s->longitude) && std::isfinite(s->latitude);
}

void TiffDescription::ProjectionAndDatum() {
    std::string projection;
    const bool pcsSeen = m_Seen[3072] != 0;
    const int pcs = ShortKey(3072);
    GeoDatum datum;
    PlaneSystem plane;
    bool planeKnown = false;
    if (pcsSeen && pcs == 32767) {
        projection = "User defined";
        const int code = ShortKey(3074);
        const int transform = ShortKey(3075);
        if (ShortKey(1024) == 1 && (code < 16001 || code > 16199) &&
            (transform == kCtTransverseMercator || transform == kCtPolarStereographic)) {
            m_SystemProblem = PlaneOfKeys(*this, &plane);
            planeKnown = m_SystemProblem == 0;
        }
        if (ShortKey(1024) == 1 && code >= 16001 && code <= 16199) {
            projection = "UTM";
            if (code >= 16100) {
                m_Projection.hemisphere = -1;
                m_Projection.zone = code - 16100;
            } else {
                m_Projection.hemisphere = 1;
                m_Projection.zone = code - 16000;
            }
        }
    } else if (pcsSeen && IsUtmProjectedCode(pcs)) {
        projection = "UTM";
    } else if (pcsSeen && PlaneSystemOfProjectedCode(pcs, &datum, &plane)) {
        planeKnown = true;
    }
    if (planeKnown) {
        SetPlaneRecord(&m_Projection, plane);
        projection.assign(m_Projection.name, strnlen(m_Projection.name, sizeof m_Projection.name));
    } else if (!projection.empty()) {
        SetName(m_Projection.name, sizeof m_Projection.name, projection);
    }
    // The geographic system of a projected or user-defined model is only the base of a
    // projection that was not recognised: the frame is not in degrees.
    const bool geographicModel = !m_Seen[1024] || ShortKey(1024) == 2;
    if (m_Seen[2048]) {
        if (!projection.empty()) {
            m_Ready[kBlock1000] = 1;
        } else if (geographicModel && IsKnownGeographicCode(ShortKey(2048))) {
            SetName(m_Projection.name, sizeof m_Projection.name, "Geographic");
            m_Ready[kBlock1000] = 1;
        }
    } else if (!projection.empty()) {
        m_Ready[kBlock1000] = 1;
    }

    int zone = 0, hemisphere = 0;
    if (pcsSeen && DatumOfProjectedCode(pcs, &datum, &zone, &hemisphere)) {
        m_Projection.zone = zone;
        m_Projection.hemisphere = hemisphere;
    }
    GeoDatum g;
    if (m_Seen[2048] && DatumOfGeographicCode(ShortKey(2048), &g)) datum = g;
    if (m_Seen[2056] && ShortKey(2056) == 7019) datum = GeoDatum{0, kGrs80DatumName};
    // A system the file names but the records do not hold is said to be dropped; a
    // user-defined projection of other parameters keeps its name alone.
    const bool named = pcsSeen || m_Seen[2048];
    const bool nameOnly = projection == "User defined";
    auto told = [&] {
        if (named && !m_SystemProblem &&
            (nameOnly || !(m_Ready[kBlock1000] && m_Ready[kBlock1001])))
            m_SystemProblem = kSystemNotHeld;
    };
    if (datum.name.empty()) {
        told();
        return;
    }
    // The catalogue entry of the datum's code gives the record its name and values.
    CGeoReferenceData catalogue;
    DatumParamTag rec{};
    std::memcpy(&rec, &m_Datum, sizeof rec);
    if (catalogue.GetDatumParamByCode(datum.code, &rec)) {
        std::memcpy(static_cast<void*>(&m_Datum), &rec, sizeof rec);
        m_Ready[kBlock1001] = 1;
    } else {
        SetName(m_Datum.datum, sizeof m_Datum.datum, datum.name);
        m_Ready[kBlock1001] = m_Seen[34264] ? 1 : 0;
    }
    told();
}

bool TiffDescription::ReadGeoTags(const Subset* window, CMeterInfoBase* meter) {
    std::memset(m_Ready, 0, sizeof m_Ready);
    Subset win = window ? *window : Subset{0, 0, m_Width, m_Height};
    if (meter) {
        meter->SetPos(0);
        meter->SetRange(0, 8);
        meter->SetText("Считывание ГЕО-тегов в RDP");
    }
    auto step = [&] {
        if (meter) meter->StepIt();
    };
    m_Corners = TiffCornersBlock{};
    CornersFromTiePoints(win);
    TiePointsForExport(win);
    step();
    if (m_Seen[50844] && m_RPC.size() == 92) {
        m_RFM = RFMTag{};
        std::memcpy(static_cast<void*>(&m_RFM.data), m_RPC.data(), 92 * sizeof(double));
        m_RFM.data.RFM_flag = 1;
        m_Ready[kBlock310] = 1;
    }
    step();
    m_Projection = TiffProjectionBlock{};
    m_Datum = TiffDatumBlock{};
    m_SystemProblem = 0;
    ProjectionAndDatum();
    // The frame and its control points are in the units of the file's system: without the
    // system they would be read as degrees.
    if (m_SystemProblem) {
        m_Ready[kBlock302] = 0;
        m_Ready[kBlock336] = 0;
    }
    step();
    step();
    m_Image = TiffImageBlock{};
    m_Image.width = static_cast<int32_t>(win.width);
    m_Image.height = static_cast<int32_t>(win.height);
    m_Image.type = m_PixelType;
    m_Ready[kBlock0] = 1;
    step();
    m_Window = TiffWindowBlock{};
    m_Window.frameWidth = static_cast<int32_t>(win.width);
    m_Window.frameHeight = static_cast<int32_t>(win.height);
    m_Ready[kBlock303] = 1;
    step();
    m_Shift = TiffShiftBlock{};
    m_Shift.m[4] = -static_cast<double>(win.x);
    m_Shift.m[5] = -static_cast<double>(win.y);
    m_Ready[kBlock308] = 1;
    step();
    m_Ready[kBlock201] = m_Seen[320] ? 1 : 0;
    step();
    return true;
}

void StoreReadyBlocks(const TiffDescription& d, CMemoryMapRDP* image, bool palette) {
    if (d.Ready(kBlock302)) image->SetTag(0, 302, d.m_Corners.length, &d.m_Corners);
    if (d.Ready(kBlock310)) image->SetTag(0, 310, d.m_RFM.length, &d.m_RFM);
    if (d.Ready(kBlock1000)) image->SetTag(0, 1000, d.m_Projection.length, &d.m_Projection);
    if (d.Ready(kBlock1001)) {
        // Kilometres in the raster; the description keeps its own value.
        TiffDatumBlock datum = d.m_Datum;
        if (datum.axis > 1000000.0) datum.axis /= 1000.0;
        image->SetTag(0, 1001, datum.length, &datum);
    }
    if (d.Ready(kBlock0)) image->SetTag(0, 0, d.m_Image.length, &d.m_Image);
    if (d.Ready(kBlock303)) image->SetTag(0, 303, d.m_Window.length, &d.m_Window);
    if (d.Ready(kBlock308)) image->SetTag(0, 308, d.m_Shift.length, &d.m_Shift);
    if (palette && d.Ready(kBlock201)) image->SetTag(0, 201, d.m_Palette.length, &d.m_Palette);
    if (d.Ready(kBlock336))
        image->SetTag(0, 336, static_cast<int>(d.m_TiePointsTag.size()), d.m_TiePointsTag.data());
}

namespace {

void StoreForDirectory(TIFF* tif, TiffDescription* desc, CMemoryMapRDP* image,
                       CMeterInfoBase* meter) {
    StoreDirectoryTags(tif, desc, image->i64GetW(), image->i64GetH(), image->iGetType(), image,
                       meter);
}

}  // namespace

// The georeference goes with every photometric interpretation; the palette with palettes.
void StoreDirectoryTags(TIFF* tif, TiffDescription* desc, int64_t width, int64_t height,
                        int type, CMemoryMapRDP* holder, CMeterInfoBase* meter) {
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    if (w != width || h != height) return;
    const Subset whole{0, 0, width, height};
    desc->m_PixelType = type;
    desc->ReadGeoTags(&whole, meter);
    StoreReadyBlocks(*desc, holder, desc->m_Photometric == PHOTOMETRIC_PALETTE);
}

std::string TiffPageOutputName(const TiffDescription& desc, const char* rdpPath,
                               int directoryIndex) {
    if (desc.DirectoryCount() > 1 && directoryIndex != 0)
        return TiffOutputName(rdpPath, "_" + std::to_string(directoryIndex));
    return rdpPath;
}

void StoreImageTags(TIFF* tif, TiffDescription* desc, CMemoryMapRDP* image, CMeterInfoBase* meter) {
    StoreForDirectory(tif, desc, image, meter);
}

int StoreTagsAndWriteRdp(TIFF* tif, TiffDescription* desc, CMemoryMapRDP* image,
                         const char* rdpPath, int directoryIndex, CMeterInfoBase* meter) {
    StoreForDirectory(tif, desc, image, meter);
    int written = 0;
    if (image->pGetOutPointer(2) && rdpPath && *rdpPath) {
        const std::string name = TiffPageOutputName(*desc, rdpPath, directoryIndex);
        if (image->iWriteRDP(name.c_str(), 0, 0, iGetMaxThreads(), 1, nullptr, meter) == 0)
            written = 1;
    }
    image->deleteData();
    return written;
}

bool TiffFileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string TiffOutputName(const std::string& path, const std::string& suffix) {
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart || dot == nameStart) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}
