// Fuzzes the geocoding record (tag 309) and the rational function model (tag 310) as read
// from a file, then runs the sensor model on a record that passes the checks.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "GeocodData.h"
#include "Orthogen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Geocod_Data_Struct r;
    if (GeocodingTagFromBytes(data, size < kGeocodingTagSize ? size : kGeocodingTagSize, &r) &&
        CheckGeocodRecord(r)) {
        COrthogen o;
        double out[2], g = 0;
        const double t0 = o.time_line(0.5 * r.num_lines, &r);
        const double R = o.data_Rsl(0.5 * r.num_samples, &r);
        g = COrthogen::Calculate_File_Coord(R, t0, &r, out, g);
        COrthogen::Calculate_File_Coord(R * 1.01, t0 + 0.1, &r, out, g);
        o.InitLagrange(0, r);
        const fVector st = o.m_kepleria.Lagrange(&t0, 7);
        double M[3][3];
        CKepleria::matr_bariz(st, M);
        Geopoint G = o.Process_Geocoding(&r, R, st, M, r.target_height, 90);
        if (G.kind != -1) {
            double t = t0;
            o.GeoLocation_Reverse(&r, G, &t, 7);
        }
        o.Calculate_Ground_Pos(1, 1, &r);
    }
    if (size >= static_cast<size_t>(kRFMTagSize)) {
        RFM_Struct m;
        const uint8_t* tail = data + (size - kRFMTagSize);
        if (RFMTagFromBytes(tail, kRFMTagSize, &m)) {
            double o[5], s[5], c[80];
            RFMToEvaluationOrder(m, o, s, c);
            double p[5] = {m.lon_offset, m.lat_offset, m.height_offset, 0, 0};
            double pixel, line;
            execFun_3(p, o, s, c, pixel, line);
            execFun_5(p, o, s, c);
        }
    }
    return 0;
}
