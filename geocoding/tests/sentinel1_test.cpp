// The sensor model against the geolocation grid of a real Sentinel-1 stripmap SLC annotation:
// a record built from its orbit and timing must reproduce the grid's points to a few metres,
// in both directions.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Orthogen.h"
#include "Samples.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTrueLight = 299792.458;  // km/s, for the two-way times of the annotation

// Seconds since 1900-01-01 00:00 of an ISO time "YYYY-MM-DDThh:mm:ss.ffffff"; day number out.
double IsoSeconds(const std::string& s, double* dayNumber = nullptr) {
    int y, mo, d, h, mi;
    double sec;
    if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &sec) != 6) return NAN;
    // Days from 1900-01-01 (civil calendar).
    auto days = [](int yy, int mm, int dd) {
        yy -= mm <= 2;
        const int era = yy / 400;
        const int yoe = yy - era * 400;
        const int doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    const int n = days(y, mo, d) - days(1900, 1, 1);
    if (dayNumber) *dayNumber = n + 1;
    return n * 86400.0 + h * 3600 + mi * 60 + sec;
}

class Annotation {
public:
    explicit Annotation(const std::string& path) {
        doc_ = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        if (doc_) ctx_ = xmlXPathNewContext(doc_);
    }
    ~Annotation() {
        if (ctx_) xmlXPathFreeContext(ctx_);
        if (doc_) xmlFreeDoc(doc_);
    }
    bool ok() const { return ctx_ != nullptr; }
    std::vector<std::string> All(const char* xpath) const {
        std::vector<std::string> out;
        xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), ctx_);
        if (r && r->nodesetval)
            for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
                xmlChar* c = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
                out.emplace_back(c ? reinterpret_cast<const char*>(c) : "");
                xmlFree(c);
            }
        if (r) xmlXPathFreeObject(r);
        return out;
    }
    std::string One(const char* xpath) const {
        auto v = All(xpath);
        return v.empty() ? std::string() : v.front();
    }
    double Num(const char* xpath) const { return std::stod(One(xpath)); }
    std::vector<double> Nums(const char* xpath) const {
        std::vector<double> v;
        for (const auto& s : All(xpath)) v.push_back(std::stod(s));
        return v;
    }

private:
    xmlDocPtr doc_ = nullptr;
    xmlXPathContextPtr ctx_ = nullptr;
};

std::string StripmapAnnotation() {
    const std::filesystem::path dir = SamplePath("sentinel1");
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("S1A_S3_SLC", 0) != 0) continue;
        for (const auto& f : std::filesystem::directory_iterator(e.path() / "annotation", ec))
            if (f.path().extension() == ".xml") return f.path().string();
    }
    return {};
}

struct GridPoint {
    double line, pixel, lat, lon, h;
};

}  // namespace

TEST(Sentinel1Grid, ModelReproducesTheGeolocationGrid) {
    const std::string path = StripmapAnnotation();
    if (path.empty())
        GTEST_SKIP() << "Sentinel-1 stripmap SLC annotation not found under "
                     << SamplePath("sentinel1");
    Annotation a(path);
    ASSERT_TRUE(a.ok()) << path;

    Geocod_Data_Struct r;
    double day = 0;
    const double Ts =
        IsoSeconds(a.One("//imageAnnotation/imageInformation/productFirstLineUtcTime"), &day);
    r.image_start_day = day;
    r.image_start_sec = Ts - (day - 1) * 86400;
    r.line_rate = 1.0 / a.Num("//imageAnnotation/imageInformation/azimuthTimeInterval");
    r.num_lines = static_cast<int>(a.Num("//imageAnnotation/imageInformation/numberOfLines"));
    r.num_samples = static_cast<int>(a.Num("//imageAnnotation/imageInformation/numberOfSamples"));
    r.image_duration = (r.num_lines - 1) / r.line_rate;
    r.sampling_rate = a.Num("//generalAnnotation/productInformation/rangeSamplingRate");
    r.near_slant_range =
        a.Num("//imageAnnotation/imageInformation/slantRangeTime") * kTrueLight / 2;
    r.range_pixel_spacing = kLightSpeedKmS / (2 * r.sampling_rate);
    r.wave_length =
        kTrueLight * 1000 / a.Num("//generalAnnotation/productInformation/radarFrequency");
    r.sensor_look_side = -1;  // Sentinel-1 looks right
    r.semimajor = 6378.137;
    r.semiminor = 6356.752314245;

    // The orbit point nearest before the first line starts the propagation.
    const auto times = a.All("//generalAnnotation/orbitList/orbit/time");
    const auto px = a.Nums("//generalAnnotation/orbitList/orbit/position/x");
    const auto py = a.Nums("//generalAnnotation/orbitList/orbit/position/y");
    const auto pz = a.Nums("//generalAnnotation/orbitList/orbit/position/z");
    const auto vx = a.Nums("//generalAnnotation/orbitList/orbit/velocity/x");
    const auto vy = a.Nums("//generalAnnotation/orbitList/orbit/velocity/y");
    const auto vz = a.Nums("//generalAnnotation/orbitList/orbit/velocity/z");
    ASSERT_GE(times.size(), 2u);
    size_t k = 0;
    for (size_t i = 0; i < times.size(); ++i)
        if (IsoSeconds(times[i]) <= Ts) k = i;
    fVector& s = r.st1_efemerid;
    s = fVector{px[k] / 1000,
                py[k] / 1000,
                pz[k] / 1000,
                vx[k] / 1000,
                vy[k] / 1000,
                vz[k] / 1000,
                0,
                0,
                0};
    s.time = IsoSeconds(times[k], &s.day);

    std::vector<GridPoint> grid;
    {
        const auto line =
            a.Nums("//geolocationGrid/geolocationGridPointList/geolocationGridPoint/line");
        const auto pixel =
            a.Nums("//geolocationGrid/geolocationGridPointList/geolocationGridPoint/pixel");
        const auto lat =
            a.Nums("//geolocationGrid/geolocationGridPointList/geolocationGridPoint/latitude");
        const auto lon =
            a.Nums("//geolocationGrid/geolocationGridPointList/geolocationGridPoint/longitude");
        const auto h =
            a.Nums("//geolocationGrid/geolocationGridPointList/geolocationGridPoint/height");
        ASSERT_FALSE(line.empty());
        for (size_t i = 0; i < line.size(); ++i)
            grid.push_back({line[i], pixel[i], lat[i], lon[i], h[i]});
    }

    COrthogen o;
    o.InitLagrange(0, r);
    double worstGround = 0, worstLine = 0, worstPixel = 0;
    double t = r.StartTime() + r.image_duration / 2;
    for (const GridPoint& p : grid) {
        // Image to ground at the grid's height.
        const double tl = o.time_line(p.line, &r);
        const fVector st = o.m_kepleria.Lagrange(&tl, 7);
        double M[3][3];
        CKepleria::matr_bariz(st, M);
        const Geopoint G = o.Process_Geocoding(&r, o.data_Rsl(p.pixel, &r), st, M, p.h / 1000, 90);
        ASSERT_NE(G.kind, -1) << p.line << " " << p.pixel;
        Geopoint want;
        want.latitude = p.lat * kPi / 180;
        want.longitude = p.lon * kPi / 180;
        want.height = p.h / 1000;
        want.f = 0.003352810664775582;
        CalcCartesian(want);
        const double d = std::hypot(G.x - want.x, G.y - want.y, G.z - want.z) * 1000;
        worstGround = std::max(worstGround, d);

        // Ground to image from the grid's own point.
        const double R = o.Reverse_Geocoding(want, &t, 7);
        ASSERT_GT(R, 0) << p.line << " " << p.pixel;
        double out[2];
        COrthogen::Calculate_File_Coord(R, t, &r, out, 0);
        worstLine = std::max(worstLine, std::fabs(out[0] - p.line));
        worstPixel = std::max(worstPixel, std::fabs(out[1] - p.pixel));
    }
    // The grid is good to a few metres; the line spacing is about 3.5 m, a range sample 2.2 m.
    EXPECT_LT(worstGround, 2.0);
    EXPECT_LT(worstLine, 0.5);
    EXPECT_LT(worstPixel, 0.5);
    RecordProperty("worst_ground_m", std::to_string(worstGround));
    std::printf("grid points %zu: worst ground %.3f m, line %.3f, pixel %.3f\n", grid.size(),
                worstGround, worstLine, worstPixel);
}
