#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "GlobalSettings.h"
#include "HelpSystem.h"
#include "ResourceStrings.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"
#include "plat/files.h"
#include "plat/resources.h"
#include "plat/ui/msgbox.h"
#include "plat/settings.h"
#include "TempDir.h"

namespace {

// The UI language is read from DARUR_LANG; restore it after each test.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        const char* v = std::getenv("DARUR_LANG");
        had_ = v != nullptr;
        if (had_) old_ = v;
    }
    void TearDown() override {
        if (had_)
            setenv("DARUR_LANG", old_.c_str(), 1);
        else
            unsetenv("DARUR_LANG");
    }
    bool had_ = false;
    std::string old_;
};

HINSTANCE SarcoreModule() {
    return plat::ModuleFromAddress(reinterpret_cast<const void*>(&g_iGetTypeApp));
}

TEST_F(Catalogue, SharedStringsInBothLanguages) {
    struct Case {
        int id;
        const char* english;
        const char* russian;
    } const cases[] = {
        {190, "Internal format", "Внутренний формат"},
        {278, "Error !", "Ошибка !"},
        {387, "Eng", "Rus"},
        {507, "Loading file %s into memory", "Загрузка файла %s в память"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        setenv("DARUR_LANG", "1033", 1);
        EXPECT_STREQ(GetResourceString(c.id), c.english);
        EXPECT_STREQ(GetResourceString(SarcoreModule(), c.id), c.english);
        setenv("DARUR_LANG", "1049", 1);
        EXPECT_STREQ(GetResourceString(c.id), c.russian);
        EXPECT_STREQ(GetResourceString(SarcoreModule(), c.id), c.russian);
    }
}

TEST_F(Catalogue, MissingIdsAndBuffers) {
    setenv("DARUR_LANG", "1033", 1);
    EXPECT_STREQ(GetResourceString(99999), "");
    EXPECT_STREQ(GetResourceString(-1), "");
    EXPECT_STREQ(GetResourceString(SarcoreModule(), 99999), "");
    char buffer[16];
    GetResourceString(278, buffer, 4);  // "Error !"
    EXPECT_STREQ(buffer, "Err");
    GetResourceString(SarcoreModule(), 190, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Internal format");
    GetResourceString(99999, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

TEST_F(Catalogue, ModulesOfTheChainAreSearched) {
    // Strings of another module of the chain are found by id; Sarcore's own stay.
    static const plat::StringEntry english[] = {{26803, "Import module"}};
    static const plat::StringEntry russian[] = {{26803, "Модуль импорта"}};
    setenv("DARUR_LANG", "1033", 1);
    HINSTANCE self = plat::ThisModule();  // the test program
    plat::RegisterStrings(self, plat::kLangEnglish, english);
    plat::RegisterStrings(self, plat::kLangRussian, russian);
    EXPECT_STREQ(GetResourceString(26803), "Import module");
    EXPECT_STREQ(GetResourceString(self, 26803), "Import module");
    EXPECT_STREQ(GetResourceString(SarcoreModule(), 26803), "");
    setenv("DARUR_LANG", "1049", 1);
    EXPECT_STREQ(GetResourceString(26803), "Модуль импорта");
    EXPECT_STREQ(GetResourceString(190), "Внутренний формат");
}

TEST(MessageBoxes, ConsoleLineAndDefaultAnswers) {
    struct Case {
        UINT type;
        int answer;
        const char* word;
    } const cases[] = {
        {0x004 | 0x100 | 0x020, 7, "QUESTION"},  // MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION
        {0x000, 1, "?"},
        {0x001 | 0x100 | 0x010, 2, "ERROR"},
        {0x001 | 0x300, 1, "?"},
        {0x002 | 0x200 | 0x030, 5, "WARNING"},
        {0x002 | 0x300, 3, "?"},
        {0x003 | 0x200 | 0x040, 2, "INFORMATION"},
        {0x003 | 0x300, 6, "?"},
        {0x004 | 0x200, 6, "?"},
        {0x005, 4, "?"},
        {0x005 | 0x100 | 0x050, 2, "?"},
        {0x006 | 0x100, 10, "?"},
        {0x006 | 0x200 | 0x070, 11, "?"},
        {0x006 | 0x300, 2, "?"},
        {0x007 | 0x100, 0, "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RConsoleMessageBox("Done 100%", "Conversion %s", c.type), c.answer);
        const std::string err = testing::internal::GetCapturedStderr();
        // Every box speaks to the user: standard error; the program's output stays its own.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(err, std::string("Сообщение: Тип-") + c.word +
                           " ; Заголовок-'Conversion %s' --> 'Done 100%'\n");
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(RConsoleMessageBox(nullptr, nullptr, 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Сообщение: Тип-? ; Заголовок-'' --> ''\n");
}

TEST(MessageBoxes, TheApplicationTypeReachesTheWindowingLayer) {
    const int before = g_iSetTypeApp(1);
    EXPECT_EQ(plat::ui::ApplicationType(), 1);
    EXPECT_FALSE(plat::ui::EnsureApplication());  // a console program makes no window
    EXPECT_EQ(g_iSetTypeApp(2), 1);
    EXPECT_EQ(plat::ui::ApplicationType(), 2);
    g_iSetTypeApp(before);
    EXPECT_EQ(plat::ui::ApplicationType(), before);
}

TEST(MessageBoxes, TheLastConsoleBoxTextIsTakenOnce) {
    TakeLastConsoleMessage();
    EXPECT_STREQ(TakeLastConsoleMessage(), "");
    testing::internal::CaptureStdout();
    RConsoleMessageBox("first", "c", 0);
    RConsoleMessageBox("Unable to read the file", "c", 0);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(TakeLastConsoleMessage(), "Unable to read the file");
    EXPECT_STREQ(TakeLastConsoleMessage(), "");
}

TEST(MessageBoxes, ApplicationType) {
    const int before = g_iSetTypeApp(1);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(g_iGetTypeApp(), 1);
    EXPECT_EQ(g_iSetTypeApp(2), 1);
    EXPECT_EQ(g_iSetTypeApp(before), 2);
}

TEST_F(Catalogue, HelpFileChoice) {
    ScopedSettingsHome home;
    setenv("DARUR_LANG", "1033", 1);
    EXPECT_EQ(std::string(GetHelpFilePath()),
              plat::ProgramFolder() + "/Auxiliary Data/Help/Eng/master-panel.html");
    setenv("DARUR_LANG", "1049", 1);
    EXPECT_EQ(std::string(GetHelpFilePath()),
              plat::ProgramFolder() + "/Auxiliary Data/Help/Rus/master-panel.html");

    const std::string missing = home.Dir().File("help/none.chm");
    plat::SettingsStore::User().SetString(std::string(AppRegKey) + "\\General", "HelpFile",
                                          missing);
    EXPECT_STREQ(GetHelpFilePath(), missing.c_str());
    EXPECT_EQ(CallHelpSystem(nullptr, 5), 0);
    // The one rule the tools' own help files go through too.
    for (const char* file : {static_cast<const char*>(nullptr), "", missing.c_str()})
        EXPECT_EQ(OpenHelpFile(file), 0) << (file ? file : "null");
}

// The desktop's opener gets exactly the help file, and only one that exists; the answer
// follows the opener's, and a refusal is told with the file's path.
TEST_F(Catalogue, HelpFileGoesToTheDesktopOpener) {
    ScopedSettingsHome home;
    setenv("DARUR_LANG", "1033", 1);
    const std::string present = home.Dir().Write("On-line Help/tool help.chm", "ITSF");
    const std::string missing = home.Dir().File("On-line Help/none.chm");
    std::vector<std::string> opened, boxes;
    bool answer = true;
    plat::ui::SetDesktopOpenHook([&](const std::string& path) {
        opened.push_back(path);
        return answer;
    });
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        boxes.push_back(r.text ? r.text : "");
        return IDOK;
    });
    struct Case {
        const char* file;
        bool desktopAccepts;
        int want;
        std::vector<std::string> opened;
        bool told;
    } cases[] = {
        {nullptr, true, 0, {}, false},
        {"", true, 0, {}, false},
        {missing.c_str(), true, 0, {}, false},
        {present.c_str(), true, 1, {present}, false},
        {present.c_str(), false, 0, {present}, true},
    };
    for (const Case& c : cases) {
        opened.clear();
        boxes.clear();
        answer = c.desktopAccepts;
        EXPECT_EQ(OpenHelpFile(c.file), c.want) << (c.file ? c.file : "null");
        EXPECT_EQ(opened, c.opened) << (c.file ? c.file : "null");
        ASSERT_EQ(boxes.size(), c.told ? 1u : 0u) << (c.file ? c.file : "null");
        if (c.told) {
            EXPECT_NE(boxes[0].find("No program could open the help page"), std::string::npos)
                << boxes[0];
            EXPECT_NE(boxes[0].find(present), std::string::npos) << boxes[0];
        }
    }
    plat::ui::SetMessageBoxHook({});
    // The system's own help file takes the same way.
    plat::SettingsStore::User().SetString(std::string(AppRegKey) + "\\General", "HelpFile", present);
    opened.clear();
    answer = true;
    EXPECT_EQ(CallHelpSystem(nullptr, 0), 1);
    EXPECT_EQ(opened, std::vector<std::string>{present});
    plat::ui::SetDesktopOpenHook({});
}

// The desktop's opener starts but finds no program for the page (xdg-open without a browser
// ends with 3): once it has ended the user is told, in the interface language, with the page's
// path. An opener that shows the page says nothing more.
TEST_F(Catalogue, APageNoProgramCanShowIsToldWithItsPath) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    ScopedSettingsHome home;
    TempDir bin;
    std::vector<std::string> boxes;
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        boxes.push_back(r.text ? r.text : "");
        return IDOK;
    });
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "/usr/bin:/bin";
    setenv("PATH", (bin.Path().string() + ":" + savedPath).c_str(), 1);
    struct Case {
        const char* lang;
        int exitCode;
        const char* told;  // null: nothing is said
    } cases[] = {
        {"1033", 3, "No program could open the help page"},
        {"1049", 3, "Не нашлось программы, чтобы открыть страницу справки"},
        {"1033", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " exit " + std::to_string(c.exitCode));
        setenv("DARUR_LANG", c.lang, 1);
        const std::string script =
            bin.Write("xdg-open", "#!/bin/sh\nexit " + std::to_string(c.exitCode) + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        boxes.clear();
        const std::string page = HelpPagePath(help::kViewer, std::string(c.lang) == "1049" ? "Rus" : "Eng");
        EXPECT_EQ(ShowHelpPage(page), 1);
        // The opener's end arrives on the windows' thread.
        const auto runFor = [&](std::chrono::milliseconds span, bool untilTold) {
            const auto end = std::chrono::steady_clock::now() + span;
            while (std::chrono::steady_clock::now() < end && !(untilTold && !boxes.empty()))
                plat::ui::ProcessEvents(10);
        };
        if (!c.told) {
            runFor(std::chrono::milliseconds(500), false);
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        runFor(std::chrono::seconds(10), true);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.told), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(page), std::string::npos) << boxes[0];
    }
    setenv("PATH", savedPath.c_str(), 1);
    plat::ui::SetMessageBoxHook({});
}

// Every window's help topic has its page beside the program in both languages, and the page is
// the program's own (an HTML document with a title), not an empty placeholder.
TEST(HelpPages, EveryTopicHasAPageInBothLanguages) {
    ASSERT_FALSE(HelpTopics().empty());
    const std::set<std::string> distinct(HelpTopics().begin(), HelpTopics().end());
    EXPECT_EQ(distinct.size(), HelpTopics().size());
    for (const std::string& topic : HelpTopics())
        for (const char* language : {"Eng", "Rus"}) {
            const std::string page = HelpPagePath(topic, language);
            std::ifstream in(page, std::ios::binary);
            ASSERT_TRUE(in) << page;
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(text.find("<title>"), std::string::npos) << page;
            EXPECT_NE(text.find("<h1>"), std::string::npos) << page;
            EXPECT_NE(text.find(std::string("lang=\"") + (language[0] == 'R' ? "ru" : "en")),
                      std::string::npos)
                << page;
        }
}

TEST(HelpPages, PathByLanguageAndFolder) {
    struct Case {
        const char* language;
        const char* folder;
        std::string want;
    } cases[] = {
        {"Eng", "/opt/darur", "/opt/darur/Auxiliary Data/Help/Eng/calculator.html"},
        {"Rus", "/opt/darur", "/opt/darur/Auxiliary Data/Help/Rus/calculator.html"},
        {"", "/opt/darur", "/opt/darur/Auxiliary Data/Help/Eng/calculator.html"},
        {"Rus", "", plat::ProgramFolder() + "/Auxiliary Data/Help/Rus/calculator.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpPagePath(help::kCalculator, c.language, c.folder), c.want) << c.language;
}

// The opener gets the page of the interface language; a missing page reaches no opener and the
// user is told its path.
TEST_F(Catalogue, HelpPageGoesToTheOpenerOrIsReportedMissing) {
    ScopedSettingsHome home;
    std::vector<std::string> opened;
    plat::ui::SetDesktopOpenHook([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    std::vector<std::string> boxes;
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        boxes.push_back(r.text ? r.text : "");
        return IDOK;
    });
    struct Case {
        const char* lang;
        const char* topic;
        int want;
        const char* folder;
    } cases[] = {
        {"1033", help::kBatchImport, 1, "Eng"},
        {"1049", help::kBatchImport, 1, "Rus"},
        {"1049", help::kMasterPanel, 1, "Rus"},
        {"1033", "no-such-window", 0, "Eng"},
        {"1049", "no-such-window", 0, "Rus"},
    };
    for (const Case& c : cases) {
        setenv("DARUR_LANG", c.lang, 1);
        opened.clear();
        boxes.clear();
        const std::string page = plat::ProgramFolder() + "/Auxiliary Data/Help/" + c.folder + "/" +
                                 c.topic + ".html";
        EXPECT_EQ(OpenHelpPage(c.topic), c.want) << c.topic;
        if (c.want) {
            EXPECT_EQ(opened, std::vector<std::string>{page});
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(page), std::string::npos) << boxes[0];
        }
    }
    // Help > Help without a help file of the user's own: the master panel's page.
    setenv("DARUR_LANG", "1033", 1);
    opened.clear();
    EXPECT_EQ(CallHelpSystem(nullptr, 0), 1);
    EXPECT_EQ(opened, std::vector<std::string>{plat::ProgramFolder() +
                                               "/Auxiliary Data/Help/Eng/master-panel.html"});
    plat::ui::SetDesktopOpenHook({});
    plat::ui::SetMessageBoxHook({});
}

}  // namespace
