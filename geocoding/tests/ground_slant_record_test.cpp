// Tag 304, the ground-to-slant polynomials along the azimuth time: layout, refusal of damaged
// tags, interpolation in time, and the sensor model's use of it beside tag 309.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "FileLayer.h"
#include "GroundSlantRecord.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "RasterToMap.h"
#include "RDPTagFunctions.h"
#include "TempDir.h"
#include "synthetic_record.h"

namespace {

// Two polynomials 5 s apart: the slant range grows by 1 km over the frame.
GroundSlantList TwoPolynomials() {
    GroundSlantList l;
    // The members are time in seconds, origin in km and coefficients from the constant term up:
    // slant range = c0 + c1 d + c2 d^2, where d is the ground range less the origin.
    l.polynomials.push_back({0.0, 0.0, {850.0, 0.5, 1e-4}});
    l.polynomials.push_back({5.0, 0.0, {851.0, 0.5, 1e-4}});
    return l;
}

// The synthetic record in ground range: 10 m pixels, tag 309's polynomial the first one.
Geocod_Data_Struct GroundRecord() {
    Geocod_Data_Struct r = SyntheticRecord();
    r.flag_gnd_projection = 1;
    // Spacing is in km, so pixel 4000 lies at ground range 40 km and tag 309 gives it 850 + 20 +
    // 0.16 = 870.16 km.
    r.range_pixel_spacing = 0.01;
    r.gnd2slt_coeffs[0] = 850.0;
    r.gnd2slt_coeffs[1] = 0.5;
    r.gnd2slt_coeffs[2] = 1e-4;
    return r;
}

template <class T>
void put(std::vector<uint8_t>& b, size_t at, T v) {
    // Copies raw bytes with no bounds check: the caller keeps at + sizeof v within b. T fixes the
    // width written, hence the explicit int32_t or double in the calls.
    std::memcpy(b.data() + at, &v, sizeof v);
}

}  // namespace

TEST(GroundSlantRecord, LayoutAndRoundTrip) {
    GroundSlantList l = TwoPolynomials();
    l.polynomials[1].origin = 2.5;
    l.polynomials[1].coeffs.push_back(3e-9);  // the shorter one is padded
    const std::vector<uint8_t> b = GroundSlantTagToBytes(l);
    // A 16-byte header, then for each polynomial its time, its origin and as many coefficients as
    // the longest one has: 16 + 2 * 6 * 8 = 112 bytes.
    ASSERT_EQ(b.size(), 16u + 2 * (2 + 4) * 8);
    int32_t head[4];
    std::memcpy(head, b.data(), sizeof head);
    // The header is four 32-bit integers: the total length in bytes, a 1, the number of
    // polynomials and the number of coefficients each one is stored with.
    EXPECT_EQ(head[0], int32_t(b.size()));
    EXPECT_EQ(head[1], 1);
    EXPECT_EQ(head[2], 2);
    EXPECT_EQ(head[3], 4);
    double second[6];
    // The second polynomial follows the header and the 48 bytes (six doubles) of the first.
    std::memcpy(second, b.data() + 16 + 48, sizeof second);
    EXPECT_EQ(second[0], 5.0);
    EXPECT_EQ(second[1], 2.5);
    EXPECT_EQ(second[2], 851.0);
    EXPECT_EQ(second[5], 3e-9);
    GroundSlantList back;
    ASSERT_EQ(GroundSlantTagFromBytes(b.data(), b.size(), &back), 1);
    ASSERT_EQ(back.polynomials.size(), 2u);
    // Padding survives the round trip: the three-term polynomial comes back with four, and the
    // added zero leaves its values unchanged.
    EXPECT_EQ(back.polynomials[0].coeffs, (std::vector<double>{850.0, 0.5, 1e-4, 0.0}));
    EXPECT_EQ(back.polynomials[1].origin, 2.5);
}

TEST(GroundSlantRecord, RefusesEveryDamagedTag) {
    const std::vector<uint8_t> good = GroundSlantTagToBytes(TwoPolynomials());
    ASSERT_FALSE(good.empty());
    // Each case damages one thing in a valid tag of 16 + 2 * 5 * 8 = 96 bytes. The polynomial
    // count is at byte 8, the term count at 12, the first time, origin and constant term at 16, 24
    // and 32, and the second time at 56. A count of 3 would need 136 bytes; the huge term count
    // would overflow a size computed in 32 bits; equal times leave no interval to interpolate
    // over.
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> cases = {
        {"shorter than the header", [](auto& b) { b.resize(12); }},
        {"one byte short", [](auto& b) { b.pop_back(); }},
        {"one byte long", [](auto& b) { b.push_back(0); }},
        {"length field", [](auto& b) { put<int32_t>(b, 0, int32_t(b.size()) + 8); }},
        {"no polynomial", [](auto& b) { put<int32_t>(b, 8, 0); }},
        {"negative count", [](auto& b) { put<int32_t>(b, 8, -1); }},
        {"count beyond the limit",
         [](auto& b) { put<int32_t>(b, 8, kGroundSlantMaxPolynomials + 1); }},
        {"count larger than the bytes", [](auto& b) { put<int32_t>(b, 8, 3); }},
        {"no term", [](auto& b) { put<int32_t>(b, 12, 0); }},
        {"terms beyond the limit", [](auto& b) { put<int32_t>(b, 12, kGroundSlantMaxTerms + 1); }},
        {"huge terms", [](auto& b) { put<int32_t>(b, 12, 0x7fffffff); }},
        {"NaN coefficient", [](auto& b) { put<double>(b, 16 + 16, NAN); }},
        {"infinite origin", [](auto& b) { put<double>(b, 16 + 8, INFINITY); }},
        {"times not increasing", [](auto& b) { put<double>(b, 16 + 40, 0.0); }},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = good;
        damage(b);
        // The output starts with a valid list, so an empty one afterwards proves that a refusal
        // clears it and no stale polynomials stay in use.
        GroundSlantList out = TwoPolynomials();
        EXPECT_EQ(GroundSlantTagFromBytes(b.data(), b.size(), &out), 0);
        EXPECT_TRUE(out.Empty());
    }
    GroundSlantList out;
    // A null pointer is refused even with a nonzero size beside it.
    EXPECT_EQ(GroundSlantTagFromBytes(nullptr, 100, &out), 0);
    EXPECT_TRUE(GroundSlantTagToBytes(GroundSlantList{}).empty());
}

TEST(GroundSlantRecord, InterpolatesLinearlyInTimeAndHoldsTheEnds) {
    const GroundSlantList l = TwoPolynomials();
    const double g = 40;  // km
    const double first = 850 + 0.5 * g + 1e-4 * g * g;
    // Between the two times the range moves from one polynomial to the other by the share of the 5
    // s passed: at 1.25 s that is a quarter of the 1 km step, 0.25 km. Before 0 s and after 5 s
    // the nearest polynomial holds and nothing is extrapolated.
    for (const auto& [t, want] : std::vector<std::pair<double, double>>{{-3.0, first},
                                                                        {0.0, first},
                                                                        {1.25, first + 0.25},
                                                                        {2.5, first + 0.5},
                                                                        {5.0, first + 1},
                                                                        {9.0, first + 1}}) {
        EXPECT_NEAR(l.SlantRange(g, t), want, 1e-9) << t;
        // The polynomials differ in the constant term alone, so the slope at 40 km is 0.5 + 0.008
        // = 0.508 at each of these times.
        EXPECT_NEAR(l.Slope(g, t), 0.5 + 2e-4 * g, 1e-12) << t;
    }
    GroundSlantList shifted = l;
    // The origin is subtracted before the polynomial is evaluated: 40 km becomes 30 km, giving 850
    // + 15 + 0.09 = 865.09 km.
    shifted.polynomials[0].origin = 10;
    EXPECT_NEAR(shifted.SlantRange(g, 0), 850 + 0.5 * 30 + 1e-4 * 900, 1e-9);
}

TEST(GroundSlantModel, TheListGivesEachLineItsOwnRangeBothWays) {
    const Geocod_Data_Struct r = GroundRecord();
    COrthogen o;
    // Polynomial times count from the record's start time, while SlantRangeAt takes the absolute
    // time; hence StartTime() is added here.
    const double t = r.StartTime() + 2.5, pixel = 4000;  // the middle line: +0.5 km
    EXPECT_DOUBLE_EQ(o.SlantRangeAt(pixel, t, &r), o.data_Rsl(pixel, &r));  // no list: tag 309
    o.m_groundSlant = TwoPolynomials();
    const double R = o.SlantRangeAt(pixel, t, &r);
    // Halfway between the polynomials the list gives 870.66 km against tag 309's 870.16 km.
    EXPECT_NEAR(R - o.data_Rsl(pixel, &r), 0.5, 1e-9);
    double out[2];
    // The inverse must choose the polynomial by the same time as the forward call, or the pixel
    // would not come back. out[0] is the line, out[1] the pixel.
    o.FileCoordAt(R, t, &r, out, 0);
    EXPECT_NEAR(out[0], 2500, 1e-6);
    EXPECT_NEAR(out[1], pixel, 1e-6);
    // Tag 309 alone puts the same range 0.5 km / (0.5 + 2e-4 g) further out.
    COrthogen::Calculate_File_Coord(R, t, &r, out, 0);
    // The slope there is 0.508, so 0.5 km of slant range is about 0.98 km on the ground, or 98
    // pixels of 10 m; the bound of 80 leaves room for the curvature of the polynomial. The record
    // was built in memory and carries no list mark, so the static form still answers.
    EXPECT_GT(out[1] - pixel, 80);
    // A slant-range record ignores the list.
    Geocod_Data_Struct slant = SyntheticRecord();
    EXPECT_DOUBLE_EQ(o.SlantRangeAt(pixel, t, &slant), o.data_Rsl(pixel, &slant));
}

TEST(GroundSlantModel, ImageToGroundTakesTheRangeOfTheLine) {
    Geocod_Data_Struct r = GroundRecord();
    COrthogen with, without;
    with.m_groundSlant = TwoPolynomials();
    // With both constant terms at 851 the interpolation in time has no effect, and the range
    // differs from tag 309's by 1 km at whichever line is asked for.
    with.m_groundSlant.polynomials[0].coeffs[0] = 851.0;  // both 1 km beyond tag 309
    const Geopoint a = with.Calculate_Ground_Pos(2500, 4000, &r);
    const Geopoint b = without.Calculate_Ground_Pos(2500, 4000, &r);
    // A position of kind -1 is ruled out first, since the distances below would mean nothing for
    // it.
    ASSERT_NE(a.kind, -1);
    ASSERT_NE(b.kind, -1);
    double t = r.StartTime() + 2.5;
    const double R = with.SlantRangeAt(4000, t, &r);
    // The orbit in m_kepleria is read after Calculate_Ground_Pos has run on the same object; this
    // test does not set it up itself, so the order matters.
    const fVector s = with.m_kepleria.Lagrange(&t, 7);
    // The ground point must lie at exactly the list's range from the satellite, which ties the
    // position to the list and not to tag 309.
    EXPECT_NEAR(std::hypot(a.x - s.x, a.y - s.y, a.z - s.z), R, 1e-6);
    // Both points are seen from the same satellite position at ranges 1 km apart, so by the
    // triangle inequality they are at least 1 km from each other.
    EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 1.0);
}

TEST(GroundSlantModel, ZeroDurationGivesNoLine) {
    // A line number comes from dividing by the duration, so none of these can give one. NaN needs
    // its own case because a test such as duration <= 0 is false for it.
    for (double duration : {0.0, -1.0, double(NAN)}) {
        SCOPED_TRACE(duration);
        Geocod_Data_Struct r = SyntheticRecord();
        r.image_duration = duration;
        EXPECT_EQ(CheckGeocodRecord(r), 0);
        double out[2] = {0, 0};
        // The last argument is handed back as the return value when there is no answer, and both
        // coordinates become -1; 7 differs from the 0 preset in out, so the two cannot be
        // confused.
        EXPECT_EQ(COrthogen::Calculate_File_Coord(900, r.StartTime() + 1, &r, out, 7), 7);
        EXPECT_EQ(out[0], -1);
        EXPECT_EQ(out[1], -1);
        // This form takes the time from the start of the image, hence 1 where the call above
        // passes StartTime() + 1.
        EXPECT_EQ(COrthogen::Calculate_File_CoordRelativelyTimeStart(900, 1, &r, out, 7), 7);
        EXPECT_EQ(out[0], -1);
    }
}

TEST(GroundSlantFile, WritesReadsAndRefusesOnRasters) {
    TempDir dir;
    const std::string path = dir.File("g.rdp");
    CFileLayer layer(nullptr);
    ASSERT_NE(layer.Create(path.c_str(), 4, 4, 1, 273, 0), 0);
    // The layer is closed before the tag functions below open the same file by its path.
    layer.Close();
    COrthogen o;
    EXPECT_EQ(o.LoadGroundSlantTag(path.c_str(), 0), 0);  // absent
    ASSERT_EQ(COrthogen::SetGroundSlantTag(path.c_str(), 0, TwoPolynomials()), 1);
    ASSERT_EQ(o.LoadGroundSlantTag(path.c_str(), 0), 1);
    EXPECT_EQ(o.m_groundSlant.polynomials.size(), 2u);
    // A tag whose count says more than it holds, and one far beyond the largest list.
    std::vector<uint8_t> b = GroundSlantTagToBytes(TwoPolynomials());
    // The bytes still hold two polynomials while the count claims 1000. SetTag stores them
    // unchecked, so the refusal has to come from the loader.
    put<int32_t>(b, 8, 1000);
    ASSERT_NE(SetTag(path.c_str(), 0, kGroundSlantTagId, int(b.size()), b.data()), 0);
    EXPECT_EQ(o.LoadGroundSlantTag(path.c_str(), 0), 0);
    // The list loaded a few lines above is gone too: a failed load leaves the model without a
    // list.
    EXPECT_TRUE(o.m_groundSlant.Empty());
    // This is 8 bytes more than the largest allowed list takes. The length field is set to agree
    // with the size, so a mismatch between them is not what gets the tag refused.
    b.assign(size_t(16 + kGroundSlantMaxPolynomials * (2 + kGroundSlantMaxTerms) * 8 + 8), 0);
    put<int32_t>(b, 0, int32_t(b.size()));
    ASSERT_NE(SetTag(path.c_str(), 0, kGroundSlantTagId, int(b.size()), b.data()), 0);
    EXPECT_EQ(o.LoadGroundSlantTag(path.c_str(), 0), 0);
    // An empty list turns into no bytes at all, so there is nothing to store and the call reports
    // 0.
    EXPECT_EQ(COrthogen::SetGroundSlantTag(path.c_str(), 0, GroundSlantList{}), 0);
}

TEST(GroundSlantModel, FrameCornersTakeTheList) {
    Geocod_Data_Struct r = GroundRecord();
    COrthogen with, without;
    with.m_groundSlant = TwoPolynomials();
    with.m_groundSlant.polynomials[0].coeffs[0] = 852.0;  // 2 km beyond tag 309 at the start
    Kadr_Corners_Struct a{}, b{};
    // Both models get the orbit before the corners are asked for, so the list is the sole
    // difference between them.
    with.InitLagrange(0, r);
    without.InitLagrange(0, r);
    ASSERT_EQ(with.Calculate_Kadr_Corners_NonZeroHeight(&r, &a, nullptr), 1);
    ASSERT_EQ(without.Calculate_Kadr_Corners_NonZeroHeight(&r, &b, nullptr), 1);
    // The first line's corners move out in range (longitude here), the last line's by 1 km.
    EXPECT_GT(std::fabs(a.c[1] - b.c[1]) * 6371 * std::cos(a.c[0]), 2.0);
    // Corners are latitude and longitude pairs in radians, the first line's in c[0] to c[3] and
    // the last line's from c[4]. The difference times 6371 km and the cosine of the latitude is an
    // east-west distance in km.
    EXPECT_GT(std::fabs(a.c[5] - b.c[5]) * 6371 * std::cos(a.c[4]), 1.0);
}

// The record loaders bring the raster's tag 304 with tag 309 and drop the list of a raster
// loaded before; a raster without tag 309 gets no list.
TEST(GroundSlantFile, TheRecordOfARasterBringsItsList) {
    TempDir dir;
    // Builds a small raster with the requested tags and returns its path. The tags are written
    // through a model of its own, so nothing is left over in the one under test.
    auto raster = [&](const std::string& name, bool with309, bool with304) {
        const std::string path = dir.File(name);
        CFileLayer layer(nullptr);
        EXPECT_NE(layer.Create(path.c_str(), 4, 4, 1, 273, 0), 0);
        layer.Close();
        COrthogen w;
        if (with309) {
            EXPECT_EQ(w.SetGeocodDataTag(path.c_str(), 0, GroundRecord()), 1);
        }
        if (with304) {
            EXPECT_EQ(COrthogen::SetGroundSlantTag(path.c_str(), 0, TwoPolynomials()), 1);
        }
        return path;
    };
    const std::string both = raster("both.rdp", true, true),
                      only309 = raster("309.rdp", true, false),
                      only304 = raster("304.rdp", false, true);
    COrthogen o;
    Geocod_Data_Struct r;
    ASSERT_EQ(o.Get_Geocod_Data_Struct(both.c_str(), 0, &r), 1);
    // GroundSlantOf gives the list that applies to this record, or null when there is none.
    ASSERT_NE(o.GroundSlantOf(&r), nullptr);
    EXPECT_EQ(o.m_groundSlant.polynomials.size(), 2u);
    ASSERT_EQ(o.Get_Geocod_Data_Struct(only309.c_str(), 0, &r), 1);
    EXPECT_EQ(o.GroundSlantOf(&r), nullptr);  // not the list of the raster before
    // The list is loaded again so that the failing load after it has something to drop; otherwise
    // the check for an empty list would prove nothing.
    ASSERT_EQ(o.Get_Geocod_Data_Struct(both.c_str(), 0, &r), 1);
    EXPECT_EQ(o.Get_Geocod_Data_Struct(only304.c_str(), 0, &r), 0);
    EXPECT_TRUE(o.m_groundSlant.Empty());

    // The in-memory form reads the map's own tag set.
    CMemoryMapRDP map;
    ASSERT_TRUE(map.bCreateDataOfType(4, 4, 1, 5));
    unsigned char t309[kGeocodingTagSize];
    GeocodingTagToBytes(GroundRecord(), t309);
    map.SetTag(0, kGeocodingTagId, sizeof t309, t309);
    // With a null path the tags come from the map. It has tag 309 alone at this point, so the
    // record loads without a list.
    ASSERT_EQ(o.Get_Geocod_Data_Struct(nullptr, &map, 0, &r), 1);
    EXPECT_TRUE(o.m_groundSlant.Empty());
    const std::vector<uint8_t> b = GroundSlantTagToBytes(TwoPolynomials());
    map.SetTag(0, kGroundSlantTagId, int64_t(b.size()), b.data());
    ASSERT_EQ(o.Get_Geocod_Data_Struct(nullptr, &map, 0, &r), 1);
    EXPECT_EQ(o.m_groundSlant.polynomials.size(), 2u);
    // A map record longer than its length field says is refused.
    std::vector<uint8_t> longer = b;
    // The length field still says 96 while the map hands over 104 bytes.
    longer.resize(b.size() + 8, 0);
    map.SetTag(0, kGroundSlantTagId, int64_t(longer.size()), longer.data());
    EXPECT_EQ(o.LoadGroundSlantTag(nullptr, &map, 0), 0);
    EXPECT_TRUE(o.m_groundSlant.Empty());

    // Raster positions to map coordinates take the list of the file.
    double lat304, lon304, lat309, lon309;
    FileCoordToMap(both.c_str(), 0, 4000, &lat304, &lon304);
    FileCoordToMap(only309.c_str(), 0, 4000, &lat309, &lon309);
    // Both polynomials of the list start 0 km (first line) beyond tag 309: the same point;
    // at the middle line the list is 0.5 km further out in range (east here).
    EXPECT_NEAR(lat304, lat309, 1e-9);
    EXPECT_NEAR(lon304, lon309, 1e-9);
    FileCoordToMap(both.c_str(), 2500, 4000, &lat304, &lon304);
    FileCoordToMap(only309.c_str(), 2500, 4000, &lat309, &lon309);
    // Degrees of longitude become km through 111 km per degree and the cosine of 45 degrees. The
    // shift is about 0.98 km on the ground, well above the bound.
    EXPECT_GT(std::fabs(lon304 - lon309) * 111.0 * std::cos(45 * 3.14159265358979 / 180), 0.4);
}

// A record loaded with its raster's list carries the mark: the static file coordinates, which
// see the record only, refuse it and the model's own form answers; without a list both agree.
// The mark never reaches tag 309.
TEST(GroundSlantFile, TheStaticFileCoordRefusesARecordWhoseListItCannotSee) {
    TempDir dir;
    auto raster = [&](const std::string& name, const Geocod_Data_Struct& record, bool with304) {
        const std::string path = dir.File(name);
        CFileLayer layer(nullptr);
        EXPECT_NE(layer.Create(path.c_str(), 4, 4, 1, 273, 0), 0);
        layer.Close();
        COrthogen w;
        EXPECT_EQ(w.SetGeocodDataTag(path.c_str(), 0, record), 1);
        if (with304) {
            EXPECT_EQ(COrthogen::SetGroundSlantTag(path.c_str(), 0, TwoPolynomials()), 1);
        }
        return path;
    };
    const double pixel = 4000;
    // The member listed says whether the loaded record must carry the mark. Tag 304 alone does not
    // decide it: a slant-range record ignores the list and stays unmarked.
    struct Case {
        const char* what;
        std::string path;
        bool listed;
    } cases[] = {
        {"ground range with list", raster("both.rdp", GroundRecord(), true), true},
        {"ground range without list", raster("309.rdp", GroundRecord(), false), false},
        {"slant range with list", raster("slant.rdp", SyntheticRecord(), true), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        COrthogen o;
        Geocod_Data_Struct r;
        ASSERT_EQ(o.Get_Geocod_Data_Struct(k.path.c_str(), 0, &r), 1);
        EXPECT_EQ(r.HasGroundSlantList(), k.listed);
        const double t = r.StartTime() + 2.5;
        const double R = o.SlantRangeAt(pixel, t, &r);
        double member[2], alone[2], relative[2];
        // The model's own form holds the list and so inverts the range in all three cases.
        o.FileCoordAt(R, t, &r, member, 0);
        EXPECT_NEAR(member[0], 2500, 1e-6);
        EXPECT_NEAR(member[1], pixel, 1e-6);
        const double g = COrthogen::Calculate_File_Coord(R, t, &r, alone, 7);
        COrthogen::Calculate_File_CoordRelativelyTimeStart(R, t - r.StartTime(), &r, relative, 7);
        if (k.listed) {
            EXPECT_EQ(g, 7);
            EXPECT_EQ(alone[0], -1);
            EXPECT_EQ(alone[1], -1);
            EXPECT_EQ(relative[1], -1);
        } else {
            // Without a mark the record alone is enough, so the static forms must agree with the
            // model, also for the slant-range raster that has a tag 304.
            EXPECT_NEAR(alone[0], member[0], 1e-9);
            EXPECT_NEAR(alone[1], member[1], 1e-9);
            EXPECT_NEAR(relative[1], member[1], 1e-9);
        }
        // Written as tag 309 the record holds no mark, and a stored mark is not taken.
        unsigned char stored[kGeocodingTagSize];
        GeocodingTagToBytes(r, stored);
        int32_t mark;
        // The mark is the second 32-bit integer of reserved_int: 8 bytes of tag header, the
        // field's offset in the record, then 4 more.
        std::memcpy(&mark, stored + 8 + offsetof(Geocod_Data_Struct, reserved_int) + 4, 4);
        EXPECT_EQ(mark, 0);
        mark = 1;
        std::memcpy(stored + 8 + offsetof(Geocod_Data_Struct, reserved_int) + 4, &mark, 4);
        Geocod_Data_Struct read;
        ASSERT_EQ(GeocodingTagFromBytes(stored, sizeof stored, &read), 1);
        // The mark describes what a loader found beside the record. Taken from stored bytes, it
        // would make the static forms refuse a record that has no list.
        EXPECT_FALSE(read.HasGroundSlantList());
    }
}
