// Outputs staged beside their target: a writer killed, failing or abandoned mid-write leaves
// the old file byte for byte, and no temporary under the target's name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plat/files.h"
#include "plat/process.h"
#include "plat/staged_file.h"
#include "plat/status.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct HookReset {
    ~HookReset() { plat::StagedFile::SetBeforeRenameHook({}); }
};

}  // namespace

TEST(StagedFile, CommitReplacesTheTargetKeepingItsModeAndLeavesNoTemporary) {
    plattest::TempDir dir;
    const std::string target = dir / "out.tif";
    std::ofstream(target) << "old";
    chmod(target.c_str(), 0640);
    plat::StagedFile f;
    ASSERT_EQ(f.Open(target), plat::kOk);
    EXPECT_EQ(plat::PathFolder(f.TempPath()), plat::PathFolder(target));
    EXPECT_EQ(plat::PathFileName(f.TempPath()).front(), '.');
    ASSERT_GE(std::fputs("new contents", f.Stream()), 0);
    ASSERT_EQ(std::fseek(f.Stream(), 0, SEEK_SET), 0);
    std::fputc('N', f.Stream());
    EXPECT_EQ(Slurp(target), "old");  // nothing shows before the commit
    ASSERT_EQ(f.Commit(), plat::kOk);
    EXPECT_EQ(Slurp(target), "New contents");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.tif"});
}

TEST(StagedFile, ANewFileGetsTheUmaskedMode) {
    plattest::TempDir dir;
    const mode_t old = umask(027);
    plat::StagedFile f;
    ASSERT_EQ(f.Open(dir / "new.bmp"), plat::kOk);
    umask(old);
    ASSERT_EQ(f.Commit(), plat::kOk);
    struct stat st {};
    ASSERT_EQ(stat((dir / "new.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(StagedFile, AbortFailedRenameAndDestructionKeepTheOldFile) {
    plattest::TempDir dir;
    HookReset reset;
    const std::string target = dir / "dem.dem";
    std::ofstream(target) << "old dem";
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        {
            plat::StagedFile f;
            ASSERT_EQ(f.Open(target), plat::kOk);
            std::fputs("torn", f.Stream());
            if (how == 0) f.Abort();
            if (how == 1) {
                // The disk fills as the last bytes go out: the rename never happens.
                plat::StagedFile::SetBeforeRenameHook([](const std::string&) { return false; });
                EXPECT_EQ(f.Commit(), plat::kIoError);
                plat::StagedFile::SetBeforeRenameHook({});
            }
        }
        EXPECT_EQ(Slurp(target), "old dem");
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"dem.dem"});
    }
}

TEST(StagedFile, RefusesWhatIsNotARegularFileOrAFolderThatIsMissing) {
    plattest::TempDir dir;
    fs::create_directory(dir / "folder");
    plat::StagedFile f;
    EXPECT_EQ(f.Open(dir / "folder"), plat::kAccessDenied);
    EXPECT_EQ(f.Open("/dev/null"), plat::kAccessDenied);
    EXPECT_EQ(f.Open(dir / "missing/x.tif"), plat::kNotFound);
    EXPECT_EQ(f.Open(""), plat::kInvalidArgument);
    EXPECT_FALSE(f.IsOpen());
}

TEST(StagedFile, AKillMidWriteLeavesTheOldFileAndATermLeavesNoTemporary) {
    plattest::TempDir dir;
    const std::string target = dir / "big.rdp";
    const std::string old(100000, 'o');
    std::ofstream(target, std::ios::binary) << old;
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        const int ended = plat::RunForked([&] {
            plat::StagedFile f;
            if (f.Open(target) != plat::kOk) _exit(3);
            const std::string chunk(1 << 16, 'n');
            for (int i = 0; i < 64; ++i) {
                std::fwrite(chunk.data(), 1, chunk.size(), f.Stream());
                if (i == 32) {
                    std::fflush(f.Stream());
                    if (signal == SIGKILL) plat::KillThisProcess();
                    raise(signal);
                }
            }
            f.Commit();
        });
        EXPECT_EQ(ended, signal);
        EXPECT_EQ(Slurp(target), old);
        // A kill leaves the hidden temporary behind (nothing can remove it); a TERM does not.
        for (const auto& name : Names(dir.Path())) {
            if (name == "big.rdp") continue;
            EXPECT_EQ(signal, SIGKILL) << name;
            EXPECT_EQ(name.front(), '.');
            fs::remove(dir / name);
        }
    }
}

TEST(StagedFile, ASetIsRenamedOnlyWhenEveryMemberIsWritten) {
    plattest::TempDir dir;
    HookReset reset;
    const std::vector<std::string> parts = {dir / "roads.shp", dir / "roads.shx",
                                            dir / "roads.dbf"};
    for (const auto& p : parts) std::ofstream(p) << "old";
    {
        plat::StagedSet set;
        for (const auto& p : parts) {
            plat::StagedFile* f = nullptr;
            ASSERT_EQ(set.Add(p, &f), plat::kOk);
            std::fputs("new", f->Stream());
        }
        plat::StagedFile::SetBeforeRenameHook([](const std::string&) { return false; });
        EXPECT_EQ(set.Commit(), plat::kIoError);
        plat::StagedFile::SetBeforeRenameHook({});
    }
    for (const auto& p : parts) EXPECT_EQ(Slurp(p), "old");
    EXPECT_EQ(Names(dir.Path()).size(), parts.size());
    plat::StagedSet set;
    for (const auto& p : parts) {
        plat::StagedFile* f = nullptr;
        ASSERT_EQ(set.Add(p, &f), plat::kOk);
        std::fputs("new", f->Stream());
    }
    EXPECT_NE(set.Find(parts[1]), nullptr);
    ASSERT_EQ(set.Commit(), plat::kOk);
    for (const auto& p : parts) EXPECT_EQ(Slurp(p), "new");
    EXPECT_EQ(Names(dir.Path()).size(), parts.size());
}

TEST(StagedFolder, FilesMadeInItReplaceTheirNamesakesOnlyAtCommit) {
    plattest::TempDir dir;
    HookReset reset;
    std::ofstream(dir / "roads.shp") << "old shp";
    std::ofstream(dir / "roads.dbf") << "old dbf";
    const std::vector<std::string> before = Names(dir.Path());
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        plat::StagedFolder staged;
        ASSERT_EQ(staged.Open(dir / "roads.shp"), plat::kOk);
        EXPECT_EQ(plat::PathFolder(staged.Folder()), dir.Path());
        EXPECT_EQ(plat::PathFileName(staged.File()), "roads.shp");
        std::ofstream(staged.File()) << "new shp";
        std::ofstream(staged.Folder() + "/roads.dbf") << "new dbf";
        std::ofstream(staged.Folder() + "/roads.prj") << "new prj";
        if (!commit) {
            // The disk fills before the set is moved: nothing is.
            plat::StagedFile::SetBeforeRenameHook([](const std::string&) { return false; });
            EXPECT_EQ(staged.Commit(), plat::kIoError);
            plat::StagedFile::SetBeforeRenameHook({});
            EXPECT_EQ(Slurp(dir / "roads.shp"), "old shp");
            EXPECT_EQ(Names(dir.Path()), before);
            continue;
        }
        ASSERT_EQ(staged.Commit(), plat::kOk);
        EXPECT_EQ(Slurp(dir / "roads.shp"), "new shp");
        EXPECT_EQ(Slurp(dir / "roads.dbf"), "new dbf");
        EXPECT_EQ(Names(dir.Path()),
                  (std::vector<std::string>{"roads.dbf", "roads.prj", "roads.shp"}));
    }
    plat::StagedFolder refused;
    EXPECT_EQ(refused.Open("/dev/null"), plat::kAccessDenied);
}
