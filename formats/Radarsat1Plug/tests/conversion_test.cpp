// Conversion of RADARSAT-1 images: processed lines against GDAL's reading of the real sample,
// raw lines placed by sequence number, the sync-marker search, replica raster and report.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "FifoGuard.h"
#include "FileLayer.h"
#include "FileSizeLimit.h"
#include "GeocodData.h"
#include "NullMeter.h"
#include "RDPTagFunctions.h"
#include "RadarsatClass.h"
#include "Samples.h"
#include "TempDir.h"
#include "rsat_fixture.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include "Needs.h"
#endif

using namespace rsatfix;

namespace {

const std::string kR1 = "ceos/radarsat1/";
constexpr int kSgfRecord = 192 + 1790 * 2;

std::vector<uint8_t> Tag(const std::string& path, int id) {
    const int n = GetSizeTag(path.c_str(), id);
    std::vector<uint8_t> b(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) GetTag(path.c_str(), id, n, b.data());
    return b;
}

template <class T>
T At(const std::vector<uint8_t>& b, size_t at) {
    T v{};
    if (at + sizeof v <= b.size()) std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

std::vector<uint8_t> Row(const std::string& path, int row, int width, int bytes) {
    CFileLayer layer;
    std::vector<uint8_t> out(static_cast<size_t>(width) * bytes);
    if (!layer.Open(path.c_str(), 0, 0, 0) || !layer.ReadRow(out.data(), 0, row, width))
        out.clear();
    layer.Close();
    return out;
}

// The first four whole lines of the SGF sample with the record count set to 4.
std::string FourLineCopy(const TempDir& dir, const std::string& img) {
    Bytes b = Read(img, 16252 + 4 * kSgfRecord);
    Text(b, 180, "     4");
    const std::string p = dir.File("four.001");
    Write(p, b);
    return p;
}

// The same four lines dated at the scene centre of the real leader (8 November 2000,
// 01:31:26), so that the leader's orbit belongs to them.
std::string DatedCopy(const TempDir& dir, const std::string& img) {
    Bytes b = Read(FourLineCopy(dir, img));
    for (int i = 0; i < 4; ++i) {
        const size_t pre = 16252 + static_cast<size_t>(i) * kSgfRecord;
        Be32(b, pre + 36, 2000);
        Be32(b, pre + 40, 313);
        Be32(b, pre + 44, 5486000 + i);
    }
    const std::string copy = dir.File("dated.001");
    Write(copy, b);
    return copy;
}

}  // namespace

TEST(RadarsatConvert, CutLastRecordFailsWithoutOutput) {
    const std::string img = SamplePath(kR1 + "ottawa_patch.img");
    if (!std::ifstream(img)) GTEST_SKIP() << "sample missing: " << img;
    TempDir dir;
    const std::string out = dir.File("out.rdp");
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    NullMeter meter;
    EXPECT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, &meter), 0);
    EXPECT_EQ(r.LastMessage(), kRsatStrCutRecord);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(RadarsatConvert, SgfPixelsAndLineCoordinatesMatchGdal) {
    const std::string img = SamplePath(kR1 + "ottawa_patch.img");
    if (!std::ifstream(img)) GTEST_SKIP() << "sample missing: " << img;
#ifndef DARUR_HAVE_GDAL
    DARUR_NEEDS_INSTALLED(false, "GDAL is not available to this build");
#else
    TempDir dir;
    const std::string copy = FourLineCopy(dir, img), out = dir.File("four.rdp");
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    CEOSImportStruct rec = Record();
    rec.m_Width = 1790, rec.m_Height = 4;
    ASSERT_EQ(r.WriteRadarsatToRDP(copy.c_str(), out.c_str(), rec, opt, nullptr), 1);
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(img.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    std::vector<uint16_t> gdal(1790);
    for (int line = 0; line < 4; ++line) {
        ASSERT_EQ(
            GDALRasterIO(band, GF_Read, 0, line, 1790, 1, gdal.data(), 1790, 1, GDT_UInt16, 0, 0),
            CE_None);
        const auto ours = Row(out, line, 1790, 2);
        ASSERT_EQ(ours.size(), 3580u);
        EXPECT_EQ(std::memcmp(ours.data(), gdal.data(), 3580), 0) << "line " << line;
    }
    // GDAL's GCPs of the first line stand at the first, middle and last pixel; the index keeps
    // the same six values of every line.
    ASSERT_EQ(r.m_lineCoords.size(), 6u * 4);
    const GDAL_GCP* gcps = GDALGetGCPs(ds);
    ASSERT_GE(GDALGetGCPCount(ds), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r.m_lineCoords[k], gcps[k].dfGCPY, 1e-6) << k;
        EXPECT_NEAR(r.m_lineCoords[3 + k], gcps[k].dfGCPX, 1e-6) << k;
    }
    GDALClose(ds);
    const auto t0 = Tag(out, 0);
    EXPECT_EQ(At<int32_t>(t0, 4), 1790);
    EXPECT_EQ(At<int32_t>(t0, 8), 4);
    EXPECT_EQ(At<int32_t>(t0, 12), 3);
    const auto t307 = Tag(out, 307);
    EXPECT_STREQ(reinterpret_cast<const char*>(t307.data() + 58), "RADARSAT-1");
    EXPECT_STREQ(reinterpret_cast<const char*>(t307.data() + 118), "SGF");
    EXPECT_STREQ(reinterpret_cast<const char*>(t307.data() + 108), "1A");
    // Without a leader there is no orbit: the tags from 309 on stay out.
    EXPECT_EQ(GetSizeTag(out.c_str(), 309), 0);
    EXPECT_EQ(GetSizeTag(out.c_str(), 306), 0);
    EXPECT_EQ(GetSizeTag(out.c_str(), 315), 0);
    EXPECT_EQ(GetSizeTag(out.c_str(), 321), 0);
    EXPECT_EQ(Tag(out, 303).size(), 24u);
#endif
}

TEST(RadarsatConvert, WindowIsCutToTheLineAndCoordinatesFollowIt) {
    const std::string img = SamplePath(kR1 + "ottawa_patch.img");
    if (!std::ifstream(img)) GTEST_SKIP() << "sample missing: " << img;
    const std::string lea = SamplePath(kR1 + "R1_26161_FN1_F164.L");
    if (!std::ifstream(lea)) GTEST_SKIP() << "sample missing: " << lea;
    TempDir dir;
    const std::string copy = DatedCopy(dir, img), out = dir.File("w.rdp");
    const Bytes file = Read(copy);
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    CEOSImportStruct rec = Record(1000, 1, 5000, 2, lea);
    rec.m_Width = 1790, rec.m_Height = 4;
    ASSERT_EQ(r.WriteRadarsatToRDP(copy.c_str(), out.c_str(), rec, opt, nullptr), 1);
    const auto t0 = Tag(out, 0);
    EXPECT_EQ(At<int32_t>(t0, 4), 790);
    EXPECT_EQ(At<int32_t>(t0, 8), 2);
    const auto row = Row(out, 0, 790, 2);
    ASSERT_EQ(row.size(), 1580u);
    const size_t first = 16252 + kSgfRecord + 192 + 2000;  // line 1, pixel 1000
    EXPECT_EQ(row[0], file[first + 1]);
    EXPECT_EQ(row[1], file[first]);
    const auto t303 = Tag(out, 303);
    EXPECT_EQ(At<int32_t>(t303, 16), 1000);
    EXPECT_EQ(At<int32_t>(t303, 20), 1);
    const auto t308 = Tag(out, 308);
    EXPECT_EQ(At<double>(t308, 40), -1000.0);
    EXPECT_EQ(At<double>(t308, 48), -1.0);
    // The window's corners follow the quadratic through the line's first, mid and last values.
    const auto t321 = Tag(out, 321);
    ASSERT_EQ(At<int32_t>(t321, 8), 2);
    const auto be = [&](size_t at) {
        return static_cast<int32_t>((uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) |
                                    (uint32_t{file[at + 2]} << 8) | file[at + 3]) *
               1e-6;
    };
    const size_t pre = 16252 + kSgfRecord;
    const double f = be(pre + 132), m = be(pre + 136), l = be(pre + 140), L = 1789;
    const double A = (2 * l - 4 * m + 2 * f) / (L * L), B = (4 * m - 3 * f - l) / L;
    EXPECT_NEAR(At<double>(t321, 12), A * 1000 * 1000 + B * 1000 + f, 1e-9);
    EXPECT_NEAR(At<double>(t321, 12 + 16), A * 1789 * 1789 + B * 1789 + f, 1e-9);
    EXPECT_NEAR(At<double>(t321, 12 + 16), l, 1e-9);
}

TEST(RadarsatConvert, RealLeaderGivesAnOrbitInKilometres) {
    const std::string img = SamplePath(kR1 + "ottawa_patch.img");
    const std::string lea = SamplePath(kR1 + "R1_26161_FN1_F164.L");
    if (!std::ifstream(img) || !std::ifstream(lea)) GTEST_SKIP() << "samples missing";
    TempDir dir;
    const std::string copy = DatedCopy(dir, img), out = dir.File("dated.rdp");
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    ASSERT_EQ(
        r.WriteRadarsatToRDP(copy.c_str(), out.c_str(), Record(0, 0, 0, 0, lea), opt, nullptr), 1);
    const auto t306 = Tag(out, 306);
    ASSERT_EQ(t306.size(), 8u + 48 * 3);
    EXPECT_DOUBLE_EQ(At<double>(t306, 8), 1578.6529541015625);  // as the leader holds it
    const auto t309 = Tag(out, 309);
    ASSERT_EQ(t309.size(), 984u);
    Geocod_Data_Struct g;
    std::memcpy(&g, t309.data() + 8, sizeof g);
    EXPECT_EQ(g.image_start_day, 36837);  // 8 November 2000, 1 January 1900 = 1
    EXPECT_NEAR(g.image_duration, 0.003, 1e-9);
    EXPECT_NEAR(g.image_start_sec, 3600 + 31 * 60 + 26.089 - 0.0015, 1e-6);
    EXPECT_EQ(g.num_orbit_points, 3);
    // The second point lies nearest the image start; the record is in km and km/s.
    EXPECT_DOUBLE_EQ(g.st1_efemerid.time, (g.orbit_start_day - 1) * 86400 + g.orbit_start_sec +
                                              g.time_interval_orbit_point);
    const fVector& s = g.st1_efemerid;
    EXPECT_NEAR(std::hypot(s.x, s.y, s.z), 7160, 40);
    EXPECT_GT(std::hypot(s.vx, s.vy, s.vz), 6.5);
    EXPECT_LT(std::hypot(s.vx, s.vy, s.vz), 8.0);
    EXPECT_EQ(g.coord_sistem, 0);  // converted from the inertial frame
    EXPECT_EQ(g.flag_gnd_projection, 1);
    EXPECT_EQ(g.reserved_int[0], 1);
    const auto t1001 = Tag(out, 1001);
    ASSERT_EQ(t1001.size(), 136u);
    EXPECT_DOUBLE_EQ(At<double>(t1001, 108), 6378.144);
    EXPECT_EQ(Tag(out, 312).size(), 3528u);
    EXPECT_EQ(Tag(out, 317).size(), 7558u);
}

// Raw lines 2, 3, 5 and 6: line 3 is half as wide; junk bytes before line 6 leave a record
// length that does not lead to the next marker.
Bytes RawProduct(bool replicas) {
    Bytes f = Descriptor("RAW", 4);
    RawLine l;
    l.sampleRate = replicas ? 2 : 3;
    l.replica = replicas;
    l.sequence = 2;
    Append(f, RawRecord(l));
    l.sequence = 3, l.rxWinDuration = 1, l.replica = false;
    Append(f, RawRecord(l));
    l.sequence = 5, l.rxWinDuration = 2, l.replica = replicas;
    Append(f, RawRecord(l));
    Append(f, Bytes(7, 0x35));
    l.sequence = 6, l.replica = false;
    Append(f, RawRecord(l));
    return f;
}

TEST(RadarsatConvert, RawLinesPlacedBySequenceNumber) {
    TempDir dir;
    const std::string img = dir.File("raw.001"), out = dir.File("raw.rdp");
    Write(img, RawProduct(false));
    CRadarsatClass r;
    ASSERT_EQ(r.GetProductType(img.c_str()), kRsatRaw);
    ASSERT_EQ(r.ReadFileParameters(img.c_str(), "", "", kRsatRaw), 1);
    RadarsatLineIndex index;
    ASSERT_EQ(r.IndexFile(img.c_str(), Record(), nullptr, index), 1);
    EXPECT_EQ(index.offsets.size(), 4u);
    EXPECT_EQ(index.firstSequence, 2);
    EXPECT_EQ(index.Span(), 4);
    EXPECT_EQ(index.width, 12);
    RadarSatReportOptions opt{};
    ASSERT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, nullptr), 1);
    const auto t0 = Tag(out, 0);
    EXPECT_EQ(At<int32_t>(t0, 4), 12);
    EXPECT_EQ(At<int32_t>(t0, 8), 5);
    EXPECT_EQ(At<int32_t>(t0, 12), 12);
    const auto expect = [](int samples) {
        std::vector<uint8_t> row(24, 0);
        for (int k = 0; k < samples; ++k) {
            row[2 * k] = static_cast<uint8_t>(Echo(k % 16));
            row[2 * k + 1] = static_cast<uint8_t>(Echo(15 - k % 16));
        }
        return row;
    };
    EXPECT_EQ(Row(out, 0, 12, 2), expect(12));
    EXPECT_EQ(Row(out, 1, 12, 2), expect(6));  // the rest of the short line is zero
    EXPECT_EQ(Row(out, 2, 12, 2), expect(0));  // line 4 is missing
    EXPECT_EQ(Row(out, 3, 12, 2), expect(12));
    EXPECT_EQ(Row(out, 4, 12, 2), expect(12));  // found past the junk by its marker
    // No corners or projection for raw data.
    EXPECT_EQ(GetSizeTag(out.c_str(), 302), 0);
    EXPECT_EQ(GetSizeTag(out.c_str(), 1000), 0);
}

TEST(RadarsatConvert, RawWindowStartsAtItsSequenceRow) {
    TempDir dir;
    const std::string img = dir.File("raw.001"), out = dir.File("raw.rdp");
    Write(img, RawProduct(false));
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    // Rows 3 and 4 of the image (lines 5 and 6), columns 3 on: the missing line 4 lies before
    // the window, so the window's first row is the file's third line, not its fourth.
    ASSERT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(3, 3, 0, 2), opt, nullptr), 1);
    EXPECT_EQ(At<int32_t>(Tag(out, 0), 4), 9);
    EXPECT_EQ(At<int32_t>(Tag(out, 0), 8), 2);
    for (int row = 0; row < 2; ++row) {
        const auto v = Row(out, row, 9, 2);
        ASSERT_EQ(v.size(), 18u);
        EXPECT_EQ(static_cast<int8_t>(v[0]), Echo(3)) << row;
        EXPECT_EQ(static_cast<int8_t>(v[1]), Echo(12)) << row;
        EXPECT_EQ(static_cast<int8_t>(v[16]), Echo(11)) << row;
    }
    // Rows 1 and 2: the short line, then the missing one.
    ASSERT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(0, 1, 0, 2), opt, nullptr), 1);
    EXPECT_EQ(static_cast<int8_t>(Row(out, 0, 12, 2)[2]), Echo(1));
    EXPECT_EQ(Row(out, 0, 12, 2)[12], 0);
    EXPECT_EQ(Row(out, 1, 12, 2), std::vector<uint8_t>(24, 0));
}

TEST(RadarsatConvert, ReplicaRasterAndReport) {
    TempDir dir;
    const std::string img = dir.File("raw.001"), out = dir.File("raw.rdp");
    Write(img, RawProduct(true));
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    opt.m_SaveReplica = 1;
    opt.m_ReplicaFile = out.c_str();  // the output's own name gets a second ".rdp"
    opt.m_SaveAux = 1;
    opt.m_AuxFile = dir.File("aux").c_str();
    ASSERT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, nullptr), 1);
    const std::string replica = out + ".rdp";
    ASSERT_TRUE(std::filesystem::exists(replica));
    const auto t0 = Tag(replica, 0);
    EXPECT_EQ(At<int32_t>(t0, 4), 576);
    EXPECT_EQ(At<int32_t>(t0, 8), 2);
    const auto row = Row(replica, 1, 576, 2);
    ASSERT_EQ(row.size(), 1152u);
    EXPECT_EQ(static_cast<int8_t>(row[0]), 10 * 9 - 155);
    // The replica samples sit before the echo: the echo of line 5 is unchanged.
    EXPECT_EQ(static_cast<int8_t>(Row(out, 3, 12, 2)[2]), Echo(1));
    std::ifstream report(dir.File("aux.txt"));
    ASSERT_TRUE(report);
    std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("Data for Rows: 0\nm_AuxSyncMark = 892270675\t\t// Aux Sync Marker\n", 0),
              0u);
    EXPECT_NE(text.find("Data for Rows: 3\n"), std::string::npos);
    EXPECT_EQ(text.find("Data for Rows: 2\n"), std::string::npos);
    EXPECT_NE(text.find("m_RxWinDuration = 1\t\t// Rx Window Duration\n"), std::string::npos);
    EXPECT_NE(text.find("m_Days = 313\t\t\t\t// Time\n"), std::string::npos);
    EXPECT_NE(text.find("m_RxAGCSetting = 21\t\t// Rx AGC Setting\n"), std::string::npos);
    EXPECT_NE(text.find("m_Attitude[5] = 0\t\t// Attitude\nm_AttitudeFlag[5] = 0\n"),
              std::string::npos);
}

// The report is an output of its own: written beside its name and renamed over it once
// complete, a FIFO there is refused without being waited on, and one that cannot be written
// (a full disk) fails the conversion with a message naming it, the old report kept.
TEST(RadarsatConvert, AReportThatCannotBeWrittenFailsTheConversion) {
    TempDir dir;
    const std::string img = dir.File("raw.001"), out = dir.File("raw.rdp");
    Write(img, RawProduct(true));
    RadarSatReportOptions opt{};
    opt.m_SaveAux = 1;
    opt.m_AuxFile = dir.File("aux").c_str();
    const std::string report = dir.File("aux.txt");
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    int written = -1;
    CRadarsatClass fifo;
    EXPECT_TRUE(ReturnsByItself(report, [&] {
        written = fifo.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, nullptr);
    }));
    EXPECT_EQ(written, 0);
    EXPECT_EQ(fifo.LastMessage(), kRsatStrReport);
    EXPECT_EQ(RadarsatString(kRsatStrReport), "Unable write the report file '%s' !");
    EXPECT_TRUE(std::filesystem::is_fifo(report));
    EXPECT_FALSE(std::filesystem::exists(out));

    std::filesystem::remove(report);
    std::ofstream(report) << "old report";
    CRadarsatClass full;
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Ok());
        written = full.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, nullptr);
    }
    EXPECT_EQ(written, 0);
    EXPECT_EQ(full.LastMessage(), kRsatStrReport);
    std::ifstream in(report);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old report");
}

// A raster of no rows cannot be made: the window's import goes on without a replica file.
TEST(RadarsatConvert, RawWindowWithoutReplicasMakesNoReplicaRaster) {
    TempDir dir;
    const std::string img = dir.File("raw.001"), out = dir.File("raw.rdp");
    Write(img, RawProduct(true));
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    opt.m_SaveReplica = 1;
    opt.m_ReplicaFile = dir.File("rep").c_str();
    // Rows 1 and 2: line 3 has no replica and line 4 is missing.
    ASSERT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(0, 1, 0, 2), opt, nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("rep.rdp")));
    EXPECT_EQ(At<int32_t>(Tag(out, 0), 8), 2);
}

TEST(RadarsatConvert, AuxHeaderFieldsByBitPosition) {
    RawLine l;
    l.sampleRate = 1, l.rxWinDuration = 0xABC, l.replica = true;
    Bytes a = Aux(l);
    Bits(a, 200, 13, 0x1234);   // PRF beam
    Bits(a, 355, 17, 0x1ABCD);  // seconds
    Bits(a, 64, 3, 5);          // payload mode
    RadarsatAuxData d;
    DecodeRadarsatAux(a.data(), d);
    EXPECT_EQ(d.m_AuxSyncMark, 0x352EF853u);
    EXPECT_EQ(d.m_SampleRate, 1);
    EXPECT_EQ(d.m_RxWinDuration, 0xABC);
    EXPECT_EQ(d.m_IsReplica, 1u);
    EXPECT_EQ(d.m_PRFBeam, 0x1234);
    EXPECT_EQ(d.m_Seconds, 0x1ABCDu);
    EXPECT_EQ(d.m_PayloadMode, 5);
    EXPECT_EQ(d.m_Days, 313);
    EXPECT_EQ(d.m_RxAGCSetting, 21);
    EXPECT_EQ(RadarsatReplicaLength(d.m_SampleRate), 822);
}

TEST(RadarsatConvert, RawFileWithoutMarkerIsRefused) {
    TempDir dir;
    Bytes f = Descriptor("RAW", 1);
    Append(f, Bytes(400, 0));
    const std::string img = dir.File("nomark.001"), out = dir.File("o.rdp");
    Write(img, f);
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    EXPECT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A map product: corners in map coordinates, no datum, orbit, geocoding or line coordinates;
// the four whole records are still written (zero without a leader).
TEST(RadarsatConvert, MapProductTags) {
    TempDir dir;
    Bytes f = Descriptor("SPG", 2);
    for (uint32_t seq : {2u, 3u}) {
        Bytes line = ProcessedLine(Line{seq}, 4, Bytes{1, 2, 3, 4});
        Be32(line, 156, 5000000 + seq);  // northing of the first pixel
        Be32(line, 164, 5001000 + seq);  // northing of the last pixel
        Be32(line, 168, 400000);         // easting of the first pixel
        Be32(line, 176, 404000);         // easting of the last pixel
        Append(f, line);
    }
    const std::string img = dir.File("spg.001"), out = dir.File("spg.rdp");
    Write(img, f);
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    ASSERT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, nullptr), 1);
    const auto t302 = Tag(out, 302);
    ASSERT_EQ(t302.size(), 72u);
    EXPECT_DOUBLE_EQ(At<double>(t302, 8), 5.000002);   // left-up northing
    EXPECT_DOUBLE_EQ(At<double>(t302, 16), 0.4);       // left-up easting
    EXPECT_DOUBLE_EQ(At<double>(t302, 24), 5.001002);  // right-up
    EXPECT_DOUBLE_EQ(At<double>(t302, 56), 5.001003);  // right-down
    for (int id : {1001, 306, 309, 321}) EXPECT_EQ(GetSizeTag(out.c_str(), id), 0) << id;
    for (int id : {0, 307, 303, 308, 1000, 315, 312, 311, 317})
        EXPECT_GT(GetSizeTag(out.c_str(), id), 0) << id;
    const auto t307 = Tag(out, 307);
    EXPECT_STREQ(reinterpret_cast<const char*>(t307.data() + 118), "SPG");
    EXPECT_STREQ(reinterpret_cast<const char*>(t307.data() + 108), "2A");
    EXPECT_EQ(Row(out, 1, 4, 1), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// SGX is labelled as SGF of level 1B; SLC samples are two big-endian int16.
TEST(RadarsatConvert, SgxLabelAndSlcSamples) {
    TempDir dir;
    {
        Bytes f = Descriptor("SGX", 1);
        Append(f, ProcessedLine(Line{}, 2, Bytes{0x12, 0x34, 0xAB, 0xCD}));
        const std::string img = dir.File("sgx.001"), out = dir.File("sgx.rdp");
        Write(img, f);
        CRadarsatClass r;
        RadarSatReportOptions opt{};
        ASSERT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, nullptr), 1);
        const auto t307 = Tag(out, 307);
        EXPECT_STREQ(reinterpret_cast<const char*>(t307.data() + 118), "SGF");
        EXPECT_STREQ(reinterpret_cast<const char*>(t307.data() + 108), "1B");
        EXPECT_EQ(Row(out, 0, 2, 2), (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB}));
    }
    {
        Bytes f = Descriptor("SLC", 1);
        Append(f, ProcessedLine(Line{}, 1, Bytes{0xFF, 0xFE, 0x00, 0x05}));
        const std::string img = dir.File("slc.001"), out = dir.File("slc.rdp");
        Write(img, f);
        CRadarsatClass r;
        RadarSatReportOptions opt{};
        ASSERT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, nullptr), 1);
        const auto row = Row(out, 0, 1, 4);
        ASSERT_EQ(row.size(), 4u);
        int16_t iq[2];
        std::memcpy(iq, row.data(), 4);
        EXPECT_EQ(iq[0], -2);
        EXPECT_EQ(iq[1], 5);
        EXPECT_EQ(At<int32_t>(Tag(out, 0), 12), 14);
    }
}

// The leader's orbit (November 2000) lies years from the lines (January 1996): the tags stop
// before the geocoding record.
TEST(RadarsatConvert, DistantOrbitStopsBeforeTheGeocodingRecord) {
    const std::string img = SamplePath(kR1 + "ottawa_patch.img");
    const std::string lea = SamplePath(kR1 + "R1_26161_FN1_F164.L");
    if (!std::ifstream(img) || !std::ifstream(lea)) GTEST_SKIP() << "samples missing";
    TempDir dir;
    const std::string copy = FourLineCopy(dir, img), out = dir.File("far.rdp");
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    ASSERT_EQ(
        r.WriteRadarsatToRDP(copy.c_str(), out.c_str(), Record(0, 0, 0, 0, lea), opt, nullptr), 1);
    for (int id : {0, 307, 1001, 303, 308, 306}) EXPECT_GT(GetSizeTag(out.c_str(), id), 0) << id;
    for (int id : {309, 302, 1000, 321, 315, 312, 311, 317})
        EXPECT_EQ(GetSizeTag(out.c_str(), id), 0) << id;
}

namespace {

// A blank CEOS record with its header: sequence number, record type code, length.
Bytes LeaderRecord(uint32_t seq, uint8_t type, size_t length) {
    Bytes r(length, ' ');
    Be32(r, 0, seq);
    r[4] = 18, r[5] = type, r[6] = 18, r[7] = 20;
    Be32(r, 8, static_cast<uint32_t>(length));
    return r;
}

std::string Real(double v, int width) {
    char t[64];
    std::snprintf(t, sizeof t, "%*.6f", width, v);
    return t;
}

}  // namespace

// An SLC product with a leader of summary, platform and processing records: the state vector
// nearest the image start (the earlier of two equally near), metres and mm/s taken to km and
// km/s, the Doppler terms of a product not in zero-Doppler geometry, look side and ranges.
// An SLC product of two lines with a leader of summary, platform (points state vectors
// 60 s apart, in m and mm/s) and processing records.
void SlcProduct(const std::string& image, const std::string& leader, int points) {
    const auto Int = [](int v, int width) {
        char t[32];
        std::snprintf(t, sizeof t, "%*d", width, v);
        return std::string(t);
    };
    Bytes img = Descriptor("SLC", 2);
    Line first, last;
    first.year = last.year = 2000;
    first.doy = last.doy = 100;
    first.ms = 36020000, last.ms = 36040000;
    last.sequence = 3;
    Append(img, ProcessedLine(first, 4, Bytes(16, 0)));
    Append(img, ProcessedLine(last, 4, Bytes(16, 0)));
    Bytes fd = LeaderRecord(1, 192, 720);
    Text(fd, 180, "     1");
    Text(fd, 264, "     0");
    Text(fd, 324, "     1");
    Bytes dss = LeaderRecord(2, 10, 4096);
    Text(dss, 68, "20000409100040000");  // scene centre 10:00:40
    Text(dss, 180, Real(6378.137, 16));
    Text(dss, 196, Real(6356.752, 16));
    Text(dss, 500, Real(0.0566, 16));
    Text(dss, 710, Real(18.467, 16));
    Text(dss, 1478, Real(100, 16));
    Text(dss, 1494, Real(2, 16));
    Text(dss, 1510, Real(0.5, 16));
    Text(dss, 1526, "INCREASE");
    Text(dss, 1534, "DECREASE");
    Text(dss, 1686, Real(5.0, 16));
    Text(dss, 1702, Real(8.0, 16));
    Bytes ppr = LeaderRecord(3, 30, 8960);
    Text(ppr, 140, Int(points, 4));
    Text(ppr, 144, "2000");
    Text(ppr, 156, " 100");
    Text(ppr, 160, Real(36000, 22));
    Text(ppr, 182, Real(60, 22));
    Text(ppr, 204, "EARTH FIXED REFERENCE SYSTEM");
    Text(ppr, 268, Real(10, 22));
    for (int k = 0; k < std::min(points, 15); ++k) {
        const double p[6] = {7000000.0 + k, 0, 0, 0, 7500000.0, 1000.0 * k};  // m and mm/s
        for (int c = 0; c < 6; ++c) Text(ppr, 386 + 132 * k + 22 * c, Real(p[c], 22));
    }
    Bytes dpp = LeaderRecord(4, 120, 7726);
    Text(dpp, 543, "NORMAL");
    Text(dpp, 4907, Real(5, 16));
    Text(dpp, 4923, Real(7, 16));
    Text(dpp, 7520, "NO_ZERO_DOPP");
    Bytes lea = fd;
    Append(lea, dss);
    Append(lea, ppr);
    Append(lea, dpp);
    Write(image, img);
    Write(leader, lea);
}

TEST(RadarsatConvert, SlcGeocodingRecordFromTheLeader) {
    TempDir dir;
    const std::string image = dir.File("slc.001"), leader = dir.File("LEA_01.001"),
                      out = dir.File("slc.rdp");
    SlcProduct(image, leader, 2);
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    ASSERT_EQ(
        r.WriteRadarsatToRDP(image.c_str(), out.c_str(), Record(0, 0, 0, 0, leader), opt, nullptr),
        1);
    const auto t309 = Tag(out, 309);
    ASSERT_EQ(t309.size(), 984u);
    Geocod_Data_Struct g;
    std::memcpy(&g, t309.data() + 8, sizeof g);
    EXPECT_DOUBLE_EQ(g.image_duration, 20.0);
    EXPECT_DOUBLE_EQ(g.image_start_sec, 36030.0);
    EXPECT_DOUBLE_EQ(g.line_rate, 1 / 20.0);
    // 36030 s lies 30 s from either point: the earlier one.
    EXPECT_DOUBLE_EQ(g.st1_efemerid.time, (g.orbit_start_day - 1) * 86400 + 36000);
    EXPECT_DOUBLE_EQ(g.st1_efemerid.x, 7000.0);
    EXPECT_DOUBLE_EQ(g.st1_efemerid.vy, 7.5);
    EXPECT_EQ(g.coord_sistem, 2);
    EXPECT_DOUBLE_EQ(g.Gr_angle, 10 - 0.004178074218184073 * 36000);
    EXPECT_DOUBLE_EQ(g.sensor_look_side, -1);
    EXPECT_DOUBLE_EQ(g.sampling_rate, 18.467);
    EXPECT_DOUBLE_EQ(g.range_pixel_spacing, 0.008);
    EXPECT_DOUBLE_EQ(g.range_line_spacing, 0.005);
    EXPECT_EQ(g.time_dir_pixels, 1);
    EXPECT_EQ(g.time_dir_lines, -1);
    EXPECT_DOUBLE_EQ(g.near_slant_range, 850.0);  // the prefix's 850,000 m
    EXPECT_EQ(g.flag_gnd_projection, 0);
    EXPECT_DOUBLE_EQ(g.gnd2slt_coeffs[0], 5e-3);
    EXPECT_DOUBLE_EQ(g.gnd2slt_coeffs[1], 7.0);
    EXPECT_EQ(g.reserved_int[0], 0);  // not zero-Doppler
    EXPECT_DOUBLE_EQ(g.dop_xy[0], 100);
    EXPECT_DOUBLE_EQ(g.dop_xy[3], 2);
    EXPECT_DOUBLE_EQ(g.dop_xy[6], 0.5);
    EXPECT_DOUBLE_EQ(g.dop_xy[1], 0);
    EXPECT_EQ(g.num_orbit_points, 2);
    // Tag 306 keeps the record's own units.
    const auto t306 = Tag(out, 306);
    ASSERT_EQ(t306.size(), 8u + 96);
    EXPECT_DOUBLE_EQ(At<double>(t306, 8 + 48 + 40), 1000.0);
}

// Lengths read from the file are not trusted: a record length that would not advance, or one
// far beyond the file, ends the import with the read message and no output.
TEST(RadarsatConvert, HostileRecordLengths) {
    struct Case {
        const char* name;
        int32_t secondLength;
        bool raw;
        int message;
    };
    const Case cases[] = {{"processed zero", 0, false, kRsatStrRead},
                          {"processed huge", 0x7FFFFFF0, false, kRsatStrCutRecord},
                          {"raw huge", 0x7FFFFFF0, true, kRsatStrCutRecord}};
    for (const Case& c : cases) {
        TempDir dir;
        Bytes f = Descriptor(c.raw ? "RAW" : "SGF", 2);
        Bytes second;
        if (c.raw) {
            RawLine l;
            Append(f, RawRecord(l));
            l.sequence = 3;
            second = RawRecord(l);
        } else {
            Append(f, ProcessedLine(Line{}, 2, Bytes(4, 1)));
            second = ProcessedLine(Line{3}, 2, Bytes(4, 1));
        }
        Be32(second, 8, static_cast<uint32_t>(c.secondLength));
        Append(f, second);
        const std::string img = dir.File("h.001"), out = dir.File("h.rdp");
        Write(img, f);
        CRadarsatClass r;
        RadarSatReportOptions opt{};
        EXPECT_EQ(r.WriteRadarsatToRDP(img.c_str(), out.c_str(), Record(), opt, nullptr), 0)
            << c.name;
        EXPECT_EQ(r.LastMessage(), c.message) << c.name;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
}

// A platform record announcing more points than its layout holds: the 15 it holds are used.
TEST(RadarsatConvert, PlatformPointsBeyondTheRecordLayout) {
    TempDir dir;
    const std::string image = dir.File("slc.001"), leader = dir.File("LEA_01.001"),
                      out = dir.File("slc.rdp");
    SlcProduct(image, leader, 40);
    CRadarsatClass r;
    RadarSatReportOptions opt{};
    ASSERT_EQ(
        r.WriteRadarsatToRDP(image.c_str(), out.c_str(), Record(0, 0, 0, 0, leader), opt, nullptr),
        1);
    EXPECT_EQ(Tag(out, 306).size(), 8u + 48 * 15);
    Geocod_Data_Struct g;
    std::memcpy(&g, Tag(out, 309).data() + 8, sizeof g);
    EXPECT_EQ(g.num_orbit_points, 15);
}
