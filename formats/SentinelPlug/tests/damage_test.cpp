// Damaged products through the import as the console runs it: a generated IW SLC swath (64 x 48,
// three bursts of 16 lines) whose annotation or measurement is damaged. Each damage is refused
// with a message naming the element and leaves no file, or, where only the merge of the bursts
// needs the damaged part, the swath is written as stored with a warning on stderr naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "AnnotationCheck.h"
#include "CreateViewStruct.h"
#include "ImportRequest.h"
#include "NullMeter.h"
#include "SafeGenerator.h"
#include "SafeManifest.h"
#include "SentinelPlugin.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "helpers.h"
#include "plat/process.h"

namespace fs = std::filesystem;
using namespace sentinel;

namespace {

enum class Outcome { Refused, Unmerged };

struct Damage {
    const char* name;
    std::function<void(std::string&)> edit;
    const char* element;  // named by the message
    Outcome outcome;
};

auto Set(const char* element, const char* text, int nth = 0) {
    return [=](std::string& xml) { ASSERT_TRUE(safegen::SetElementText(xml, element, text, nth)) << element; };
}
auto Replace(const char* from, const char* to) {
    return [=](std::string& xml) { ASSERT_TRUE(safegen::ReplaceFirst(xml, from, to)) << from; };
}

const std::string kImage = "product.imageAnnotation.imageInformation.";
const std::string kInfo = "product.generalAnnotation.productInformation.";
const std::string kOrbit = "product.generalAnnotation.orbitList.orbit";
const std::string kGrid = "product.geolocationGrid.geolocationGridPointList.geolocationGridPoint[0].";
const std::string kBursts = "product.swathTiming.burstList";

const Damage kDamages[] = {
    {"azimuth time interval NaN", Set("azimuthTimeInterval", "nan"), "azimuthTimeInterval", Outcome::Refused},
    {"azimuth time interval infinite", Set("azimuthTimeInterval", "inf"), "azimuthTimeInterval", Outcome::Refused},
    {"azimuth time interval zero", Set("azimuthTimeInterval", "0"), "azimuthTimeInterval", Outcome::Refused},
    {"azimuth time interval negative", Set("azimuthTimeInterval", "-0.002"), "azimuthTimeInterval", Outcome::Refused},
    {"sampling rate absurd", Set("rangeSamplingRate", "1e300"), "rangeSamplingRate", Outcome::Refused},
    {"sampling rate NaN", Set("rangeSamplingRate", "NaN"), "rangeSamplingRate", Outcome::Refused},
    {"radar frequency NaN", Set("radarFrequency", "nan"), "radarFrequency", Outcome::Refused},
    {"slant-range time infinite", Set("slantRangeTime", "inf"), "slantRangeTime", Outcome::Refused},
    {"slant-range time negative", Set("slantRangeTime", "-5.3e-03"), "slantRangeTime", Outcome::Refused},
    {"pixel spacing infinite", Set("rangePixelSpacing", "-inf"), "rangePixelSpacing", Outcome::Refused},
    {"corner latitude NaN", Set("latitude", "nan"), "geolocationGridPoint[0].latitude", Outcome::Refused},
    {"corner latitude beyond the pole", Set("latitude", "95.5"), "geolocationGridPoint[0].latitude", Outcome::Refused},
    {"corner longitude absurd", Set("longitude", "1e308"), "geolocationGridPoint[0].longitude", Outcome::Refused},
    {"orbit position absurd", Set("x", "1e30"), "orbit[0].position", Outcome::Refused},
    {"orbit position at the centre", Replace("<x>4000000</x><y>1000000</y><z>5500000</z>",
                                             "<x>0</x><y>0</y><z>0</z>"),
     "orbit[0].position", Outcome::Refused},
    {"orbit velocity NaN", Set("x", "nan", 3), "orbit[1].velocity", Outcome::Refused},
    {"orbit time 30 February", Set("time", "2021-02-30T05:26:00.000000"), "orbit[0].time", Outcome::Refused},
    {"start time month 13", Set("startTime", "2021-13-01T05:26:10.000000"), "adsHeader.startTime", Outcome::Refused},
    {"start time hour 25", Set("startTime", "2021-04-01T25:26:10.000000"), "adsHeader.startTime", Outcome::Refused},
    {"start time seconds NaN", Set("startTime", "2021-04-01T05:26:nan"), "adsHeader.startTime", Outcome::Refused},
    {"terrain height NaN", Set("value", "nan"), "terrainHeight[0].value", Outcome::Refused},
    {"lines per burst negative", Set("linesPerBurst", "-16"), "swathTiming.linesPerBurst", Outcome::Unmerged},
    {"lines per burst NaN", Set("linesPerBurst", "nan"), "swathTiming.linesPerBurst", Outcome::Unmerged},
    {"bursts x lines above the height", Set("linesPerBurst", "17"), "swathTiming.burstList", Outcome::Unmerged},
    {"bursts x lines below the height", Set("linesPerBurst", "15"), "swathTiming.burstList", Outcome::Unmerged},
    {"burst count above the bursts", Replace("<burstList count=\"3\">", "<burstList count=\"4\">"),
     "swathTiming.burstList.count", Outcome::Unmerged},
    {"burst count below the bursts", Replace("<burstList count=\"3\">", "<burstList count=\"2\">"),
     "swathTiming.burstList.count", Outcome::Unmerged},
    {"first valid samples shorter than the lines", Set("firstValidSample", "-1 -1 3 3 3 3 3 3", 1),
     "burst[1].firstValidSample", Outcome::Unmerged},
    {"first valid samples not numbers", Set("firstValidSample", "-1 -1 3 3 3 3 x 3 3 3 3 3 3 3 -1 -1", 0),
     "burst[0].firstValidSample", Outcome::Unmerged},
    {"last valid sample beyond the width",
     Set("lastValidSample", "-1 -1 60 60 60 60 60 999 60 60 60 60 60 60 -1 -1", 2),
     "burst[2].lastValidSample", Outcome::Unmerged},
    {"last valid sample below the invalid mark",
     Set("lastValidSample", "-1 -1 60 60 60 60 60 -2147483648 60 60 60 60 60 60 -1 -1", 1),
     "burst[1].lastValidSample", Outcome::Unmerged},
    {"first valid sample below the invalid mark",
     Set("firstValidSample", "-1 -1 3 3 3 3 3 3 3 3 3 3 3 3 -2 -1", 2),
     "burst[2].firstValidSample", Outcome::Unmerged},
    {"burst sensing time 31 April", Set("sensingTime", "2021-04-31T05:26:11.024000", 1),
     "burst[1].sensingTime", Outcome::Unmerged},
    {"bursts in reverse time", Set("sensingTime", "2021-04-01T05:26:10.000000", 1),
     "burst[1].sensingTime", Outcome::Unmerged},
};

unsigned long ConsoleImport(const std::string& manifest, const std::string& out) {
    ConsoleApp console;
    NullMeter meter;
    CreateViewStruct view{};
    ImportRequest request{out.c_str(), &view, &meter, 0};
    return FormatInfoProc(0, manifest.c_str(), 13, &request, 0, nullptr, 1);
}

struct ImportRun {
    unsigned long answer = 0;
    std::string said;  // the last message box
    std::string err;   // stderr
};

ImportRun Import(const std::string& manifest, const std::string& out) {
    TakeLastConsoleMessage();
    testing::internal::CaptureStderr();
    ImportRun r;
    r.answer = ConsoleImport(manifest, out);
    r.err = testing::internal::GetCapturedStderr();
    r.said = TakeLastConsoleMessage().str();
    return r;
}

std::string MeasurementOf(const std::string& manifest) {
    auto reader = ReadSafeManifest(manifest);
    return reader ? static_cast<SentinelPlug*>(reader.get())->Manifest().entries.at(0).measurementPath
                  : std::string();
}

}  // namespace

TEST(DamagedProducts, EachAnnotationDamageIsRefusedOrWrittenUnmergedNamingTheElement) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        TempDir dir;
        safegen::Recipe recipe;
        recipe.editAnnotation = [&](int, std::string& xml) { d.edit(xml); };
        const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
        const std::string out = dir.File("iw.rdp");
        const ImportRun r = Import(m, out);
        if (d.outcome == Outcome::Refused) {
            EXPECT_EQ(r.answer, 0u);
            EXPECT_NE(r.said.find(d.element), std::string::npos) << r.said;
            EXPECT_FALSE(fs::exists(out));
        } else {
            EXPECT_EQ(r.answer, 1u) << r.said;
            const Raster image = ReadRaster(out);
            EXPECT_EQ(image.width, 64);  // as stored, not merged
            EXPECT_EQ(image.height, 48);
            EXPECT_TRUE(r.err.starts_with("Warning: ")) << r.err;
            EXPECT_NE(r.err.find(d.element), std::string::npos) << r.err;
        }
    }
}

// Deramping needs the burst geometry and its estimates: a damage there is refused, even where
// the merge alone would write the swath as stored.
TEST(DamagedProducts, DerampingRefusesDamagedBurstsAndEstimates) {
    const Damage damages[] = {
        {"lines per burst negative", Set("linesPerBurst", "-16"), "swathTiming.linesPerBurst", Outcome::Refused},
        {"Doppler centroid NaN", Set("dataDcPolynomial", "nan 3.56e+03 -3.3e+06"),
         "dcEstimate[0].dataDcPolynomial", Outcome::Refused},
        {"FM rate infinite", Set("azimuthFmRatePolynomial", "-2.32e+03 inf -7.9e+07"),
         "azimuthFmRate[0].azimuthFmRatePolynomial", Outcome::Refused},
        {"steering rate NaN", Set("azimuthSteeringRate", "nan"), "azimuthSteeringRate", Outcome::Refused},
        {"samples per burst other than the width", Set("samplesPerBurst", "65"), "samplesPerBurst",
         Outcome::Refused},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        TempDir dir;
        safegen::Recipe recipe;
        recipe.editAnnotation = [&](int, std::string& xml) { d.edit(xml); };
        auto reader = ReadSafeManifest(safegen::WriteSafe(dir.File("p.SAFE"), recipe));
        ASSERT_TRUE(reader);
        SentinelProduct p;
        reader->FillProduct(p, dir.File("d.rdp"));
        ASSERT_EQ(p.units.size(), 1u);
        ConsoleApp console;
        NullMeter meter;
        p.units[0]->SetDeburst(1);
        p.units[0]->SetDeramp(1);
        TakeLastConsoleMessage();
        EXPECT_FALSE(p.units[0]->Convert({0, 0, 0, 0}, &meter));
        const std::string said = TakeLastConsoleMessage().str();
        EXPECT_NE(said.find(d.element), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(dir.File("d.rdp")));
    }
}

// A measurement that is no regular file is refused at once: opening a FIFO would wait for a
// writer for ever.
TEST(DamagedProducts, AMeasurementThatIsAFifoDeviceOrFolderIsRefused) {
    for (const char* kind : {"fifo", "device", "folder"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        const std::string m = safegen::WriteSafe(dir.File("p.SAFE"), safegen::Recipe{});
        const std::string tiff = MeasurementOf(m);
        ASSERT_FALSE(tiff.empty());
        fs::remove(tiff);
        if (std::string(kind) == "fifo") {
            plat::Process p;
            ASSERT_EQ(p.Start({"mkfifo", tiff}), plat::kOk);
            p.Wait(10000);
            ASSERT_EQ(p.ExitCode(), 0);
        } else if (std::string(kind) == "device") {
            fs::create_symlink("/dev/zero", tiff);
        } else {
            fs::create_directory(tiff);
        }
        EXPECT_FALSE(IsRegularFile(tiff));
        const ImportRun r = Import(m, dir.File("k.rdp"));
        EXPECT_EQ(r.answer, 0u);
        EXPECT_FALSE(r.said.empty());
        EXPECT_FALSE(fs::exists(dir.File("k.rdp")));
    }
    // The same for an annotation: the product then has no readable measurement.
    TempDir dir;
    const std::string m = safegen::WriteSafe(dir.File("a.SAFE"), safegen::Recipe{});
    std::string annotation;
    for (const auto& e : fs::directory_iterator(dir.File("a.SAFE/annotation"))) annotation = e.path();
    fs::remove(annotation);
    plat::Process p;
    ASSERT_EQ(p.Start({"mkfifo", annotation}), plat::kOk);
    p.Wait(10000);
    const ImportRun r = Import(m, dir.File("a.rdp"));
    EXPECT_EQ(r.answer, 0u);
    EXPECT_FALSE(fs::exists(dir.File("a.rdp")));
}

TEST(DamagedProducts, CalendarDates) {
    for (const char* good : {"2021-04-01T05:26:24.186891", "2020-02-29T23:59:60", "2021-04-01T05:26:24Z",
                             "1900-01-01T00:00:00.5+03:00", " 2021-04-01T05:26:24 "})
        EXPECT_TRUE(IsCalendarDate(good)) << good;
    for (const char* bad : {"2021-02-29T05:26:24", "2021-04-00T05:26:24", "2021-00-10T05:26:24",
                            "2021-04-01T24:00:00", "2021-04-01T05:60:00", "2021-04-01T05:26:61",
                            "1899-12-31T05:26:24", "2021-04-01T05:26:2", "2021-04-01T05:26:24.",
                            "2021-04-01T05:26:24.5xyz", "2021-04-01 05:26:24", "", "nan"})
        EXPECT_FALSE(IsCalendarDate(bad)) << bad;
}
