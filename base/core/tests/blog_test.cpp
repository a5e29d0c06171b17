/*
 * Tests the XML event log from settings to finished file. Each test runs under a fixed clock and
 * the UTC zone, so file names and time stamps can be compared as exact text. Configure must run
 * before a BLog is built, because the log's state is checked straight after construction. The
 * cases cover content, escaping, the stamped name, the settings that keep logging off, concurrent
 * writers and the process-wide object.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BLog.h"
#include "GlobalSettings.h"
#include "plat/settings.h"
#include "TempDir.h"

namespace {

constexpr int64_t kStart = 1706709909;  // 2024-01-31 14:05:09 UTC
// The tests move time by assigning this; FixedClock hands it to the log.
int64_t g_now = kStart;
int64_t FixedClock() {
    return g_now;
}

// A clean settings store, the clock fixed and the zone UTC.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        // Copied, because the later setenv may invalidate the pointer getenv returned.
        if (hadTz_) oldTz_ = tz;
        setenv("TZ", "UTC0", 1);
        // The C library takes up the changed TZ only through this call, hence its repeat in
        // TearDown.
        tzset();
        g_now = kStart;
        blog_detail::SetClock(FixedClock);
    }
    void TearDown() override {
        blog_detail::SetClock(nullptr);
        // An unset TZ and an empty one differ, so the flag decides between restoring and removing
        // it.
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void Configure(int createLog, const std::string& passName) {
        auto store = plat::SettingsStore::User();
        store.SetDword(std::string(AppRegKey) + "\\Viewer", "CreateLog", createLog);
        store.SetString(std::string(AppRegKey) + "\\General", "LogPassName", passName);
    }
    ScopedSettingsHome home_;
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(LogTest, FileNameAndContentOfARun) {
    const std::string pass = home_.Dir().File("logs/run.xml");
    std::filesystem::create_directories(home_.Dir().File("logs"));
    Configure(1, pass);
    const std::string expected = home_.Dir().File("logs/run_2024-01-31T14-05-09.xml");
    // Taken from the machine at run time, since the header's numCPU differs between computers.
    const std::string cpus = std::to_string(std::thread::hardware_concurrency());
    {
        BLog log;
        ASSERT_EQ(log.iGetUseLogs(), 1);
        EXPECT_STREQ(log.GetFileName(), expected.c_str());
        // 61 seconds after 14:05:09 is 14:06:10, the stamp expected on all three events.
        g_now = kStart + 61;
        EXPECT_EQ(log.iRecordToLog("CTransvertDlg", "End OnOK", ""), 0);
        // The tag carries an attribute of its own. The expected text keeps it in the opening tag
        // but closes the element with the first word only.
        std::wstring tag = L"CCalcDlg mode=\"batch\"", message = L"Done";
        EXPECT_EQ(log.iRecordToLog(tag, message, L"3 files"), 0);
        // The wide-string call receives named variables, so this checks that the caller's tag
        // comes back unchanged.
        EXPECT_EQ(tag, L"CCalcDlg mode=\"batch\"");
        EXPECT_EQ(log.iRecordToLog("Проверка", "Сообщение", nullptr), 0);
        // One hour on, so the closing event shows 15:05:09 and proves that it is stamped at
        // destruction.
        g_now = kStart + 3600;
    }
    EXPECT_EQ(ReadFile(expected),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<logs datetime=\"2024-01-31T14:05:09Z\" numCPU=\"" +
                  cpus +
                  "\">\n"
                  "  <CTransvertDlg message=\"End OnOK\" datetime=\"2024-01-31T14:06:10Z\"/>\n"
                  "  <CCalcDlg mode=\"batch\" message=\"Done\" datetime=\"2024-01-31T14:06:10Z\">3 "
                  "files</CCalcDlg>\n"
                  "  <Проверка message=\"Сообщение\" datetime=\"2024-01-31T14:06:10Z\"/>\n"
                  "  <CloseApplication datetime=\"2024-01-31T15:05:09Z\"/>\n"
                  "</logs>\n");
}

TEST_F(LogTest, MarkupInCallerTextsIsEscaped) {
    const std::string pass = home_.Dir().File("run.xml");
    Configure(1, pass);
    BLog log;
    // Quotes, angle brackets and ampersands are tried both in the message attribute and in the
    // element's text.
    ASSERT_EQ(log.iRecordToLog("Tag", "say \"a<b\" & go", "x</Tag><y>"), 0);
    const std::string text = ReadFile(log.GetFileName().str());
    EXPECT_NE(
        text.find(
            "  <Tag message=\"say &quot;a&lt;b&quot; &amp; go\" datetime=\"2024-01-31T14:05:09Z\">"
            "x&lt;/Tag&gt;&lt;y&gt;</Tag>\n"),
        std::string::npos)
        << text;
}

TEST_F(LogTest, StampGoesBeforeTheExtensionOnly) {
    // The only dot is in the folder name, so the stamp must go at the very end, not before
    // ".logs".
    Configure(1, home_.Dir().File("my.logs/run"));
    BLog log;
    EXPECT_STREQ(log.GetFileName(), home_.Dir().File("my.logs/run_2024-01-31T14-05-09").c_str());
    // The folder does not exist: the log stays on, events report that the file cannot open.
    EXPECT_EQ(log.iRecordToLog("Tag", "m", ""), -2);
}

TEST_F(LogTest, SettingsThatKeepTheLogOff) {
    {
        BLog log;  // no Viewer key at all
        // The results tell the causes apart: -1 for no Viewer key, 1 for CreateLog 0, and 2 for an
        // empty LogPassName. With logging off, recording an event returns 1.
        EXPECT_EQ(log.iReadData(), -1);
        EXPECT_EQ(log.iGetUseLogs(), 0);
        EXPECT_EQ(log.iRecordToLog("Tag", "m", ""), 1);
    }
    Configure(0, home_.Dir().File("run.xml"));
    EXPECT_EQ(BLog().iReadData(), 1);
    EXPECT_FALSE(std::filesystem::exists(home_.Dir().File("run_2024-01-31T14-05-09.xml")));
    Configure(1, "");
    BLog log;
    EXPECT_EQ(log.iReadData(), 2);
    EXPECT_EQ(log.iGetUseLogs(), 0);
    EXPECT_EQ(log.iRecordToLog("Tag", "m", ""), 1);
}

TEST_F(LogTest, ThreadsWriteWholeLines) {
    Configure(1, home_.Dir().File("mt.xml"));
    BLog log;
    constexpr int kThreads = 4, kEvents = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kEvents; ++i)
                log.iRecordToLog(("T" + std::to_string(t)).c_str(),
                                 std::string(200, 'a' + t).c_str(), "");
        });
    for (auto& th : threads) th.join();
    std::istringstream in(ReadFile(log.GetFileName().str()));
    std::string line;
    int events = 0;
    while (std::getline(in, line)) {
        // Skips the XML header, the root element and any other line that is not a thread's event.
        if (line.rfind("  <T", 0) != 0) continue;
        ++events;
        // In "  <T2" the digit is at index 4, and 2 leads to the letter 'c'.
        const char letter = static_cast<char>('a' + (line[4] - '0'));
        EXPECT_EQ(line, "  <T" + std::string(1, line[4]) + " message=\"" +
                            std::string(200, letter) + "\" datetime=\"2024-01-31T14:05:09Z\"/>");
    }
    // 4 threads with 50 events each must leave 200 lines, so a lost event fails here even if all
    // others are whole.
    EXPECT_EQ(events, kThreads * kEvents);
}

TEST_F(LogTest, ProcessWideObject) {
    // Starts from a known state, whether or not an object already exists.
    g_DestroyBLog();
    EXPECT_EQ(g_GetBLog(), nullptr);
    g_CreateBLog();
    ASSERT_NE(g_GetBLog(), nullptr);
    // Nothing was configured in this test, so the new object exists but has logging off.
    EXPECT_EQ(g_GetBLog()->iGetUseLogs(), 0);
    g_DestroyBLog();
    EXPECT_EQ(g_GetBLog(), nullptr);
}

}  // namespace
