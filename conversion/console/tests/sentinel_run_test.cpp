// The converter of the build's module folder on generated Sentinel-1 products.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BatchSettings.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "SafeGenerator.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "plat/process.h"
#include "plat/settings.h"
#include "plat/staged_file.h"

namespace fs = std::filesystem;

namespace {

class SentinelRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(DARUR_BIN_DIR) / "libSentinelPlug.so"))
            GTEST_SKIP() << "the Sentinel-1 plug-in is not in " << DARUR_BIN_DIR;
        setenv("DARUR_LANG", "1033", 1);
        fs::create_directories(dir_.Path() / "out");
    }

    std::string Out(const std::string& name) const { return dir_.File("out/" + name); }

    std::string Grd(const std::string& name, int measurements) const {
        safegen::Recipe s;
        s.productType = "GRD";
        s.complex = false;
        s.width = 24;
        s.height = 16;
        s.measurements = measurements;
        s.projection = "Ground Range";
        return safegen::WriteSafe(dir_.File(name), s);
    }
    std::string Slc(const std::string& name) const {
        safegen::Recipe s;
        s.width = 32;
        s.height = 24;
        s.bursts = 3;
        s.linesPerBurst = 8;
        s.burstSpacing = 6;
        s.invalidLines = 1;
        s.firstValid = 2;
        s.lastValid = 29;
        return safegen::WriteSafe(dir_.File(name), s);
    }

    struct Result {
        int code = -1;
        int signal = 0;
        std::string out, err;
    };
    // options go before the settings file.
    Result Run(const std::vector<std::string>& in, const std::vector<std::string>& out,
               const std::vector<std::string>& options = {}) const {
        BatchSettings s;
        s.inputType = kBatchSentinel1;
        s.inputs = in;
        s.outputs = out;
        // Beside the output folder, not in it: the settings' own staged write would complete
        // what a killed run left there before the run under test could.
        const std::string file = dir_.File("settings.pac");
        std::string message;
        EXPECT_TRUE(WriteBatchSettings(file, s, message)) << message;
        plat::Process p;
        plat::ProcessOptions o;
        o.captureStderr = true;
        Result r;
        std::vector<std::string> argv = {CONSOLE_PROGRAM};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(file);
        if (p.Start(argv, o) != plat::kOk) return r;
        p.Wait(120000);
        r.code = p.ExitCode();
        r.signal = p.TermSignal();
        r.out = p.TakeOutput();
        r.err = p.TakeErrors();
        return r;
    }

    std::set<std::string> OutFolder() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.Path() / "out"))
            if (e.path().extension() != ".pac") names.insert(e.path().filename().string());
        return names;
    }

    TempDir dir_;
};

RDPImageTag Image(const std::string& path) {
    RDPImageTag t;
    t.length = 0;
    GetTag(path.c_str(), 0, kRDPTagImage, sizeof t, &t);
    return t;
}

TEST_F(SentinelRun, TwoProductsConvertAndABrokenOneBetweenThemLeavesNothing) {
    const std::string grd = Grd("grd.SAFE", 2), slc = Slc("slc.SAFE");
    const std::string broken = Grd("broken.SAFE", 1);
    for (const auto& e : fs::directory_iterator(dir_.File("broken.SAFE/measurement")))
        fs::resize_file(e.path(), 40);  // the header and a few bytes of the directory

    const Result r = Run({grd, broken, slc}, {Out("grd.rdp"), Out("broken.rdp"), Out("slc.rdp")});
    EXPECT_EQ(r.code, 5) << r.out << r.err;  // one conversion failed
    for (const auto& [in, out] :
         {std::pair{grd, "grd.rdp"}, {broken, "broken.rdp"}, {slc, "slc.rdp"}})
        EXPECT_NE(r.out.find("Convert '" + in + "' to '" + Out(out) + "'\n"), std::string::npos)
            << r.out;
    // The plug-in's error box, then only the broken product is named, with the plug-in's own
    // reason; the box stays out of the program's output.
    const std::string box = "Сообщение: Тип-ERROR ; Заголовок-'Geo TIFF Import/Export' --> ";
    EXPECT_TRUE(r.err.starts_with(box)) << r.err;
    const size_t failed = r.err.find("\nConversion failed: '" + broken + "': ");
    EXPECT_NE(failed, std::string::npos) << r.err;
    EXPECT_GT(r.err.find('\n', failed + 1) - failed,
              ("\nConversion failed: '" + broken + "': ").size())
        << r.err;
    EXPECT_TRUE(r.err.ends_with("\nconverted 2 of 3\n")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
    EXPECT_EQ(r.out.find("Сообщение"), std::string::npos) << r.out;

    // One file per measurement, numbered by image when there are several.
    EXPECT_EQ(OutFolder(), (std::set<std::string>{"grd_001.rdp", "grd_002.rdp", "slc.rdp"}));
    for (const char* name : {"grd_001.rdp", "grd_002.rdp", "slc.rdp"})
        EXPECT_NE(r.out.find("Wrote '" + Out(name) + "'\n"), std::string::npos) << r.out;
    for (const char* name : {"grd_001.rdp", "grd_002.rdp"}) {
        SCOPED_TRACE(name);
        const RDPImageTag image = Image(Out(name));
        EXPECT_EQ(image.width, 24);
        EXPECT_EQ(image.height, 16);
        EXPECT_EQ(image.type_data, 3);  // unsigned 16-bit
    }
    // The IW SLC swath comes out debursted: its valid samples 2..29 and the lines of its three
    // bursts without overlap.
    const RDPImageTag slcImage = Image(Out("slc.rdp"));
    EXPECT_EQ(slcImage.width, 28);
    EXPECT_EQ(slcImage.height, 18);
    EXPECT_EQ(slcImage.type_data, 14);  // complex signed 16-bit
    for (const char* name : {"grd_001.rdp", "grd_002.rdp", "slc.rdp"}) {
        SCOPED_TRACE(name);
        StatsTag stats;
        ASSERT_TRUE(GetTag(Out(name).c_str(), 0, kRDPTagStats, sizeof stats, &stats));
        EXPECT_NE(stats.stats_ready, 0);
        EXPECT_LT(stats.min, stats.max);
        for (int tag : {302, 1000, 1001})
            EXPECT_GT(GetSizeTag(Out(name).c_str(), 0, tag), 0) << tag;
    }
}

// Damaged annotations in the batch run: a value that cannot be used refuses the product with
// the element named on stderr; a burst list that does not fit the image leaves the swath
// un-merged, written, with a warning on stderr naming the element.
TEST_F(SentinelRun, DamagedAnnotationsAreRefusedOrWrittenUnmergedWithAWarning) {
    safegen::Recipe nan;
    nan.editAnnotation = [](int, std::string& xml) {
        safegen::SetElementText(xml, "azimuthTimeInterval", "nan");
    };
    const std::string refused = safegen::WriteSafe(dir_.File("nan.SAFE"), nan);
    safegen::Recipe tall;
    tall.editAnnotation = [](int, std::string& xml) {
        safegen::SetElementText(xml, "linesPerBurst", "17");
    };
    const std::string unmerged = safegen::WriteSafe(dir_.File("tall.SAFE"), tall);

    const Result r = Run({refused, unmerged}, {Out("nan.rdp"), Out("tall.rdp")});
    EXPECT_NE(r.err.find("Conversion failed: '" + refused + "': "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("product.imageAnnotation.imageInformation.azimuthTimeInterval = 'nan'"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Warning: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("product.swathTiming.burstList = '3 bursts x 17 lines"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Conversion failed: '" + unmerged), std::string::npos) << r.err;
    EXPECT_EQ(OutFolder(), (std::set<std::string>{"tall.rdp"}));
    const RDPImageTag image = Image(Out("tall.rdp"));
    EXPECT_EQ(image.width, 64);  // the swath as stored
    EXPECT_EQ(image.height, 48);
}

// Runs of the converter with the file calls it makes watched (platform/core/tests/plugins/
// file_calls_watch.cpp):
// the log of its syncs and renames, and a kill at a chosen rename.
struct Watched {
    TempDir dir;
    std::string log = dir.File("calls.log");
    ScopedEnv preload{"LD_PRELOAD", CONSOLE_WATCH_LIBRARY};
    // The watch comes before the sanitizer's runtime in the list of libraries.
    ScopedEnv asan{"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"};
    ScopedEnv logged{"DARUR_WATCH_LOG", log.c_str()};
    std::optional<ScopedEnv> kill;
    explicit Watched(const std::string& killAt = {}) {
        if (!killAt.empty()) kill.emplace("DARUR_WATCH_KILL_AT", killAt.c_str());
    }

    // Whether the file that was renamed last to path had been synced before that rename.
    bool SyncedBeforeItsName(const std::string& path) const {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        const std::string target = fs::weakly_canonical(path).string();
        for (size_t i = lines.size(); i-- > 0;) {
            std::istringstream words(lines[i]);
            std::string verb, inode, to;
            words >> verb >> inode >> to;
            if (verb != "rename" || to != target) continue;
            for (size_t j = 0; j < i; ++j)
                if (lines[j] == "sync " + inode) return true;
            return false;
        }
        ADD_FAILURE() << "nothing was renamed to " << path;
        return false;
    }
};

// The sync rule as the converter follows it: an output that replaces a file is synced before it
// takes its name; a new one is not, unless durable outputs are asked for by --sync or by the
// user's setting.
TEST_F(SentinelRun, OnlyOutputsThatReplaceAFileOrAreAskedToBeDurableAreSynced) {
    const std::string grd = Grd("grd.SAFE", 2);
    const struct Case {
        const char* what;
        std::vector<std::string> options;
        bool setting;
        bool firstSynced, secondSynced;
    } cases[] = {
        {"default", {}, false, true, false},  // grd_001.rdp is there before, grd_002.rdp is new
        {"--sync", {"--sync"}, false, true, true},
        {"setting", {}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir_.Path() / "out")) fs::remove_all(e.path());
        std::ofstream(Out("grd_001.rdp")) << "old";
        TempDir config;
        ScopedEnv home("XDG_CONFIG_HOME", config.Path().c_str());
        if (c.setting) {
            ASSERT_EQ(plat::SettingsStore::User().SetDword("SOFTWARE\\Quorvane Darur\\General",
                                                           "DurableOutputs", 1),
                      plat::kOk);
        }
        Watched watched;
        const Result r = Run({grd}, {Out("grd.rdp")}, c.options);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_EQ(OutFolder(), (std::set<std::string>{"grd_001.rdp", "grd_002.rdp"}));
        EXPECT_EQ(watched.SyncedBeforeItsName(Out("grd_001.rdp")), c.firstSynced);
        EXPECT_EQ(watched.SyncedBeforeItsName(Out("grd_002.rdp")), c.secondSynced);
        EXPECT_EQ(Image(Out("grd_001.rdp")).width, 24);
    }
}

// A run killed between the renames of a conversion's two files leaves one new file and one old;
// the next run into that folder completes the renames instead of removing the staged files.
TEST_F(SentinelRun, ARunKilledBetweenTheRenamesOfAConversionIsCompletedByTheNextRun) {
    const std::string grd = Grd("grd.SAFE", 2), slc = Slc("slc.SAFE");
    for (const char* name : {"grd_001.rdp", "grd_002.rdp"}) std::ofstream(Out(name)) << "old";
    // A writer of another target killed in that folder: a conversion into it removes its
    // temporary.
    EXPECT_EQ(plat::RunForked([&] {
                  plat::StagedFile f;
                  if (f.Open(Out("never.rdp")) != plat::kOk) std::_Exit(3);
                  std::fputs("torn", f.Stream());
                  std::fflush(f.Stream());
                  plat::KillThisProcess();
              }),
              SIGKILL);
    {
        Watched watched(Out("grd_002.rdp"));
        const Result r = Run({grd}, {Out("grd.rdp")});
        ASSERT_EQ(r.signal, SIGKILL) << r.code << r.out << r.err;
    }
    EXPECT_EQ(Image(Out("grd_001.rdp")).width, 24);  // renamed before the kill
    EXPECT_EQ(fs::file_size(Out("grd_002.rdp")), 3u);  // still the old file

    const Result r = Run({slc}, {Out("slc.rdp")});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("Completed the renames of 1 conversion(s)"), std::string::npos) << r.err;
    EXPECT_EQ(OutFolder(), (std::set<std::string>{"grd_001.rdp", "grd_002.rdp", "slc.rdp"}));
    for (const char* name : {"grd_001.rdp", "grd_002.rdp"}) {
        SCOPED_TRACE(name);
        const RDPImageTag image = Image(Out(name));
        EXPECT_EQ(image.width, 24);
        EXPECT_EQ(image.height, 16);
    }
}

}  // namespace
