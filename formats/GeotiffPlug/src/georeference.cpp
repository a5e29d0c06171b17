// The georeference of a GeoTIFF as raster records, and the EPSG code of one on writing.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "EpsgTables.h"
#include "GeoTiffPlugClass.h"
#include "PlugStrings.h"
#include "TiffDescription.h"

namespace gtiff {

namespace {

void SetName(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

double Fold180(double v) {
    if (!std::isfinite(v)) return v;
    v = std::fmod(v, 360.0);
    if (v > 180) v -= 360;
    if (v < -180) v += 360;
    return v;
}

bool UsableTransformation(const std::vector<double>& m) {
    if (m.size() != 16) return false;
    if (m[2] != 0 || m[6] != 0 || m[15] != 1) return false;
    for (int i = 8; i <= 14; ++i)
        if (m[size_t(i)] != 0) return false;
    return true;
}

}  // namespace

int CGeoTiffClass::FillGeographicalTags() {
    const Layout& L = m_layout;
    const std::vector<double>& t = L.tiepoints;
    if (t.size() % 6 != 0) return 0;
    const bool transformation = UsableTransformation(L.modelTransformation);
    const size_t nTie = t.size() / 6;
    if (nTie == 0 && !transformation) return 0;

    // Raster positions of the centres of the corner pixels (upper-left, upper-right,
    // lower-left, lower-right): PixelIsPoint counts from the first pixel's centre.
    const double c = m_keys.rasterType == 2 ? 0.0 : 0.5;
    const double W = L.width, H = L.height;
    const double cols[4] = {c, W - 1 + c, c, W - 1 + c};
    const double rows[4] = {c, c, H - 1 + c, H - 1 + c};
    double X[4], Y[4];
    // Map position of a raster position of the file (PixelIsPoint or PixelIsArea as it says).
    std::function<std::pair<double, double>(double, double)> model;
    if (nTie > 0 && Present(33550)) {
        const double I = t[0], J = t[1], tx = t[3], ty = t[4];
        const double sx = L.pixelScale[0], sy = L.pixelScale[1];
        model = [=](double col, double row) {
            return std::pair<double, double>(tx + (col - I) * sx, ty - (row - J) * sy);
        };
    } else if (transformation) {
        const std::vector<double>& m = L.modelTransformation;
        const bool geographic = m_keys.modelType == 2;
        model = [m, geographic](double col, double row) {
            std::pair<double, double> p(m[0] * col + m[1] * row + m[3],
                                        m[4] * col + m[5] * row + m[7]);
            if (geographic) p = {Fold180(p.first), Fold180(p.second)};
            return p;
        };
    }
    std::vector<uint8_t> framePoints;
    if (model) {
        for (int k = 0; k < 4; ++k) std::tie(X[k], Y[k]) = model(cols[k], rows[k]);
        // The corners of a raster one pixel wide or high do not give its pixel size.
        if (L.width < 2 || L.height < 2)
            framePoints = FrameTiePointsTag(W, H, [&](double col, double row) {
                return model(col - 0.5 + c, row - 0.5 + c);
            });
    } else {
        // Control points without a scale: only four standing at the raster's outer corners
        // (PixelIsPoint counts them from the first pixel's centre, half a pixel further in).
        const double at[4][2] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
        const double shift = 0.5 - c;
        double px[4] = {}, py[4] = {};
        int found = 0;
        for (size_t i = 0; i < nTie; ++i)
            for (int k = 0; k < 4; ++k)
                if (!(found & (1 << k)) && std::trunc(t[6 * i] + shift) == at[k][0] &&
                    std::trunc(t[6 * i + 1] + shift) == at[k][1]) {
                    px[k] = t[6 * i + 3];
                    py[k] = t[6 * i + 4];
                    found |= 1 << k;
                }
        if (found != 15 || W <= 0 || H <= 0) return 0;
        for (int k = 0; k < 4; ++k) {
            const double u = (cols[k] + shift) / W, v = (rows[k] + shift) / H;
            X[k] = (1 - u) * (1 - v) * px[0] + u * (1 - v) * px[1] + (1 - u) * v * px[2] +
                   u * v * px[3];
            Y[k] = (1 - u) * (1 - v) * py[0] + u * (1 - v) * py[1] + (1 - u) * v * py[2] +
                   u * v * py[3];
        }
    }
    FrameTag frame;
    for (int k = 0; k < 4; ++k) {
        frame.v[2 * k] = Y[k];
        frame.v[2 * k + 1] = X[k];
    }

    RpcTag rpc;
    if (L.rpc.size() == 92) {
        std::memcpy(rpc.c, L.rpc.data(), sizeof rpc.c);
        rpc.valid = 1;
    }

    ProjectionParamTag projection{};
    projection.size = 170;
    projection.version = 1;
    const int pcs = Present(3072) ? m_keys.projectedCsType : 0;
    bool projected = false;
    if (Present(3072) && pcs == 32767) {
        // Of the user-defined systems only UTM zones fit the projection record (and the
        // export's keys); the others are not taken.
        const int p = m_keys.projection;
        if (m_keys.modelType != 1 || p < 16001 || p > 16199 || p == 16100) return 0;
        SetName(projection.name, sizeof projection.name, "UTM");
        projected = true;
        projection.iparam1 = p > 16099 ? -1 : 1;
        projection.iparam2 = p > 16099 ? p - 16100 : p - 16000;
    } else if (Present(3072) && IsRecognisedUtmCode(pcs)) {
        SetName(projection.name, sizeof projection.name, "UTM");
        projected = true;
    }
    if (!projected) {
        // The geographic system of a projected or user-defined model is only the base of a
        // projection not recognised: its frame is not in degrees.
        if (Present(1024) && m_keys.modelType != 2) return 0;
        if (!Present(2048) || !GeographicDatum(m_keys.geographicType)) return 0;
        SetName(projection.name, sizeof projection.name, "Geographic");
    }

    const char* datumName = nullptr;
    int datumCode = 0;  // EPSG code of the datum the name stands for
    if (const ProjectedRow* row = Present(3072) ? FindProjectedRow(pcs) : nullptr) {
        datumName = row->datum;
        datumCode = row->datumEpsg;
        projection.iparam1 = row->hemisphere;
        projection.iparam2 = pcs - row->zoneBase;
    }
    if (Present(2048))
        if (const char* name = GeographicDatum(m_keys.geographicType)) {
            datumName = name;
            datumCode = DatumEpsgOf(0, m_keys.geographicType);
        }
    if (Present(2056) && m_keys.ellipsoid == 7019) {
        datumName = GeographicDatum(4019);  // "GRS 80", the name the export knows
        datumCode = 0;
    }
    if (!datumName) return 0;
    // What is kept here the export writes back: a system it has no code for is not taken.
    const std::string projectionName(projection.name,
                                     strnlen(projection.name, sizeof projection.name));
    if ((projected ? ProjectedCodeFor(datumName, projection.iparam2, projection.iparam1,
                                      projectionName)
                   : GeographicCodeFor(datumName)) == 0)
        return 0;

    DatumParamTag datum{};
    datum.size = 136;
    datum.version = 1;
    SetName(datum.datumName, sizeof datum.datumName, datumName);
    CGeoReferenceData catalogue;
    bool known = catalogue.GetDatumParam(&datum) != 0;
    if (!known) {
        // The catalogue names its datums in full ("North American 1927" for "NAD 27"): the
        // datum's EPSG code finds it; the record keeps the table's name, which the export
        // maps back to the EPSG code.
        if (datumCode && catalogue.GetDatumParamByCode(datumCode, &datum)) {
            known = true;
            SetName(datum.datumName, sizeof datum.datumName, datumName);
        }
    }
    if (!known && !Present(34264)) return 0;

    m_frame = frame;
    m_rpc = rpc;
    m_projection = projection;
    m_datum = datum;
    m_image = RDPImageTag{};
    m_image.width = static_cast<int32_t>(L.width);
    m_image.height = static_cast<int32_t>(L.height);
    m_image.type_data = m_pixelType;
    m_window = WindowTag{};
    m_window.width = static_cast<int32_t>(L.width);
    m_window.height = static_cast<int32_t>(L.height);
    m_transform = TransformTag{};
    m_framePoints = std::move(framePoints);
    return 1;
}

int CGeoTiffClass::IsFileGeoTiff(const char* path) {
    const int ok = OpenGeoTiff(path) && FillRDPParameters() && FillGeographicalTags();
    CloseGeoTiff();
    return ok ? 1 : 0;
}

uint16_t CGeoTiffClass::EpsgCode(int modelType) const {
    const std::string datum(m_datum.datumName,
                            strnlen(m_datum.datumName, sizeof m_datum.datumName));
    const std::string projection(m_projection.name,
                                 strnlen(m_projection.name, sizeof m_projection.name));
    int code = 0;
    if (modelType == 2)
        code = GeographicCodeFor(datum);
    else if (modelType == 1)
        code = ProjectedCodeFor(datum, m_projection.iparam2, m_projection.iparam1, projection);
    return static_cast<uint16_t>(code);
}

uint16_t CGeoTiffClass::FillTag34735(int modelType) {
    const uint16_t code = EpsgCode(modelType);
    if (code == 0) ShowMessage(kStrNoDataInTag, " (Tag34735)");
    return code;
}

}  // namespace gtiff
