// Mapped files shared per path, heap blocks, position rules and the untyped list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MemoryMap.h"
#include "ResourceStrings.h"
#include "TempDir.h"
#include "plat/mapping.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace {

// Tests CMemoryMap, which gives one interface to mapped files and heap blocks, and the CListVoid
// list behind it. Open looks in the global m_FileOpenList for a record of the same path with
// enough access and shares its view, else it adds a record; Close drops one user, and the last one
// ends the mapping and removes a temporary file. ListCount reads that global list, so the counts
// rely on earlier tests having closed their maps. The fixture supplies a temporary folder, and
// MappingMessages adds hooks that capture message boxes and make mapping fail on demand.
class MemoryMapTest : public ::testing::Test {
protected:
    std::string File(const char* name, const std::string& bytes) { return tmp.Write(name, bytes); }
    TempDir tmp;
    std::filesystem::path dir = tmp.Path();
};

// Counts elements, not nodes: the list can hold a node without an element, and its head exists
// even when nothing is open.
int ListCount() {
    int n = 0;
    for (CListVoid* l = &CMemoryMap::m_FileOpenList; l; l = l->m_next) n += l->m_element != nullptr;
    return n;
}

}  // namespace

TEST_F(MemoryMapTest, ReadOnlyOpenersShareOneView) {
    const std::string p = File("a.bin", "0123456789");
    CMemoryMap a, b;
    void* da = a.Open(p, 0, 0);
    ASSERT_NE(da, nullptr);
    EXPECT_EQ(b.Open(p, 0, 0), da);
    EXPECT_EQ(ListCount(), 1);
    EXPECT_EQ(a.m_i64Length, 10);
    EXPECT_EQ(b.GetFileName(), std::filesystem::absolute(p).lexically_normal().string());
    // The first opener leaves, but the view must stay readable for the second; the record goes
    // with the last Close.
    a.Close();
    EXPECT_EQ(static_cast<char*>(b.AdresData())[9], '9');
    EXPECT_EQ(ListCount(), 1);
    b.Close();
    EXPECT_EQ(ListCount(), 0);
    EXPECT_EQ(b.GetFileName(), "");
}

TEST_F(MemoryMapTest, ReadWriteDoesNotShareAReadOnlyView) {
    const std::string p = File("a.bin", "abcdef");
    CMemoryMap ro, rw, ro2;
    ASSERT_NE(ro.Open(p, 0, 0), nullptr);
    // A view opened for reading cannot serve a writer, so the same path gets a second record with
    // a mapping of its own.
    ASSERT_NE(rw.Open(p, 0, 1), nullptr);
    EXPECT_EQ(ListCount(), 2);
    EXPECT_NE(rw.m_pFile, ro.m_pFile);
    EXPECT_EQ(ro2.Open(p, 0, 0), ro.AdresData());  // first record with enough access
    rw.Seek(0, 0);
    rw.Write("X", 1);
    EXPECT_EQ(static_cast<char*>(rw.AdresData())[0], 'X');
}

TEST_F(MemoryMapTest, MissingFileOrLongPath) {
    CMemoryMap m;
    EXPECT_EQ(m.Open((dir / "none").string(), 0, 0), nullptr);
    // The file name alone has 260 characters, so the path is longer still. Create has to refuse it
    // without leaving a file behind.
    const std::string longPath = (dir / std::string(260, 'x')).string();
    EXPECT_EQ(m.Create(longPath, 10, 0), nullptr);
    std::error_code ec;
    // The overload with an error code is used because the system may reject so long a name, which
    // would otherwise throw.
    EXPECT_FALSE(std::filesystem::exists(longPath, ec));
    EXPECT_EQ(m.Length(), -1);
}

TEST_F(MemoryMapTest, TemporaryFileGoesWithItsLastUser) {
    // Both closing orders are tried, since the file must outlive its creator while a sharer
    // remains, and go with whichever closes last.
    for (bool creatorLast : {true, false}) {
        SCOPED_TRACE(creatorLast);
        const std::string p = (dir / "t.tmp").string();
        CMemoryMap creator, sharer;
        ASSERT_NE(creator.Create(p, 4096, 1), nullptr);
        EXPECT_EQ(creator.Length(), 4096);
        ASSERT_NE(sharer.Open(p, 0, 1), nullptr);
        (creatorLast ? sharer : creator).Close();
        EXPECT_TRUE(std::filesystem::exists(p));
        (creatorLast ? creator : sharer).Close();
        EXPECT_FALSE(std::filesystem::exists(p));
    }
}

TEST_F(MemoryMapTest, CreatedFileKeepsItsBytes) {
    const std::string p = (dir / "c.bin").string();
    {
        CMemoryMap m;
        ASSERT_NE(m.Create(p, 8, 0), nullptr);
        m.Write("abcdefghij", 10);  // clipped at the length
        // An offset of 0 from the current position just reports it: 8, as two of the ten bytes
        // were cut off.
        EXPECT_EQ(m.Seek(0, 1), 8);
    }
    std::ifstream in(p, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(s, "abcdefgh");
}

TEST_F(MemoryMapTest, ResizeOnlyUnsharedMappedFiles) {
    const std::string p = File("r.bin", "12345");
    CMemoryMap a, b, heap;
    ASSERT_NE(a.Open(p, 0, 1), nullptr);
    ASSERT_NE(b.Open(p, 0, 1), nullptr);
    // While b uses the same view a resize is refused and a keeps its data. Once b has closed, the
    // same call succeeds and the old five bytes are still in front.
    EXPECT_EQ(a.Resize(100), nullptr);
    EXPECT_NE(a.AdresData(), nullptr);  // unchanged
    b.Close();
    ASSERT_NE(a.Resize(100), nullptr);
    EXPECT_EQ(a.m_i64Length, 100);
    EXPECT_EQ(static_cast<char*>(a.AdresData())[4], '5');
    heap.CopyData("xy", 2);
    EXPECT_EQ(heap.Resize(10), nullptr);
}

TEST_F(MemoryMapTest, SeekAndReadRules) {
    CMemoryMap m;
    m.CopyData("0123456789", 10);
    struct Case {
        int64_t offset;
        unsigned origin;
        int64_t from;
        int64_t result;
    };
    // Origin 0 counts from the start, 1 from the current position, 2 from the end, and the result
    // is held between 0 and 10: from 5, an offset of 100 ends at 10. An unknown origin such as 7
    // leaves the position alone.
    for (const Case& c :
         {Case{-10, 0, 5, 0}, Case{10, 2, 5, 10}, Case{3, 0, 5, 3}, Case{2, 1, 5, 7},
          Case{-3, 2, 5, 7}, Case{100, 1, 5, 10}, Case{4, 7, 5, 5}}) {
        SCOPED_TRACE(testing::Message() << c.offset << "/" << c.origin);
        // The position is set directly so that each case starts from its own value, whatever the
        // one before left.
        m.m_i64Position = c.from;
        EXPECT_EQ(m.Seek(c.offset, c.origin), c.result);
    }
    char buf[16];
    m.Seek(0, 2);
    EXPECT_EQ(m.Read(buf, 4), 0);
    m.Seek(7, 0);
    // Three bytes remain after position 7, so a request for ten returns 3.
    EXPECT_EQ(m.Read(buf, 10), 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(m.Read(buf, -1), 0);
}

TEST_F(MemoryMapTest, HeapBlocksOwnedOrForeign) {
    std::vector<uint8_t> mine = {1, 2, 3};
    {
        CMemoryMap m;
        // SetData borrows the caller's memory and marks it as foreign, while CopyData makes a
        // block of its own. The vector must therefore still be intact after the object is
        // destroyed.
        EXPECT_EQ(m.SetData(mine.data(), 3), mine.data());
        EXPECT_EQ(m.m_iForeignBlock, 1);
        void* copy = m.CopyData(mine.data(), 3);  // releases the foreign block untouched
        EXPECT_NE(copy, mine.data());
        EXPECT_EQ(m.m_iForeignBlock, 0);
        EXPECT_EQ(m.Length(), -1);
    }
    EXPECT_EQ(mine[2], 3);
}

TEST_F(MemoryMapTest, LoadingIntoMemoryXorsTheSampledBytes) {
    CMemoryMap m;
    const uint8_t bytes[5] = {0x01, 0x02, 0x04, 0x08, 0x10};
    m.CopyData(bytes, 5);
    // A step of 0 samples each byte: 01, 02, 04, 08 and 10 combine to 1F. A step of 2 takes the
    // bytes at 0, 2 and 4, which give 15.
    EXPECT_EQ(m.ui8FileLoadingIntoMemory(0, nullptr), 0x1F);
    EXPECT_EQ(m.ui8FileLoadingIntoMemory(2, nullptr), 0x15);
    CMemoryMap empty;
    EXPECT_EQ(empty.ui8FileLoadingIntoMemory(1, nullptr), 0);
}

TEST_F(MemoryMapTest, DeleteAllMappingLeavesObjectsSafeToClose) {
    const std::string p = File("d.bin", "abc");
    CMemoryMap a, b;
    ASSERT_NE(a.Open(p, 0, 0), nullptr);
    ASSERT_NE(b.Open(p, 0, 1), nullptr);
    // The records vanish while a and b still refer to them, so the two Close calls below must cope
    // with a mapping that is already gone.
    DeleteAllMapping();
    EXPECT_EQ(ListCount(), 0);
    a.Close();
    b.Close();
    EXPECT_TRUE(std::filesystem::exists(p));
}

// At the end of the program the temporary files still mapped go with their mappings; the
// others stay.
TEST_F(MemoryMapTest, DeleteAllMappingRemovesTheTemporaryFiles) {
    const std::string kept = File("kept.bin", "abc");
    const std::string temporary = (std::filesystem::path(kept).parent_path() / "t.bin").string();
    CMemoryMap a, t;
    ASSERT_NE(a.Open(kept, 0, 0), nullptr);
    ASSERT_NE(t.Create(temporary, 4096, 1), nullptr);
    ASSERT_TRUE(std::filesystem::exists(temporary));
    DeleteAllMapping();
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_TRUE(std::filesystem::exists(kept));
    a.Close();
    t.Close();
}

// A temporary mapping (a display pyramid's cache, which may fall back to a shared temporary
// folder) is readable by its owner alone.
TEST_F(MemoryMapTest, ATemporaryFileIsItsOwnersAlone) {
    const std::string path = (dir / "t.bin").string();
    CMemoryMap m;
    ASSERT_NE(m.Create(path, 4096, 1), nullptr);
    using std::filesystem::perms;
    // Read while the map is open, because Close removes the temporary file.
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all,
              perms::owner_read | perms::owner_write);
    m.Close();
}

// Failures of the mapping of a new file show the catalogue's message with the module caption.
class MappingMessages : public MemoryMapTest {
protected:
    void SetUp() override {
        MemoryMapTest::SetUp();
        // Has to be set before the application is created; the final 0 keeps a platform chosen
        // from outside.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ASSERT_TRUE(plat::ui::EnsureApplication());
        saved = g_iSetTypeApp(0);
        // Records caption and text and answers at once, so no box waits for a user.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(std::string(r.caption) + " | " + r.text);
            return IDOK;
        });
    }
    // The box hook captures this fixture, so it has to be removed before the object goes. The
    // application type returns to the value saved in SetUp.
    void TearDown() override {
        plat::detail::SetMapViewFailureHook(nullptr);
        plat::ui::SetMessageBoxHook({});
        g_iSetTypeApp(saved);
        MemoryMapTest::TearDown();
    }
    int saved = 0;
    std::vector<std::string> boxes;
};

TEST_F(MappingMessages, RefusedViewShowsMessage225) {
    const std::string p = (dir / "view.tmp").string();
    plat::detail::SetMapViewFailureHook([] { return true; });
    CMemoryMap m;
    EXPECT_EQ(m.Create(p, 4096, 0), nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"Sarcore module | MapViewOfFile function error"});
    // After the refused view neither the new file nor a list record may remain, which is why the
    // second Create can succeed on the same path.
    EXPECT_FALSE(std::filesystem::exists(p));
    EXPECT_EQ(ListCount(), 0);
    plat::detail::SetMapViewFailureHook(nullptr);
    EXPECT_NE(m.Create(p, 4096, 0), nullptr);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(MappingMessages, MappingThatCannotBeMadeShowsMessage224) {
    const std::string p = File("held.bin", std::string(100, 'x'));
    CMemoryMap holder;
    ASSERT_NE(holder.Open(p, 0, 0), nullptr);
    CMemoryMap m;
    EXPECT_EQ(m.Create(p, 4096, 0), nullptr);  // the path is mapped in this process already
    EXPECT_EQ(boxes, std::vector<std::string>{"Sarcore module | TMP file handle creating error"});
}

TEST_F(MappingMessages, FileThatCannotBeCreatedShowsNothing) {
    CMemoryMap m;
    // The parent folder is missing, so it fails when the file is created, before there is a
    // mapping to report on.
    EXPECT_EQ(m.Create((dir / "no" / "such" / "folder.tmp").string(), 4096, 0), nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST(CListVoid, DeleteFirstOfThreeThenAdd) {
    int x = 1, y = 2, z = 3, w = 4;
    CListVoid list;
    // The predicate accepts everything, yet an empty list has to yield null.
    EXPECT_EQ(list.GetElementWithProperty([](void*, void*, int) { return 1; }, nullptr, 0),
              nullptr);
    list.Add(&x);
    list.Add(&y);
    list.Add(&z);
    // The first element sits in the list object itself, which cannot be unlinked, so the others
    // have to move up: y to index 0 and z to 1.
    EXPECT_EQ(list.DeleteElement(&x), 1);
    EXPECT_EQ(list.GetElementAddress(0), &y);
    EXPECT_EQ(list.GetElementAddress(1), &z);
    EXPECT_EQ(list.GetElementAddress(2), nullptr);
    EXPECT_EQ(list.EndElement()->m_element, nullptr);
    EXPECT_EQ(list.GetElementAddress(3), nullptr);
    EXPECT_EQ(list.DeleteElement(&w), 0);
    list.Add(&w);
    EXPECT_EQ(list.GetElementAddress(2), &w);
    // The new element went into the empty node at the end instead of a further one, so the third
    // node is still the last.
    EXPECT_EQ(list.EndElement(), list.m_next->m_next);
    auto isZ = [](void* e, void*, int) { return *static_cast<int*>(e) == 3 ? 1 : 0; };
    EXPECT_EQ(list.GetElementWithProperty(isZ, nullptr, 0), &z);
}
