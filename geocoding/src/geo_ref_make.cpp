// Ground-range reference images of slant-range images.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "BandBudget.h"
#include "FileLayer.h"
#include "GeoRef.h"
#include "GeoRefMapGrid.h"
#include "ImageFrame.h"
#include "LinearAlgebra.h"
#include "MeterInfo.h"
#include "PixelTypeTraits.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr char kCaption[] = "Georeferensing !";

double poly(const double* c, int n, double x) {
    double v = 0;
    for (int k = n - 1; k >= 0; --k) v = v * x + c[k];
    return v;
}

// Surface of mnk2 order 2: 1, x, y, x^2, xy, y^2.
double surface(const double* c, double x, double y) {
    return c[0] + c[1] * x + c[2] * y + c[3] * x * x + c[4] * x * y + c[5] * y * y;
}

// Rows of an input raster as doubles, a few at a time.
class RowCache {
public:
    explicit RowCache(CFileLayer& layer) : layer_(layer), buf_(size_t(layer.LineSize())) {}
    const double* Row(int y) {
        auto it = rows_.find(y);
        if (it != rows_.end()) return it->second.data();
        if (rows_.size() >= 64) rows_.erase(rows_.begin());
        std::vector<double>& r = rows_[y];
        r.assign(layer_.Width(), 0.0);
        if (layer_.ReadRow(buf_.data(), 0, y, layer_.Width())) {
            pixtype::Visit(layer_.Type(), [&](auto k) {
                for (int x = 0; x < layer_.Width(); ++x)
                    r[x] = pixtype::Value<decltype(k)>(buf_.data(), x);
            });
        }
        return r.data();
    }

private:
    CFileLayer& layer_;
    std::vector<unsigned char> buf_;
    std::map<int, std::vector<double>> rows_;
};

// 8 x 8 windowed sinc around (x, y), both fractions non-zero.
double sinc8(RowCache& rows, double x, double y) {
    const int px = static_cast<int>(x), ly = static_cast<int>(y);
    const double u = x - px, v = y - ly;
    double wx[8], wy[8];
    for (int m = -3; m <= 4; ++m) {
        const double dx = u - m, dy = v - m;
        const double sign = (m & 1) ? -1.0 : 1.0;
        wx[m + 3] = sign / dx * (1 - dx * dx / 16);
        wy[m + 3] = sign / dy * (1 - dy * dy / 16);
    }
    double sum = 0, wsum = 0;
    for (int j = 0; j < 8; ++j) {
        const double* r = rows.Row(ly - 3 + j);
        for (int i = 0; i < 8; ++i) {
            const double w = wx[i] * wy[j];
            sum += w * r[px - 3 + i];
            wsum += w;
        }
    }
    return wsum != 0 ? sum / wsum : 0;
}

void store_u16(std::vector<unsigned char>& row, int k, double v) {
    StorePixel(row.data(), k, 3, std::fabs(v));
}

int fail_message(int id, const char* fallback) {
    CString text = GetResourceString(id);
    RMessageBox(static_cast<HWND>(nullptr), text.IsEmpty() ? fallback : text.GetString(), kCaption,
                0);
    return 0;
}

const fVector& chosen_vector(const Geocod_Data_Struct& d) {
    return d.flag_origin == 1 ? d.st2_efemerid : d.st1_efemerid;
}

// Tags 308, 302, 303 of a ground-range output.
int write_frame_tags(const char* path, const Geocod_Data_Struct& rec, const ImgFrameStruct& f,
                     int width, int height) {
    TransformTagRecord t308 = GetTransformTag(path);
    t308.m.b1 = 0;
    t308.m.b2 = -rec.subset_azimuth_start;
    if (SetTag(path, 0, kTransformTagId, sizeof t308, &t308) != 1) return 0;
    auto wrap = [](double d) { return d > 180 ? d - 360 : d; };
    const double N = f.top * 180 / kPi, S = (f.top - f.extent1) * 180 / kPi;
    const double W = wrap(f.left * 180 / kPi), E = wrap((f.left + f.extent2) * 180 / kPi);
    GeoCoordTag c;
    const double v[8] = {N, W, N, E, S, W, S, E};
    std::memcpy(c.c, v, sizeof v);
    if (SetTag(path, 0, kGeoCoordTagId, 72, &c) != 1) return 0;
    const int32_t t303[6] = {24, 1, width, height, 0, 0};
    return SetTag(path, 0, kFrameSizeTagId, 24, t303) == 1 ? 1 : 0;
}

// Coefficients of p(g + shift) for a quartic p.
void shift_quartic(const double* p, double shift, double* out) {
    static const double binom[5][5] = {
        {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
    for (int k = 0; k < 5; ++k) {
        out[k] = 0;
        for (int n = k; n < 5; ++n) out[k] += p[n] * binom[n][k] * std::pow(shift, n - k);
    }
}

// The adapted record of a ground-range output; the polynomial of ground ranges counted from
// the first output pixel (groundOffset: the ground range of that pixel in the fit).
Geocod_Data_Struct ground_record(Geocod_Data_Struct r, const double* fit, double groundOffset,
                                 double lineSpacing, double pixelSpacing, int width) {
    const double scale = r.range_line_spacing / lineSpacing;
    double slantOfGround[5];
    shift_quartic(fit, groundOffset, slantOfGround);
    for (int k = 0; k < 5; ++k) r.gnd2slt_coeffs[k] = slantOfGround[k];
    r.gnd2slt_coeffs[5] = 0;
    r.near_slant_range = slantOfGround[0];
    r.num_lines = static_cast<int32_t>(std::floor(r.num_lines * scale + 0.5));
    r.subset_azimuth_start = std::floor(r.subset_azimuth_start * scale + 0.5);
    r.subset_azimuth_end = std::floor(r.subset_azimuth_end * scale + 0.5);
    r.line_rate = r.image_duration > 0 ? (r.num_lines - 1) / r.image_duration : r.line_rate;
    r.range_line_spacing = lineSpacing;
    r.range_pixel_spacing = pixelSpacing;
    r.num_samples = width;
    r.subset_range_start = 0;
    r.subset_range_end = width;
    r.flag_gnd_projection = 1;
    r.flag_image_subset = 0;
    return r;
}

// Cleans up after a cancellation and passes it on.
struct CancelGuard {
    CFileLayer& input;
    CFileLayer& output;
    CMeterInfoBase* meter;
    template <class F>
    int Run(F f) {
        try {
            return f();
        } catch (...) {
            input.Close();
            if (output.IsOpen()) output.DestroyLayer();
            if (meter) meter->DeleteOnClose();
            throw;
        }
    }
};

// Ground points of one line of a ground-range image for its map grid: the zero-Doppler
// point of each slant range at the line's time.
class GroundPointsOfLine {
public:
    GroundPointsOfLine(COrthogen& o, const Geocod_Data_Struct& d, double T, bool on)
        : o_(o), d_(d) {
        if (!on) return;
        state_ = o.m_kepleria.Lagrange(&T, 7);
        CKepleria::matr_bariz(state_, M_);
    }
    void Put(MapGrid& grid, double slant, const std::vector<unsigned char>& row, int a) {
        const Geopoint g = o_.Process_Geocoding(&d_, slant, state_, M_, d_.target_height, 90);
        if (g.kind == -1) return;
        uint16_t v;
        std::memcpy(&v, row.data() + size_t(a) * 2, 2);
        grid.Put(g.latitude, g.longitude, v);
    }

private:
    COrthogen& o_;
    const Geocod_Data_Struct& d_;
    fVector state_{};
    double M_[3][3] = {};
};

// The map grid over the run's geographic frame with the spacings at its centre; the orbit
// interpolation and the geolocation mode are left as they were found.
bool InitMapGrid(COrthogen& o, const ImgFilesStruct& files, double lineSpacing, double pixelSpacing,
                 MapGrid& grid) {
    Geocod_Data_Struct d = files.record;
    int geokod = 1;
    o.GetCeocodMode(&geokod);
    ImgFrameStruct f{};
    double centre[4], latLon[2];
    const int ok = o.Calculate_Center_Pos(&f, &d, centre, latLon);
    o.SetGeocodMode(geokod);
    o.InitLagrange(d.flag_origin == 1 ? 1 : 0, d);
    if (!ok) return false;
    ImgFilesStruct run = files;
    run.frame = f;
    return grid.Init(run, centre, lineSpacing, pixelSpacing, GeocodingBandBudget());
}

// The ground-range image was a step: it goes; the grid goes to the output path, the range
// quartics into the input (tag 343).
int FinishMapGrid(CFileLayer& in, CFileLayer& out, const ImgFilesStruct& files, MapGrid& grid,
                  const std::string& groundPath, const double* slantOfGround,
                  const double* groundOfSlant, double minGround, double maxGround) {
    out.Close();
    std::remove(groundPath.c_str());
    grid.CloseGaps();
    if (!grid.Write(files.output.c_str())) return fail_message(201, "Error of file creating !");
    RangePolynomialTag t;
    for (int k = 0; k < 5; ++k) {
        t.slantOfGround[k] = slantOfGround[k];
        t.groundOfSlant[k] = groundOfSlant[k];
    }
    t.minGround = minGround;
    t.maxGround = maxGround;
    const std::string input = in.GetFileName();
    in.Close();
    return SetTag(input.c_str(), 0, kRangePolynomialTagId, sizeof t, &t) == 1 ? 1 : 0;
}

}  // namespace

void CGeoRef::FileToMap(const double* R, const double* t, int n, Geocod_Data_Struct& d, double* lon,
                        double* lat) {
    const double tv = chosen_vector(d).time;
    for (int i = 0; i < n; ++i) {
        double time = t[i] + tv;
        fVector s = m_model.m_kepleria.Lagrange(&time, 7);
        if (m_model.m_kepleria.GetSystem() == 1) s = CKepleria::ABS_Grnv(s);
        double M[3][3];
        CKepleria::matr_bariz(s, M);
        const double* p = d.dop_xy;
        const double fd = p[0] + p[1] * R[i] + p[2] * t[i] + p[3] * R[i] * R[i] +
                          p[4] * R[i] * t[i] + p[5] * t[i] * t[i];
        const double rdot = -(d.wave_length / 1000) * fd / 2;
        const double v = std::sqrt(s.vx * s.vx + s.vy * s.vy + s.vz * s.vz);
        double theta = std::acos(std::min(1.0, std::fabs(rdot) / v)) * 180 / kPi;
        if (rdot > 0) theta = -theta;
        Geopoint g = m_model.Process_Geocoding(&d, R[i], s, M, d.target_height, theta);
        g.CalcGeodetic();
        double L = g.longitude;
        if (L > kPi) L -= 2 * kPi;
        lon[i] = L * 180 / kPi;
        lat[i] = g.latitude * 180 / kPi;
    }
}

int CGeoRef::Make_Ref(CFileLayer& in, CFileLayer& out, ImgFilesStruct& files,
                      CMeterInfoBase* meter) {
    if (!in.IsOpen() && !in.Open(files.input.c_str(), 272, 0, 0x80000000))
        return fail_message(200, "Error of file opening !");
    CancelGuard guard{in, out, meter};
    return guard.Run([&]() -> int {
        Geocod_Data_Struct& d = files.record;
        COrthogen& o = m_model;
        if (d.coord_sistem == 1) {
            fVector& v = d.flag_origin == 1 ? d.st2_efemerid : d.st1_efemerid;
            v = CKepleria::ABS_Grnv(v);
            d.coord_sistem = 0;
        }
        if (!CheckGeocodRecord(d)) return 0;
        const double lineSpacing = files.frame.step1, pixelSpacing = files.frame.step2;
        if (!(lineSpacing > 0 && pixelSpacing > 0)) return 0;
        o.InitLagrange(d.flag_origin == 1 ? 1 : 0, d);
        Kadr_Corners_Struct k{};
        // The corners leave the model in the orbit object's own geolocation mode; the run
        // keeps the mode it was started with.
        int geokod = 1;
        o.GetCeocodMode(&geokod);
        const int corners = o.Calculate_Kadr_Corners(&d, &k, nullptr);
        o.SetGeocodMode(geokod);
        if (!corners) return 0;
        Calculate_Image_Frame(&k, &files.frame, 1);
        files.frame.step1 = lineSpacing;
        files.frame.step2 = pixelSpacing;
        double b[4];
        FrameBounds(d, b);
        const int inW = in.Width(), inH = in.Height();
        const int kl = (inH - 1) / 2, kp = (inW - 1) / 2;
        const double tv = chosen_vector(d).time;

        // Correction surfaces: Doppler time and range of zero-Doppler range and time.
        double zr[9], zt[9], ft[9], fr[9];
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c) {
                const double line = b[2] + a * kl, pixel = b[0] + c * kp;
                const Geopoint g = o.Calculate_Ground_Pos(line, pixel, &d);
                if (g.kind == -1) return 0;
                o.InitLagrange(d.flag_origin == 1 ? 1 : 0, d);
                double t = o.time_line(line, &d);
                const double R = o.data_Rsl(pixel, &d), T = t;
                const double Rz = o.Reverse_Geocoding(g, &t, 7);
                if (!(Rz > 0)) return 0;
                const int i = 3 * a + c;
                zr[i] = Rz;
                zt[i] = t - tv;
                ft[i] = T - tv;
                fr[i] = R;
            }
        double sT[6], sR[6];
        mnk2(2, 9, ft, zr, zt, sT);
        mnk2(2, 9, fr, zr, zt, sR);

        // The zero-Doppler record of the near edge.
        const double mid = b[2] + kl, near = d.time_dir_pixels == 1 ? b[0] : b[1];
        const Geopoint gn = o.Calculate_Ground_Pos(mid, near, &d);
        o.InitLagrange(d.flag_origin == 1 ? 1 : 0, d);
        const double tmid = o.time_line(mid, &d);
        double t0 = tmid;
        const double R0 = o.Reverse_Geocoding(gn, &t0, 7);
        if (gn.kind == -1 || !(R0 > 0)) return 0;
        Geocod_Data_Struct z = d;
        z.near_slant_range = R0;
        z.image_start_sec += t0 - tmid;
        z.dopler_angle = kPi / 2;
        o.InitLagrange(z.flag_origin == 1 ? 1 : 0, z);
        double slantOfGround[5], groundOfSlant[5], minGround = 0;
        const double maxGround = Calculate_Ground_Range(&z, static_cast<int>(mid), slantOfGround,
                                                        groundOfSlant, nullptr, &minGround);
        if (maxGround < 0) return 0;
        for (int i = 0; i < 5; ++i) {
            d.gnd2slt_coeffs[i] = slantOfGround[i];
            files.slantToGround[i] = groundOfSlant[i];
        }
        d.gnd2slt_coeffs[5] = files.slantToGround[5] = 0;

        // Output size.
        double tc[4];
        const double cl[4] = {b[2], b[2], b[3], b[3]}, cp[4] = {b[0], b[1], b[0], b[1]};
        for (int i = 0; i < 4; ++i) {
            const Geopoint g = o.Calculate_Ground_Pos(cl[i], cp[i], &d);
            o.InitLagrange(d.flag_origin == 1 ? 1 : 0, d);
            tc[i] = tmid;
            if (g.kind == -1 || !(o.Reverse_Geocoding(g, &tc[i], 7) > 0)) return 0;
        }
        const double span = *std::max_element(tc, tc + 4) - *std::min_element(tc, tc + 4);
        const double w = std::trunc((maxGround - minGround) / pixelSpacing) + 1;
        const double h = std::trunc(d.line_rate * d.range_line_spacing * span / lineSpacing) + 1;
        if (!(w >= 1 && h >= 1 && w < 1e6 && h < 1e6)) return 0;
        const int W = static_cast<int>(w), H = static_cast<int>(h);
        o.InitLagrange(d.flag_origin == 1 ? 1 : 0, d);
        if (!out.Create(files.output.c_str(), W, H, 3, 273, 7))
            return fail_message(201, "Error of file creating !");
        if (meter) meter->SetRange(0, H);
        RowCache rows(in);
        std::vector<unsigned char> row(size_t(W) * 2);
        std::vector<double> keepR(3 * size_t(H)), keepT(3 * size_t(H));
        const int keepCols[3] = {0, (W - 1) / 2, W - 1};
        const double lineStep = lineSpacing / d.range_line_spacing;
        for (int j = 0; j < H; ++j) {
            if (meter) meter->SetPos(j);
            const double T = o.time_line(lineStep * j + b[2], &d), dT = T - tv;
            double previous = 91.0;
            std::fill(row.begin(), row.end(), 0);
            for (int kx = 0; kx < W; ++kx) {
                const float kk = static_cast<float>(d.time_dir_pixels == 1 ? kx : W - 1 - kx);
                const double g = kk * pixelSpacing;
                const double slant = poly(slantOfGround, 5, g);
                const double t = surface(sT, slant, dT) + tv, R = surface(sR, slant, dT);
                for (int q = 0; q < 3; ++q)
                    if (keepCols[q] == kx) {
                        keepR[3 * j + q] = R;
                        keepT[3 * j + q] = t - tv;
                    }
                double pos[2];
                previous = o.FileCoordAt(R, t, &d, pos, previous);
                const double y = pos[0], x = pos[1];
                if (!(x > 3 && x < inW - 4 && y > 3 && y < inH - 4)) continue;
                const double fx = x - std::trunc(x), fy = y - std::trunc(y);
                const double v = (fx != 0 && fy != 0)
                                     ? sinc8(rows, x, y)
                                     : rows.Row(static_cast<int>(y))[static_cast<int>(x)];
                store_u16(row, kx, v);
            }
            out.WriteRow(row.data(), 0, j, W, 1);
        }

        const Geocod_Data_Struct rec =
            ground_record(z, slantOfGround, 0, lineSpacing, pixelSpacing, W);
        const char* path = files.output.c_str();
        if (!o.SetGeocodDataTag(path, 0, rec)) return 0;
        if (!write_frame_tags(path, rec, files.frame, W, H)) return 0;
        std::vector<unsigned char> t321(size_t(48) * H + 12);
        const int32_t head[3] = {static_cast<int32_t>(t321.size()), 1, H};
        std::memcpy(t321.data(), head, 12);
        std::vector<double> lon(3 * size_t(H)), lat(3 * size_t(H));
        FileToMap(keepR.data(), keepT.data(), 3 * H, d, lon.data(), lat.data());
        for (int j = 0; j < H; ++j) {
            const double v[6] = {lat[3 * j], lat[3 * j + 1], lat[3 * j + 2],
                                 lon[3 * j], lon[3 * j + 1], lon[3 * j + 2]};
            std::memcpy(t321.data() + 12 + 48 * size_t(j), v, sizeof v);
        }
        return SetTag(path, 0, kRowCoordTagId, static_cast<int>(t321.size()), t321.data()) == 1;
    });
}

double CGeoRef_Dem::Calculate_Ground_Range(Geocod_Data_Struct* d, int line, double* slantOfGround,
                                           double* groundOfSlant, double* lookOfGround,
                                           double* minGround) {
    if (!d) return -1;
    const double t = m_model.time_line(line, d);
    const fVector st = m_model.m_kepleria.Lagrange(&t, 7);
    double M[3][3];
    const double v = CKepleria::matr_bariz(st, M);
    // The ellipsoid point below the satellite.
    const double sxyz[3] = {st.x, st.y, st.z};
    double lla[4];
    if (!m_model.Calculate_LatLonAlt(sxyz, lla)) return -1;
    Geopoint nadir;
    nadir.a = 6378.137;
    nadir.f = 0.003352810664775582;
    nadir.latitude = lla[0];
    nadir.longitude = lla[1];
    nadir.height = 0;
    CalcCartesian(nadir);
    auto arc = [](double ax, double ay, double az, double bx, double by, double bz) {
        const double la = std::sqrt(ax * ax + ay * ay + az * az);
        const double lb = std::sqrt(bx * bx + by * by + bz * bz);
        const double c = std::clamp((ax * bx + ay * by + az * bz) / (la * lb), -1.0, 1.0);
        return std::acos(c) * (la + lb) / 2;
    };
    double b[4];
    FrameBounds(*d, b);
    const double spanD = std::trunc(b[1] - b[0]);
    if (!(spanD >= 4 && spanD < 2e9)) return -1;
    const int span = static_cast<int>(spanD);
    // Evenly over the span, the last pixel included.
    const int n = span + 1 < kGroundRangeSamples ? span + 1 : kGroundRangeSamples;
    double ground[kGroundRangeSamples], slant[kGroundRangeSamples], look[kGroundRangeSamples];
    double first[3] = {0, 0, 0}, toFirst = 0;
    for (int i = 0; i < n; ++i) {
        const double offset = std::round(static_cast<double>(span) * i / (n - 1));
        const double rsl = m_model.data_Rsl(b[0] + offset, d);
        const Geopoint P = m_model.Process_Geocoding(d, rsl, st, M, d->target_height, 90);
        if (P.kind == -1) return -1;
        if (i == 0) {
            first[0] = P.x;
            first[1] = P.y;
            first[2] = P.z;
            toFirst = arc(nadir.x, nadir.y, nadir.z, P.x, P.y, P.z);
        }
        ground[i] = toFirst + arc(first[0], first[1], first[2], P.x, P.y, P.z);
        slant[i] = rsl;
        const double D2 = P.x * P.x + P.y * P.y + P.z * P.z;
        look[i] = std::acos((rsl * rsl + v * v - D2) / (2 * v * rsl));
    }
    if (minGround) *minGround = ground[0];
    if (slantOfGround) mnk(5, n, slant, ground, slantOfGround);
    if (groundOfSlant) mnk(5, n, ground, slant, groundOfSlant);
    if (lookOfGround) mnk(5, n, look, ground, lookOfGround);
    return ground[n - 1];
}

int CGeoRef_Dem::Make_Ref_Dem(CFileLayer& in, CFileLayer& out, ImgFilesStruct& files,
                              CMeterInfoBase* meter) {
    if (!in.IsOpen() && !in.Open(files.input.c_str(), 272, 0, 0x80000000))
        return fail_message(200, "Error of file opening !");
    CancelGuard guard{in, out, meter};
    return guard.Run([&]() -> int {
        Geocod_Data_Struct& d = files.record;
        COrthogen& o = m_model;
        if (d.coord_sistem == 1) {
            fVector& v = d.flag_origin == 1 ? d.st2_efemerid : d.st1_efemerid;
            v = CKepleria::ABS_Grnv(v);
            d.coord_sistem = 0;
        }
        if (!CheckGeocodRecord(d)) return 0;
        const double lineSpacing = files.frame.step1, pixelSpacing = files.frame.step2;
        if (!(lineSpacing > 0 && pixelSpacing > 0)) return 0;
        o.InitLagrange(d.flag_origin == 1 ? 1 : 0, d);
        Kadr_Corners_Struct k{};
        // The corners leave the model in the orbit object's own geolocation mode; the run
        // keeps the mode it was started with.
        int geokod = 1;
        o.GetCeocodMode(&geokod);
        const int corners = o.Calculate_Kadr_Corners(&d, &k, nullptr);
        o.SetGeocodMode(geokod);
        if (!corners) return 0;
        Calculate_Image_Frame(&k, &files.frame, 1);
        files.frame.step1 = lineSpacing;
        files.frame.step2 = pixelSpacing;
        // An elevation raster named by the run is checked against the frame.
        if (!files.elevation.empty()) {
            CFileLayer dem(nullptr);
            if (dem.Open(files.elevation.c_str(), 272, 0, 0x80000000)) {
                TransformMatrix m{1, 0, 0, 1, 0, 0};
                double box[4];
                const int cover = o.dem_Tag(dem, m, &k, box);
                if (cover == 0)
                    RMessageBox(static_cast<HWND>(nullptr),
                                "DEM not covers the image \nProcess will continue without using "
                                "DEM File",
                                kCaption, 0);
                else if (cover == 1)
                    RMessageBox(static_cast<HWND>(nullptr),
                                "Only part of DEM covers the  image frame ", kCaption, 0);
                dem.Close();
            }
        }
        double b[4];
        FrameBounds(d, b);
        const int inW = in.Width(), inH = in.Height();
        const double mid = b[2] + (inH - 1) / 2;
        double slantOfGround[5], groundOfSlant[5], minGround = 0;
        const double maxGround = Calculate_Ground_Range(&d, static_cast<int>(mid), slantOfGround,
                                                        groundOfSlant, nullptr, &minGround);
        if (maxGround < 0) return 0;
        const double ratio = lineSpacing / d.range_line_spacing;
        const double w = std::trunc((maxGround - minGround) / pixelSpacing) + 1;
        const double h = std::trunc((b[3] - b[2]) / ratio) + 1;
        if (!(w >= 1 && h >= 1 && w < 1e6 && h < 1e6)) return 0;
        const int W = static_cast<int>(w), H = static_cast<int>(h);
        const bool mapGrid = files.mode == kModeMapGrid;
        MapGrid grid;
        if (mapGrid && !InitMapGrid(o, files, lineSpacing, pixelSpacing, grid)) return 0;
        const std::string groundPath = mapGrid ? files.output + ".ground.tmp" : files.output;
        if (!out.Create(groundPath.c_str(), W, H, 3, 273, 7))
            return fail_message(201, "Error of file creating !");
        if (meter) meter->SetRange(0, H);
        RowCache rows(in);
        std::vector<unsigned char> row(size_t(W) * 2);
        for (int i = 0; i < H; ++i) {
            if (meter) meter->SetPos(i);
            std::fill(row.begin(), row.end(), 0);
            if (i * ratio + 1 <= b[3] - b[2]) {
                const double T = o.time_line(i * ratio + b[2], &d);
                GroundPointsOfLine line(o, d, T, mapGrid);
                double previous = 91.0;
                for (int a = 0; a < W; ++a) {
                    const double g = static_cast<float>(a) * pixelSpacing + minGround;
                    double pos[2];
                    previous = o.FileCoordAt(poly(slantOfGround, 5, g), T, &d, pos, previous);
                    const double y = pos[0], x = pos[1];
                    if (!(x >= 0 && y >= 0 && x < inW - 1 && y < inH - 1)) continue;
                    const int c = static_cast<int>(x), r = static_cast<int>(y);
                    const double fx = x - c, fy = y - r;
                    const double* r0 = rows.Row(r);
                    const double* r1 = rows.Row(r + 1);
                    const double top = r0[c] + (r0[c + 1] - r0[c]) * fx;
                    const double bottom = r1[c] + (r1[c + 1] - r1[c]) * fx;
                    store_u16(row, a, top + (bottom - top) * fy);
                    if (mapGrid) line.Put(grid, poly(slantOfGround, 5, g), row, a);
                }
            }
            out.WriteRow(row.data(), 0, i, W, 1);
        }
        const Geocod_Data_Struct rec =
            ground_record(d, slantOfGround, minGround, lineSpacing, pixelSpacing, W);
        const char* path = groundPath.c_str();
        if (!o.SetGeocodDataTag(path, 0, rec)) return 0;
        if (!write_frame_tags(path, rec, files.frame, W, H)) return 0;
        if (!mapGrid) return 1;
        return FinishMapGrid(in, out, files, grid, groundPath, slantOfGround, groundOfSlant,
                             minGround, maxGround);
    });
}
