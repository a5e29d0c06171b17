// Entry point of every test binary. Points the per-user settings store, the per-user cache (the
// temporary files) and the runtime folder at folders of this process (the store under the binary's folder in the build tree), and selects
// the headless windowing platform, so that no test touches the user's own settings or needs a
// display. CTest runs the tests of one binary as parallel processes: each gets its own store,
// so that one test's settings never show in another's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "plat/leak_check.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::random_device rd;
    const std::string run = std::to_string(rd()) + "-" + std::to_string(rd());
    const fs::path home = fs::path(DARUR_TEST_HOME) / ("run-" + run);
    // Socket paths are short (108 bytes): the runtime folder sits in the temporary folder.
    const fs::path runtime = fs::temp_directory_path() / ("darur-rt-" + run);
    fs::create_directories(home / "config");
    fs::create_directories(home / "cache");
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The headless platform; one given with its options (a screen of another size for
    // pictures: "offscreen:configfile=...") is kept.
    if (const char* qpa = std::getenv("QT_QPA_PLATFORM"); !qpa || std::string(qpa).rfind("offscreen:", 0) != 0)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DARUR_LANG", "1033", 0);
    // GDAL writes no side files (".aux.xml") beside what a test reads, samples included.
    setenv("GDAL_PAM_ENABLED", "NO", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::remove_all(runtime, ec);
    // The leak check of sanitizer builds, here where the tests' threads are idle rather than
    // among the libraries' clean-up at exit.
    plat::CheckLeaksNow();
    return rc;
}
