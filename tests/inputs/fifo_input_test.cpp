// Every reader given a FIFO as its input: the probe, the file-info command and the import
// each answer (a refusal) instead of waiting for a writer that never comes. A call that has
// not answered after a while is released by opening the FIFO's other end, so a reader that
// blocks fails the test instead of hanging it.
//
// The other openers of outside files (the settings store and the program start that reads it,
// the log, the batch settings, the catalogues and option files of "Auxiliary Data", profiles,
// the tile fetcher's CA file, the Capella thumbnail) are given a FIFO, and a link to /dev/zero,
// in place of their file. A device is tried in a forked copy of this process whose memory and
// time are bounded, so that an opener that reads it without end fails instead of exhausting
// the machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "BLog.h"
#include "BatchSettings.h"
#include "CapellaFormat.h"
#include "CapellaProduct.h"
#include "Catalogue.h"
#include "CeosFormats.h"
#include "CosmoFormat.h"
#include "CreateViewStruct.h"
#include "EnvisatPlug.h"
#include "EnvisatProduct.h"
#include "FifoGuard.h"
#include "FormatProtocol.h"
#include "GeotiffPlugin.h"
#include "Kompsat5Format.h"
#include "RadarsatPlugin.h"
#include "RecordingMeter.h"
#include "ResourceStrings.h"
#include "SircPlugin.h"
#include "BinaryFormat.h"
#include "CeosPlugin.h"
#include "Gtopo30.h"
#include "Gtopo30Plugin.h"
#include "UsgsPlugin.h"
#include "FrontEnd.h"
#include "GeoReferenceData.h"
#include "GlobalSettings.h"
#include "InstructionSets.h"
#include "OptionFiles.h"
#include "ScopedEnv.h"
#include "plat/http.h"
#include "plat/process.h"
#include "plat/profile.h"
#include "plat/settings.h"
#include "tf_http.h"

extern "C" unsigned long CondorInfoProc(const char* path, int command, void* data, int64_t param);
extern "C" unsigned long CondorFkaInfoProc(const char* path, int command, void* data,
                                           int64_t param);
extern "C" int TestCondorFile(const char* path);
extern "C" int TestCondorFkaFile(const char* path);

namespace fs = std::filesystem;

namespace {

struct ConsoleApp {
    int previous = g_iSetTypeApp(1);  // messages as console text, no windows
    ~ConsoleApp() { g_iSetTypeApp(previous); }
};

// The three ways into a reader: probe, command 1 and command 13 (an import into out).
struct Reader {
    const char* name;
    const char* input;  // file name of the FIFO
    std::function<void(const char* path)> probe;
    std::function<void(const char* path, int command, void* data)> command;
};

unsigned long Plug(ceosframe::CeosPlugin& p, const char* path, int command, void* data) {
    return p.Command(0, path, command, data, 0);
}

const Reader kReaders[] = {
    {"GeoTIFF", "in.tif", [](const char* p) { gtiff::TestGeotiffFile(p); },
     [](const char* p, int c, void* d) { GeotiffFormatInfo(0, p, c, d, 0); }},
    {"Envisat", "ASA_IMS_1P.N1", [](const char* p) { envisat::TestAsarProduct(p, nullptr); },
     [](const char* p, int c, void* d) { EnvisatFormatInfo(0, p, c, d, 0); }},
    {"Condor", "dat_01.001", [](const char* p) { TestCondorFile(p); },
     [](const char* p, int c, void* d) { CondorInfoProc(p, c, d, 0); }},
    {"Condor FKA", "dat_01.001", [](const char* p) { TestCondorFkaFile(p); },
     [](const char* p, int c, void* d) { CondorFkaInfoProc(p, c, d, 0); }},
    {"RADARSAT-1", "dat_01.001", [](const char* p) { RadarsatPlugin().FormatTest(0, p); },
     [](const char* p, int c, void* d) { Plug(RadarsatPlugin(), p, c, d); }},
    {"SIR-C", "dat_01.001", [](const char* p) { SircPlugin().FormatTest(0, p); },
     [](const char* p, int c, void* d) { Plug(SircPlugin(), p, c, d); }},
    {"USGS", "in.dem",
     [](const char* p) {
         FormatFileInfo info{};
         usgs::UsgsInfoProc(p, kCmdHeader, &info, 0);
     },
     [](const char* p, int c, void* d) { usgs::UsgsInfoProc(p, c, d, 0); }},
    {"GTOPO30", "E020N40.DEM", [](const char* p) { gtopo30::TestGtopo30File(p); },
     [](const char* p, int c, void* d) { gtopo30::Gtopo30InfoProc(p, c, d, 0); }},
    {"raw import", "in.raw", [](const char* p) { TestBinaryFile(p); },
     [](const char* p, int c, void* d) {
         // The import dialog's answer: 4 x 4 bytes from the start of the file.
         CreateViewStruct view{};
         view.iWidth = view.iHeight = 4;
         view.aiRawType[0] = 1;
         view.aiRawRowStride[0] = 4;
         view.aiRawPixelStride[0] = 1;
         if (c == kCmdImport) static_cast<ImportRequest*>(d)->view = &view;
         GetBinaryFileInfo(p, c, d, 0);
     }},
    {"CEOS image", "dat_01.001", [](const char* p) { ProbeCeosFile(p, kCeosErs); },
     [](const char* p, int c, void* d) { CeosInfoProc(p, c, d, 0, kCeosErs); }},
    {"Capella NITF", "scene.ntf", [](const char* p) { capella::Plugin().FormatTest(0, p); },
     [](const char* p, int c, void* d) { FamilyInfoProc(capella::Plugin(), 0, p, c, d, 0); }},
    {"Capella JSON", "scene_extended.json",
     [](const char* p) { capella::Plugin().FormatTest(0, p); },
     [](const char* p, int c, void* d) { FamilyInfoProc(capella::Plugin(), 0, p, c, d, 0); }},
    {"KOMPSAT-5", "in.h5", [](const char* p) { kompsat5::Plugin().FormatTest(0, p); },
     [](const char* p, int c, void* d) { FamilyInfoProc(kompsat5::Plugin(), 0, p, c, d, 0); }},
    {"COSMO-SkyMed", "in.h5", [](const char* p) { cosmo::Plugin().FormatTest(0, p); },
     [](const char* p, int c, void* d) { FamilyInfoProc(cosmo::Plugin(), 0, p, c, d, 0); }},
};

void PrintTo(const Reader& r, std::ostream* os) {
    *os << r.name;
}

class FifoInput : public ::testing::TestWithParam<Reader> {};

TEST_P(FifoInput, IsRefusedWithoutWaiting) {
    const Reader& r = GetParam();
    ConsoleApp console;
    const fs::path dir = fs::path(::testing::TempDir()) / ("fifo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string fifo = (dir / r.input).string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The companions some readers look for first, as regular files.
    for (const char* companion : {"lea_01.001", "tra_01.001", "vdf_01.001", "E020N40.HDR",
                                  "E020N40.PRJ", "E020N40.STX"})
        std::ofstream(dir / companion) << "x";
    const std::string out = (dir / "out.rdp").string();

    EXPECT_TRUE(ReturnsByItself(fifo, [&] { r.probe(fifo.c_str()); })) << "probe";
    EXPECT_TRUE(ReturnsByItself(fifo, [&] {
        FormatFileInfo info{};
        r.command(fifo.c_str(), kCmdFileInfo, &info);
    })) << "file info";
    EXPECT_TRUE(ReturnsByItself(fifo, [&] {
        RecordingMeter meter;
        ImportRequest request{out.c_str(), nullptr, &meter, 0};
        r.command(fifo.c_str(), kCmdImport, &request);
    })) << "import";
    EXPECT_FALSE(fs::exists(out) && fs::file_size(out) > 0) << "an import from a FIFO wrote "
                                                             << out;
    fs::remove_all(dir);
}

// A row's name as a test name: letters and digits, '_' for anything else.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& i) {
    std::string n;
    for (const char* c = i.param.name; *c; ++c)
        n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Readers, FifoInput, ::testing::ValuesIn(kReaders), RowName<Reader>);

// --- The other openers --------------------------------------------------------------------

struct Place {
    fs::path dir;      // the folder of the test
    std::string file;  // the FIFO or device link, at the opener's own file name
};

struct Opener {
    const char* name;
    const char* file;  // relative to the folder
    // Opens the file as the program does and checks the answer.
    std::function<void(const Place&)> open;
};

constexpr const char* kUserStore = "Quorvane Darur/settings.json";

// A shared input that the opener must not have replaced or removed.
bool StillThere(const std::string& path, bool fifo) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode);
}

// A coordinate system's datum looked up in the catalogues of p's folder, the other catalogue
// (other) a regular file of text.
void LookUpDatum(const Place& p, const char* other, const char* text) {
    const fs::path folder = fs::path(p.file).parent_path();
    std::ofstream(folder / other) << text;
    geocat::SetFolderOverride(folder.string());
    CGeoReferenceData geo;
    geo.CreateGeoInfo(1, 3);
    EXPECT_TRUE(geocat::Load(p.file).sections.empty());
    geocat::SetFolderOverride("");
}

const Opener kOpeners[] = {
    {"settings store", "settings.json",
     [](const Place& p) {
         plat::SettingsStore store(p.file);
         uint32_t v = 0;
         EXPECT_EQ(store.GetDword("A", "b", v), plat::kInvalidData);
         EXPECT_NE(plat::SettingsLastError().find("not a regular file"), std::string::npos)
             << plat::SettingsLastError();
         EXPECT_EQ(store.SetDword("A", "b", 1), plat::kInvalidData);
     }},
    {"log settings", kUserStore,
     [](const Place& p) {
         ScopedEnv home("XDG_CONFIG_HOME", p.dir.c_str());
         BLog log;
         EXPECT_EQ(log.iGetUseLogs(), 0);
         LoadViewerSettings();
     }},
    {"program start", kUserStore,
     [](const Place& p) {
         // Sarcore reads the log settings as it is loaded, before main.
         ScopedEnv home("XDG_CONFIG_HOME", p.dir.c_str());
         std::string out;
         int code = -1;
         EXPECT_EQ(plat::RunProcess({CONSOLE_PROGRAM, "--help"}, out, code), plat::kOk);
         EXPECT_EQ(code, 0) << out;
     }},
    {"log file", "logs/run_2024-01-31T14-05-09.xml",
     [](const Place& p) {
         ScopedEnv home("XDG_CONFIG_HOME", p.dir.c_str());
         auto store = plat::SettingsStore::User();
         store.SetDword(std::string(AppRegKey) + "\\Viewer", "CreateLog", 1);
         store.SetString(std::string(AppRegKey) + "\\General", "LogPassName",
                         (p.dir / "logs/run.xml").string());
         {
             ScopedEnv zone("TZ", "UTC0");
             tzset();
             blog_detail::SetClock([]() -> int64_t { return 1706709909; });  // 2024-01-31 14:05:09
             BLog log;
             EXPECT_STREQ(log.GetFileName(), p.file.c_str());
             log.iRecordToLog("test", "a line", "");
         }
         tzset();
         blog_detail::SetClock(nullptr);
     }},
    {"batch settings", "settings.pac",
     [](const Place& p) {
         BatchSettings settings;
         const BatchReadResult r = ReadBatchSettings(p.file, settings);
         EXPECT_EQ(r.status, kBatchReadUnreadable);
         EXPECT_EQ(r.message, "Settings unreadable: '" + p.file + "' is not a regular file");
     }},
    {"instruction sets", "Auxiliary Data/ProgrammInstructionsSet.ini",
     [](const Place& p) { EXPECT_EQ(ProgrammInstructionsSet(p.file).i64Flags(), 0); }},
    {"option file", "dem.ini",
     [](const Place& p) {
         EXPECT_TRUE(parse_input_tree2(p.file.c_str()).all.empty());
         EXPECT_STREQ(ReadConfigParam(p.file.c_str(), nullptr, "Path"), "");
     }},
    {"datum catalogue", "Auxiliary Data/datum.ini",
     [](const Place& p) { LookUpDatum(p, "ellips.ini", "[Format 0]\nIndex=5\n"); }},
    {"ellipsoid catalogue", "Auxiliary Data/ellips.ini",
     [](const Place& p) { LookUpDatum(p, "datum.ini", "[Format 0]\nDatumIndex=3\n"); }},
    {"profile", "project.ini",
     [](const Place& p) {
         char value[16] = {};
         plat::GetProfileString("S", "k", "none", value, sizeof value, p.file.c_str());
         EXPECT_STREQ(value, "none");
         EXPECT_FALSE(plat::WriteProfileString("S", "k", "v", p.file.c_str()));
     }},
    {"WMS CA File", "ca.pem",
     [](const Place& p) {
         // A listener to connect to: the CA file is read once the connection stands.
         plat::HttpServer server;
         ASSERT_EQ(server.Listen([](const std::string&) { return plat::HttpServer::Reply{}; }),
                   plat::kOk);
         tilefetch::FetchOptions o;
         o.caFile = p.file;
         o.maxBytes = 1 << 20;
         o.timeoutMs = 10000;
         const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/x";
         const tilefetch::FetchResult r = tilefetch::HttpFetch(url, o);
         EXPECT_EQ(r.error, tilefetch::FetchError::Certificate) << tilefetch::FetchText(r);
     }},
    {"float array file", "values.bin",
     [](const Place& p) {
         float values[4] = {};
         EXPECT_EQ(iReadFloatArray(values, 4, p.file.c_str()), -1);
         EXPECT_EQ(i64GetFileSize(p.file.c_str()), -1);
     }},
    {"Capella thumbnail", "scene_thumb.png",
     [](const Place& p) {
         std::vector<uint8_t> pixels;
         int w = 0, h = 0;
         EXPECT_NE(capella::ReadPngGrey(p.file, pixels, w, h, nullptr), 0);
     }},
};

// Runs call in a forked copy of this process with half a gigabyte more memory than it has now
// and two minutes; true when the copy returned by itself with no failed expectation.
bool ReturnsWithinBounds(const std::function<void()>& call) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit memory{now + (rlim_t(512) << 20), now + (rlim_t(512) << 20)};
        if (pages <= 0 || ::setrlimit(RLIMIT_AS, &memory) != 0) ::_exit(2);
        ::alarm(120);
        call();
        ::_exit(::testing::Test::HasFailure() ? 3 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PrintTo(const Opener& o, std::ostream* os) {
    *os << o.name;
}

class FifoOpener : public ::testing::TestWithParam<Opener> {
protected:
    void SetUp() override {
        place_.dir = fs::path(::testing::TempDir()) / ("opener_" + std::to_string(::getpid()));
        fs::remove_all(place_.dir);
        place_.file = (place_.dir / GetParam().file).string();
        fs::create_directories(fs::path(place_.file).parent_path());
    }
    void TearDown() override { fs::remove_all(place_.dir); }
    Place place_;
};

TEST_P(FifoOpener, AFifoIsRefusedWithoutWaiting) {
    const Opener& o = GetParam();
    ASSERT_EQ(::mkfifo(place_.file.c_str(), 0600), 0);
    EXPECT_TRUE(ReturnsByItself(place_.file, [&] { o.open(place_); })) << o.name << " waited";
    EXPECT_TRUE(StillThere(place_.file, true)) << o.name << " replaced the FIFO";
}

TEST_P(FifoOpener, ADeviceIsRefusedWithoutReadingIt) {
    const Opener& o = GetParam();
    fs::create_symlink("/dev/zero", place_.file);
    EXPECT_TRUE(ReturnsWithinBounds([&] { o.open(place_); }))
        << o.name << " read /dev/zero without end or did not refuse it";
    EXPECT_TRUE(StillThere(place_.file, false)) << o.name << " replaced the link";
}

INSTANTIATE_TEST_SUITE_P(Openers, FifoOpener, ::testing::ValuesIn(kOpeners), RowName<Opener>);

}  // namespace
