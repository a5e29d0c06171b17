#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>

#include "plat/file_checks.h"
#include "plat/files.h"
#include "plat/mapping.h"
#include "plat/mfc/file.h"
#include "test_util.h"

namespace {

using plattest::TempDir;

void Touch(const std::string& path, const std::string& text = "") {
    std::ofstream(path) << text;
}

TEST(Files, WildcardsSearchAndCaseInsensitiveLookup) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.rdp", "a.rdp", true},         {"*.rdp", "a.rdpx", false},
        {"img??.tif", "img01.tif", true}, {"img??.tif", "img1.tif", false},
        {"*.*", "README", true},          {"*", "", true},
        {"a*b*c", "aXbYc", true},         {"a*b*c", "aXbY", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    EXPECT_TRUE(plat::WildcardMatch("*.RDP", "x.rdp", true));

    TempDir dir;
    Touch(dir / "b.rdp", "12345");
    Touch(dir / "a.rdp");
    Touch(dir / "c.txt");
    std::filesystem::create_directory(dir / "sub.rdp");
    std::string windowsStyle = dir.Path();
    for (auto& ch : windowsStyle)
        if (ch == '/') ch = '\\';
    auto found = plat::FindFiles(windowsStyle + "\\*.rdp");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, "a.rdp");
    EXPECT_EQ(found[1].size, 5u);
    EXPECT_TRUE(found[2].isDirectory);
    EXPECT_TRUE(found[2].attributes & plat::kAttrDirectory);
    EXPECT_EQ(plat::FindFileNoCase(dir.Path(), "C.TXT"), dir / "c.txt");
    EXPECT_EQ(plat::FindFileNoCase(dir.Path(), "d.txt"), "");
    EXPECT_EQ(plat::FileSize(dir / "b.rdp"), 5);
    EXPECT_EQ(plat::FileSize(dir / "none"), -1);
}

TEST(Files, PathHelpersAcceptBothSeparators) {
    EXPECT_EQ(plat::NormalizePath("a\\\\b//c.txt"), "a/b/c.txt");
    EXPECT_EQ(plat::PathFolder("D:\\data\\x.rdp"), "D:/data");
    EXPECT_EQ(plat::PathFileName("D:\\data/x.tar.gz"), "x.tar.gz");
    EXPECT_EQ(plat::PathExtension("dir.v2/file"), "");
    EXPECT_EQ(plat::PathExtension("a/b.RDP"), "RDP");
    EXPECT_EQ(plat::PathStem("a/b.c.d"), "b.c");
    EXPECT_EQ(plat::PathFolder("/x"), "/");
}

TEST(Files, JoinPathKeepsAnAbsoluteNameAsItStands) {
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/data/S1A.SAFE", "/data/S1A.SAFE/manifest.safe", "/data/S1A.SAFE/manifest.safe"},
        {"/work", "/x", "/x"},
        {"a\\", "\\b", "/b"},
        {"/data", "measurement/s1.tiff", "/data/measurement/s1.tiff"},
        {"/data/", "s1.tiff", "/data/s1.tiff"},
        {"a\\", "b", "a/b"},
        {"rel/dir", "sub//c.txt", "rel/dir/sub/c.txt"},
        {"", "c.txt", "c.txt"},
        {"", "/c.txt", "/c.txt"},
        {"/", "c.txt", "/c.txt"},
        {"/data", "", "/data/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST(Files, TempFilesAreCreatedUniquely) {
    TempDir dir;
    std::string a, b;
    ASSERT_EQ(plat::CreateTempFile(a, "rdp", ".tmp", dir.Path()), plat::kOk);
    ASSERT_EQ(plat::CreateTempFile(b, "rdp", ".tmp", dir.Path()), plat::kOk);
    EXPECT_NE(a, b);
    EXPECT_EQ(plat::FileSize(a), 0);
    EXPECT_EQ(plat::PathExtension(a), "tmp");
    EXPECT_EQ(plat::CreateTempFile(a, "../x", "", dir.Path()), plat::kInvalidArgument);
    plattest::ScopedEnv env("TMPDIR", dir.Path().c_str());
    EXPECT_EQ(plat::TempFolder(), dir.Path());
}

// A new file is made where nothing is: a link placed at the name (as another user may in a
// shared temporary folder) is neither followed nor replaced, and the file it points to keeps
// its bytes; a temporary one is its owner's alone.
TEST(Files, NewFilesAreMadeOnlyWhereNothingIsAndFollowNoLink) {
    TempDir dir;
    const std::string victim = dir / "victim", link = dir / "planted", fresh = dir / "fresh";
    Touch(victim, "keep");
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    EXPECT_EQ(plat::CreateNewFile(link, 4096, true), plat::kAlreadyExists);
    EXPECT_EQ(plat::FileSize(victim), 4);
    EXPECT_EQ(plat::CreateNewFile(victim, 10, false), plat::kAlreadyExists);
    EXPECT_EQ(plat::FileSize(victim), 4);

    ASSERT_EQ(plat::CreateNewFile(fresh, 1 << 20, true), plat::kOk);
    EXPECT_EQ(plat::FileSize(fresh), 1 << 20);
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(plat::CreateNewFile(dir / "missing/x", 1, true), plat::kNotFound);
}

// A folder nobody may write to (a product folder laid read-only) gets no temporary file, even
// from the superuser, whom the permissions would not stop.
TEST(Files, TempFilesAreNotMadeInAFolderWithoutWriteBits) {
    TempDir dir;
    const std::string locked = dir / "locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    std::string path;
    EXPECT_EQ(plat::CreateTempFile(path, "##TEMP", "##.000", locked), plat::kAccessDenied);
    EXPECT_TRUE(plat::FindFiles(locked + "/*").empty());
    ASSERT_EQ(chmod(locked.c_str(), 0700), 0);
    EXPECT_EQ(plat::CreateTempFile(path, "##TEMP", "##.000", locked), plat::kOk);
    EXPECT_EQ(plat::PathFolder(path), locked);
}

// The per-user folder of temporary files is made private under the cache root; a folder
// there that others may enter is closed again.
TEST(Files, UserTempFolderIsMadePrivateUnderTheCacheRoot) {
    TempDir dir;
    plattest::ScopedEnv env("XDG_CACHE_HOME", (dir / "cache").c_str());
    const std::string folder = dir / "cache/Quorvane Darur";
    EXPECT_EQ(plat::UserTempFolder(), folder);
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(plat::UserTempFolder(), folder);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file in its place is no folder to put temporary files in.
    plattest::ScopedEnv other("XDG_CACHE_HOME", (dir / "flat").c_str());
    ASSERT_EQ(mkdir((dir / "flat").c_str(), 0700), 0);
    Touch(dir / "flat/Quorvane Darur");
    EXPECT_EQ(plat::UserTempFolder(), "");
}

// The start-up sweep removes the temporary files of processes that have ended and only those:
// the files of this process, names of another pattern and folders stay.
TEST(Files, EndedProcessesTempFilesAreSweptAndOnlyThose) {
    TempDir dir;
    std::string mine;
    ASSERT_EQ(plat::CreateProcessTempFile(mine, "##TEMP", "##.000", dir.Path()), plat::kOk);
    EXPECT_EQ(plat::PathFileName(mine).rfind("##TEMP" + std::to_string(getpid()) + "-", 0), 0u) << mine;
    // No process runs with an id above the kernel's largest (4194304).
    const std::string ended = dir / "##TEMP4194305-abcdef##.000";
    Touch(ended);
    const std::string kept[] = {
        dir / "##TEMP4194305-abcdef##.001",   // another suffix
        dir / "##TEMPx4194305-abcdef##.000",  // no process id
        dir / "##TEMP4194305-abc##.000",      // not a made name
        dir / "scene.rdp",
    };
    for (const std::string& k : kept) Touch(k);
    ASSERT_EQ(mkdir((dir / "##TEMP4194306-abcdef##.000").c_str(), 0700), 0);
    EXPECT_EQ(plat::RemoveEndedProcessTempFiles(dir.Path(), "##TEMP", "##.000"), 1);
    EXPECT_FALSE(plat::FileExists(ended));
    EXPECT_TRUE(plat::FileExists(mine));
    for (const std::string& k : kept) EXPECT_TRUE(plat::FileExists(k)) << k;
    EXPECT_TRUE(plat::IsDirectory(dir / "##TEMP4194306-abcdef##.000"));
    EXPECT_EQ(plat::RemoveEndedProcessTempFiles(dir / "missing", "##TEMP", "##.000"), 0);
}

TEST(Mapping, SecondOpenerSeesTheSameBytes) {
    TempDir dir;
    const std::string path = dir / "m.bin";
    plat::MappedFile w;
    ASSERT_EQ(w.Create(path, 3 * plat::AllocationGranularity() + 10), plat::kOk);
    plat::MappedFile again;
    ASSERT_EQ(again.Open(dir.Path() + "/./m.bin", plat::MapAccess::ReadOnly), plat::kOk);
    EXPECT_EQ(again.Data(), w.Data());  // one shared mapping
    EXPECT_EQ(w.UseCount(), 2);
    std::memcpy(w.Data() + 5, "abc", 3);
    EXPECT_EQ(std::memcmp(again.Data() + 5, "abc", 3), 0);

    plat::MapView v;
    const uint64_t off = 2 * plat::AllocationGranularity() + 7;
    ASSERT_EQ(w.View(off, 3, v), plat::kOk);
    std::memcpy(v.Data(), "xyz", 3);
    EXPECT_EQ(std::memcmp(w.Data() + off, "xyz", 3), 0);
    EXPECT_EQ(v.Flush(), plat::kOk);
    EXPECT_EQ(w.View(w.Size() - 1, 2, v), plat::kInvalidArgument);
    EXPECT_EQ(w.Flush(), plat::kOk);
    std::memcpy(w.Data() + w.Size() - 3, "end", 3);
    EXPECT_EQ(w.Flush(0, 0, false), plat::kOk);
    plat::MappedFile other;
    EXPECT_EQ(other.Create(path, 10), plat::kAlreadyExists);
    w.Close();
    again.Close();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size(), 3 * plat::AllocationGranularity() + 10);
    EXPECT_EQ(bytes.substr(5, 3), "abc");
    EXPECT_EQ(bytes.substr(off, 3), "xyz");
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "end");  // a flush that did not wait
}

TEST(Mapping, ReadWriteOpenDoesNotShareAReadOnlyMapping) {
    TempDir dir;
    Touch(dir / "r.bin", "hello");
    plat::MappedFile ro, rw;
    ASSERT_EQ(ro.Open(dir / "r.bin", plat::MapAccess::ReadOnly), plat::kOk);
    ASSERT_EQ(rw.Open(dir / "r.bin", plat::MapAccess::ReadWrite), plat::kOk);
    EXPECT_NE(ro.Data(), rw.Data());
    rw.Data()[0] = 'j';
    EXPECT_EQ(ro.Data()[0], 'j');  // still the same file's bytes
    EXPECT_EQ(plat::MappedFile().Open(dir / "none", plat::MapAccess::ReadOnly), plat::kNotFound);
    plat::CloseAllMappings();
    EXPECT_EQ(ro.Data(), nullptr);
}

TEST(Mapping, RefusedViewLeavesNoMapping) {
    TempDir dir;
    const std::string path = dir / "v.bin";
    plat::detail::SetMapViewFailureHook([] { return true; });
    plat::MappedFile f;
    EXPECT_EQ(f.Create(path, 4096), plat::kIoError);
    EXPECT_FALSE(f.IsOpen());
    plat::detail::SetMapViewFailureHook(nullptr);
    ASSERT_EQ(f.Create(path, 4096), plat::kOk);  // nothing of the failed attempt stays
    EXPECT_NE(f.Data(), nullptr);
}

// Released pages come back from the file: bytes written through the view and not yet
// flushed survive, as do the file's own.
TEST(Mapping, ReleasedViewKeepsTheFileBytes) {
    TempDir dir;
    const std::string path = dir / "rel.bin";
    const size_t size = 4 * plat::AllocationGranularity();
    plat::MappedFile f;
    ASSERT_EQ(f.Create(path, size), plat::kOk);
    for (size_t i = 0; i < size; ++i) f.Data()[i] = static_cast<uint8_t>(i * 7);
    plat::MapView v;
    ASSERT_EQ(f.View(5, size - 5, v), plat::kOk);
    for (size_t i = 0; i < 100; ++i) v.Data()[i] = static_cast<uint8_t>(255 - i);
    ASSERT_EQ(v.Release(), plat::kOk);
    for (size_t i = 0; i < 100; ++i) ASSERT_EQ(v.Data()[i], static_cast<uint8_t>(255 - i));
    for (size_t i = 100; i < size - 5; ++i) ASSERT_EQ(v.Data()[i], static_cast<uint8_t>((i + 5) * 7));
    EXPECT_EQ(plat::MapView().Release(), plat::kInvalidArgument);
}

// Runs open in a thread; a call still waiting after a while is let go by a writer on the
// FIFO, so that a regression fails instead of hanging. True when it returned by itself.
bool OpensWithoutWaiting(const std::string& fifo, const std::function<int()>& open, int& rc) {
    auto done = std::async(std::launch::async, open);
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            if (int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); w >= 0) ::close(w);
        rc = done.get();
        return false;
    }
    rc = done.get();
    return true;
}

// Inputs are regular files only: a FIFO, a device and a folder are refused without being
// waited on, by the input file and by the read-only mapping alike.
TEST(InputFile, OnlyRegularFilesOpenAndNothingWaits) {
    TempDir dir;
    const std::string regular = dir / "a.bin";
    Touch(regular, "0123456789");
    const std::string fifo = dir / "pipe.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        int rc;
    } cases[] = {
        {regular, plat::kOk},
        {dir / "missing.bin", plat::kNotFound},
        {fifo, plat::kAccessDenied},
        {"/dev/null", plat::kAccessDenied},
        {dir.Path(), plat::kAccessDenied},
        {"", plat::kNotFound},
    };
    for (const auto& c : cases) {
        int rc = -1;
        plat::InputFile f;
        EXPECT_TRUE(OpensWithoutWaiting(fifo, [&] { return f.Open(c.path); }, rc)) << c.path;
        EXPECT_EQ(rc, c.rc) << c.path;
        EXPECT_EQ(f.IsOpen(), c.rc == plat::kOk) << c.path;
        EXPECT_EQ(plat::bRegularInput(c.path), c.rc == plat::kOk) << c.path;
    }
    int rc = -1;
    plat::MappedFile m;
    EXPECT_TRUE(OpensWithoutWaiting(fifo, [&] { return m.Open(fifo, plat::MapAccess::ReadOnly); }, rc));
    EXPECT_EQ(rc, plat::kAccessDenied);
    // The class library's file, opened to be read, takes the same rule.
    for (const std::string& path : {fifo, std::string("/dev/null"), dir.Path()}) {
        CFile f;
        CFileException e;
        EXPECT_TRUE(OpensWithoutWaiting(
            fifo, [&] { return f.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone, &e); }, rc))
            << path;
        EXPECT_EQ(rc, FALSE) << path;
        EXPECT_EQ(e.m_cause, CFileException::accessDenied) << path;
    }
    CFile f;
    EXPECT_TRUE(f.Open(regular.c_str(), CFile::modeRead));
    char text[10];
    EXPECT_EQ(f.Read(text, sizeof text), 10u);
}

TEST(InputFile, ReadsAtOffsetsAndStopsAtTheEnd) {
    TempDir dir;
    const std::string path = dir / "a.bin";
    Touch(path, "0123456789");
    plat::InputFile f;
    ASSERT_EQ(f.Open(path), plat::kOk);
    EXPECT_EQ(f.Size(), 10);
    char buf[8] = {};
    EXPECT_EQ(f.ReadAt(6, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(f.ReadAt(8, buf, 8), 2);  // short at the end
    EXPECT_EQ(f.ReadAt(10, buf, 1), 0);
    EXPECT_EQ(f.ReadAt(-1, buf, 1), -1);
    plat::InputFile moved(std::move(f));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(moved.ReadAt(0, buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "01");
    moved.Close();
    EXPECT_EQ(moved.ReadAt(0, buf, 1), -1);
    EXPECT_EQ(moved.Size(), -1);
}

// A whole small input: a file at the bound is read whole, one byte more is refused without
// being cut, and a FIFO or device is refused without being waited on or read.
TEST(InputFile, WholeFileReadsUpToTheBound) {
    TempDir dir;
    const std::string fifo = dir / "pipe.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big(3u << 20, 'x');  // several read chunks
    Touch(dir / "ten", "0123456789");
    Touch(dir / "empty");
    Touch(dir / "big", big);
    const struct {
        std::string path;
        size_t bound;
        int rc;
        std::string bytes;
    } cases[] = {
        {dir / "ten", 10, plat::kOk, "0123456789"},
        {dir / "ten", 9, plat::kMoreData, ""},
        {dir / "empty", 0, plat::kOk, ""},
        {dir / "big", big.size(), plat::kOk, big},
        {dir / "big", big.size() - 1, plat::kMoreData, ""},
        {dir / "missing", 10, plat::kNotFound, ""},
        {fifo, 10, plat::kAccessDenied, ""},
        {"/dev/zero", size_t(1) << 30, plat::kAccessDenied, ""},
        {dir.Path(), 10, plat::kAccessDenied, ""},
    };
    for (const auto& c : cases) {
        std::string bytes = "left over";
        int rc = -1;
        EXPECT_TRUE(OpensWithoutWaiting(
            fifo, [&] { return plat::ReadInputFile(c.path, c.bound, bytes); }, rc))
            << c.path;
        EXPECT_EQ(rc, c.rc) << c.path << " within " << c.bound;
        EXPECT_TRUE(bytes == c.bytes) << c.path << " within " << c.bound << ": " << bytes.size();
    }
}

}  // namespace

TEST(LargeBuffer, IsZeroedAlignedWritableAndMovable) {
    plat::LargeBuffer b;
    EXPECT_EQ(b.Allocate(0), plat::kInvalidArgument);
    EXPECT_EQ(b.Data(), nullptr);
    const size_t n = (size_t{5} << 20) + 123;
    ASSERT_EQ(b.Allocate(n), plat::kOk);
    ASSERT_NE(b.Data(), nullptr);
    EXPECT_EQ(b.Size(), n);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Data()) % (size_t{2} << 20), 0u);
    for (size_t i = 0; i < n; i += 4093) ASSERT_EQ(b.Data()[i], 0) << i;
    b.Data()[n - 1] = 7;
    plat::LargeBuffer moved(std::move(b));
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(moved.Data()[n - 1], 7);
    EXPECT_EQ(b.Allocate(size_t(-1)), plat::kOutOfMemory);
    moved.Free();
    EXPECT_EQ(moved.Data(), nullptr);
    EXPECT_EQ(moved.Size(), 0u);
}
