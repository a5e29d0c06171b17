/*
 * Exercises three static registries, for tools, export formats and map layers, that map a module
 * handle to a registered object. Stub callbacks stand in for a module's exports, and H() supplies
 * handles whose order is known. The fixture swaps the real maps out around each test, so entries
 * made with AddInMap can be checked through ms_map and Find without touching what was registered
 * before.
 */
#include <gtest/gtest.h>

#include "ModuleRegistry.h"

namespace {

int Count() {
    return 1;
}
void* Entry(int) {
    return nullptr;
}
int Info(int, int, void*, int64_t) {
    return 0;
}
char* Ext(int) {
    return const_cast<char*>("rdp");
}
char* Name(int) {
    return const_cast<char*>("Internal format");
}
int FileTest(int, const char*) {
    return 1;
}
// The result 7 differs from the other stubs' results, so a test can tell that this callback was
// the one reached.
unsigned long Command(int, const char*, int, void*, int64_t, void*, int) {
    return 7;
}
const char* MapName(int) {
    return "Grid";
}
CMapVirtual* MapCreate(int, CMapManager*, CViewVirtual*) {
    return nullptr;
}

// Distinct, ordered fake handles.
alignas(8) char g_handles[8];
// Addresses inside one array rise with the index, so H(3) sorts before H(5) in the maps. The
// handles serve only as keys; i must stay within 0 to 7.
HINSTANCE H(int i) {
    return reinterpret_cast<HINSTANCE>(&g_handles[i]);
}

class ModuleRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // The saved maps are empty in a new fixture object, so swapping leaves the registry empty
        // for the test.
        savedTools_.swap(BGlobalMapModuls::ms_map);
        savedFormats_.swap(BGlobalMapExportFunc::ms_map);
        savedLayers_.swap(BGlobalMapCreateVirtualChild::ms_map);
    }
    void TearDown() override {
        // Swapping again restores the earlier entries. The test's own pointers, whose targets were
        // locals of its body, end up in the saved maps and are dropped without being followed.
        savedTools_.swap(BGlobalMapModuls::ms_map);
        savedFormats_.swap(BGlobalMapExportFunc::ms_map);
        savedLayers_.swap(BGlobalMapCreateVirtualChild::ms_map);
    }
    std::map<HINSTANCE, BGlobalMapModuls*> savedTools_;
    std::map<HINSTANCE, BGlobalMapExportFunc*> savedFormats_;
    std::map<HINSTANCE, BGlobalMapCreateVirtualChild*> savedLayers_;
};

TEST_F(ModuleRegistry, IncompleteRegistrationsAreRefused) {
    // Each row lacks a different callback, so every one of the three is shown to be required.
    BGlobalMapModuls tools[] = {
        {nullptr, Entry, Info}, {Count, nullptr, Info}, {Count, Entry, nullptr}};
    for (auto& t : tools) t.AddInMap(H(1));
    BGlobalMapExportFunc formats[] = {{nullptr, Ext, Name, FileTest, Command},
                                      {Count, nullptr, Name, FileTest, Command},
                                      {Count, Ext, nullptr, FileTest, Command},
                                      {Count, Ext, Name, nullptr, Command},
                                      {Count, Ext, Name, FileTest, nullptr}};
    for (auto& f : formats) f.AddInMap(H(1));
    BGlobalMapCreateVirtualChild layers[] = {
        {nullptr, MapName, MapCreate}, {Count, nullptr, MapCreate}, {Count, MapName, nullptr}};
    for (auto& l : layers) l.AddInMap(H(1));
    EXPECT_TRUE(BGlobalMapModuls::ms_map.empty());
    EXPECT_TRUE(BGlobalMapExportFunc::ms_map.empty());
    EXPECT_TRUE(BGlobalMapCreateVirtualChild::ms_map.empty());

    // All callbacks are present here, so only the null handle can be the reason for refusal.
    BGlobalMapModuls complete(Count, Entry, Info);
    complete.AddInMap(nullptr);
    EXPECT_TRUE(BGlobalMapModuls::ms_map.empty());
}

TEST_F(ModuleRegistry, FirstRegistrationOfAModuleWins) {
    BGlobalMapExportFunc first(Count, Ext, Name, FileTest, Command);
    // Same callbacks as the first object, so only the address tells which registration was kept.
    BGlobalMapExportFunc second(Count, Ext, Name, FileTest, Command);
    first.AddInMap(H(2));
    second.AddInMap(H(2));
    ASSERT_EQ(BGlobalMapExportFunc::ms_map.size(), 1u);
    EXPECT_EQ(BGlobalMapExportFunc::ms_map.at(H(2)), &first);
    EXPECT_EQ(BGlobalMapExportFunc::Find(H(2)), &first);
    EXPECT_EQ(BGlobalMapExportFunc::Find(H(2))->m_pInfo(0, nullptr, 0, nullptr, 0, nullptr, 1), 7u);
}

TEST_F(ModuleRegistry, OneModuleInSeveralRegistriesAndLookupsOutsideTheKeys) {
    BGlobalMapExportFunc format(Count, Ext, Name, FileTest, Command);
    BGlobalMapModuls tool(Count, Entry, Info);
    BGlobalMapCreateVirtualChild layer(Count, MapName, MapCreate);
    format.AddInMap(H(3));
    tool.AddInMap(H(3));
    // One object may stand under several keys; this also leaves a gap at H(4) between H(3) and
    // H(5).
    tool.AddInMap(H(5));
    layer.AddInMap(H(4));
    EXPECT_EQ(BGlobalMapExportFunc::Find(H(3)), &format);
    EXPECT_EQ(BGlobalMapModuls::Find(H(3)), &tool);
    EXPECT_EQ(BGlobalMapCreateVirtualChild::Find(H(4)), &layer);
    EXPECT_EQ(BGlobalMapCreateVirtualChild::Find(H(3)), nullptr);
    // Below the smallest and above the largest key.
    EXPECT_EQ(BGlobalMapModuls::Find(H(0)), nullptr);
    EXPECT_EQ(BGlobalMapModuls::Find(H(7)), nullptr);
    // H(4) falls between two tool keys and is a key of the layer registry, so Find must match
    // exactly and look only in its own map.
    EXPECT_EQ(BGlobalMapModuls::Find(H(4)), nullptr);
}

TEST_F(ModuleRegistry, AssignmentCopiesTheCallbacks) {
    BGlobalMapCreateVirtualChild a(Count, MapName, MapCreate);
    // Starts without callbacks, so bComplete() can become true only through the assignment.
    BGlobalMapCreateVirtualChild b(nullptr, nullptr, nullptr);
    b = a;
    EXPECT_TRUE(b.bComplete());
    EXPECT_STREQ(b.m_pName(0), "Grid");
}

}  // namespace
