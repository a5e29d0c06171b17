// Opening a file with the desktop's opener: what the opener was given, and its failure
// reported back on the windows' thread. A script named xdg-open first on PATH stands in for
// the desktop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"

namespace {

// A folder holding an xdg-open that writes its arguments to "args" and ends with `code`.
struct FakeOpener {
    TempDir dir;
    std::optional<ScopedEnv> path;
    explicit FakeOpener(int code) {
        const std::string script = dir.Write(
            "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir.File("args") + "'\nexit " +
                            std::to_string(code) + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* old = std::getenv("PATH");
        path.emplace("PATH", (dir.Path().string() + ":" + (old ? old : "/usr/bin:/bin")).c_str());
    }
    std::string Args() const {
        std::ifstream in(dir.File("args"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Runs the windows until done holds or the span has passed; false on time-out.
template <class F>
bool PumpUntil(F done, std::chrono::milliseconds span = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::ui::ProcessEvents(10);
    }
    return true;
}

}  // namespace

TEST(Desktop, AnOpenerThatFindsNoProgramIsReportedWithItsCode) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir files;
    const std::string page = files.Write("page one.html", "<html></html>");
    const struct {
        int code;
        bool reported;
    } cases[] = {{3, true}, {4, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        FakeOpener opener(c.code);
        std::optional<int> failed;
        ASSERT_TRUE(plat::ui::OpenWithDesktop(page, [&](int code) { failed = code; }));
        // The page is the opener's one argument, spaces and all.
        ASSERT_TRUE(PumpUntil([&] { return !opener.Args().empty(); }));
        EXPECT_EQ(opener.Args(), page + "\n");
        if (c.reported) {
            ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
            EXPECT_EQ(*failed, c.code);
        } else {
            EXPECT_FALSE(PumpUntil([&] { return failed.has_value(); }, std::chrono::milliseconds(500)));
        }
    }
}

TEST(Desktop, AMissingFileOrNoOpenerAtAllIsRefusedAtOnce) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir files;
    bool failed = false;
    EXPECT_FALSE(plat::ui::OpenWithDesktop(files.File("missing.html"), [&](int) { failed = true; }));
    const std::string page = files.Write("page.html", "<html></html>");
    {
        ScopedEnv path("PATH", files.Path().string().c_str());  // no xdg-open anywhere
        EXPECT_FALSE(plat::ui::OpenWithDesktop(page, [&](int) { failed = true; }));
    }
    EXPECT_FALSE(PumpUntil([&] { return failed; }, std::chrono::milliseconds(200)));
}
