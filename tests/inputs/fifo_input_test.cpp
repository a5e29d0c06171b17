// Every reader given a FIFO as its input: the probe, the file-info command and the import
// each answer (a refusal) instead of waiting for a writer that never comes. A call that has
// not answered after a while is released by opening the FIFO's other end, so a reader that
// blocks fails the test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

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

    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] { r.probe(fifo.c_str()); })) << "probe";
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] {
        FormatFileInfo info{};
        r.command(fifo.c_str(), kCmdFileInfo, &info);
    })) << "file info";
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] {
        RecordingMeter meter;
        ImportRequest request{out.c_str(), nullptr, &meter, 0};
        r.command(fifo.c_str(), kCmdImport, &request);
    })) << "import";
    EXPECT_FALSE(fs::exists(out) && fs::file_size(out) > 0) << "an import from a FIFO wrote "
                                                             << out;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Readers, FifoInput, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& i) {
                             std::string n;
                             for (const char* c = i.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

}  // namespace
