// USGS DEM to internal raster: record A checks, an analysis pass over the profile headers
// for the extent, then the copy of every profile into its column.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "DatumRecord.h"
#include "DemTags.h"
#include "GeoReferenceData.h"
#include "MeterInfo.h"
#include "RDPLayer.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "UsgsDem.h"
#include "UsgsPlugin.h"
#include "plat/ui/msgbox.h"

namespace usgs {

namespace {

constexpr int kStrOpenError = 200;
constexpr int kStrCreateError = 201;
constexpr int kStrReadError = 207;

// Positions are decimal text: a spacing count that falls short of a whole number by this
// share of a spacing is that whole number.
constexpr double kSpacingTolerance = 1e-6;

// Raster cells allowed per stored elevation byte: a raster far larger than the elevations
// its file holds comes from a damaged header.
constexpr int64_t kCellsPerSixBytes = 4;

// The end of a step: message is a string id to show (of the base library when base is set),
// 0 for a step that went on, or one of the two codes below.
struct Failure {
    int message;
    bool base;
};
constexpr int kDone = -1;   // the output and all its tags are written
constexpr int kShown = -2;  // failed, and its message is already shown
constexpr Failure kSilentFailure{kShown, false};

struct HeaderA {
    int planimetric = 0, zone = 0, groundUnit = 0, elevationUnit = 0, sides = 0, rows = 0;
    int datum = 0;
    int columns = 0;  // profiles the file says it holds; 0 when the field is blank
    double dy = 0, dz = 0;
};

// The first failing check of record A, in the order of the messages; 0 when it passes.
Failure CheckRecordA(const char* a, HeaderA& h) {
    auto intField = [&](int offset, int& out) { return ReadIntField(a, offset, 6, 0, out); };
    if (!intField(kOffPlanimetric, h.planimetric) || (h.planimetric != 0 && h.planimetric != 1))
        return {kStrPlanimetric, false};
    if (!intField(kOffGroundUnit, h.groundUnit) || (h.groundUnit != 2 && h.groundUnit != 3))
        return {kStrGroundUnit, false};
    if (!intField(kOffElevationUnit, h.elevationUnit) ||
        (h.elevationUnit != 1 && h.elevationUnit != 2))
        return {kStrElevationUnit, false};
    if (!intField(kOffSides, h.sides) || h.sides != 4) return {kStrSides, false};
    if (!intField(kOffProfileRows, h.rows) || h.rows != 1) return {kStrProfileRows, false};
    if (h.planimetric == 1 && !intField(kOffZone, h.zone)) return {kStrReadError, true};
    // A UTM zone is 1..60, negative in the southern hemisphere.
    if (h.planimetric == 1 && (h.zone == 0 || h.zone < -60 || h.zone > 60)) return {kStrPlanimetric, false};
    if (!ParseInt(a + kOffProfileColumns, 6, h.columns) || h.columns < 0) h.columns = 0;
    // A blank or unreadable datum field is code 0, which reads as NAD 27.
    if (!ParseInt(a + kOffDatum, 6, h.datum)) h.datum = 0;
    // Elevations are placed by the spacing along the profile: it must be a positive number.
    if (!ReadRealField(a, kOffResolutionY, 12, h.dy) || !(h.dy > 0)) return {kStrReadError, true};
    if (!ReadRealField(a, kOffResolutionZ, 12, h.dz)) return {kStrReadError, true};
    return {0, false};
}

struct Extent {
    double ymin = 0, ymax = 0, xwest = 0, xeast = 0;
    int height = 0;
};

class Import {
public:
    Import(const char* out, const char* in, CMeterInfoBase* progress)
        : m_out(out), m_src(in), m_progress(progress), m_layer(progress) {}

    // 0 when it passed; else the failure.
    Failure Run() {
        if (!m_src.bIsOpen()) return {kStrOpenError, true};
        char a[kRecordSize];
        if (!ReadRecord(m_src, 0, a)) return {kStrReadError, true};
        if (Failure f = CheckRecordA(a, m_h); f.message) return f;
        ProfileScan scan;
        if (!TestSource(m_src, scan)) return {kStrReadError, true};
        m_width = scan.width;
        // A file cut after a whole profile still scans: it holds fewer than record A says.
        if (m_h.columns > 0 && scan.width < m_h.columns) return {kStrMissingProfiles, false};
        m_unit = m_h.elevationUnit == 1 ? 0.3048 : 1.0;
        if (Failure f = Analyse(); f.message) return f;
        if (Failure f = Copy(); f.message) return f;
        if (!WriteTags()) return kSilentFailure;
        return {kDone, false};
    }

    void Abandon() {
        if (!m_layer.m_bClosed) m_layer.DestroyLayer();
        std::error_code ec;
        std::filesystem::remove(m_out, ec);
    }

private:
    bool Read(int64_t offset, char* record) const { return ReadRecord(m_src, offset, record); }

    Failure Analyse() {
        if (m_progress) {
            m_progress->SetRange(0, m_width - 1);
            m_progress->SetText(PlugString(kStrAnalysis).c_str());
        }
        char b[kRecordSize];
        int64_t p = kRecordSize;
        for (int i = 0; i < m_width; ++i) {
            if (m_progress) m_progress->SetPos(i);
            int m = 0;
            double x = 0, y0 = 0;
            if (!Read(p, b) || !ReadIntField(b, kOffCount, 6, i + 1, m) || m < 0 ||
                !ReadRealField(b, kOffProfileX, 24, x) || !ReadRealField(b, kOffProfileY, 24, y0))
                return {kStrReadError, true};
            const double top = y0 + (m - 1) * m_h.dy;
            if (i == 0) m_e.ymax = m_e.ymin = y0;
            m_e.ymax = std::max({m_e.ymax, y0, top});
            m_e.ymin = std::min({m_e.ymin, y0, top});
            if (i == 0) m_e.xwest = x;
            if (i == m_width - 1) m_e.xeast = x;
            p += kRecordSize * ProfileRecords(m);
            if (p > m_src.i64Size()) return {kStrReadError, true};
        }
        const double rows = std::floor((m_e.ymax - m_e.ymin) / m_h.dy + kSpacingTolerance) + 1;
        const double limit = double(kCellsPerSixBytes) * double(m_src.i64Size() / 6);
        if (!std::isfinite(rows) || rows < 1 || rows > INT32_MAX || rows * m_width > limit)
            return {kStrReadError, true};
        m_e.height = static_cast<int>(rows);
        return {0, false};
    }

    Failure Copy() {
        const int W = m_width, H = m_e.height;
        void** rows = m_layer.CreateLayer(m_out.c_str(), W, H, RDP_SINT16, 7);
        if (!rows) {
            const CString caption = m_progress ? m_progress->GetText() : CString();
            RMessageBox(static_cast<HWND>(nullptr), GetResourceString(kStrCreateError).GetString(),
                        caption.GetString(), MB_OK);
            return kSilentFailure;
        }
        m_layer.SetZero(nullptr);
        if (m_progress) m_progress->SetText(PlugString(kStrCopyRaster).c_str());
        char b[kRecordSize];
        char c[kRecordSize];
        const double scale = m_unit * m_h.dz;
        int64_t p = kRecordSize;
        for (int t = 0; t < W; ++t) {
            if (m_progress) m_progress->SetPos(t);
            int id = 0, m = 0;
            double y0 = 0, e = 0;
            if (!Read(p, b) || !ReadIntField(b, kOffColumnId, 6, t + 1, id) || id < 1 || id > W ||
                !ReadIntField(b, kOffCount, 6, t + 1, m) || m < 0 ||
                !ReadRealField(b, kOffProfileY, 24, y0) ||
                !ReadRealField(b, kOffDatumElevation, 24, e))
                return {kStrReadError, true};
            const int column = id - 1;
            int64_t r = (H - 1) - static_cast<int64_t>(
                                   std::floor((y0 - m_e.ymin) / m_h.dy + kSpacingTolerance));
            const char* record = b;
            int offset = kOffValues;
            int left = kFirstRecordValues;
            int64_t q = p;
            for (int k = 0; k < m; ++k, --r) {
                if (left == 0) {
                    q += kRecordSize;
                    if (!Read(q, c)) return {kStrReadError, true};
                    record = c;
                    offset = 0;
                    left = kContinuationValues;
                }
                int v = 0;
                if (!ReadIntField(record, offset, 6, t + 1, v)) return {kStrReadError, true};
                offset += 6;
                --left;
                if (r < 0 || r >= H) continue;
                const double h = std::clamp(e + v * scale, -32768.0, 32767.0);
                static_cast<int16_t*>(rows[r])[column] = static_cast<int16_t>(iRound(h));
            }
            p += kRecordSize * ProfileRecords(m);
        }
        m_layer.CloseLayer();
        return {0, false};
    }

    bool WriteTags() {
        const char* out = m_out.c_str();
        demtags::FrameTag frame;
        frame.width = m_width;
        frame.height = m_e.height;
        if (!SetTag(out, demtags::kTagFrame, sizeof frame, &frame)) return false;

        ProjectionParamTag projection{};
        projection.size = sizeof projection;
        projection.version = 1;
        const CString name = GetResourceString(m_h.planimetric == 1 ? 840 : 839);
        std::strncpy(projection.name, name.GetString(), sizeof projection.name - 1);
        // UTM: the hemisphere (1 north, -1 south) and the zone number.
        projection.iparam1 = m_h.zone < 0 ? -1 : 1;
        projection.iparam2 = m_h.planimetric == 1 ? std::abs(m_h.zone) : 0;
        if (!SetTag(out, kProjectionParamTagId, sizeof projection, &projection)) return false;

        const DatumParamTag datum = DatumRecord(m_h.datum);
        if (!SetTag(out, kDatumParamTagId, sizeof datum, &datum)) return false;

        double top = m_e.ymax, bottom = m_e.ymin, west = m_e.xwest, east = m_e.xeast;
        if (m_h.planimetric == 0) {
            top /= 3600, bottom /= 3600;
            west = demtags::NormalLongitude(west / 3600);
            east = demtags::NormalLongitude(east / 3600);
        }
        const demtags::CornersTag corners = demtags::MakeCorners(top, bottom, west, east);
        if (!SetTag(out, demtags::kTagCorners, sizeof corners, &corners)) return false;
        const std::vector<uint8_t> rows = demtags::RowCoordinates(corners, m_e.height);
        return SetTag(out, demtags::kTagRows, static_cast<int>(rows.size()), rows.data()) != 0;
    }

    std::string m_out;
    RDPFileSource m_src;
    CMeterInfoBase* m_progress;
    CRDPLayer m_layer;
    HeaderA m_h;
    Extent m_e;
    int m_width = 0;
    double m_unit = 1;
};

}  // namespace

int UsgsToRdp(const char* outputPath, const char* inputPath, CMeterInfoBase* progress) {
    if (!outputPath || !inputPath) return 0;
    Import import(outputPath, inputPath, progress);
    Failure f{0, false};
    try {
        f = import.Run();
    } catch (CException* e) {
        e->Delete();
        f = kSilentFailure;
    } catch (const std::bad_alloc&) {
        f = {214, true};  // "Error of memory alocation !"
    }
    if (f.message == kDone) return 1;
    if (f.message > 0) ShowMessage(f.message, f.base);
    import.Abandon();
    if (progress) progress->DeleteOnClose();
    return 0;
}

}  // namespace usgs
