#pragma once
// A small ASAR product: complex int16 MDS records of known samples, a geolocation grid of
// two granules, main processing parameters and, on request, a map projection record.
#include <cmath>
#include <string>

#include "CreateViewStruct.h"
#include "ResourceStrings.h"
#include "n1_fixture.h"

namespace asar_fixture {

struct Options {
    int width = 12, lines = 6;
    int granules = 2;           // their lines add up to `lines` unless linesOff says otherwise
    int linesOff = 0;           // added to the last granule's line count
    bool grid = true, main = true, map = false;
    std::string product = "\"ASA_IMP_1PNESA20040703_205338_000000182028_00172_12250_0000.N1\"";
    int dsrExtra = 0;           // bytes past the samples in each record
    bool twoMds = false;
    std::string polar1 = "\"H/H\"", polar2 = "\"H/V\"";
    int32_t mapLongitude = 190000000;  // corner 1's longitude (1e-6 degree)
};

// Sample (column c, line r) of MDS n: re = c + 1 + 10 r, im = n.
inline int16_t Re(int c, int r) { return static_cast<int16_t>(c + 1 + 10 * r); }

inline n1::Bytes Mds(const Options& o, int n) {
    const int dsr = 17 + 4 * o.width + o.dsrExtra;
    n1::Bytes b(static_cast<size_t>(dsr) * o.lines, 0);
    for (int r = 0; r < o.lines; ++r)
        for (int c = 0; c < o.width; ++c) {
            n1::PutBE16(b, size_t(r) * dsr + 17 + 4 * c, Re(c, r));
            n1::PutBE16(b, size_t(r) * dsr + 17 + 4 * c + 2, static_cast<int16_t>(n));
        }
    return b;
}

// Incidence angle of tie point k on the first line of granule g: 20 + k + g.
inline n1::Builder Product(const Options& o) {
    n1::Builder b;
    b.mph[0].second = o.product;
    b.sph = {{"SPH_DESCRIPTOR", "\"Image Mode Precision Image \""},
             {"FIRST_NEAR_LAT", "+0041453451<10-6degN>"},
             {"FIRST_NEAR_LONG", "+0011945478<10-6degE>"},
             {"FIRST_MID_LONG", "+0012610038<10-6degE>"},
             {"FIRST_FAR_LAT", "+0041651359<10-6degN>"},
             {"FIRST_FAR_LONG", "+0013179793<10-6degE>"},
             {"LAST_NEAR_LAT", "+0042530828<10-6degN>"},
             {"LAST_NEAR_LONG", "+0011617278<10-6degE>"},
             {"LAST_FAR_LAT", "+0042730063<10-6degN>"},
             {"LAST_FAR_LONG", "+0012874773<10-6degE>"},
             {"SWATH", "\"IS2\""},
             {"SAMPLE_TYPE", "\"COMPLEX \""},
             {"MDS1_TX_RX_POLAR", o.polar1},
             {"MDS2_TX_RX_POLAR", o.twoMds ? o.polar2 : "\"   \""},
             {"RANGE_SPACING", "+1.25000000E+01<m>"},
             {"AZIMUTH_SPACING", "+4.00000000E+00<m>"},
             {"LINE_LENGTH", "+" + std::to_string(o.width) + "<samples>"},
             {"DATA_TYPE", "\"SWORD\""}};
    if (o.main) {
        n1::Bytes m(2009, 0);
        n1::PutBEInt(m, 0, 1645);
        n1::PutBE32(m, 4, 75218);
        n1::PutBE32(m, 8, 232230);
        n1::PutBEInt(m, 13, 1645);
        n1::PutBE32(m, 17, 75236);
        n1::PutBE32(m, 21, 573257);
        n1::PutBEFloat(m, 44, 7.8f);
        n1::PutBEFloat(m, 48, 4.0f);
        n1::PutBE32(m, 56, static_cast<uint32_t>(o.lines));
        n1::PutBE32(m, 60, static_cast<uint32_t>(o.width));
        n1::PutBEFloat(m, 983, 19207680.0f);
        n1::PutBEFloat(m, 987, 5331004416.0f);
        n1::PutBEFloat(m, 1301, 5527279.0f);
        n1::PutBEFloat(m, 1381, 2.0f);
        n1::PutBEFloat(m, 1389, 4.0f);
        for (int k = 0; k < 5; ++k) {
            const size_t v = 1765 + 36 * k;
            n1::PutBEInt(m, v, 1645);
            n1::PutBE32(m, v + 4, 75218 + 4 * k);
            n1::PutBEInt(m, v + 12, 535093452 + k);
            n1::PutBEInt(m, v + 24, -442814636);
        }
        b.Add("MAIN PROCESSING PARAMS ADS", 1, 2009, m);
    }
    if (o.grid) {
        n1::Bytes g(static_cast<size_t>(521) * o.granules, 0);
        const int per = o.lines / o.granules;
        for (int q = 0; q < o.granules; ++q) {
            const size_t at = size_t(521) * q;
            int lines = q + 1 == o.granules ? o.lines - per * (o.granules - 1) : per;
            if (q + 1 == o.granules) lines += o.linesOff;
            n1::PutBE32(g, at + 17, static_cast<uint32_t>(lines));
            for (int k = 0; k < 11; ++k) {
                // Tie points at columns 0, 1.1 w/10 ... spread over the width (1-based).
                n1::PutBE32(g, at + 25 + 4 * k, static_cast<uint32_t>(1 + k * (o.width - 1) / 10));
                n1::PutBEFloat(g, at + 113 + 4 * k, 20.0f + k + q);
                n1::PutBEInt(g, at + 157 + 4 * k, 41000000 + 1000 * k + 100000 * q);
                n1::PutBEInt(g, at + 201 + 4 * k, 12000000 + 1000 * k);
                n1::PutBEFloat(g, at + 367 + 4 * k, 21.0f + k + q);
                n1::PutBEInt(g, at + 411 + 4 * k, 41000000 + 1000 * k + 100000 * q + 90000);
                n1::PutBEInt(g, at + 455 + 4 * k, 12000000 + 1000 * k + 500);
            }
        }
        b.Add("GEOLOCATION GRID ADS", o.granules, 521, g);
    }
    if (o.map) {
        n1::Bytes m(460, 0);
        std::memcpy(m.data() + 96, "WGS84                           ", 32);
        n1::PutBEFloat(m, 128, 6378137.0f);
        n1::PutBEFloat(m, 132, 6356752.0f);
        const int32_t corners[8] = {41000000, o.mapLongitude, 41100000, 13000000,
                                    42000000, 13100000,       42100000, 12100000};
        for (int i = 0; i < 8; ++i) n1::PutBEInt(m, 428 + 4 * i, corners[i]);
        b.Add("MAP PROJECTION GADS", 1, 460, m);
    }
    const int dsr = 17 + 4 * o.width + o.dsrExtra;
    b.Add("MDS1", o.lines, dsr, Mds(o, 1));
    if (o.twoMds) b.Add("MDS2", o.lines, dsr, Mds(o, 2));
    return b;
}

// The view record of a window (0 width and height: the whole image).
inline CreateViewStruct View(int x0 = 0, int y0 = 0, int w = 0, int h = 0) {
    CreateViewStruct v{};
    v.iLeft = x0;
    v.iTop = y0;
    v.iWidth = w;
    v.iHeight = h;
    return v;
}

// Console message boxes, so that the last one can be read; trace lines swallowed.
class Messages {
public:
    Messages() : m_previous(g_iSetTypeApp(1)) { TakeLastConsoleMessage(); }
    ~Messages() { g_iSetTypeApp(m_previous); }
    std::string Last() { return TakeLastConsoleMessage().GetString(); }

private:
    int m_previous;
};

}  // namespace asar_fixture
