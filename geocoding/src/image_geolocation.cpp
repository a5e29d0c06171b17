// Image points to WGS-84 degrees: rows of tag 321, the sensor model, or the frame corners.
#include "ImageGeolocation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "GeoTransform.h"
#include "GeocodData.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"

namespace {

// Turns a raster position into WGS-84 degrees with the georeferencing found in the raster's tags.
// Each Load starts a fresh Impl and passes a TagReader to LoadFrom, which fixes the frame first,
// then tries the sensor model, the table rows and, if neither serves, the frame corners. A usable
// table takes precedence over the model, which then helps to pick the table's frame and to shape
// values between its points. ToGeographic dispatches on the source chosen at load. Queries are
// const, yet the model object, the residual cache and the converter change under them, so they
// share one mutex.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;

using Bytes = std::vector<uint8_t>;

template <class T>
T at(const Bytes& b, size_t offset) {
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

// Brings a longitude into (-180, 180]: 190 becomes -170, and -180 becomes 180. Also used on
// differences, where it gives the short way round. Non-finite input passes through for the caller
// to reject.
double wrap180(double lon) {
    if (!std::isfinite(lon)) return lon;
    lon = std::fmod(lon, 360.0);
    if (lon > 180) lon -= 360;
    if (lon <= -180) lon += 360;
    return lon;
}

// Tags of a file layer or of a tag set of an in-memory raster, as stored.
struct TagReader {
    const char* path = nullptr;
    CMemoryMapRDP* map = nullptr;
    int layer = 0;

    // The record when it holds at least the length its first field states, else empty.
    Bytes Read(int id) const {
        if (map) {
            // The record's size is not known yet, so its first four bytes are fetched alone and
            // the whole record is then requested by the length they state.
            const void* head = map->GetTagData(layer, id, 4);
            if (!head) return {};
            int32_t length;
            std::memcpy(&length, head, sizeof length);
            if (length < 8) return {};
            const void* p = map->GetTagData(layer, id, length);
            if (!p) return {};
            const auto* b = static_cast<const uint8_t*>(p);
            return Bytes(b, b + length);
        }
        if (!path) return {};
        const int length = GetSizeTag(path, layer, id);
        if (length < 8) return {};
        Bytes b(static_cast<size_t>(length));
        if (!GetTag(path, layer, id, length, b.data())) return {};
        // The length stated inside the record must equal the size the file reports, so later
        // offset checks can rely on b.size().
        if (at<int32_t>(b, 0) != length) return {};
        return b;
    }
    // Only a record of exactly size bytes.
    Bytes Exact(int id, size_t size) const {
        Bytes b = Read(id);
        return b.size() == size && at<int32_t>(b, 0) == static_cast<int32_t>(size) ? b : Bytes{};
    }
};

// Metres between two geographic points (degrees), on a sphere: for agreement checks.
double GroundDistance(double lat1, double lon1, double lat2, double lon2) {
    const double dlat = (lat2 - lat1) / kDeg;
    // Wrapping keeps points on both sides of the 180 meridian close: 179.9 and -179.9 differ by
    // 0.2 degrees, not 359.8. The longitude difference is then shrunk by the cosine of the mean
    // latitude.
    const double dlon = wrap180(lon2 - lon1) / kDeg;
    const double c = std::cos((lat1 + lat2) / 2 / kDeg);
    return 6371000.0 * std::hypot(dlat, dlon * c);
}

// Value at t (0 first, 0.5 middle, 1 last pixel) of the quadratic through three values.
double Quadratic(const double* v, double t) {
    const double a = v[0], b = v[1], c = v[2];
    return a + (4 * b - 3 * a - c) * t + (2 * a - 4 * b + 2 * c) * t * t;
}

}  // namespace

struct CImageGeolocation::Impl {
    int source = kNone;
    int width = 0, height = 0;

    // Sensor model; the object and the cache below change under the lock.
    bool haveModel = false;
    Geocod_Data_Struct record{};
    // Added to a raster position before the model is asked, since the model counts pixels in the
    // frame of its record.
    double modelX0 = 0, modelY0 = 0;  // raster origin in the record's frame
    mutable COrthogen model;
    mutable std::mutex lock;

    // Rows of tag 321: lat first, mid, last, lon first, mid, last per row.
    std::vector<double> rows;
    int rowCount = 0;
    double rowsWidth = 0;          // pixels of a row of the table
    double rowsX0 = 0, rowsY0 = 0;  // raster origin in the table's frame
    bool rowsShaped = false;        // the model shapes the rows
    mutable std::vector<double> residual;  // rows minus model at the three pixels, per row
    // Per row: 0 not computed yet, 1 residuals usable, 2 the model found no point, which is
    // remembered so the row is not tried again.
    mutable std::vector<uint8_t> haveResidual;

    // Corners of tag 302 over a frame, in the raster's system.
    double corners[8] = {};
    double frameW = 0, frameH = 0, frameX0 = 0, frameY0 = 0;
    // True when the corners are not WGS-84 degrees and each result must go through toWgs84.
    bool convert = false;
    mutable CGeoTransform toWgs84;
    int zone = 0;

    bool ModelPoint(double col, double row, const double* height, double* lat,
                    double* lon) const {
        std::lock_guard<std::mutex> guard(lock);
        return ModelPointLocked(col, row, height, lat, lon);
    }
    // The caller holds the lock during queries. FromRows needs this variant because it already
    // owns the mutex, which is not recursive, so calling ModelPoint there would deadlock.
    bool ModelPointLocked(double col, double row, const double* height, double* lat,
                          double* lon) const {
        // Works on a copy so that a height given for one query does not stay in the record for the
        // next. The height is divided by 1000 for the record: 250 becomes 0.25.
        Geocod_Data_Struct r = record;
        if (height) r.target_height = *height / 1000;
        // The model takes the row before the column and answers in radians.
        const Geopoint p = model.Calculate_Ground_Pos(row + modelY0, col + modelX0, &r);
        if (p.kind == -1 || !std::isfinite(p.latitude) || !std::isfinite(p.longitude))
            return false;
        *lat = p.latitude * kDeg;
        *lon = wrap180(p.longitude * kDeg);
        // The outputs are already written here, so after a false return their contents must not be
        // used.
        return std::fabs(*lat) <= 90;
    }

    // Column of the table of pixel j (0, 1, 2) of its rows.
    double AnchorColumn(int j) const { return j == 0 ? 0 : j == 1 ? (rowsWidth - 1) / 2 : rowsWidth - 1; }

    // The rows' offsets from the model at the three pixels of table row k (under the lock).
    const double* Residual(int k) const {
        if (haveResidual[size_t(k)] == 0) {
            double* e = &residual[6 * size_t(k)];
            // Marked as failed before the loop, so the early return leaves the right state behind;
            // only a full set of three pixels turns it into 1.
            haveResidual[size_t(k)] = 2;
            for (int j = 0; j < 3; ++j) {
                double lat, lon;
                // Anchors are in the table's frame, while ModelPointLocked expects raster
                // coordinates, hence the subtraction of the table origin.
                if (!ModelPointLocked(AnchorColumn(j) - rowsX0, k - rowsY0, nullptr, &lat, &lon))
                    return nullptr;
                e[j] = rows[6 * size_t(k) + size_t(j)] - lat;
                e[3 + j] = wrap180(rows[6 * size_t(k) + 3 + size_t(j)] - lon);
            }
            haveResidual[size_t(k)] = 1;
        }
        return haveResidual[size_t(k)] == 1 ? &residual[6 * size_t(k)] : nullptr;
    }

    // Table row k's value at t by the quadratic through its three pixels (longitudes made
    // continuous from the first).
    void RowQuadratic(int k, double t, double* lat, double* lon) const {
        const double* v = &rows[6 * size_t(k)];
        *lat = Quadratic(v, t);
        // Unwrapping relative to the first value lets the quadratic cross the 180 meridian: 179.5,
        // -179.5, -178.5 become 179.5, 180.5, 181.5. The result may lie outside ±180, and FromRows
        // wraps it.
        const double l[3] = {v[3], v[3] + wrap180(v[4] - v[3]), v[3] + wrap180(v[5] - v[3])};
        *lon = Quadratic(l, t);
    }

    bool FromRows(double col, double row, double* lat, double* lon) const {
        const double fr = row + rowsY0, fc = col + rowsX0;
        // Stopping at rowCount - 2 keeps k0 + 1 inside the table. With 100 rows, row 99 gives k0 =
        // 98 and w = 1; rows outside the table extrapolate from the nearest pair. A single row is
        // used as it is, with w = 0.
        const int k0 = rowCount < 2 ? 0 : std::clamp(static_cast<int>(std::floor(fr)), 0, rowCount - 2);
        const int k1 = rowCount < 2 ? 0 : k0 + 1;
        const double w = rowCount < 2 ? 0 : fr - k0;
        const double t = rowsWidth > 1 ? fc / (rowsWidth - 1) : 0;
        if (rowsShaped) {
            std::lock_guard<std::mutex> guard(lock);
            double mlat, mlon;
            const double* e0 = Residual(k0);
            const double* e1 = Residual(k1);
            // Adds the interpolated table-minus-model offsets to the model's own point. At an
            // anchor pixel this returns the table's value, and in between the curve follows the
            // model. If the model fails here, the plain interpolation below takes over.
            if (e0 && e1 && ModelPointLocked(col, row, nullptr, &mlat, &mlon)) {
                *lat = mlat + (1 - w) * Quadratic(e0, t) + w * Quadratic(e1, t);
                *lon = wrap180(mlon + (1 - w) * Quadratic(e0 + 3, t) + w * Quadratic(e1 + 3, t));
                return std::isfinite(*lat) && std::isfinite(*lon);
            }
        }
        double lat0, lon0, lat1, lon1;
        RowQuadratic(k0, t, &lat0, &lon0);
        RowQuadratic(k1, t, &lat1, &lon1);
        *lat = (1 - w) * lat0 + w * lat1;
        *lon = wrap180(lon0 + w * wrap180(lon1 - lon0));
        return std::isfinite(*lat) && std::isfinite(*lon);
    }

    // Bilinear over the frame, with corners stored in the order upper left, upper right, lower
    // left, lower right. For a frame 101 wide with origin 20, column 30 gives u = 0.5. LoadCorners
    // demands at least 2 pixels each way, which keeps the divisors above zero.
    bool FromCorners(double col, double row, double* lat, double* lon) const {
        const double u = (col + frameX0) / (frameW - 1), v = (row + frameY0) / (frameH - 1);
        const double* c = corners;
        // Longitudes (or eastings) made continuous from the upper-left corner's.
        auto second = [&](int k) { return convert ? c[2 * k + 1] : c[1] + wrap180(c[2 * k + 1] - c[1]); };
        const double y = (1 - u) * (1 - v) * c[0] + u * (1 - v) * c[2] + (1 - u) * v * c[4] + u * v * c[6];
        const double x = (1 - u) * (1 - v) * second(0) + u * (1 - v) * second(1) +
                         (1 - u) * v * second(2) + u * v * second(3);
        if (!convert) {
            *lat = y;
            *lon = wrap180(x);
            return std::isfinite(y) && std::isfinite(x);
        }
        // The converter holds the source and result points itself, so the lock covers setting,
        // converting and reading back.
        std::lock_guard<std::mutex> guard(lock);
        CoordStruct p{y, x, 0, zone};
        toWgs84.SetGeoCoord(&p);
        if (!toWgs84.GeoConvert()) return false;
        const CoordStruct* d = toWgs84.GetGeoCoordDest()->GetCoord();
        *lat = d->first;
        *lon = wrap180(d->second);
        return std::isfinite(*lat) && std::isfinite(*lon);
    }

    int LoadFrom(const TagReader& tags, int w, int h);
    void LoadModel(const TagReader& tags);
    void LoadRows(const TagReader& tags, bool geographic);
    void LoadCorners(const TagReader& tags, const Bytes& t1000, const Bytes& t1001);
    // Largest distance (m) of the model from table rows at three raster rows, for a table
    // whose raster origin is (x0, y0); a huge value when the model finds no point.
    double ModelDisagreement(double tableWidth, double x0, double y0) const;
};

void CImageGeolocation::Impl::LoadModel(const TagReader& tags) {
    Geocod_Data_Struct r;
    if (!model.Get_Geocod_Data_Struct(tags.path, tags.map, tags.layer, &r)) return;
    if (CheckGeocodRecord(r) != 1) return;
    // A ground-projected record needs either what GroundSlantOf supplies or at least one non-zero
    // coefficient; without both the record is refused.
    if (r.flag_gnd_projection == 1 && !model.GroundSlantOf(&r)) {
        bool zero = true;
        for (double c : r.gnd2slt_coeffs) zero = zero && c == 0;
        if (zero) return;
    }
    record = r;
    modelX0 = std::trunc(r.subset_range_start);
    modelY0 = std::trunc(r.subset_azimuth_start);
    if (!std::isfinite(modelX0) || !std::isfinite(modelY0)) return;
    double lat, lon;
    haveModel = true;
    // The model counts as present only if it finds a point for the raster's centre; otherwise the
    // other sources get their turn.
    if (!ModelPointLocked((width - 1) / 2.0, (height - 1) / 2.0, nullptr, &lat, &lon))
        haveModel = false;
}

double CImageGeolocation::Impl::ModelDisagreement(double tableWidth, double x0, double y0) const {
    double worst = 0;
    // Nine distances are compared: first, middle and last raster row at the three anchors. For a
    // raster one row high all three probes are row 0.
    const int probe[3] = {0, (height - 1) / 2, height - 1};
    for (int r : probe) {
        const int k = static_cast<int>(r + y0);
        if (k < 0 || k >= rowCount) return 1e300;
        for (int j = 0; j < 3; ++j) {
            // Table column turned into a raster column; it can be negative or past the right edge
            // when the raster is a cut of the table's frame.
            const double col = (j == 0 ? 0 : j == 1 ? (tableWidth - 1) / 2 : tableWidth - 1) - x0;
            double lat, lon;
            if (!ModelPointLocked(col, r, nullptr, &lat, &lon)) return 1e300;
            worst = std::max(worst, GroundDistance(rows[6 * size_t(k) + size_t(j)],
                                                   rows[6 * size_t(k) + 3 + size_t(j)], lat, lon));
        }
    }
    return worst;
}

// Leaves source untouched on each early return, so a sensor model found earlier stays in use. The
// table is taken only for a raster in geographic coordinates.
void CImageGeolocation::Impl::LoadRows(const TagReader& tags, bool geographic) {
    if (!geographic) return;
    const Bytes t = tags.Read(321);
    if (t.size() < 12) return;
    const int32_t n = at<int32_t>(t, 8);
    // A 12-byte head, then six doubles per row: 100 rows must give exactly 4812 bytes.
    if (n < 1 || t.size() != 12 + 48 * static_cast<size_t>(n)) return;
    std::vector<double> v(6 * static_cast<size_t>(n));
    std::memcpy(v.data(), t.data() + 12, v.size() * sizeof(double));
    for (size_t i = 0; i < v.size(); ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > (i % 6 < 3 ? 90.0 : 360.0)) return;
    // Stored before the readings are judged, because ModelDisagreement reads rows and rowCount.
    rows = std::move(v);
    rowCount = n;

    // The readings: the frame of tag 303 (when it is larger than the raster), the raster.
    struct Reading {
        double width, x0, y0;
    };
    std::vector<Reading> readings;
    // The row count alone may fit both readings, for instance when the raster was cut only in
    // width. The frame reading goes first, so it wins a tie and is the one used when there is no
    // model to decide.
    if (n == static_cast<int32_t>(frameH) && (frameW != width || frameH != height))
        readings.push_back({frameW, frameX0, frameY0});
    if (n == height) readings.push_back({static_cast<double>(width), 0, 0});
    if (readings.empty()) {
        rows.clear();
        rowCount = 0;
        return;
    }
    Reading chosen = readings.front();
    if (haveModel) {
        double best = 1e300;
        for (const Reading& r : readings) {
            const double d = ModelDisagreement(r.width, r.x0, r.y0);
            if (d < best) {
                best = d;
                chosen = r;
            }
        }
        // If no reading could be compared, best stays at 1e300 and the table is interpolated
        // without the model.
        rowsShaped = best <= kRowsModelAgreement;
    }
    rowsWidth = chosen.width;
    rowsX0 = chosen.x0;
    rowsY0 = chosen.y0;
    if (rowsShaped) {
        // Only room is made here; Residual fills a row when a query first needs it.
        residual.assign(6 * static_cast<size_t>(n), 0);
        haveResidual.assign(static_cast<size_t>(n), 0);
    }
    source = kRows;
}

void CImageGeolocation::Impl::LoadCorners(const TagReader& tags, const Bytes& t1000,
                                          const Bytes& t1001) {
    const Bytes t = tags.Exact(302, 72);
    if (t.empty() || frameW < 2 || frameH < 2) return;
    std::memcpy(corners, t.data() + 8, sizeof corners);
    for (double v : corners)
        if (!std::isfinite(v)) return;
    // Without tag 1000 the corners are taken as WGS-84 degrees as they stand.
    if (!t1000.empty()) {
        ProjectionParamTag p;
        std::memcpy(&p, t1000.data(), sizeof p);
        // The name may fill its field without a terminating zero, so its length is bounded by the
        // field.
        const std::string name(p.name, strnlen(p.name, sizeof p.name));
        std::string datum;
        DatumParamTag d{};
        if (!t1001.empty()) {
            std::memcpy(&d, t1001.data(), sizeof d);
            datum.assign(d.datumName, strnlen(d.datumName, sizeof d.datumName));
        }
        // "Geographic" with no datum or with "WGS 84" needs no conversion. Another datum or a
        // projection does, and then tag 1001 is required.
        convert = !(name == "Geographic" && (datum.empty() || datum == "WGS 84"));
        if (convert) {
            // The raster's own system to WGS-84 geographic.
            if (t1001.empty() || !toWgs84.SetDatumSourceFromTag(&d) ||
                !toWgs84.SetProjectionSourceFromTag(&p))
                return;
            toWgs84.GetReferenceDataDest()->SetDefault();
            toWgs84.GetGeoCoordDest()->SetProjection(kPrjGeographic);
            toWgs84.SetReferenceDataDest(toWgs84.GetReferenceDataDest());
            toWgs84.SetReferenceDataSource(toWgs84.GetReferenceDataSource());
            if (!toWgs84.InitGeoParam()) return;
            zone = p.iparam2;
        }
    }
    double lat, lon;
    source = kCorners;
    // A trial at the raster's centre decides whether the corners are usable, which also exercises
    // the converter once.
    if (!FromCorners((width - 1) / 2.0, (height - 1) / 2.0, &lat, &lon)) source = kNone;
}

int CImageGeolocation::Impl::LoadFrom(const TagReader& tags, int w, int h) {
    width = w;
    height = h;
    if (w < 1 || h < 1) return 0;

    // The frame the raster was cut from, and its place in it.
    frameW = w;
    frameH = h;
    frameX0 = frameY0 = 0;
    const Bytes t303 = tags.Exact(303, 24), t308 = tags.Exact(308, 56);
    if (!t303.empty() && at<int32_t>(t303, 8) > 0 && at<int32_t>(t303, 12) > 0) {
        frameW = at<int32_t>(t303, 8);
        frameH = at<int32_t>(t303, 12);
        frameX0 = at<int32_t>(t303, 16);
        frameY0 = at<int32_t>(t303, 20);
    }
    if (!t308.empty()) {
        const double b1 = at<double>(t308, 40), b2 = at<double>(t308, 48);
        if (std::isfinite(b1) && std::isfinite(b2) && std::fabs(b1) < 1e9 && std::fabs(b2) < 1e9) {
            // Tag 308 overrides the origin from tag 303 and counts by magnitude, without its
            // fraction: -12.7 becomes 12.
            frameX0 = std::trunc(std::fabs(b1));
            frameY0 = std::trunc(std::fabs(b2));
        }
    }
    // A raster that does not fit its frame is treated as a frame of its own: 500 columns from 600
    // would end at 1100 in a frame of 1000. This also drops an origin from tag 308 when no larger
    // frame is known.
    if (frameX0 < 0 || frameY0 < 0 || frameX0 + w > frameW || frameY0 + h > frameH) {
        frameW = w;
        frameH = h;
        frameX0 = frameY0 = 0;
    }

    const Bytes t1000 = tags.Exact(1000, sizeof(ProjectionParamTag));
    const Bytes t1001 = tags.Exact(1001, sizeof(DatumParamTag));
    bool geographic = true;
    if (!t1000.empty()) {
        ProjectionParamTag p;
        std::memcpy(&p, t1000.data(), sizeof p);
        geographic = std::string(p.name, strnlen(p.name, sizeof p.name)) == "Geographic";
    }

    // The order matters: LoadRows consults haveModel and replaces the source when its table is
    // usable, and the corners are read only if both left it at kNone.
    LoadModel(tags);
    if (haveModel) source = kSensorModel;
    LoadRows(tags, geographic);
    if (source == kNone) LoadCorners(tags, t1000, t1001);
    return source == kNone ? 0 : 1;
}

CImageGeolocation::CImageGeolocation() : m(std::make_unique<Impl>()) {}

CImageGeolocation::~CImageGeolocation() = default;

int CImageGeolocation::Load(const char* rdpPath, int layer) {
    // Replacing the state first means a failed load leaves no source from an earlier raster, and
    // queries then return false.
    m = std::make_unique<Impl>();
    if (!rdpPath) return 0;
    const TagReader tags{rdpPath, nullptr, layer};
    const Bytes t0 = tags.Exact(0, sizeof(RDPImageTag));
    if (t0.empty()) return 0;
    return m->LoadFrom(tags, at<int32_t>(t0, 4), at<int32_t>(t0, 8));
}

int CImageGeolocation::Load(CMemoryMapRDP* map, int layer) {
    m = std::make_unique<Impl>();
    if (!map || (layer != 0 && layer != 1)) return 0;
    const TagReader tags{nullptr, map, layer};
    return m->LoadFrom(tags, map->iGetW(layer), map->iGetH(layer));
}

// False means no position, and lat and lon may have been overwritten by then.
bool CImageGeolocation::ToGeographic(double col, double row, double* lat, double* lon) const {
    if (!lat || !lon || !std::isfinite(col) || !std::isfinite(row)) return false;
    switch (m->source) {
        case kRows:
            return m->FromRows(col, row, lat, lon);
        case kSensorModel:
            return m->ModelPoint(col, row, nullptr, lat, lon);
        case kCorners:
            return m->FromCorners(col, row, lat, lon);
        default:
            return false;
    }
}

bool CImageGeolocation::ToGeographic(double col, double row, double height, double* lat,
                                     double* lon) const {
    // Only the sensor model can use a height; for table rows and corners it is ignored, even if it
    // is not finite.
    if (m->source != kSensorModel) return ToGeographic(col, row, lat, lon);
    if (!lat || !lon || !std::isfinite(col) || !std::isfinite(row) || !std::isfinite(height))
        return false;
    return m->ModelPoint(col, row, &height, lat, lon);
}

int CImageGeolocation::Source() const {
    return m->source;
}

int CImageGeolocation::Width() const {
    return m->width;
}

int CImageGeolocation::Height() const {
    return m->height;
}
