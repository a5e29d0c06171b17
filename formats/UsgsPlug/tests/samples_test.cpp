// The real USGS DEM files of the samples folder (cut short).
#include <gtest/gtest.h>

#include <filesystem>

#include "FormatProtocol.h"
#include "RecordingMeter.h"
#include "Samples.h"
#include "TempDir.h"
#include "UsgsDem.h"
#include "UsgsPlugin.h"
#include "dem_fixture.h"

using namespace usgs;
namespace fs = std::filesystem;

namespace {

struct Outcome {
    unsigned long answer;
    std::string message;
    bool output;
};

Outcome ImportSample(const std::string& name, const TempDir& dir) {
    const std::string in = SamplePath("usgs_dem/" + name);
    const std::string out = dir.File(name + ".rdp");
    RecordingMeter meter;
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    const unsigned long answer = UsgsInfoProc(in.c_str(), kCmdImport, &request, 0);
    return {answer, demfix::LastMessage(), fs::exists(out)};
}

#define SKIP_WITHOUT(name)                                                                   \
    if (!fs::exists(SamplePath("usgs_dem/" name))) GTEST_SKIP() << "sample absent: " << name

}  // namespace

TEST(UsgsSamples, OldOneDegreeFileReadsItsDExponentsThenEndsAtItsCut) {
    SKIP_WITHOUT("4619old_truncated.dem");
    demfix::ConsoleRun console;
    TempDir dir;
    const std::string path = SamplePath("usgs_dem/4619old_truncated.dem");
    ProfileScan scan;
    ASSERT_EQ(TestUsgsDem(path.c_str(), scan), 1);
    EXPECT_EQ(scan.width, 2);
    EXPECT_EQ(scan.height, 1201);
    // The first profile's x, 0.720030000000000D+05 arc-seconds.
    std::string bytes = ReadFile(path);
    double x = 0;
    ASSERT_TRUE(ParseReal(bytes.data() + 1024 + kOffProfileX, 24, x));
    EXPECT_DOUBLE_EQ(x, 72003.0);
    const Outcome o = ImportSample("4619old_truncated.dem", dir);
    EXPECT_EQ(o.answer, 0u);
    EXPECT_NE(o.message.find("Error file reading !"), std::string::npos) << o.message;
    EXPECT_FALSE(o.output);
}

TEST(UsgsSamples, UtmQuadWithoutPolygonSidesIsRefused) {
    SKIP_WITHOUT("39079G6_truncated.dem");
    demfix::ConsoleRun console;
    TempDir dir;
    const Outcome o = ImportSample("39079G6_truncated.dem", dir);
    EXPECT_EQ(o.answer, 0u);
    EXPECT_NE(o.message.find("Unsupportable number of sides in the DEM polygon"),
              std::string::npos)
        << o.message;
    EXPECT_FALSE(o.output);
}

TEST(UsgsSamples, FileWithLineBreaksIsNoDem) {
    SKIP_WITHOUT("fema06-140cm_2995441b_truncated.dem");
    const std::string path = SamplePath("usgs_dem/fema06-140cm_2995441b_truncated.dem");
    FormatFileInfo info{};
    EXPECT_EQ(UsgsInfoProc(path.c_str(), kCmdFileInfo, &info, 0), 0u);
    EXPECT_EQ(info.width, 0);
    ProfileScan scan;
    EXPECT_EQ(TestUsgsDem(path.c_str(), scan), 0);
}

// CDED files put a 3-character row field first, so every later field of a profile header
// is shifted and the elevations run across record ends: such a file is refused.
TEST(UsgsSamples, CdedVariantIsRefusedCleanly) {
    SKIP_WITHOUT("114p01_0100_deme_truncated.dem");
    demfix::ConsoleRun console;
    TempDir dir;
    const Outcome o = ImportSample("114p01_0100_deme_truncated.dem", dir);
    EXPECT_EQ(o.answer, 0u);
    EXPECT_NE(o.message.find("Error file reading !"), std::string::npos) << o.message;
    EXPECT_FALSE(o.output);
}
