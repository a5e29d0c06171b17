// Outputs staged beside their target: a writer killed, failing or abandoned mid-write leaves
// the old file byte for byte, and no temporary under the target's name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plat/files.h"
#include "plat/process.h"
#include "plat/profile.h"
#include "plat/settings.h"
#include "plat/staged_file.h"
#include "plat/status.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, so a lost target shows up as a failed comparison.
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Sorted because a directory is listed in no fixed order; names starting with a dot are included,
// so leftover temporaries show up in the comparisons.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The hook belongs to the class and not to one file, so it would outlive a test that stops early
// at a failed ASSERT; the destructor clears it before the next test.
struct HookReset {
    ~HookReset() { plat::StagedFile::SetBeforeRenameHook({}); }
};

}  // namespace

TEST(StagedFile, CommitReplacesTheTargetKeepingItsModeAndLeavesNoTemporary) {
    plattest::TempDir dir;
    const std::string target = dir / "out.tif";
    std::ofstream(target) << "old";
    // Differs from the 0644 that the common umask 022 would give a new file, so the mode found at
    // the end has to come from the old target.
    chmod(target.c_str(), 0640);
    plat::StagedFile f;
    ASSERT_EQ(f.Open(target), plat::kOk);
    // A rename works within one file system, so the temporary has to lie in the target's own
    // folder.
    EXPECT_EQ(plat::PathFolder(f.TempPath()), plat::PathFolder(target));
    EXPECT_EQ(plat::PathFileName(f.TempPath()).front(), '.');
    ASSERT_GE(std::fputs("new contents", f.Stream()), 0);
    // The stream can be repositioned before the commit: going back to rewrite the first character
    // turns "new contents" into "New contents".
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
    // 0666 without the bits of 027 leaves 0640. The old mask is put back before Commit, so the
    // mode has to follow the mask in force at Open. The mask belongs to the whole process, so it
    // must not stay changed for later tests.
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
    // Three ways to give up: 0 aborts, 1 fails in Commit, 2 does neither and leaves the clean-up
    // to the destructor at the end of the inner block.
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
    // /dev/null exists and can be written, but a rename would put a plain file in place of the
    // device, so an existing target must be a regular file.
    EXPECT_EQ(f.Open("/dev/null"), plat::kAccessDenied);
    EXPECT_EQ(f.Open(dir / "missing/x.tif"), plat::kNotFound);
    EXPECT_EQ(f.Open(""), plat::kInvalidArgument);
    // The same object goes through all four refusals and must hold no staged file after them.
    EXPECT_FALSE(f.IsOpen());
}

TEST(StagedFile, AKillMidWriteLeavesTheOldFileAndATermLeavesNoTemporary) {
    plattest::TempDir dir;
    const std::string target = dir / "big.rdp";
    const std::string old(100000, 'o');
    std::ofstream(target, std::ios::binary) << old;
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        // RunForked gives back the signal that ended the child, as the comparison below needs; the
        // exit code 3 for a failed Open matches neither SIGKILL (9) nor SIGTERM (15).
        const int ended = plat::RunForked([&] {
            plat::StagedFile f;
            if (f.Open(target) != plat::kOk) _exit(3);
            const std::string chunk(1 << 16, 'n');
            for (int i = 0; i < 64; ++i) {
                std::fwrite(chunk.data(), 1, chunk.size(), f.Stream());
                // 33 of 64 chunks of 64 KiB are written by then, over 2 MB, and the flush hands
                // them to the system, so the child dies with a half-written temporary on disk and
                // not just a full buffer.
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
            // The pointer handed out is not freed here: the member belongs to the set and ends
            // with it.
            plat::StagedFile* f = nullptr;
            ASSERT_EQ(set.Add(p, &f), plat::kOk);
            std::fputs("new", f->Stream());
        }
        // The refusal comes at the first rename, when the three members are already written, so
        // neither new files nor temporaries nor a journal may stay.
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
    // The failing round has to come first, as it compares with the old files that the second round
    // replaces.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        plat::StagedFolder staged;
        ASSERT_EQ(staged.Open(dir / "roads.shp"), plat::kOk);
        EXPECT_EQ(plat::PathFolder(staged.Folder()), dir.Path());
        EXPECT_EQ(plat::PathFileName(staged.File()), "roads.shp");
        std::ofstream(staged.File()) << "new shp";
        // Files are made under their plain names inside the staging folder, without being
        // announced one by one; Commit moves them out, and roads.prj, which has no old namesake,
        // is simply added.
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

namespace {

// Stages "new" + member name for every member of dir, dying at the rename of member dieAt
// (after the renames before it); dieAt beyond the set: commits.
void WriteSetAndDie(const std::vector<std::string>& parts, size_t dieAt) {
    // The hook runs before each rename. With dieAt 1 in a set of three, roads.shp is renamed, then
    // the process ends as roads.shx is about to be, and roads.dbf is not reached.
    plat::StagedFile::SetBeforeRenameHook([&](const std::string& target) {
        // The index is evaluated before dieAt is compared with the size, so std::min keeps it
        // inside parts when dieAt is past the end.
        if (target == parts[std::min(dieAt, parts.size() - 1)] && dieAt < parts.size())
            plat::KillThisProcess();
        return true;
    });
    plat::StagedSet set;
    for (const auto& p : parts) {
        plat::StagedFile* f = nullptr;
        if (set.Add(p, &f) != plat::kOk) _exit(3);
        std::fputs(("new " + plat::PathFileName(p)).c_str(), f->Stream());
    }
    set.Commit();
}

std::vector<std::string> Journals(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& n : Names(folder))
        if (n.size() > 8 && n.compare(n.size() - 8, 8, ".journal") == 0) found.push_back(n);
    return found;
}

}  // namespace

// A writer killed between the renames of a set: whoever stages in the folder next, or a
// reader finishing the folder's sets, completes them, so the new set stands whole.
TEST(StagedSet, AKillBetweenRenamesIsCompletedByTheNextWriterOrTheSweep) {
    // dieAt 0 is the case where the journal is written but nothing is renamed yet: all files still
    // read "old", and even so the set is carried forward, not undone.
    for (const size_t dieAt : {size_t(0), size_t(1), size_t(2)}) {
        for (const bool bySweep : {false, true}) {
            SCOPED_TRACE(std::to_string(dieAt) + (bySweep ? " sweep" : " next writer"));
            plattest::TempDir dir;
            const std::vector<std::string> parts = {dir / "roads.shp", dir / "roads.shx",
                                                    dir / "roads.dbf"};
            for (const auto& p : parts) std::ofstream(p) << "old";
            EXPECT_EQ(plat::RunForked([&] { WriteSetAndDie(parts, dieAt); }), SIGKILL);
            // Members are renamed in the order they were added, so the first dieAt are new and the
            // rest old.
            for (size_t i = 0; i < parts.size(); ++i)
                EXPECT_EQ(Slurp(parts[i]), i < dieAt ? "new " + plat::PathFileName(parts[i])
                                                     : std::string("old"));
            ASSERT_EQ(Journals(dir.Path()).size(), 1u);
            if (bySweep) {
                EXPECT_EQ(plat::FinishStagedSets(dir.Path()), 1);
            } else {
                // Staging an unrelated file is enough to finish the dead writer's set; the Abort
                // then drops roads.prj, so what the folder shows is the earlier set alone.
                plat::StagedSet next;
                ASSERT_EQ(next.Add(dir / "roads.prj"), plat::kOk);
                next.Abort();
            }
            for (const auto& p : parts) EXPECT_EQ(Slurp(p), "new " + plat::PathFileName(p));
            EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"roads.dbf", "roads.shp",
                                                                   "roads.shx"}));
        }
    }
}

TEST(StagedSet, AKillBeforeTheJournalLeavesTheOldSetAndItsTemporariesAreSwept) {
    plattest::TempDir dir;
    const std::vector<std::string> parts = {dir / "a.shp", dir / "a.dbf"};
    for (const auto& p : parts) std::ofstream(p) << "old";
    // The child ends before Commit, so no journal says that the members are complete; the flushes
    // put the torn text on disk, which makes the temporaries real leftovers.
    EXPECT_EQ(plat::RunForked([&] {
                  plat::StagedSet set;
                  for (const auto& p : parts) {
                      plat::StagedFile* f = nullptr;
                      if (set.Add(p, &f) != plat::kOk) _exit(3);
                      std::fputs("torn", f->Stream());
                      std::fflush(f->Stream());
                  }
                  plat::KillThisProcess();
              }),
              SIGKILL);
    EXPECT_EQ(Names(dir.Path()).size(), 4u);  // two hidden temporaries, no journal
    // With no journal there is no set to finish, hence 0; the leftovers have to be gone once the
    // next writer has staged here.
    EXPECT_EQ(plat::FinishStagedSets(dir.Path()), 0);
    for (const auto& p : parts) EXPECT_EQ(Slurp(p), "old");
    plat::StagedSet next;
    for (const auto& p : parts) ASSERT_EQ(next.Add(p), plat::kOk);
    next.Abort();
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.dbf", "a.shp"}));
}

// A journal that lacks its last line was torn before any rename: it goes, nothing moves. One
// naming a file that is not a staged member is not this program's: it is left alone.
TEST(StagedSet, ATornJournalIsDroppedAndAForeignOneIsLeftAlone) {
    for (const bool torn : {true, false}) {
        SCOPED_TRACE(torn ? "torn" : "foreign");
        plattest::TempDir dir;
        const std::vector<std::string> parts = {dir / "r.shp", dir / "r.dbf"};
        for (const auto& p : parts) std::ofstream(p) << "old";
        std::ofstream(dir / "other") << "other";
        // Dying at the first rename leaves a complete journal with every member still staged,
        // which the test then edits.
        EXPECT_EQ(plat::RunForked([&] { WriteSetAndDie(parts, 0); }), SIGKILL);
        const std::vector<std::string> journals = Journals(dir.Path());
        ASSERT_EQ(journals.size(), 1u);
        const std::string journal = dir / journals[0];
        std::string text = Slurp(journal);
        ASSERT_EQ(text.substr(text.size() - 4), "end\n");
        if (torn) {
            // Without its closing "end" line, 4 bytes long, the journal looks like one cut off
            // while it was being written.
            text.resize(text.size() - 4);
        } else {
            // 7 is the length of "rename ", so member is where the first staged name begins; it is
            // replaced up to the next blank by "other", a file that is there but is no temporary.
            const size_t member = text.find("rename ") + 7;
            text.replace(member, text.find(' ', member) - member, "other");
        }
        std::ofstream(journal, std::ios::trunc) << text;
        // A dropped journal counts as one handled, a foreign one as none.
        EXPECT_EQ(plat::FinishStagedSets(dir.Path()), torn ? 1 : 0);
        for (const auto& p : parts) EXPECT_EQ(Slurp(p), "old");
        EXPECT_EQ(Slurp(dir / "other"), "other");
        EXPECT_EQ(Journals(dir.Path()).size(), torn ? 0u : 1u);
    }
}

TEST(StagedFolder, AKillBetweenRenamesIsCompletedByTheNextOpen) {
    plattest::TempDir dir;
    std::ofstream(dir / "roads.shp") << "old";
    std::ofstream(dir / "roads.dbf") << "old";
    EXPECT_EQ(plat::RunForked([&] {
                  // The second rename is the one that kills, so one file is new and one is old;
                  // the check after it does not depend on which.
                  int renames = 0;
                  plat::StagedFile::SetBeforeRenameHook([&](const std::string&) {
                      if (++renames == 2) plat::KillThisProcess();
                      return true;
                  });
                  plat::StagedFolder staged;
                  if (staged.Open(dir / "roads.shp") != plat::kOk) _exit(3);
                  std::ofstream(staged.File()) << "new";
                  std::ofstream(staged.Folder() + "/roads.dbf") << "new";
                  staged.Commit();
              }),
              SIGKILL);
    EXPECT_NE(Slurp(dir / "roads.shp"), Slurp(dir / "roads.dbf"));  // one renamed, one not
    plat::StagedFolder next;
    // Open finishes the dead writer's set as it stages its own; Abort then removes what this Open
    // made, so the folder is left with the two finished files.
    ASSERT_EQ(next.Open(dir / "roads.shp"), plat::kOk);
    next.Abort();
    EXPECT_EQ(Slurp(dir / "roads.shp"), "new");
    EXPECT_EQ(Slurp(dir / "roads.dbf"), "new");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"roads.dbf", "roads.shp"}));
}

// The temporaries killed writers left in a folder are removed by the next Open there, whatever
// target they staged (one never written again among them); that of a running writer of
// another process, this process's own, and files merely like a temporary stay.
TEST(StagedFile, OpenRemovesTheTemporariesOfEndedWritersOfAnyTargetInTheFolder) {
    plattest::TempDir dir;
    const std::string target = dir / "scene.tif";
    std::ofstream(target) << "old";
    EXPECT_EQ(plat::RunForked([&] {
                  plat::StagedFile a, b;
                  if (a.Open(target) != plat::kOk || b.Open(dir / "never.tif") != plat::kOk)
                      _exit(3);
                  std::fputs("torn", a.Stream());
                  std::fflush(a.Stream());
                  plat::KillThisProcess();
              }),
              SIGKILL);
    std::string left;
    for (const auto& n : Names(dir.Path()))
        if (n.starts_with(".scene.tif.")) left = n;
    ASSERT_FALSE(left.empty());
    ASSERT_EQ(Names(dir.Path()).size(), 3u);  // scene.tif and the two temporaries
    // ".scene.tif." takes 11 characters and the tail ".XXXXXX.part" 12, so a name of 27 characters
    // leaves the 4 digits of a pid such as 4242.
    const std::string pid = left.substr(11, left.size() - 11 - 12);  // ".scene.tif.<pid>.XXXXXX.part"
    ASSERT_EQ(left, ".scene.tif." + pid + left.substr(left.size() - 12));
    ASSERT_NE(pid, std::to_string(getpid()));
    const std::string live = std::to_string(getppid());  // runs as long as this test
    const std::vector<std::string> kept = {
        ".other.tif." + live + ".abcdef.part",  // a running writer's
        ".scene.tif." + pid + ".abcde.part",    // not six letters
        ".scene.tif." + pid + ".abcdef.prt",    // another suffix
        "scene.tif." + pid + ".abcdef.part",    // not hidden
    };
    for (const auto& k : kept) std::ofstream(dir / k) << "keep";
    // Kept open while next opens, so the sweep also meets a temporary of its own process, which
    // must not be taken for that of an ended writer.
    plat::StagedFile running;
    ASSERT_EQ(running.Open(target), plat::kOk);
    plat::StagedFile next;
    ASSERT_EQ(next.Open(dir / "another.tif"), plat::kOk);
    std::vector<std::string> expect = kept;
    expect.push_back("scene.tif");
    expect.push_back(plat::PathFileName(running.TempPath()));
    expect.push_back(plat::PathFileName(next.TempPath()));
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(Names(dir.Path()), expect);
    EXPECT_EQ(Slurp(target), "old");
}

namespace {

// What the commits of one write synced and renamed, in order: "sync file", "sync journal",
// "sync folder", "rename <name>".
struct SyncLog {
    std::vector<std::string> events;
    // The hooks hold this, so the object has to stay where it is until the destructor takes them
    // out.
    SyncLog() {
        plat::StagedFile::SetSyncHook([this](const std::string& path) {
            const std::string name = plat::PathFileName(path);
            events.push_back(fs::is_directory(path) ? "sync folder"
                             : name.ends_with(".journal") ? "sync journal"
                                                          : "sync file");
        });
        plat::StagedFile::SetBeforeRenameHook([this](const std::string& target) {
            events.push_back("rename " + plat::PathFileName(target));
            return true;
        });
    }
    ~SyncLog() {
        plat::StagedFile::SetSyncHook({});
        plat::StagedFile::SetBeforeRenameHook({});
        // Durable outputs are a setting of the process, so it is put back too; left on, it would
        // add syncs to the commits of later tests.
        plat::SetDurableOutputs(false);
    }
};

}  // namespace

// The sync rule: an output that replaces a file is synced before its rename (and its folder
// after), a new one is renamed without a sync unless durable outputs are asked for, the files
// the programs keep and the journals are always synced.
TEST(StagedFile, OnlyWhatReplacesAFileIsKeptOrIsAskedToBeDurableIsSynced) {
    using Events = std::vector<std::string>;
    // The file is synced before its rename so that the new name cannot come to stand for contents
    // not yet on disk; the folder sync after it makes the rename itself last.
    const Events synced = {"sync file", "rename a.rdp", "sync folder"};
    // The journal and its folder entry reach the disk before the first rename, since after a crash
    // the journal is what tells which temporary belongs to which target.
    const Events journal = {"sync journal", "sync folder"};
    // a is taken by value, so the shared lists stay unchanged when the calls are nested.
    auto plus = [](Events a, const Events& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    using Write = std::function<void(const std::string& dir)>;
    const Write output = [](const std::string& d) {
        plat::StagedFile f;
        f.Open(d + "/a.rdp");
        std::fputs("new", f.Stream());
        f.Commit();
    };
    // A set syncs the folder right after the member that replaces a file: with a.rdp there and
    // b.rdp new, the folder sync falls between the two renames.
    const Write set = [](const std::string& d) {
        plat::StagedSet set;
        set.Add(d + "/a.rdp");
        set.Add(d + "/b.rdp");
        set.Commit();
    };
    // Here the folder sync comes once, after the last rename, so the same two files give another
    // order than in the set above.
    const Write folderSet = [](const std::string& d) {
        plat::StagedFolder folder;
        folder.Open(d + "/a.rdp");
        std::ofstream(folder.File()) << "new";
        std::ofstream(folder.Folder() + "/b.rdp") << "new";
        folder.Commit();
    };
    // expected is the entire list in order, so an additional sync fails a case as much as a
    // missing one.
    const struct Case {
        const char* what;
        bool existing;  // a.rdp is there before
        bool durable;
        Write write;
        Events expected;
    } cases[] = {
        {"new output", false, false, output, {"rename a.rdp"}},
        {"replacing output", true, false, output, synced},
        {"new durable output", false, true, output, synced},
        {"new kept file", false, false,
         [](const std::string& d) {
             plat::StagedFile f;
             f.Open(d + "/a.rdp", plat::StagedKind::kKeptFile);
             f.Commit();
         },
         synced},
        {"profile", false, false,
         [](const std::string& d) {
             plat::WriteProfileString("Section", "Key", "1", (d + "/a.rdp").c_str());
         },
         synced},
        {"settings", false, false,
         [](const std::string& d) { plat::SettingsStore(d + "/a.rdp").SetDword("Key", "Value", 1); },
         synced},
        {"new set", false, false, set, plus(journal, {"rename a.rdp", "rename b.rdp"})},
        {"set replacing one member", true, false, set,
         plus(plus({"sync file"}, journal), {"rename a.rdp", "sync folder", "rename b.rdp"})},
        {"new folder set", false, false, folderSet, plus(journal, {"rename a.rdp", "rename b.rdp"})},
        {"folder set replacing one member", true, false, folderSet,
         plus(plus({"sync file"}, journal), {"rename a.rdp", "rename b.rdp", "sync folder"})},
        {"new durable folder set", false, true, folderSet,
         plus(plus({"sync file", "sync file"}, journal),
              {"rename a.rdp", "rename b.rdp", "sync folder"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plattest::TempDir dir;
        if (c.existing) std::ofstream(dir / "a.rdp") << "old";
        // Made after the old file is in place and before the write under test. It is destroyed
        // before dir, so the hooks are gone when the folder is.
        SyncLog log;
        plat::SetDurableOutputs(c.durable);
        c.write(dir.Path());
        EXPECT_EQ(log.events, c.expected);
        EXPECT_TRUE(fs::is_regular_file(dir / "a.rdp"));
    }
}
