// A new file layer is written beside its target and replaces it only when closed without
// error: a writer killed or failing mid-write leaves the old file byte for byte.
#include <algorithm>

#include "file_layer_fixture.h"
#include "plat/process.h"
#include "plat/staged_file.h"

using namespace flt;

namespace {

class FileLayerStagingTest : public TempDirTest {
protected:
    void SetUp() override {
        old_ = std::string(70000, 'o');
        std::ofstream(Path("out.rdp"), std::ios::binary) << old_;
    }
    void TearDown() override { plat::StagedFile::SetBeforeRenameHook({}); }

    std::string Contents() const {
        std::ifstream f(Path("out.rdp"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // Names in the folder that do not begin with '.'; hidden ones are removed when keepHidden
    // is true, else listed as well.
    std::vector<std::string> Names(bool removeHidden) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            if (n.front() == '.' && removeHidden)
                fs::remove(e.path());
            else
                names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string old_;
};

constexpr int W = 300, H = 600;

enum class End { KillWhileWriting, KillBeforeRename, RenameFails, Destroyed };

// Writes the rows of a new layer over out.rdp and ends as `end` says (no closing statistics:
// their thread team cannot run in a forked copy).
void WriteLayer(const std::string& path, DWORD mode, End end) {
    if (end == End::KillBeforeRename)
        plat::StagedFile::SetBeforeRenameHook(
            [](const std::string&) -> bool { plat::KillThisProcess(); });
    if (end == End::RenameFails)
        plat::StagedFile::SetBeforeRenameHook([](const std::string&) { return false; });
    CFileLayer layer;
    if (layer.Create(path.c_str(), W, H, RDP_UINT16, mode, 0) != 1) return;
    for (int y = 0; y < H; ++y) {
        auto row = PatternRow(W, y, 2);
        layer.WriteRow(row.data(), 0, y, W, 0);
        if (y == H / 2 && end == End::KillWhileWriting) plat::KillThisProcess();
    }
    if (end == End::Destroyed) {
        layer.DestroyLayer();
        return;
    }
    try {
        layer.Close();
    } catch (CException* e) {
        e->Delete();
    }
}

}  // namespace

TEST_F(FileLayerStagingTest, AnUnfinishedLayerLeavesTheOldFile) {
    const struct {
        End end;
        bool killed;
    } cases[] = {{End::KillWhileWriting, true},
                 {End::KillBeforeRename, true},
                 {End::RenameFails, false},
                 {End::Destroyed, false}};
    for (DWORD mode : {DWORD{1}, DWORD{0}})
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", case " << int(c.end));
            const std::string path = Path("out.rdp");
            if (c.killed)
                EXPECT_EQ(plat::RunForked([&] { WriteLayer(path, mode, c.end); }), SIGKILL);
            else
                WriteLayer(path, mode, c.end);
            plat::StagedFile::SetBeforeRenameHook({});
            EXPECT_TRUE(Contents() == old_) << "the old file was replaced or torn";
            // Only a kill may leave the hidden temporary behind.
            EXPECT_EQ(Names(c.killed), std::vector<std::string>{"out.rdp"});
        }
}

TEST_F(FileLayerStagingTest, AClosedLayerReplacesTheFileAndLeavesNothingElse) {
    for (DWORD mode : {DWORD{1}, DWORD{0}}) {
        const std::string path = Path("out.rdp");
        CFileLayer layer;
        ASSERT_EQ(layer.Create(path.c_str(), W, H, RDP_UINT16, mode, FL_CLOSE_STATS), 1);
        // While it is written the file keeps its name; this process finds it by that name.
        EXPECT_EQ(std::string(layer.GetFileName()), path);
        EXPECT_NE(plat::StagedName(path), path);
        // A tag set by that name while the rows go in lands in the new file.
        struct {
            int32_t length = 12, copy = 1, value = 4242;
        } tag;
        ASSERT_EQ(SetTag(path.c_str(), 0, 1000, sizeof tag, &tag), 1);
        for (int y = 0; y < H; ++y) {
            auto row = PatternRow(W, y, 2);
            ASSERT_EQ(layer.WriteRow(row.data(), 0, y, W, 0), 1);
        }
        EXPECT_EQ(Contents(), old_);
        layer.Close();
        CFileLayer back;
        ASSERT_EQ(back.Open(path.c_str(), 0, 0, 0), 1);
        std::vector<uint8_t> row(W * 2);
        ASSERT_EQ(back.ReadRow(row.data(), 0, H - 1, W), 1);
        EXPECT_EQ(row, PatternRow(W, H - 1, 2));
        back.Close();
        decltype(tag) got{};
        ASSERT_TRUE(GetTag(path.c_str(), 0, 1000, sizeof got, &got));
        EXPECT_EQ(got.value, 4242);
        EXPECT_EQ(Names(false), std::vector<std::string>{"out.rdp"});
        old_ = Contents();
    }
}
