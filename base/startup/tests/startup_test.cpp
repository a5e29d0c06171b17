#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "BLog.h"
#include "FileMgrBlockMap.h"
#include "FormatSupport.h"
#include "GlobalSettings.h"
#include "LibAllMgr.h"
#include "MapFormatSupport.h"
#include "plat/files.h"
#include "plat/localmsg.h"
#include "plat/module.h"
#include "plat/process.h"
#include "plat/settings.h"
#include "plugins/test_plugin.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

HINSTANCE SarcoreModule() {
    return plat::ModuleFromAddress(reinterpret_cast<const void*>(&InitAllStructs));
}

std::string CanonicalBinDir() {
    return fs::weakly_canonical(DARUR_BIN_DIR).string();
}

bool IsLoaded(HINSTANCE m) {
    const auto live = plat::LoadedModules();
    return std::find(live.begin(), live.end(), m) != live.end();
}

// Runs fn, which must throw CInvalidArgException*.
bool ThrowsInvalidArg(const std::function<void()>& fn) {
    try {
        fn();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

// A module folder as an installation holds it: the test plug-ins under the names of an
// installation, libSarcore.so linked in, and entries that are not libraries.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_ = plat::CurrentFolder();
        const struct {
            const char* built;
            const char* installed;
            fs::perms mode;
        } files[] = {
            {"rdp", "libRasterpane.so", fs::perms(0755)},
            {"formats", "libformats.so", fs::perms(0755)},
            {"tool", "libtool.so", fs::perms(0755)},
            {"none", "libnone.so", fs::perms(0755)},
            {"zero", "libzero.so", fs::perms(0755)},
            {"none", "libunsafe.so", fs::perms(0777)},
        };
        for (const auto& f : files) {
            fs::copy_file(
                std::string(SARCORE_TEST_PLUGIN_DIR) + "/libsarcoretest_" + f.built + ".so",
                dir_.Path() / f.installed);
            fs::permissions(dir_.Path() / f.installed, f.mode);
        }
        // The library of this process itself, as a file of the folder (the loader refuses links).
        std::error_code ec;
        fs::create_hard_link(std::string(DARUR_BIN_DIR) + "/libSarcore.so",
                             dir_.Path() / "libSarcore.so", ec);
        if (ec)
            GTEST_SKIP() << "the temporary folder is on another file system than the build: "
                         << ec.message();
        fs::create_directory(dir_.Path() / "On-line Help");
        fs::create_directory(dir_.Path() / "libfolder.so");
        dir_.Write("Darur.chm", "help");
        dir_.Write("settings.pac", "[General]\n");
        dir_.Write("libjunk.so", "not a library");
        folder_ = fs::canonical(dir_.Path()).string();
    }
    void TearDown() override {
        GetLibAllMgr()->FreeLibrarys();
        plat::SetCurrentFolder(cwd_);
    }

    CLibAllMgr& Load() {
        CLibAllMgr& loader = *GetLibAllMgr();
        EXPECT_EQ(loader.LoadLibrarysFrom(folder_), 1);
        return loader;
    }
    static std::vector<std::string> Names(const CLibAllMgr& loader) {
        std::vector<std::string> names;
        for (int i = 0; i < loader.GetNumLib(); ++i) names.emplace_back(loader.GetFileName(i));
        return names;
    }
    static HINSTANCE Handle(const CLibAllMgr& loader, const char* name) {
        for (int i = 0; i < loader.GetNumLib(); ++i)
            if (std::strcmp(loader.GetFileName(i), name) == 0) return loader.GetLibrary(i);
        return nullptr;
    }
    static int Index(const CLibAllMgr& loader, const char* name) {
        for (int i = 0; i < loader.GetNumLib(); ++i)
            if (std::strcmp(loader.GetFileName(i), name) == 0) return i;
        return -1;
    }
    static const TestPluginInfoCall& LastCall(HINSTANCE module) {
        auto fn = reinterpret_cast<TestPluginLastCallProc>(
            plat::FindSymbol(module, "TestPluginLastCall"));
        EXPECT_NE(fn, nullptr);
        return *fn();
    }

    TempDir dir_;
    std::string folder_;
    std::string cwd_;
};

TEST_F(Startup, LoaderRecordsOnlyTheLibrariesWithRasterpaneFirstAndOnce) {
    CLibAllMgr& loader = Load();
    EXPECT_EQ(Names(loader),
              (std::vector<std::string>{"libRasterpane.so", "libSarcore.so", "libformats.so",
                                        "libnone.so", "libtool.so", "libzero.so"}));
    // The folder's own libSarcore.so is the library already in the process.
    EXPECT_EQ(Handle(loader, "libSarcore.so"), SarcoreModule());
    for (int i = 0; i < loader.GetNumLib(); ++i) EXPECT_NE(loader.GetLibrary(i), nullptr) << i;
}

// Relative output of a tool lands where the user started it, not in the module folder.
TEST_F(Startup, LoaderGivesBackTheCallersWorkingDirectory) {
    TempDir work;
    const std::string start = fs::canonical(work.Path()).string();
    ASSERT_EQ(plat::SetCurrentFolder(start), plat::kOk);
    Load();
    EXPECT_EQ(fs::canonical(plat::CurrentFolder()).string(), start);
    FILE* f = std::fopen("out.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(work.Path() / "out.txt"));
    EXPECT_FALSE(fs::exists(fs::path(folder_) / "out.txt"));
}

TEST_F(Startup, EveryRefusedLibraryIsNamedWithItsReasonOnStderrAndInTheEventLog) {
    // Beside the fixture's files: a module left group-writable by a umask of 002, a foreign
    // library without the module entry, and a module that needs a group-writable library.
    const std::string plugins = std::string(DARUR_TEST_BIN_DIR) + "/plugins";
    fs::copy_file(std::string(SARCORE_TEST_PLUGIN_DIR) + "/libsarcoretest_none.so",
                  dir_.Path() / "libgroup.so");
    fs::permissions(dir_.Path() / "libgroup.so", fs::perms(0775));
    for (const char* name :
         {"libplattest_foreign.so", "libplattest_dep.so", "libplattest_needy.so"}) {
        fs::copy_file(plugins + "/" + name, dir_.Path() / name);
        fs::permissions(dir_.Path() / name, fs::perms(0755));
    }
    fs::permissions(dir_.Path() / "libplattest_dep.so", fs::perms(0775));

    ScopedSettingsHome home;
    const std::string logs = home.Dir().File("logs");
    fs::create_directories(logs);
    auto store = plat::SettingsStore::User();
    store.SetDword(std::string(AppRegKey) + "\\Viewer", "CreateLog", 1);
    store.SetString(std::string(AppRegKey) + "\\General", "LogPassName", logs + "/run.xml");
    g_DestroyBLog();
    g_CreateBLog();
    ::testing::internal::CaptureStderr();
    CLibAllMgr& loader = Load();
    const std::string err = ::testing::internal::GetCapturedStderr();
    g_DestroyBLog();
    store.SetDword(std::string(AppRegKey) + "\\Viewer", "CreateLog", 0);
    g_CreateBLog();

    std::string log;
    for (const auto& e : fs::directory_iterator(logs)) {
        std::ifstream in(e.path());
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const char* const refused[] = {
        "libfolder.so: not a regular file",
        "libgroup.so: group-writable",
        "libjunk.so: not an ELF file",
        "libplattest_dep.so: group-writable",
        "libplattest_foreign.so: no module entry point",
        "libplattest_needy.so: needs libplattest_dep.so: group-writable",
        "libunsafe.so: world-writable",
    };
    for (const char* r : refused) {
        const std::string line = "Module not loaded: " + folder_ + "/" + r;
        EXPECT_NE(err.find(line + "\n"), std::string::npos) << line << "\n" << err;
        EXPECT_NE(log.find("<CLibAllMgr message=\"" + line + "\""), std::string::npos)
            << line << "\n"
            << log;
    }
    for (const char* loaded : {"libRasterpane.so", "libnone.so", "libSarcore.so"})
        EXPECT_EQ(err.find(std::string(loaded) + ":"), std::string::npos) << loaded;
    EXPECT_EQ(loader.GetNumLib(), 6);
}

TEST_F(Startup, AccessorsGiveNullOutsideTheRecordsAndAfterFreeLibrarys) {
    CLibAllMgr& loader = Load();
    const int n = loader.GetNumLib();
    ASSERT_GT(n, 0);
    EXPECT_EQ(loader.GetLibrary(n), nullptr);
    EXPECT_EQ(loader.GetLibrary(-1), nullptr);
    EXPECT_EQ(loader.GetFileName(-1), nullptr);
    EXPECT_EQ(loader.GetFileName(n), nullptr);
    loader.LibraryUsed(n);
    loader.LibraryUsed(-1);
    EXPECT_EQ(loader.GetNumLib(), n);

    HINSTANCE rasterpane = loader.GetLibrary(0);
    loader.LibraryUsed(0);
    loader.FreeLibrarys();
    EXPECT_EQ(loader.GetNumLib(), 0);
    EXPECT_EQ(loader.GetLibrary(0), nullptr);
    EXPECT_EQ(loader.GetFileName(0), nullptr);
    EXPECT_TRUE(IsLoaded(rasterpane));  // kept, though forgotten by the loader
}

TEST_F(Startup, FreeLibrarysUnloadsWhatOffersNothingInUseAndForgetsItsRegistrations) {
    CLibAllMgr& loader = Load();
    CFormatSupport formats;
    formats.Init();
    CMapFormatSupport maps;
    maps.Init();
    const char* const kept[] = {"libRasterpane.so", "libformats.so", "libzero.so", "libSarcore.so"};
    const char* const gone[] = {"libnone.so", "libtool.so"};
    std::vector<HINSTANCE> keptHandles, goneHandles;
    for (const char* k : kept) keptHandles.push_back(Handle(loader, k));
    for (const char* g : gone) goneHandles.push_back(Handle(loader, g));
    HINSTANCE tool = Handle(loader, "libtool.so");
    HINSTANCE two = Handle(loader, "libformats.so");
    ASSERT_NE(BGlobalMapModuls::Find(tool), nullptr);

    loader.FreeLibrarys();
    for (size_t i = 0; i < keptHandles.size(); ++i)
        EXPECT_TRUE(IsLoaded(keptHandles[i])) << kept[i];
    for (size_t i = 0; i < goneHandles.size(); ++i)
        EXPECT_FALSE(IsLoaded(goneHandles[i])) << gone[i];
    // The unloaded tool's registration would point into unmapped code.
    EXPECT_EQ(BGlobalMapModuls::ms_map.count(tool), 0u);
    EXPECT_NE(BGlobalMapExportFunc::Find(two), nullptr);
}

TEST_F(Startup, ALibraryMarkedUsedStaysLoadedWithItsRegistration) {
    CLibAllMgr& loader = Load();
    const int i = Index(loader, "libtool.so");
    ASSERT_GE(i, 0);
    HINSTANCE tool = loader.GetLibrary(i);
    loader.LibraryUsed(i);
    loader.FreeLibrarys();
    EXPECT_TRUE(IsLoaded(tool));
    EXPECT_NE(BGlobalMapModuls::Find(tool), nullptr);
}

TEST_F(Startup, ImportFormatsAreNumberedByLibraryThenFromTheHighestSubFormat) {
    CLibAllMgr& loader = Load();
    HINSTANCE rdp = Handle(loader, "libRasterpane.so");
    HINSTANCE two = Handle(loader, "libformats.so");
    CFormatSupport formats;
    formats.Init();
    const struct {
        HINSTANCE module;
        int index;
        const char* name;
        const char* ext;
        int usage;
        unsigned long caps;
    } want[] = {
        {rdp, 0, "Internal format", "rdp", 3, 0x40},
        {two, 1, "CEOS Condor", "dat", 1, 0x41},
        {two, 0, "Plain raster", "raw", 3, 0x40},
    };
    // The later registration of libformats.so (five sub-formats) lost to the first one.
    ASSERT_EQ(formats.FSGetNumFormat(), 3);
    for (int f = 0; f < 3; ++f) {
        const FormatItem& item = formats.FSGetFormatItem(f);
        EXPECT_EQ(item.module, want[f].module) << f;
        EXPECT_EQ(formats.FSGetDLLInstance(f), want[f].module) << f;
        EXPECT_EQ(item.index, want[f].index) << f;
        EXPECT_STREQ(formats.FSNameFormat(f), want[f].name) << f;
        EXPECT_STREQ(formats.FSExtentionFormat(f), want[f].ext) << f;
        EXPECT_EQ(item.usage, want[f].usage) << f;
        EXPECT_EQ(item.caps, want[f].caps) << f;
    }
    // The capability query: command 0, no path, no data, then null and 1.
    const TestPluginInfoCall& q = LastCall(two);
    EXPECT_EQ(q.queries, 2);
    EXPECT_EQ(q.subFormat, 0);
    EXPECT_TRUE(q.pathNull);
    EXPECT_EQ(q.command, 0);
    EXPECT_EQ(q.data, nullptr);
    EXPECT_EQ(q.param, 0);
    EXPECT_EQ(q.extra, nullptr);
    EXPECT_EQ(q.flag, 1);

    // A second Init changes nothing and asks nothing.
    formats.Init();
    EXPECT_EQ(formats.FSGetNumFormat(), 3);
    EXPECT_EQ(LastCall(two).queries, 2);
}

TEST_F(Startup, FormatCallsReachTheModuleWithItsSubFormatNumber) {
    CLibAllMgr& loader = Load();
    HINSTANCE two = Handle(loader, "libformats.so");
    CFormatSupport formats;
    formats.Init();
    int data = 0;
    EXPECT_EQ(formats.FSGetFileInfo(1, "/data/scene.dat", 13, &data, 77), 1013u);
    const TestPluginInfoCall& c = LastCall(two);
    EXPECT_EQ(c.subFormat, 1);
    EXPECT_EQ(c.path, "/data/scene.dat");
    EXPECT_EQ(c.command, 13);
    EXPECT_EQ(c.data, &data);
    EXPECT_EQ(c.param, 77);
    EXPECT_EQ(c.extra, nullptr);
    EXPECT_EQ(c.flag, 1);
    EXPECT_EQ(formats.FSTestFile(2, "/x/scene.raw"), 1);
    EXPECT_EQ(formats.FSTestFile(1, "/x/scene.raw"), 0);
}

TEST_F(Startup, FormatNumbersOutsideTheRegistryThrowInvalidArgument) {
    Load();
    CFormatSupport formats;
    formats.Init();
    const int n = formats.FSGetNumFormat();
    for (int f : {-1, n}) {
        const std::function<void()> calls[] = {
            [&] { formats.FSGetFormatItem(f); },
            [&] { formats.FSNameFormat(f); },
            [&] { formats.FSExtentionFormat(f); },
            [&] { formats.FSGetDLLInstance(f); },
            [&] { formats.FSTestFile(f, "x.rdp"); },
            [&] { formats.FSGetFileInfo(f, "x.rdp", 1, nullptr, 0); },
        };
        for (size_t k = 0; k < std::size(calls); ++k)
            EXPECT_TRUE(ThrowsInvalidArg(calls[k])) << f << " " << k;
    }
}

TEST_F(Startup, MapFormatsAreNumberedFromTheHighestAndPassTheModulesOwnResults) {
    CLibAllMgr& loader = Load();
    HINSTANCE two = Handle(loader, "libformats.so");
    CMapFormatSupport maps;
    maps.Init();
    // libzero.so reports -2 map formats: used, but nothing added; the losing registration of
    // libformats.so is not seen.
    ASSERT_EQ(maps.MFSGetNumMapFormat(), 2);
    BGlobalMapCreateVirtualChild* reg = BGlobalMapCreateVirtualChild::Find(two);
    ASSERT_NE(reg, nullptr);
    for (int f = 0; f < 2; ++f) {
        const int index = 1 - f;
        EXPECT_EQ(maps.MFSGetMapFormatItem(f).module, two);
        EXPECT_EQ(maps.MFSGetMapFormatItem(f).index, index);
        EXPECT_EQ(maps.MFSGetMapFormatName(f), reg->m_pName(index));  // the very pointer
        EXPECT_EQ(maps.MFSCreateMapVirtualChild(f, nullptr, nullptr),
                  reg->m_pCreate(index, nullptr, nullptr));
    }
    EXPECT_STREQ(maps.MFSGetMapFormatName(0), "Points");
    for (int f : {-1, 2}) {
        EXPECT_TRUE(ThrowsInvalidArg([&] { maps.MFSGetMapFormatItem(f); })) << f;
        EXPECT_TRUE(ThrowsInvalidArg([&] { maps.MFSGetMapFormatName(f); })) << f;
        EXPECT_TRUE(ThrowsInvalidArg([&] { maps.MFSCreateMapVirtualChild(f, nullptr, nullptr); }))
            << f;
    }
}

TEST_F(Startup, RegistriesWithoutLibrariesAreEmptyAndRefuseFormatZero) {
    GetLibAllMgr()->FreeLibrarys();
    CFormatSupport formats;
    formats.Init();
    CMapFormatSupport maps;
    maps.Init();
    EXPECT_EQ(formats.FSGetNumFormat(), 0);
    EXPECT_EQ(maps.MFSGetNumMapFormat(), 0);
    EXPECT_TRUE(ThrowsInvalidArg([&] { formats.FSNameFormat(0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { maps.MFSGetMapFormatItem(0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { maps.MFSGetMapFormatName(0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { maps.MFSCreateMapVirtualChild(0, nullptr, nullptr); }));
}

TEST(FormatName, UsageSuffixIsSplitOffOnlyWhenItHoldsANumber) {
    const struct {
        const char* in;
        const char* name;
        int usage;
    } cases[] = {
        {"CEOS Condor[1]", "CEOS Condor", 1},
        {"[2]Name", "[2]Name", 3},
        {"Name [x]", "Name [x]", 3},
        {"Name [2]", "Name ", 2},
        {"Name[ 7]", "Name", 7},
        {"Name[-1]", "Name", -1},
        {"Plain", "Plain", 3},
        {"", "", 3},
        {"Name[2][1]", "Name", 2},
    };
    for (const auto& c : cases) {
        CString name(c.in);
        EXPECT_EQ(SplitFormatName(name), c.usage) << c.in;
        EXPECT_STREQ(name, c.name) << c.in;
    }
}

TEST(AddModule, RecordsEachFileOnceIgnoringCase) {
    CLibraryManager* list = GetLibraryManager();
    const std::string own = CanonicalBinDir() + "/libsarcore.so";
    auto count = [&](const std::string& path) {
        int n = 0;
        for (int i = 0; i < list->GetCount(); ++i) n += list->GetPath(i) == path.c_str();
        return n;
    };
    std::string lower = CanonicalBinDir() + "/libcasetest.so";
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::string ownLower = own;
    std::transform(ownLower.begin(), ownLower.end(), ownLower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(count(ownLower), 1);  // from the attach of libSarcore.so
    const int before = list->GetCount();
    AddModule("libCaseTest.so");
    AddModule("LIBcasetest.SO");
    AddModule(nullptr);
    EXPECT_EQ(list->GetCount(), before + 1);
    EXPECT_EQ(count(lower), 1);
    AddModule("Sarcore.dll");
    EXPECT_EQ(count(ownLower), 1);
}

TEST(AppDir, IsTheFolderOfTheLibraryAndMustFit) {
    const std::string want = CanonicalBinDir();
    std::vector<char> buf(want.size() + 1, 'x');
    ASSERT_EQ(GetAppDir(static_cast<int>(buf.size()), buf.data()), 1);
    EXPECT_EQ(std::string(buf.data()), want);
    EXPECT_EQ(GetAppDir(static_cast<int>(want.size()), buf.data()), 0);
    EXPECT_EQ(GetAppDir(0, buf.data()), 0);
    EXPECT_EQ(GetAppDir(10, nullptr), 0);
}

// Taken when the test program starts, after libSarcore.so attached (other tests destroy
// the process-wide log).
const bool g_logAtStart = g_GetBLog() != nullptr;

TEST(Attach, StoredTheInstanceAndCreatedTheLog) {
    EXPECT_EQ(SarcoreInstance(), SarcoreModule());
    EXPECT_TRUE(g_logAtStart);
}

TEST(Splash, TextGoesToAListeningSplashWindowOnly) {
    TempDir runtime;
    fs::permissions(runtime.Path(), fs::perms::owner_all);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);

    EXPECT_EQ(SendSplashText("Sarcore Module Initializing..."), plat::kNotFound);
    uint32_t message = 0;
    std::string bytes;
    {
        plat::LocalListener splash;
        ASSERT_EQ(splash.Listen("Quorvane Darur Splash Window",
                                [&](uint32_t m, const std::string& b) {
                                    message = m;
                                    bytes = b;
                                    return 1;
                                }),
                  plat::kOk);
        EXPECT_EQ(SendSplashText("Sarcore Module Initializing..."), plat::kOk);
    }
    EXPECT_EQ(message, WM_COPYDATA);
    EXPECT_EQ(bytes, std::string("\x01\0\0\0", 4) + "Sarcore Module Initializing...");

    if (old)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

TEST(InitAllStructs, LoadsTheLibraryFolderAndCutsTheApplicationName) {
    const std::string cwd = plat::CurrentFolder();
    char savedName[sizeof AppName];
    std::memcpy(savedName, AppName, sizeof AppName);
    const std::string longName(60, 'n');
    InitAllStructs(longName.c_str());
    EXPECT_EQ(std::string(AppName), longName.substr(0, 49));
    CLibAllMgr* loader = GetLibAllMgr();
    bool sarcore = false;
    for (int i = 0; i < loader->GetNumLib(); ++i)
        sarcore |= std::strcmp(loader->GetFileName(i), "libSarcore.so") == 0;
    EXPECT_TRUE(sarcore);
    EXPECT_EQ(plat::CurrentFolder(), cwd);
    EXPECT_TRUE(CFileMgrBlockMapCashe::Instance().bRunning());

    // A name is not cut inside a character: 48 bytes and a two-byte letter give 48 bytes.
    const std::string utf8 = std::string(48, 'a') + "\xd0\xaf" + "b";
    InitAllStructs(utf8.c_str());
    EXPECT_EQ(std::string(AppName), std::string(48, 'a'));

    loader->FreeLibrarys();
    plat::SetCurrentFolder(cwd);
    std::memcpy(AppName, savedName, sizeof AppName);
}

// A program run end to end: the attach opens the event log the settings ask for, the
// program starts through InitAllStructs, and the detach closes the log.
TEST(ProgramRun, AttachOpensTheLogAndDetachClosesIt) {
    ScopedSettingsHome home;
    auto store = plat::SettingsStore::User();
    store.SetDword(std::string(AppRegKey) + "\\Viewer", "CreateLog", 1);
    store.SetString(std::string(AppRegKey) + "\\General", "LogPassName",
                    home.Dir().File("run.xml"));

    std::string output;
    int exitCode = -1;
    ASSERT_EQ(
        plat::RunProcess({std::string(DARUR_BIN_DIR) + "/sarcore-driver"}, output, exitCode, 60000),
        plat::kOk);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("Sarcore driver: "), std::string::npos) << output;
    EXPECT_NE(output.find("  libSarcore.so\n"), std::string::npos) << output;
    EXPECT_NE(output.find(" import formats\n"), std::string::npos) << output;
    EXPECT_NE(output.find(" map-layer formats\n"), std::string::npos) << output;

    std::vector<std::string> logs;
    for (const auto& e : fs::directory_iterator(home.Dir().Path()))
        if (e.path().filename().string().rfind("run_", 0) == 0) logs.push_back(e.path().string());
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = ReadFile(logs[0]);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text;
    EXPECT_NE(text.find("<logs datetime="), std::string::npos) << text;
    EXPECT_NE(text.find("<CloseApplication datetime="), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 8), "</logs>\n") << text;
}

}  // namespace
