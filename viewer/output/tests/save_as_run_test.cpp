// Save As: which writer runs for which chosen name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "SaveAsRun.h"

namespace {
// Stands in for the viewer and records what RunSaveAs asks of it. AskPath replays the scripted
// answers; an empty optional stands for a cancelled prompt.
struct Owner : SaveAsOwner {
    bool free = true;
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> filters, folders, told, bitmaps, rasters;
    size_t asked = 0;
    bool ViewerFree() override { return free; }
    std::optional<std::string> AskPath(const std::string& ext, const std::string& filter) override {
        EXPECT_EQ(ext, "bmp");
        filters.push_back(filter);
        // Running out of answers counts as a cancel, so code that asks again after a refusal ends
        // instead of looping for ever.
        return asked < answers.size() ? answers[asked++] : std::nullopt;
    }
    void RememberFolder(const std::string& f) override { folders.push_back(f); }
    void Tell(const std::string& m) override { told.push_back(m); }
    void StartBitmap(const std::string& p, const SaveAsBox&) override { bitmaps.push_back(p); }
    void StartRaster(const std::string& p, const SaveAsBox&) override { rasters.push_back(p); }
};
}  // namespace

TEST(SaveAs, WriterByExtensionWithoutRegardToCase) {
    struct Case {
        const char* path;
        bool bitmapOnly;
        SaveAsResult result;
        int bitmaps, rasters;
    } cases[] = {
        {"/o/a.bmp", false, SaveAsResult::Started, 1, 0},
        {"/o/a.BMP", false, SaveAsResult::Started, 1, 0},
        {"/o/a.Rdp", false, SaveAsResult::Started, 0, 1},
        {"/o/a.png", false, SaveAsResult::NotWritten, 0, 0},
        {"/o/a.png", true, SaveAsResult::Started, 1, 0},
    };
    for (const Case& c : cases) {
        Owner o;
        o.answers = {std::string(c.path)};
        // An unknown extension normally gives NotWritten, but with bitmapOnly set the same
        // "/o/a.png" goes to the bitmap writer.
        EXPECT_EQ(RunSaveAs(o, {}, c.bitmapOnly), c.result) << c.path;
        EXPECT_EQ(int(o.bitmaps.size()), c.bitmaps) << c.path;
        EXPECT_EQ(int(o.rasters.size()), c.rasters) << c.path;
        // The folder is remembered for the .png that nothing writes as well: it depends on the
        // accepted path, not on a writer having started.
        EXPECT_EQ(o.folders, (std::vector<std::string>{"/o"})) << c.path;
        EXPECT_EQ(o.filters[0], c.bitmapOnly ? kSaveAsBitmapFilter : kSaveAsFilter);
    }
}

TEST(SaveAs, LongPathRefusedBusyViewerAndCancel) {
    Owner o;
    // The first path has 3 + 300 + 4 = 307 characters. It is refused with one message and the
    // prompt comes again, so the second answer is the one written.
    o.answers = {"/o/" + std::string(300, 'a') + ".bmp", std::string("/o/b.bmp")};
    EXPECT_EQ(RunSaveAs(o, {}, false), SaveAsResult::Started);
    EXPECT_EQ(o.told.size(), 1u);
    EXPECT_EQ(o.bitmaps, (std::vector<std::string>{"/o/b.bmp"}));

    Owner busy;
    busy.free = false;
    EXPECT_EQ(RunSaveAs(busy, {}, false), SaveAsResult::Busy);
    // The busy check comes before the prompt; no filter was recorded, so the user was not asked at
    // all.
    EXPECT_TRUE(busy.filters.empty());

    Owner cancel;
    EXPECT_EQ(RunSaveAs(cancel, {}, false), SaveAsResult::Cancelled);
    EXPECT_TRUE(cancel.folders.empty());
}

TEST(SaveAs, TheLongPathMessageIsInTheLanguageOfTheInterface) {
    struct Case {
        const char* language;
        const char* words;
    };
    const Case cases[] = {{"1033", "The file path is longer than 255 characters"},
                          {"1049", "Путь к файлу длиннее 255 символов"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The variable belongs to the whole process, so the loop is followed by a return to 1033
        // for the tests that run later.
        setenv("DARUR_LANG", c.language, 1);
        Owner o;
        // The second answer is a cancel, which ends the repeated prompt after exactly one refusal
        // message.
        o.answers = {"/o/" + std::string(300, 'a') + ".tif", std::nullopt};
        EXPECT_EQ(RunSaveAs(o, {}, false), SaveAsResult::Cancelled);
        ASSERT_EQ(o.told.size(), 1u);
        EXPECT_NE(o.told[0].find(c.words), std::string::npos) << o.told[0];
    }
    setenv("DARUR_LANG", "1033", 1);
}
