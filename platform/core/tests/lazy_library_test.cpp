/*
 * Checks how LazyLibrary loads a shared library on first use, looks up symbols in it and reports
 * failures. Load, Handle and Symbol share one load attempt per object: whichever comes first
 * settles the outcome, and later calls get the same answer, even from several threads. Failures
 * come back as false or null, with the reason in an optional string.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "plat/lazy_library.h"
#include "test_util.h"

namespace {

using plattest::TempDir;

const std::string kPlugins = PLAT_TEST_PLUGIN_DIR;
// A system library by soname. The loader's own plug-ins are not opened here: a library opened
// by LazyLibrary stays loaded, and theirs would join the module chain the loader tests check.
const char* const kZlib = "libz.so.1";

TEST(LazyLibrary, MissingLibraryIsAnErrorNamingIt) {
    plat::LazyLibrary lib("libdarur-absent-library.so.7");
    std::string why;
    EXPECT_FALSE(lib.Load(&why));
    EXPECT_NE(why.find("libdarur-absent-library.so.7"), std::string::npos) << why;
    EXPECT_EQ(lib.Handle(), nullptr);
    why.clear();
    // Symbol after a failed load still explains itself: why was cleared, so the library's name
    // must have been written anew.
    EXPECT_EQ(lib.Symbol("PluginName", &why), nullptr);
    EXPECT_NE(why.find("libdarur-absent-library.so.7"), std::string::npos) << why;
}

TEST(LazyLibrary, SymbolsOfALoadedLibraryAndAMissingOne) {
    plat::LazyLibrary lib(kZlib);
    std::string why;
    auto version = reinterpret_cast<const char* (*)()>(lib.Symbol("zlibVersion", &why));
    ASSERT_NE(version, nullptr) << why;
    EXPECT_EQ(version()[0], '1');
    EXPECT_EQ(lib.Symbol("NoSuchFunctionHere", &why), nullptr);
    EXPECT_NE(why.find("NoSuchFunctionHere"), std::string::npos) << why;
    EXPECT_EQ(lib.Symbol("", &why), nullptr);
    // The library stays usable after a failed look-up.
    EXPECT_EQ(reinterpret_cast<void*>(version), lib.Symbol("zlibVersion"));
}

TEST(LazyLibrary, LibraryWhoseDependencyIsMissingFailsAtLoad) {
    TempDir dir;
    // Only this library is copied into the empty folder, without libplattest_dep. The file itself
    // exists, so the error must name the dependency.
    std::filesystem::copy_file(kPlugins + "/libplattest_needy.so", dir / "libplattest_needy.so");
    plat::LazyLibrary lib(dir / "libplattest_needy.so");
    std::string why;
    EXPECT_FALSE(lib.Load(&why));
    EXPECT_NE(why.find("libplattest_dep"), std::string::npos) << why;
}

TEST(LazyLibrary, FirstAnswerIsKept) {
    TempDir dir;
    plat::LazyLibrary lib(dir / "libplattest_alpha.so");
    EXPECT_FALSE(lib.Load());
    // The file now exists, but the failed first Load has been remembered, so neither Load nor
    // Symbol tries again.
    std::filesystem::copy_file(kPlugins + "/libplattest_alpha.so", dir / "libplattest_alpha.so");
    EXPECT_FALSE(lib.Load());
    EXPECT_EQ(lib.Symbol("PluginName"), nullptr);
}

TEST(LazyLibrary, ThreadsLoadingAtOnceGetOneHandle) {
    for (const std::string& name : {std::string(kZlib), std::string("libdarur-absent.so.1")}) {
        plat::LazyLibrary lib(name);
        constexpr int kThreads = 8;
        // A starting gate: each thread counts itself in and spins until the count is 0, so that
        // the first calls collide as closely as possible.
        std::atomic<int> waiting{kThreads};
        // Filled with a non-null value, so a null found later for the absent library must have
        // been stored by a thread.
        std::vector<void*> handles(kThreads, reinterpret_cast<void*>(1));
        std::vector<void*> symbols(kThreads, reinterpret_cast<void*>(1));
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                --waiting;
                while (waiting.load() > 0) std::this_thread::yield();
                // Each thread writes only its own element, so the vectors need no lock; the joins
                // come before the reads.
                handles[i] = lib.Handle();
                symbols[i] = lib.Symbol("zlibVersion");
            });
        for (auto& t : threads) t.join();
        const bool present = name.find("absent") == std::string::npos;
        for (int i = 0; i < kThreads; ++i) {
            EXPECT_EQ(handles[i], handles[0]) << name;
            EXPECT_EQ(symbols[i], symbols[0]) << name;
        }
        EXPECT_EQ(handles[0] != nullptr, present) << name;
        EXPECT_EQ(symbols[0] != nullptr, present) << name;
    }
}

}  // namespace
