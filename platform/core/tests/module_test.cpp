#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "plat/module.h"
#include "plat/resources.h"
#include "test_util.h"

namespace {

using plattest::ScopedEnv;
using plattest::TempDir;

const plat::StringEntry kEnglish[] = {{7001, "Internal format"}, {7002, "English only"}};
const plat::StringEntry kRussian[] = {{7001, "Внутренний формат"}};
const unsigned char kBlob[] = {1, 2, 3};
const plat::ResourceEntry kResources[] = {{"BINARY", 136, 0, kBlob, sizeof kBlob}};
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}},
                                         kResources);

TEST(Module, ThisModuleOfTheTestProgramIsTheMainProgram) {
    HINSTANCE m = plat::ThisModule();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsMainProgram());
    EXPECT_EQ(m, plat::MainProgramModule());
    EXPECT_EQ(m->FileName(), "PlatformTests");
    EXPECT_EQ(plat::ModuleFolder(m), DARUR_TEST_BIN_DIR);
    // An address inside libPlatform.so names that library.
    HINSTANCE lib = plat::ModuleFromAddress(reinterpret_cast<const void*>(&plat::UiLanguage));
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->FileName(), "libPlatform.so");
    EXPECT_EQ(plat::FolderOfAddress(reinterpret_cast<const void*>(&plat::UiLanguage)),
              DARUR_BIN_DIR);
}

TEST(Module, DllAndSoNamesMapBothWays) {
    const struct {
        const char* dll;
        const char* so;
    } cases[] = {{"Rasterpane.dll", "libRasterpane.so"},
                 {"Sarcore.DLL", "libSarcore.so"},
                 {"x.dll", "libx.so"}};
    for (const auto& c : cases) EXPECT_EQ(plat::DllNameToSoName(c.dll), c.so) << c.dll;
    EXPECT_EQ(plat::SoNameToDllName("libRasterpane.so"), "Rasterpane.dll");
    EXPECT_EQ(plat::SoNameToDllName("Rasterpane.dll"), "Rasterpane.dll");
    EXPECT_EQ(plat::DllNameToSoName("settings.pac"), "settings.pac");
    EXPECT_EQ(plat::SoNameToDllName("lib.so"), "lib.so");
}

TEST(Resources, UiLanguageFollowsOverrideThenLocale) {
    const struct {
        const char* darur;
        const char* lcAll;
        const char* lcMsg;
        const char* lang;
        int want;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 1033},
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", 1049},
        {nullptr, nullptr, "en_US.UTF-8", "ru_RU.UTF-8", 1033},
        {nullptr, "ru_RU", "en_US", "en_US", 1049},
        {nullptr, "", "ru_UA.UTF-8", nullptr, 1049},
        {"1033", "ru_RU", nullptr, nullptr, 1033},
        {"1049", nullptr, nullptr, "C", 1049},
        {"42", nullptr, nullptr, "ru_RU", 1049},
    };
    for (const auto& c : cases) {
        ScopedEnv a("DARUR_LANG", c.darur), b("LC_ALL", c.lcAll), d("LC_MESSAGES", c.lcMsg),
            e("LANG", c.lang);
        EXPECT_EQ(plat::UiLanguage(), c.want)
            << (c.darur ? c.darur : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMsg ? c.lcMsg : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(Resources, StringLookupInBothLanguagesWithEnglishFallback) {
    std::string s;
    {
        ScopedEnv lang("DARUR_LANG", "1033");
        ASSERT_TRUE(plat::FindResourceString(7001, s));
        EXPECT_EQ(s, "Internal format");
    }
    {
        ScopedEnv lang("DARUR_LANG", "1049");
        ASSERT_TRUE(plat::FindResourceString(7001, s));
        EXPECT_EQ(s, "Внутренний формат");
        ASSERT_TRUE(plat::FindResourceString(7002, s));
        EXPECT_EQ(s, "English only");
        EXPECT_TRUE(plat::FindModuleString(plat::ThisModule(), 7001, s, plat::kLangEnglish));
        EXPECT_EQ(s, "Internal format");
    }
    EXPECT_FALSE(plat::FindResourceString(7999, s));
    EXPECT_EQ(s, "");
    const plat::BinaryResource* r = plat::FindResourceData("binary", 136);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bytes, std::vector<uint8_t>({1, 2, 3}));
    EXPECT_EQ(plat::FindResourceData("BINARY", 137), nullptr);
}

// Copies the test plug-ins into a fresh folder, with modes that the loader must judge.
class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* p : {"alpha", "beta", "gamma"}) {
            const std::string name = std::string("libplattest_") + p + ".so";
            std::filesystem::copy_file(std::string(PLAT_TEST_PLUGIN_DIR) + "/" + name, dir / name);
            chmod((dir / name).c_str(), 0755);
        }
    }
    void TearDown() override {
        for (auto& m : report.loaded) plat::UnloadModule(m.module);
    }
    std::vector<std::string> LoadedNames() const {
        std::vector<std::string> n;
        for (auto& m : report.loaded) n.push_back(m.fileName);
        return n;
    }
    TempDir dir;
    plat::LoadReport report;
};

TEST_F(Loader, RefusesWritableByOthersAndLoadsTheRestInStableOrder) {
    chmod((dir / "libplattest_beta.so").c_str(), 0757);  // world-writable
    std::filesystem::create_directory(dir / "libdir.so");
    {
        std::FILE* f = std::fopen((dir / "libjunk.so").c_str(), "w");
        std::fputs("not a library", f);
        std::fclose(f);
        chmod((dir / "libjunk.so").c_str(), 0644);
        f = std::fopen((dir / "readme.txt").c_str(), "w");
        std::fclose(f);
    }
    ASSERT_EQ(plat::LoadModulesFromFolder(dir.Path(), report, {"libplattest_gamma.so"}), plat::kOk);
    EXPECT_EQ(LoadedNames(),
              (std::vector<std::string>{"libplattest_gamma.so", "libplattest_alpha.so"}));
    std::vector<std::pair<std::string, int>> skipped;
    for (auto& s : report.skipped) skipped.push_back({s.fileName, s.status});
    EXPECT_EQ(skipped, (std::vector<std::pair<std::string, int>>{
                           {"libdir.so", plat::kAccessDenied},
                           {"libjunk.so", plat::kInvalidData},
                           {"libplattest_beta.so", plat::kAccessDenied}}));
    // The loaded plug-ins announced their strings; the refused one did not run.
    ScopedEnv lang("DARUR_LANG", "1049");
    std::string s;
    ASSERT_TRUE(plat::FindModuleString(report.loaded[1].module, 9000, s));
    EXPECT_EQ(s, "модуль alpha");
    auto name = reinterpret_cast<const char* (*)()>(
        plat::FindSymbol(report.loaded[0].module, "PluginName"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name(), "gamma");
    auto self =
        reinterpret_cast<void* (*)()>(plat::FindSymbol(report.loaded[0].module, "PluginModule"));
    EXPECT_EQ(self(), report.loaded[0].module);
    EXPECT_EQ(plat::ModuleFolder(report.loaded[0].module),
              std::filesystem::canonical(dir.Path()).string());
}

TEST_F(Loader, GroupWritableIsRefusedAndUnloadLeavesTheChain) {
    chmod((dir / "libplattest_alpha.so").c_str(), 0775);
    std::string why;
    EXPECT_EQ(plat::CheckModuleFile(dir / "libplattest_alpha.so", &why), plat::kAccessDenied);
    EXPECT_EQ(why, "group-writable");
    EXPECT_EQ(plat::CheckModuleFile(dir / "missing.so"), plat::kNotFound);
    EXPECT_EQ(plat::LoadModulesFromFolder("relative/folder", report), plat::kInvalidArgument);
    EXPECT_EQ(plat::LoadModulesFromFolder(dir / "missing", report), plat::kNotFound);

    ASSERT_EQ(plat::LoadModulesFromFolder(dir.Path(), report), plat::kOk);
    ASSERT_EQ(LoadedNames(),
              (std::vector<std::string>{"libplattest_beta.so", "libplattest_gamma.so"}));
    HINSTANCE beta = report.loaded[0].module;
    ScopedEnv lang("DARUR_LANG", "1033");
    std::string s;
    ASSERT_TRUE(plat::FindResourceString(9000, s));
    EXPECT_EQ(s, "plug-in beta");  // first in the chain
    {
        plat::ResourceModuleScope scope(report.loaded[1].module);
        ASSERT_TRUE(plat::FindResourceString(9000, s));
        EXPECT_EQ(s, "plug-in gamma");
    }
    EXPECT_EQ(plat::GetResourceModule(), nullptr);
    ASSERT_TRUE(plat::UnloadModule(beta));
    report.loaded.erase(report.loaded.begin());
    EXPECT_FALSE(plat::UnloadModule(beta));
    auto live = plat::LoadedModules();
    EXPECT_EQ(std::find(live.begin(), live.end(), beta), live.end());
    ASSERT_TRUE(plat::FindResourceString(9000, s));
    EXPECT_EQ(s, "plug-in gamma");
}

TEST_F(Loader, SymbolicLinkToAGoodLibraryIsRefused) {
    TempDir other;
    const std::string target = other / "libplattest_alpha.so";
    std::filesystem::copy_file(dir / "libplattest_alpha.so", target);
    chmod(target.c_str(), 0644);
    std::filesystem::remove(dir / "libplattest_alpha.so");
    std::filesystem::create_symlink(target, dir / "libEvil.so");
    std::string why;
    EXPECT_EQ(plat::CheckModuleFile(dir / "libEvil.so", &why), plat::kAccessDenied);
    EXPECT_EQ(why, "symbolic link");
    int st = plat::kOk;
    EXPECT_EQ(plat::LoadModule(dir / "libEvil.so", &st, &why), nullptr);
    EXPECT_EQ(st, plat::kAccessDenied);

    ASSERT_EQ(plat::LoadModulesFromFolder(dir.Path(), report), plat::kOk);
    EXPECT_EQ(LoadedNames(),
              (std::vector<std::string>{"libplattest_beta.so", "libplattest_gamma.so"}));
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].fileName, "libEvil.so");
    EXPECT_EQ(report.skipped[0].status, plat::kAccessDenied);
    // The library behind the link never ran.
    for (auto& m : plat::LoadedModules()) EXPECT_NE(m->Path(), target);
}

TEST_F(Loader, NothingLoadsFromAFolderThatOthersMayWrite) {
    for (mode_t mode : {mode_t(0777), mode_t(0770), mode_t(0757), mode_t(01777)}) {
        chmod(dir.Path().c_str(), mode);
        std::string why;
        EXPECT_EQ(plat::CheckModuleFile(dir / "libplattest_alpha.so", &why), plat::kAccessDenied)
            << std::oct << mode;
        EXPECT_EQ(why, "folder writable by others");
        plat::LoadReport r;
        ASSERT_EQ(plat::LoadModulesFromFolder(dir.Path(), r), plat::kOk);
        EXPECT_TRUE(r.loaded.empty()) << std::oct << mode;
        EXPECT_EQ(r.skipped.size(), 3u);
        for (auto& m : r.loaded) plat::UnloadModule(m.module);
    }
    chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(plat::CheckModuleFile(dir / "libplattest_alpha.so"), plat::kOk);
    ASSERT_EQ(plat::LoadModulesFromFolder(dir.Path(), report), plat::kOk);
    EXPECT_EQ(report.loaded.size(), 3u);
}

TEST(ModuleFolder, TheBuildLeavesItAndItsModulesWritableByTheOwnerOnly) {
    // Whatever the umask of the build, the loader must accept what the build put there.
    struct stat st {};
    ASSERT_EQ(stat(DARUR_BIN_DIR, &st), 0);
    EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u) << std::oct << st.st_mode;
    int modules = 0;
    for (const auto& e : std::filesystem::directory_iterator(DARUR_BIN_DIR)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with("lib") || !name.ends_with(".so")) continue;
        ++modules;
        std::string why;
        EXPECT_EQ(plat::CheckModuleFile(e.path().string(), &why), plat::kOk) << name << ": " << why;
    }
    EXPECT_GT(modules, 0);
}

TEST_F(Loader, OpensNoForeignLibraryAndNoModuleThatNeedsAnUnsafeOne) {
    for (const char* p : {"foreign", "dep", "needy"}) {
        const std::string name = std::string("libplattest_") + p + ".so";
        std::filesystem::copy_file(std::string(PLAT_TEST_PLUGIN_DIR) + "/" + name, dir / name);
        chmod((dir / name).c_str(), 0755);
    }
    chmod((dir / "libplattest_dep.so").c_str(), 0775);  // as a umask of 002 leaves it
    ASSERT_EQ(plat::LoadModulesFromFolder(dir.Path(), report), plat::kOk);
    EXPECT_EQ(LoadedNames(),
              (std::vector<std::string>{"libplattest_alpha.so", "libplattest_beta.so",
                                        "libplattest_gamma.so"}));
    using Refusal = std::tuple<std::string, int, std::string>;  // file, status, reason
    std::vector<Refusal> skipped;
    for (auto& s : report.skipped) skipped.push_back({s.fileName, s.status, s.reason});
    EXPECT_EQ(skipped, (std::vector<Refusal>{
                           {"libplattest_dep.so", plat::kAccessDenied, "group-writable"},
                           {"libplattest_foreign.so", plat::kInvalidData, "no module entry point"},
                           {"libplattest_needy.so", plat::kAccessDenied,
                            "needs libplattest_dep.so: group-writable"}}));
    // None of the three was opened: their static initialisers never ran.
    for (auto& m : plat::LoadedModules())
        for (const char* p : {"foreign", "dep", "needy"})
            EXPECT_EQ(m->FileName().find(p), std::string::npos) << m->Path();

    // With the library it needs safe, the module loads and brings it along.
    chmod((dir / "libplattest_dep.so").c_str(), 0755);
    int st = plat::kOk;
    std::string why;
    HINSTANCE needy = plat::LoadModule(dir / "libplattest_needy.so", &st, &why);
    ASSERT_NE(needy, nullptr) << why;
    report.loaded.push_back({needy, "libplattest_needy.so", dir / "libplattest_needy.so"});
    bool depLoaded = false;
    for (auto& m : plat::LoadedModules()) depLoaded |= m->FileName() == "libplattest_dep.so";
    EXPECT_TRUE(depLoaded);
}

TEST_F(Loader, ModulesThatNeedTheSameLibraryAreEachJudgedWithIt) {
    for (const char* p : {"dep", "needy", "needier"}) {
        const std::string name = std::string("libplattest_") + p + ".so";
        std::filesystem::copy_file(std::string(PLAT_TEST_PLUGIN_DIR) + "/" + name, dir / name);
        chmod((dir / name).c_str(), 0755);
    }
    using Refusal = std::tuple<std::string, int, std::string>;  // file, status, reason
    const auto refusals = [&] {
        std::vector<Refusal> skipped;
        for (auto& s : report.skipped) skipped.push_back({s.fileName, s.status, s.reason});
        return skipped;
    };
    // Unsafe: every module that needs it is refused for it, none opened.
    chmod((dir / "libplattest_dep.so").c_str(), 0775);
    ASSERT_EQ(plat::LoadModulesFromFolder(dir.Path(), report), plat::kOk);
    for (auto& m : report.loaded) plat::UnloadModule(m.module);
    EXPECT_EQ(refusals(), (std::vector<Refusal>{
                              {"libplattest_dep.so", plat::kAccessDenied, "group-writable"},
                              {"libplattest_needier.so", plat::kAccessDenied,
                               "needs libplattest_dep.so: group-writable"},
                              {"libplattest_needy.so", plat::kAccessDenied,
                               "needs libplattest_dep.so: group-writable"}}));
    // (an earlier test may have left its own copy of dep in the process, from another folder)
    for (auto& m : plat::LoadedModules())
        for (const char* p : {"dep", "needy", "needier"})
            EXPECT_FALSE(plat::ModuleFolder(m) == dir.Path() &&
                         m->FileName() == std::string("libplattest_") + p + ".so")
                << m->Path();

    // Safe: both load with it.
    chmod((dir / "libplattest_dep.so").c_str(), 0755);
    report = {};
    ASSERT_EQ(plat::LoadModulesFromFolder(dir.Path(), report), plat::kOk);
    EXPECT_EQ(refusals(), std::vector<Refusal>{});
    EXPECT_EQ(LoadedNames(),
              (std::vector<std::string>{"libplattest_alpha.so", "libplattest_beta.so",
                                        "libplattest_dep.so", "libplattest_gamma.so",
                                        "libplattest_needier.so", "libplattest_needy.so"}));
    for (auto& m : report.loaded) plat::UnloadModule(m.module);
    report = {};

    // A verdict lasts one folder load: unsafe again, the next load refuses both once more.
    chmod((dir / "libplattest_dep.so").c_str(), 0775);
    ASSERT_EQ(plat::LoadModulesFromFolder(dir.Path(), report), plat::kOk);
    EXPECT_EQ(refusals().size(), 3u);
    for (const auto& [file, status, reason] : refusals()) {
        if (file != "libplattest_dep.so") {
            EXPECT_EQ(reason, "needs libplattest_dep.so: group-writable") << file;
        }
    }
}

TEST_F(Loader, ANeededLibraryThatIsASymbolicLinkIsRefused) {
    // needy finds dep through $ORIGIN; there, dep is a link to a good copy elsewhere.
    std::filesystem::copy_file(std::string(PLAT_TEST_PLUGIN_DIR) + "/libplattest_needy.so",
                               dir / "libplattest_needy.so");
    chmod((dir / "libplattest_needy.so").c_str(), 0755);
    TempDir other;
    std::filesystem::copy_file(std::string(PLAT_TEST_PLUGIN_DIR) + "/libplattest_dep.so",
                               other / "libplattest_dep.so");
    std::filesystem::create_symlink(other / "libplattest_dep.so", dir / "libplattest_dep.so");
    int st = plat::kOk;
    std::string why;
    EXPECT_EQ(plat::LoadModule(dir / "libplattest_needy.so", &st, &why), nullptr);
    EXPECT_EQ(st, plat::kAccessDenied);
    EXPECT_EQ(why, "needs libplattest_dep.so: symbolic link");
}

}  // namespace
