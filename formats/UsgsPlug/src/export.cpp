// Internal raster to USGS DEM: record A from the corners (on NAD 27), one record group per
// column from west to east, each from its southern end up, record C. Profiles run north along
// the grid, so only a frame whose rows and columns lie along the axes of its coordinate
// system is written: north up, south up (rows read the other way) or mirrored east-west
// (columns read the other way). A rotated or sheared frame is refused.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "DatumRecord.h"
#include "DemTags.h"
#include "GeoTransform.h"
#include "MeterInfo.h"
#include "LayerRowReader.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"
#include "UsgsDem.h"
#include "UsgsPlugin.h"
#include "plat/files.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace usgs {

namespace {

constexpr int kStrOpenError = 200;
constexpr int kStrWriteError = 208;
constexpr int kStrError = 278;
const char kZeroD24[] = "   0.000000000000000D+00";

// The end of a step: a string id to show (of the base library when base is set), 0 for a
// step that went on, kDone when the file is complete.
struct Failure {
    int message = 0;
    bool base = false;
};
constexpr int kDone = -1;

class Record {
public:
    Record() { std::memset(m_bytes, ' ', sizeof m_bytes); }
    void Put(int offset, const std::string& text, size_t width) {
        const size_t n = std::min(text.size(), width);
        std::memcpy(m_bytes + offset, text.data(), n);
    }
    void Put(int offset, const std::string& text) { Put(offset, text, text.size()); }
    void PutInt(int offset, int value, int width = 6) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%*d", width, value);
        Put(offset, buf, static_cast<size_t>(width));
    }
    const char* Bytes() const { return m_bytes; }

private:
    char m_bytes[kRecordSize];
};

// How the raster's rows and columns lie on the ground, from its corners (the centres of the
// corner pixels, tag 302 order, first coordinate latitude or northing).
struct Orientation {
    bool regular = false;   // rows along the second axis, columns along the first
    bool southUp = false;   // row 0 is the southern one
    bool mirrored = false;  // column 0 is the eastern one
};

// A corner further than this share of a pixel from where a grid along the axes puts it makes
// the frame rotated or sheared.
constexpr double kAlongAxes = 0.01;

Orientation FrameOrientation(const demtags::CornersTag& c, int W, int H) {
    const double first[4] = {c.leftUp.first, c.rightUp.first, c.leftDown.first, c.rightDown.first};
    const double second[4] = {c.leftUp.second, c.rightUp.second, c.leftDown.second,
                              c.rightDown.second};
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(first[k]) || !std::isfinite(second[k])) return {};
    // The step of one column along the second axis, of one row along the first.
    const double colSecond = W > 1 ? (second[1] - second[0]) / (W - 1) : 0;
    const double rowFirst = H > 1 ? (first[2] - first[0]) / (H - 1) : 0;
    if ((W > 1 && colSecond == 0) || (H > 1 && rowFirst == 0)) return {};
    // Pixel sizes along each axis; a single row or column takes the other axis's.
    double sizeSecond = std::fabs(colSecond), sizeFirst = std::fabs(rowFirst);
    if (W <= 1) sizeSecond = sizeFirst;
    if (H <= 1) sizeFirst = sizeSecond;
    if (W <= 1 && H <= 1) return {true, false, false};
    // The far corners of each edge and the fourth corner, in pixels off the axis-aligned grid.
    const double offTop = std::fabs(first[1] - first[0]) / sizeFirst;
    const double offLeft = std::fabs(second[2] - second[0]) / sizeSecond;
    const double offFourthFirst = std::fabs(first[3] - (first[1] + first[2] - first[0])) / sizeFirst;
    const double offFourthSecond =
        std::fabs(second[3] - (second[1] + second[2] - second[0])) / sizeSecond;
    if (!(offTop <= kAlongAxes && offLeft <= kAlongAxes && offFourthFirst <= kAlongAxes &&
          offFourthSecond <= kAlongAxes))
        return {};
    return {true, rowFirst > 0, colSecond < 0};
}

// Tag 308 turns the raster against the frame of its corners when its matrix is not diagonal.
bool TurnedAgainstFrame(const char* path) {
    TransformTagRecord t;
    if (GetSizeTag(path, 0, kTransformTagId) < static_cast<int>(sizeof t) ||
        !GetTag(path, 0, kTransformTagId, sizeof t, &t))
        return false;
    const double scale = std::max(std::fabs(t.m.a11), std::fabs(t.m.a22));
    return !(std::fabs(t.m.a12) <= 1e-12 * scale && std::fabs(t.m.a21) <= 1e-12 * scale);
}

// An integer elevation field: false when the value does not fit six characters.
bool FitsI6(double v, int& out) {
    if (!(v > -99999.5 && v < 999999.5)) return false;
    out = iRound(v);
    return true;
}

class Export {
public:
    Export(const char* out, const char* in, CMeterInfoBase* progress)
        : m_out(out), m_in(in), m_progress(progress) {}
    ~Export() { Close(); }

    Failure Run() {
        const char* in = m_in.c_str();
        ProjectionParamTag projection{};
        DatumParamTag datum{};
        if (!GetTag(in, demtags::kTagCorners, sizeof m_corners, &m_corners) ||
            !GetTag(in, kProjectionParamTagId, sizeof projection, &projection) ||
            !GetTag(in, kDatumParamTagId, sizeof datum, &datum) ||
            m_corners.length != static_cast<int>(sizeof m_corners) ||
            !ValidProjectionTag(&projection, sizeof projection) ||
            !ValidDatumTag(&datum, sizeof datum))
            return {kStrNoTags};
        // Rows of either layout: imports write the block layout, which has no mapped rows.
        if (!m_layer.Open(in)) return {kStrOpenError, true};
        if (m_layer.Type() < 1 || m_layer.Type() > 8) return {kStrDataType};
        const std::string name(projection.name);
        const bool geographic = name == "Geographic";
        if (!geographic && name != "UTM") return {kStrPlanimetric};
        // Longitudes of a frame across the antimeridian run on past 180 from the first corner.
        if (geographic)
            for (demtags::Point* p : {&m_corners.rightUp, &m_corners.leftDown, &m_corners.rightDown})
                p->second = m_corners.leftUp.second + std::remainder(p->second - m_corners.leftUp.second, 360.0);
        m_orientation = FrameOrientation(m_corners, m_layer.Width(), m_layer.Height());
        if (!m_orientation.regular || TurnedAgainstFrame(in)) return {kStrNotAlongAxes};
        // Written beside the output and renamed over it once complete.
        if (m_staged.Open(m_out) != plat::kOk || !(m_file = m_staged.Stream()))
            return {kStrOpenError, true};

        if (!ToNad27(projection, datum)) return {kStrError, true};
        const double e = geographic ? 3600.0 : 1.0;
        for (double* v : {&sw.x, &sw.y, &nw.x, &nw.y, &ne.x, &ne.y, &se.x, &se.y}) *v *= e;

        // The file's zone is negative in the southern hemisphere.
        const int zone = projection.iparam1 == -1 ? -std::abs(projection.iparam2) : std::abs(projection.iparam2);
        if (!geographic && (zone == 0 || std::abs(zone) > 60)) return {kStrPlanimetric};
        if (Failure f = WriteA(geographic, zone); f.message) return f;
        if (Failure f = WriteProfiles(); f.message) return f;
        Record c;
        for (int i = 0; i < 10; ++i) c.PutInt(6 * i, 0);
        if (!Write(c)) return {kStrWriteError, true};
        m_file = nullptr;
        if (m_staged.Commit() != plat::kOk) return {kStrWriteError, true};
        m_layer.Close();
        return {kDone};
    }

    // The old output stays; the staged one is removed.
    void Abandon() { Close(); }

private:
    struct XY {
        double x = 0, y = 0;
    };

    void Close() {
        m_file = nullptr;
        m_staged.Abort();
        m_layer.Close();
    }

    bool Write(const Record& r) { return std::fwrite(r.Bytes(), 1, kRecordSize, m_file) == kRecordSize; }

    // The raster's column of profile j (profiles run west to east).
    int SourceColumn(int j) const { return m_orientation.mirrored ? m_layer.Width() - 1 - j : j; }
    // The raster's row of the k-th value of a profile (values run south to north).
    int SourceRow(int k) const { return m_orientation.southUp ? k : m_layer.Height() - 1 - k; }

    // The corners as (x, y) on NAD 27, converted when the raster's datum is another.
    bool ToNad27(const ProjectionParamTag& projection, const DatumParamTag& datum) {
        const demtags::Point& north0 = m_orientation.southUp ? m_corners.leftDown : m_corners.leftUp;
        const demtags::Point& north1 = m_orientation.southUp ? m_corners.rightDown : m_corners.rightUp;
        const demtags::Point& south0 = m_orientation.southUp ? m_corners.leftUp : m_corners.leftDown;
        const demtags::Point& south1 = m_orientation.southUp ? m_corners.rightUp : m_corners.rightDown;
        const bool m = m_orientation.mirrored;
        // South-west, north-west, north-east, south-east.
        const demtags::Point pts[4] = {m ? south1 : south0, m ? north1 : north0,
                                       m ? north0 : north1, m ? south0 : south1};
        XY* out[4] = {&sw, &nw, &ne, &se};
        const bool nad27 = std::strcmp(datum.datumName, "NAD 27") == 0 &&
                           std::strcmp(datum.ellipsName, "Clarke 1866") == 0;
        if (nad27) {
            for (int k = 0; k < 4; ++k) *out[k] = {pts[k].second, pts[k].first};
            return true;
        }
        const DatumParamTag destination = Nad27Record();
        ProjectionParamTag destProjection{};
        destProjection.size = sizeof destProjection;
        destProjection.version = 1;
        std::memcpy(destProjection.name, projection.name, sizeof destProjection.name);
        destProjection.iparam1 = 1;
        CGeoTransform t;
        if (!t.SetDatumSourceFromTag(&datum) || !t.SetDatumDestFromTag(&destination) ||
            !t.SetProjectionSourceFromTag(&projection) ||
            !t.SetProjectionDestFromTag(&destProjection) || !t.InitGeoParam())
            return false;
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            CoordStruct c{pts[k].first, pts[k].second, 0.0, projection.iparam2};
            t.SetGeoCoord(&c);
            ok = t.GeoConvert() != 0;
            const CoordStruct* d = t.GetGeoCoordDest()->GetCoord();
            *out[k] = {d->second, d->first};
        }
        t.FreeGeoParam();
        return ok;
    }

    Failure WriteA(bool geographic, int zone) {
        const int W = m_layer.Width(), H = m_layer.Height();
        Record a;
        char name[160];
        std::snprintf(name, sizeof name, "%-40s", plat::PathStem(m_out).c_str());
        a.Put(0, name, 144);
        a.PutInt(144, 1);
        a.PutInt(150, 1);
        a.PutInt(kOffPlanimetric, geographic ? 0 : 1);
        a.PutInt(kOffZone, geographic ? 0 : zone);
        for (int i = 0; i < 15; ++i) a.Put(168 + 24 * i, kZeroD24);
        a.PutInt(kOffGroundUnit, geographic ? 3 : 2);
        a.PutInt(kOffElevationUnit, 2);
        a.PutInt(kOffSides, 4);
        const XY corners[4] = {sw, nw, ne, se};
        char buf[64];
        for (int k = 0; k < 4; ++k) {
            std::snprintf(buf, sizeof buf, "%24.15f", corners[k].x);
            a.Put(kOffCorners + 48 * k, buf, 24);
            std::snprintf(buf, sizeof buf, "%24.15f", corners[k].y);
            a.Put(kOffCorners + 48 * k + 24, buf, 24);
        }
        int lo = 0, hi = 0;
        if (!FitsI6(m_layer.Min(), lo) || !FitsI6(m_layer.Max(), hi)) return {kStrNotDem};
        a.PutInt(kOffMinimum, lo, 24);
        a.PutInt(kOffMaximum, hi, 24);
        a.Put(786, kZeroD24);
        a.PutInt(810, 0);
        // A single column or row gives no spacing of its own: it takes the other axis's.
        double rx = W > 1 ? (ne.x - nw.x) / (W - 1) : 0.0;
        double ry = H > 1 ? (nw.y - sw.y) / (H - 1) : 0.0;
        if (W <= 1) rx = H > 1 ? ry : 1.0;
        if (H <= 1) ry = W > 1 ? rx : 1.0;
        a.Put(kOffResolutionX, FormatE12(rx), 12);
        a.Put(kOffResolutionY, FormatE12(ry), 12);
        a.Put(kOffResolutionZ, FormatE12(1.0), 12);
        a.PutInt(kOffProfileRows, 1);
        a.PutInt(kOffProfileColumns, W);
        return Write(a) ? Failure{} : Failure{kStrWriteError, true};
    }

    // Pixel `row` of the column last read into m_column.
    double At(int row) const {
        const uint8_t* p = m_column.data() + static_cast<size_t>(row) * m_layer.PixelBytes();
        auto load = [p]<class T>(T) {
            T v;
            std::memcpy(&v, p, sizeof v);
            return static_cast<double>(v);
        };
        switch (m_layer.Type()) {
            case 1: return load(uint8_t{});
            case 2: return load(int8_t{});
            case 3: return load(uint16_t{});
            case 4: return load(int16_t{});
            case 5: return load(uint32_t{});
            case 6: return load(int32_t{});
            case 7: return load(float{});
            default: return load(double{});
        }
    }

    Failure WriteProfiles() {
        const int W = m_layer.Width(), H = m_layer.Height();
        m_column.assign(static_cast<size_t>(H) * m_layer.PixelBytes(), 0);
        if (m_progress) {
            m_progress->SetRange(0, W - 1);
            m_progress->SetText(PlugString(kStrCopyRaster).c_str());
        }
        std::vector<int> values(static_cast<size_t>(H));
        for (int j = 0; j < W; ++j) {
            if (m_progress) m_progress->SetPos(j);
            if (!m_layer.Column(SourceColumn(j), m_column.data())) return {kStrError, true};
            double lo = 0, hi = 0;
            for (int k = 0; k < H; ++k) {
                const double v = At(SourceRow(k));
                if (k == 0 || v < lo) lo = v;
                if (k == 0 || v > hi) hi = v;
                if (!FitsI6(v, values[static_cast<size_t>(k)])) return {kStrNotDem};
            }
            const double x = W > 1 ? (sw.x * (W - 1 - j) + se.x * j) / (W - 1) : sw.x;
            const double y = W > 1 ? (sw.y * (W - 1 - j) + se.y * j) / (W - 1) : sw.y;
            Record b;
            b.PutInt(kOffRowId, 1);
            b.PutInt(kOffColumnId, j + 1);
            b.PutInt(kOffCount, H);
            b.PutInt(18, 1);
            b.Put(kOffProfileX, FormatD24(x), 24);
            b.Put(kOffProfileY, FormatD24(y), 24);
            b.Put(kOffDatumElevation, "   0.0                  ");
            b.Put(96, FormatD24(lo), 24);
            b.Put(120, FormatD24(hi), 24);
            int offset = kOffValues, room = kFirstRecordValues;
            for (int k = 0; k < H; ++k) {
                if (room == 0) {
                    if (!Write(b)) return {kStrWriteError, true};
                    b = Record();
                    offset = 0;
                    room = kContinuationValues;
                }
                b.PutInt(offset, values[static_cast<size_t>(k)]);
                offset += 6;
                --room;
            }
            if (!Write(b)) return {kStrWriteError, true};
        }
        return {};
    }

    std::string m_out, m_in;
    CMeterInfoBase* m_progress;
    CLayerRowReader m_layer;
    std::vector<uint8_t> m_column;
    demtags::CornersTag m_corners;
    Orientation m_orientation;
    XY sw, nw, ne, se;
    plat::StagedFile m_staged;
    std::FILE* m_file = nullptr;  // m_staged's stream
};

}  // namespace

int RdpToUsgs(const char* outputPath, const char* inputPath, CMeterInfoBase* progress) {
    if (!outputPath || !inputPath) return 0;
    Export job(outputPath, inputPath, progress);
    Failure f;
    try {
        f = job.Run();
    } catch (CException* e) {
        e->Delete();
        f = {};
    } catch (const std::bad_alloc&) {
        f = {214, true};  // "Error of memory alocation !"
    }
    if (f.message == kDone) return 1;
    if (f.message > 0) ShowMessage(f.message, f.base);
    job.Abandon();
    if (progress) progress->DeleteOnClose();
    return 0;
}

}  // namespace usgs
