// The sensor model on every Sentinel-1 annotation of the samples folder, through the tags the
// importer writes: slant range to 1 m at every grid point both ways; ground range to 5 m where
// the annotation agrees with itself (its grid and its ground-to-slant polynomials within 5 m on
// the ground), and never more than 1 m beyond the annotation's own disagreement.
#include <gtest/gtest.h>

#include <cstdio>

#include "Samples.h"
#include "SentinelPlugin.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "geolocation_accuracy.h"

using namespace sentinel;

// ASSERT_TRUE on a reader returns from the whole test, so one unreadable manifest leaves the later
// ones untested. EXPECT failures let the loop go on, and SCOPED_TRACE names the annotation they
// belong to.
TEST(GeolocationAccuracy, EverySampleAnnotationMeetsItsGoal) {
    TempDir dir;
    std::vector<std::string> skipped;
    // Paths that land in skipped are printed and do not fail the test.
    const auto manifests =
        geoacc::Manifests(SamplePath("sentinel1"), dir.Path().string(), &skipped);
    for (const auto& s : skipped) std::printf("skipped %s\n", s.c_str());
    int slc = 0, grd = 0;
    for (const auto& m : manifests) {
        auto reader = ReadSafeManifest(m);
        ASSERT_TRUE(reader) << m;
        // The cast is unchecked and relies on ReadSafeManifest handing back a SentinelPlug. The
        // entries belong to that object, so reader has to outlive this loop.
        for (const auto& e : static_cast<SentinelPlug*>(reader.get())->Manifest().entries) {
            if (!e.annotation) continue;
            SCOPED_TRACE(e.annotationPath);
            geoacc::Result r;
            std::string why;
            // The same scratch raster name serves every annotation. One that Evaluate refuses is
            // printed with its reason and counted in neither slc nor grd.
            if (!geoacc::Evaluate(e, dir.File("acc.rdp"), &r, &why)) {
                std::printf("skipped %s: %s\n", e.annotationPath.c_str(), why.c_str());
                continue;
            }
            std::printf(
                "%-28s %4d points: to ground worst %.2f median %.2f m, to image worst %.2f "
                "median %.2f m, self %.2f m\n",
                r.product.c_str(), r.points, r.toGround.worst, r.toGround.median, r.toImage.worst,
                r.toImage.median, r.selfDisagreement);
            // Without this check a ground-range result computed from something other than the
            // polynomial list could still meet the limits below.
            if (r.groundRange) {
                EXPECT_TRUE(r.usedList) << "ground range without its polynomial list";
                ++grd;
            } else {
                ++slc;
            }
            if (r.Assessed()) {
                EXPECT_LE(r.toGround.worst, r.Goal());
                EXPECT_LE(r.toImage.worst, r.Goal());
            }
            // This bound also covers ground-range annotations that Assessed() leaves out: the
            // error may exceed the annotation's own disagreement by the model budget and no more.
            if (r.groundRange) {
                EXPECT_LE(r.Worst(), r.selfDisagreement + geoacc::kModelBudgetM);
            }
        }
    }
    // Reports a skip instead of a pass when not one annotation was evaluated.
    if (slc + grd == 0)
        GTEST_SKIP() << "no Sentinel-1 annotation under " << SamplePath("sentinel1");
}

// Tag 304 of a ground-range annotation holds every polynomial of its coordinate conversion
// list, each with its time from the first line and all its coefficients (in km); tag 309 keeps
// the middle one's first six.
TEST(GeolocationAccuracy, GroundRangeImportWritesEveryPolynomial) {
    TempDir dir;
    const auto manifests = geoacc::Manifests(SamplePath("sentinel1"), dir.Path().string(), nullptr);
    int checked = 0;
    for (const auto& m : manifests) {
        auto reader = ReadSafeManifest(m);
        ASSERT_TRUE(reader) << m;
        for (const auto& e : static_cast<SentinelPlug*>(reader.get())->Manifest().entries) {
            if (!e.annotation) continue;
            geoacc::XmlDoc a(e.annotationPath);
            // The three queries below share this prefix and are matched by index: element i of
            // times, coeffs and gr0 describes the same conversion.
            const std::string c = "//coordinateConversionList/coordinateConversion/";
            const auto times = a.All(c + "azimuthTime");
            const auto coeffs = a.All(c + "grsrCoefficients");
            const auto gr0 = a.Nums(c + "gr0");
            if (a.One("//productInformation/projection") != "Ground Range" || times.empty())
                continue;
            SCOPED_TRACE(e.annotationPath);
            const std::string rdp = geoacc::BlankRaster(dir.File("t.rdp"));
            const int samples = int(a.Num("//imageInformation/numberOfSamples"));
            const int lines = int(a.Num("//imageInformation/numberOfLines"));
            WriteSentinelGeoreference(rdp, {0, 0, samples, lines}, e);
            COrthogen o;
            ASSERT_EQ(o.LoadGroundSlantTag(rdp.c_str(), 0), 1);
            const auto& list = o.m_groundSlant.polynomials;
            // Has to be an ASSERT, since the loop below uses the list's index on times.
            ASSERT_EQ(list.size(), times.size());
            const double start = geoacc::IsoSeconds(a.One("//adsHeader/startTime"));
            for (size_t i = 0; i < list.size(); ++i) {
                EXPECT_NEAR(list[i].time, geoacc::IsoSeconds(times[i]) - start, 1e-6) << i;
                EXPECT_DOUBLE_EQ(list[i].origin, gr0[i] / 1000) << i;
                std::istringstream in(coeffs[i]);
                size_t k = 0;
                // A polynomial in metres becomes one in kilometres when coefficient k is
                // multiplied by 1000^(k-1): k = 0 is divided by 1000, k = 1 stays, k = 2 grows by
                // 1000. The tolerance is relative, a few rounding steps of a double, so a zero
                // coefficient must match exactly.
                for (double v; in >> v; ++k) {
                    ASSERT_LT(k, list[i].coeffs.size());
                    EXPECT_NEAR(list[i].coeffs[k], v * std::pow(1000.0, double(k) - 1),
                                std::fabs(v * std::pow(1000.0, double(k) - 1)) * 1e-15);
                }
                EXPECT_EQ(k, 9u);
            }
            unsigned char tag[kGeocodingTagSize];
            Geocod_Data_Struct r;
            ASSERT_TRUE(GetTag(rdp.c_str(), 0, kGeocodingTagId, sizeof tag, tag));
            ASSERT_EQ(GeocodingTagFromBytes(tag, sizeof tag, &r), 1);
            // The middle is index size / 2, so a list of 5 gives index 2 and a list of 4 gives
            // index 2 as well. The values are compared exactly, with no rounding allowed between
            // the two tags.
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(r.gnd2slt_coeffs[k], list[list.size() / 2].coeffs[size_t(k)]) << k;
            ++checked;
        }
    }
    if (!checked)
        GTEST_SKIP() << "no ground-range Sentinel-1 annotation under " << SamplePath("sentinel1");
}
