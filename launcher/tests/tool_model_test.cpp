// The tool model over fake tool modules: ids, query order, groups, renumbering, merged
// headings and the menu bar derived from it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ToolModel.h"

namespace {

// The bodies stay empty because only the addresses count: they tell the built-in entries apart in
// a record's entry field and in the second argument of ToolsOf.
void Viewer() {}
void Exit() {}
void ToolA() {}

// One row of the fake module. With entry false, Entry returns null for the tool; group is either a
// fixed group index or one of the kToolGroup markers.
struct FakeTool {
    std::string name;
    int32_t group;
    bool entry = true;
    // Codes start at 1, so the default 0 makes no query fail.
    int failCode = 0;  // info code that fails
};

// One fake module at a time: the callbacks read this table.
std::vector<FakeTool> g_tools;
std::vector<int> g_queries;  // (tool * 10 + code) in call order

// The three callbacks carry no module pointer, so every registration built from them sees whatever
// g_tools holds at the time of the call.
int Count() { return static_cast<int>(g_tools.size()); }
void* Entry(int i) { return g_tools[i].entry ? reinterpret_cast<void*>(&ToolA) : nullptr; }
int Info(int i, int code, void* buffer, int64_t length) {
    // Logged before the failure check, so a failing query shows up too: 35 is tool 3 asked for
    // code 5.
    g_queries.push_back(i * 10 + code);
    const FakeTool& t = g_tools[i];
    if (code == t.failCode) return 0;
    switch (code) {
        // The handles are the bare numbers 101 and 102, enough to be non-null.
        case 1:
        case 2:
            *static_cast<HICON*>(buffer) = reinterpret_cast<HICON>(static_cast<uintptr_t>(100 + code));
            return 1;
        case 3:
        // Code 5 gives the menu text and code 3 the plain name; the prefix lets a test see which
        // of the two ended up in which field.
        case 5: {
            const std::string s = (code == 5 ? "menu " : "") + t.name;
            // At most length - 1 bytes are written, and a text that fills them gets no terminator
            // from here, so the last byte is left to the model.
            std::strncpy(static_cast<char*>(buffer), s.c_str(), static_cast<size_t>(length) - 1);
            return 1;
        }
        case 4:
            *static_cast<int32_t*>(buffer) = t.group;
            return 1;
    }
    return 0;
}

// Four groups with two entries between them make six records, headings first: 0 to 3 are the
// headings, 4 and 5 the entries. Module tools therefore start at record 6.
std::vector<FixedGroup> FixedMenu() {
    return {{"&Main Tools", {{2939, "&Viewer", &Viewer}, {3010, "E&xit", &Exit}}},
            {"  &General   Utilities", {}},
            {"I&mage Enhancement", {}},
            {"&Features Extraction", {}}};
}

// The first four popups pair with the groups of FixedMenu by position, since the captions differ.
// Options and Help have no group behind them.
std::vector<MenuBarPopup> ShortMenu() {
    return {{"&Main", 0, {{2939, "&Viewer"}, {3010, "E&xit"}}},
            {"&Utilities", 0, {}},
            {"E&nhancement", 0, {}},
            {"&Features", 0, {}},
            {"&Options", 0, {{2941, "Options"}}},
            {"&Help", 0, {{2940, "&Help"}, {2938, "&About"}}}};
}

// A model with the fixed menu already built, plus the lines it logged. The log callback holds this
// object's address, so a Built must stay where it was made.
struct Built {
    CToolModel model;
    std::vector<std::string> log;
    // model is constructed before log, so the callback may run only once the constructor body is
    // reached.
    Built() : model([this](const std::string& s) { log.push_back(s); }) {
        model.BuildFixedGroups(FixedMenu(), {2941, 2940, 2938});
    }
    // Replaces the table instead of extending it, so after a second call the first module's rows
    // are gone and the model has to live on what it read during AddModule.
    void Add(std::vector<FakeTool> tools) {
        g_tools = std::move(tools);
        g_queries.clear();
        BGlobalMapModuls reg(Count, Entry, Info);
        ASSERT_TRUE(model.AddModule(reg));
    }
};

std::vector<std::string> Captions(const std::vector<MenuBarPopup>& bar) {
    std::vector<std::string> out;
    for (const auto& p : bar) out.push_back(p.caption);
    return out;
}

}  // namespace

TEST(ToolModel, BuiltInEntriesAloneShowOnlyTheMainGroup) {
    Built b;
    EXPECT_EQ(b.model.Finish(), 6);
    EXPECT_EQ(b.model.BaseId(), 3030);
    const auto& r = b.model.Records();
    EXPECT_EQ(r[0].id, 3031);
    // The numbers 3032 to 3034 stay reserved for these headings, which is why the first module
    // tool gets 3035.
    for (int g = 1; g < 4; ++g) EXPECT_EQ(r[g].id, 0) << g;  // hidden headings
    EXPECT_EQ(r[4].id, 2939);
    EXPECT_EQ(r[5].id, 3010);
    EXPECT_EQ(b.model.VisibleGroups(), 1);
    EXPECT_EQ(b.model.NonEmptyFixedGroups(), 1);
    const auto bar = b.model.MenuBar(ShortMenu());
    EXPECT_EQ(Captions(bar), (std::vector<std::string>{"&Main", "&Options", "&Help"}));
    ASSERT_EQ(bar[0].items.size(), 2u);
    EXPECT_EQ(bar[0].items[0].id, 2939);
    EXPECT_EQ(bar[0].items[1].id, 3010);
    // The launcher maps ids back to records; hidden headings (id 0) never match.
    EXPECT_EQ(b.model.Find(2939)->entry, &Viewer);
    EXPECT_EQ(b.model.Find(0), nullptr);
    EXPECT_EQ(b.model.Find(3032), nullptr);
}

TEST(ToolModel, QueriesCodesInOrderAndConsumesOneIdPerTool) {
    Built b;
    b.Add({{"a", 0}, {"b", 0, false}, {"c", 0}, {"d", 0, true, 5}, {"e", 0}});
    // Checked before Finish, so all queries happen inside AddModule. Tool 1 has no entry and is
    // never asked; tool 3 is dropped at its first failure, 35, without codes 3 and 4.
    EXPECT_EQ(g_queries, (std::vector<int>{1, 2, 5, 3, 4, 21, 22, 25, 23, 24, 31, 32, 35, 41,
                                           42, 45, 43, 44}));
    b.model.Finish();
    std::vector<int> ids;
    for (size_t k = 6; k < b.model.Records().size(); ++k) ids.push_back(b.model.Records()[k].id);
    // Five ids consumed; b (no entry) and d (text query fails) are left out.
    EXPECT_EQ(ids, (std::vector<int>{3035, 3037, 3039}));
    EXPECT_STREQ(b.model.Find(3035)->text, "menu a");
    EXPECT_STREQ(b.model.Find(3035)->name, "a");
    EXPECT_EQ(b.model.Find(3036), nullptr);
}

TEST(ToolModel, MainGroupToolsGoBeforeExit) {
    Built b;
    b.Add({{"conv", 0}});
    b.model.Finish();
    // Exit is record 5 and the new tool record 6, yet Exit must come last.
    const auto tools = b.model.ToolsOf(0, &Exit);
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0]->id, 2939);
    EXPECT_EQ(tools[1]->id, 3035);
    EXPECT_EQ(tools[2]->id, 3010);
    const auto bar = b.model.MenuBar(ShortMenu());
    ASSERT_EQ(bar[0].items.size(), 3u);
    EXPECT_EQ(bar[0].items[1].text, "menu conv");
    EXPECT_EQ(bar[0].items[2].id, 3010);
}

TEST(ToolModel, EmptyFixedGroupsAreRenumberedAway) {
    Built b;
    // Ids run on in table order: feature 3035, the heading Mine 3036, its tool m1 3037.
    b.Add({{"feature", 3}, {"Mine", kToolGroupHeading}, {"m1", kToolGroupLastHeading}});
    b.model.Finish();
    EXPECT_EQ(b.model.Find(3035)->group, 1);  // group 3 follows group 0 directly
    const auto* heading = b.model.Find(3036);
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isGroup);
    EXPECT_EQ(heading->group, 2);
    EXPECT_EQ(b.model.Find(3037)->group, 2);
    EXPECT_EQ(b.model.VisibleGroups(), 3);
    EXPECT_EQ(b.model.NonEmptyFixedGroups(), 2);
    const auto headings = b.model.Headings();
    ASSERT_EQ(headings.size(), 3u);
    EXPECT_EQ(headings[0]->id, 3031);
    // Renumbering changes the group but not the id: Features becomes group 1 and keeps 3034, its
    // number as the fourth heading.
    EXPECT_EQ(headings[1]->id, 3034);
    EXPECT_EQ(headings[2]->id, 3036);
    const auto bar = b.model.MenuBar(ShortMenu());
    EXPECT_EQ(Captions(bar),
              (std::vector<std::string>{"&Main", "&Features", "menu Mine", "&Options", "&Help"}));
    ASSERT_EQ(bar[1].items.size(), 1u);
    EXPECT_EQ(bar[1].items[0].id, 3035);
    ASSERT_EQ(bar[2].items.size(), 1u);
    EXPECT_EQ(bar[2].items[0].id, 3037);
}

TEST(ToolModel, HeadingsOfTheSameNameMergeAcrossModules) {
    Built b;
    // Each heading uses up an id, so the three calls take 3035 to 3040 in pairs, and x2 is 3040.
    b.Add({{"X", kToolGroupHeading}, {"x1", kToolGroupLastHeading}});
    b.Add({{"Y", kToolGroupHeading}, {"y1", kToolGroupLastHeading}});
    b.Add({{"X", kToolGroupHeading}, {"x2", kToolGroupLastHeading}});
    b.model.Finish();
    const auto x1 = b.model.Find(3036), x2 = b.model.Find(3040);
    ASSERT_NE(x1, nullptr);
    ASSERT_NE(x2, nullptr);
    EXPECT_EQ(x1->group, x2->group);
    EXPECT_NE(b.model.Find(3038)->group, x1->group);
    EXPECT_EQ(b.model.Find(3039), nullptr);  // the second X heading added nothing
    // Main, X and Y; the other three fixed groups are empty.
    EXPECT_EQ(b.model.VisibleGroups(), 3);
    EXPECT_EQ(b.model.ToolsOf(x1->group, &Exit).size(), 2u);
}

TEST(ToolModel, ToolsWithoutADefinedGroupAreLeftOutWithALogLine) {
    // A tool for the last heading when none came before it, the index just past the four fixed
    // groups, and values far out on both sides.
    struct Case {
        int32_t group;
    } cases[] = {{kToolGroupLastHeading}, {4}, {-3}, {1000}};
    for (const Case& c : cases) {
        Built b;
        b.Add({{"stray", c.group}, {"kept", 1}});
        b.model.Finish();
        EXPECT_EQ(b.model.Find(3035), nullptr) << c.group;
        // The stray tool still uses up 3035, so the good one after it is 3036.
        EXPECT_NE(b.model.Find(3036), nullptr) << c.group;
        ASSERT_EQ(b.log.size(), 1u) << c.group;
        EXPECT_NE(b.log[0].find("stray"), std::string::npos);
    }
}

TEST(ToolModel, IncompleteRegistrationTakesNoPart) {
    Built b;
    // The entry callback is missing; AddModule refuses the registration and the count stays at the
    // six built-in records.
    BGlobalMapModuls reg(Count, nullptr, Info);
    EXPECT_FALSE(b.model.AddModule(reg));
    EXPECT_EQ(b.model.Finish(), 6);
}

TEST(ToolModel, ManyToolsInOneGroupAllGetRecords) {
    Built b;
    std::vector<FakeTool> many;
    for (int i = 0; i < 120; ++i) many.push_back({"t" + std::to_string(i), 1});
    b.Add(many);
    b.model.Finish();
    EXPECT_EQ(b.model.ToolsOf(1, &Exit).size(), 120u);
    // Popup 1 is group 1, as Main always comes first and no other group has tools.
    EXPECT_EQ(b.model.MenuBar(ShortMenu())[1].items.size(), 120u);
}

TEST(ToolModel, LongModuleTextsAreCutInsideTheirFields) {
    Built b;
    b.Add({{std::string(200, 'n'), 2}});
    b.model.Finish();
    const auto* r = b.model.Find(3035);
    ASSERT_NE(r, nullptr);
    // 63 characters and a terminator fill a 64-byte field.
    EXPECT_EQ(std::strlen(r->name), 63u);
    // Group 2 moves up to 1 because group 1 is empty.
    EXPECT_EQ(r->group, 1);
}
