/*
 * Checks the settings store: a tree of keys with typed values kept in one JSON file, reached by
 * path through SettingsStore or through an opened SettingsKey. Tests work in temporary folders and
 * often open a second store on the same path, or read the file's bytes, to see what reached the
 * disk. Refusals are checked by the status, by the text of SettingsLastError and by the file
 * staying unchanged. Two tests fork, to show that writers in separate processes keep each other's
 * values and that a killed writer leaves the old file readable.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "plat/settings.h"
#include "test_util.h"

namespace {

using plattest::ScopedEnv;
using plattest::TempDir;

constexpr const char* kViewer = "SOFTWARE\\Quorvane Darur\\Viewer";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// "K\\K\\...": depth levels below the root.
std::string DeepPath(size_t depth) {
    std::string path;
    for (size_t i = 0; i < depth; ++i) path += i ? "\\K" : "K";
    return path;
}

// A store whose keys "K" nest depth levels below the root; the deepest holds the dword
// "V" = 7 when withValue.
std::string DeepStore(size_t depth, bool withValue) {
    // Each level opens an array and an object, which the second loop closes with "}]"; the last
    // "}}" closes the root and the file's own object. The values are added before any closing, so
    // they land in the deepest key.
    std::string text = R"({"format":"Quorvane Darur settings","version":1,"root":{"name":"")";
    for (size_t i = 0; i < depth; ++i) text += R"(,"keys":[{"name":"K")";
    if (withValue) text += R"(,"values":[{"name":"V","type":4,"dword":7}])";
    for (size_t i = 0; i < depth; ++i) text += "}]";
    return text + "}}";
}

TEST(Settings, UserStoreFollowsXdgConfigHome) {
    TempDir dir;
    // Points the user store into the temporary folder before it is asked for, so that the test
    // does not write to the settings of the person running it.
    ScopedEnv env("XDG_CONFIG_HOME", dir.Path().c_str());
    EXPECT_EQ(plat::SettingsStore::UserStorePath(), dir / "Quorvane Darur/settings.json");
    ASSERT_EQ(plat::SettingsStore::User().SetDword(kViewer, "ShowPixel", 1), plat::kOk);
    EXPECT_TRUE(std::filesystem::exists(dir / "Quorvane Darur/settings.json"));
}

TEST(Settings, TypedValuesRoundTripAndNamesIgnoreCase) {
    TempDir dir;
    plat::SettingsStore s(dir / "s.json");
    const uint8_t blob[] = {0, 0xFF, 7};
    ASSERT_EQ(s.SetDword(kViewer, "HistBackgroundIndex", 0xFFFFFFFFu), plat::kOk);
    ASSERT_EQ(s.SetQword(kViewer, "Big", 0x1122334455667788ull), plat::kOk);
    // The lower-case path finds the SOFTWARE\Quorvane Darur made by the first write and adds just
    // General below it; a case-sensitive search would make a second tree, and EnumSubkeys would
    // then not list both keys.
    ASSERT_EQ(s.SetString("software\\quorvane darur\\General", "HelpFile", "Справка.chm"),
              plat::kOk);
    // The last argument leaves the terminating zero out of the stored bytes, so the value read
    // back holds 3 bytes for "abc".
    ASSERT_EQ(s.SetString(kViewer, "NoZero", "abc", false), plat::kOk);
    ASSERT_EQ(s.SetBinary(kViewer, "Blob", blob, sizeof blob), plat::kOk);
    const uint8_t bad[] = {'a', 0xC3};  // not UTF-8: kept byte for byte
    ASSERT_EQ(s.SetValue(kViewer, "Raw", plat::ValueType::String, bad, sizeof bad), plat::kOk);

    plat::SettingsStore again(dir / "s.json");
    uint32_t d = 0;
    uint64_t q = 0;
    std::string text;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(again.GetDword("SOFTWARE/QUORVANE DARUR/VIEWER", "histbackgroundindex", d),
              plat::kOk);
    EXPECT_EQ(d, 0xFFFFFFFFu);
    EXPECT_EQ(again.GetQword(kViewer, "big", q), plat::kOk);
    EXPECT_EQ(q, 0x1122334455667788ull);
    EXPECT_EQ(again.GetString("SOFTWARE\\Quorvane Darur\\general", "helpfile", text), plat::kOk);
    EXPECT_EQ(text, "Справка.chm");
    plat::SettingsValue v;
    ASSERT_EQ(again.GetValue(kViewer, "NoZero", v), plat::kOk);
    EXPECT_EQ(v.data.size(), 3u);
    ASSERT_EQ(again.GetValue(kViewer, "Raw", v), plat::kOk);
    EXPECT_EQ(v.data, std::vector<uint8_t>(bad, bad + 2));
    EXPECT_EQ(again.GetBinary(kViewer, "Blob", bytes), plat::kOk);
    EXPECT_EQ(bytes, std::vector<uint8_t>(blob, blob + 3));
    // A value of another type is an error of its own, while a missing value and a missing key both
    // report kNotFound.
    EXPECT_EQ(again.GetDword(kViewer, "Big", d), plat::kInvalidData);
    EXPECT_EQ(again.GetDword(kViewer, "Missing", d), plat::kNotFound);
    EXPECT_EQ(again.GetDword("SOFTWARE\\Nobody", "x", d), plat::kNotFound);

    std::vector<std::string> keys;
    ASSERT_EQ(again.EnumSubkeys("Software\\Quorvane Darur", keys), plat::kOk);
    EXPECT_EQ(keys, (std::vector<std::string>{"Viewer", "General"}));  // case as created
}

TEST(Settings, KeysAndValuesAreDeletedAndKeysOpen) {
    TempDir dir;
    plat::SettingsStore s(dir / "s.json");
    plat::SettingsKey k;
    EXPECT_EQ(k.Open(s, kViewer), plat::kNotFound);
    EXPECT_FALSE(k.IsOpen());
    uint32_t d;
    // A key that failed to open answers with kInvalidArgument, which sets it apart from a value
    // that is not there.
    EXPECT_EQ(k.GetDword("x", d), plat::kInvalidArgument);
    ASSERT_EQ(k.Open(s, kViewer, true), plat::kOk);
    ASSERT_EQ(k.SetDword("A", 1), plat::kOk);
    ASSERT_EQ(k.SetDword("B", 2), plat::kOk);
    ASSERT_EQ(s.CreateKey(std::string(kViewer) + "\\Sub\\Deeper"), plat::kOk);
    EXPECT_EQ(k.DeleteValue("a"), plat::kOk);
    EXPECT_EQ(k.DeleteValue("a"), plat::kNotFound);
    std::vector<plat::SettingsValue> values;
    ASSERT_EQ(k.EnumValues(values), plat::kOk);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, "B");
    // Deletion takes the whole branch: Deeper goes along with Sub, and Viewer above them stays.
    EXPECT_EQ(s.DeleteKey(std::string(kViewer) + "\\SUB"), plat::kOk);
    EXPECT_FALSE(s.KeyExists(std::string(kViewer) + "\\Sub\\Deeper"));
    EXPECT_EQ(s.DeleteKey("SOFTWARE\\None"), plat::kNotFound);
    EXPECT_TRUE(s.KeyExists(kViewer));
}

// Both children read, change and rewrite the same file, so without a lock held over the whole
// cycle one would put back a file lacking the other's latest value, and the final count would fall
// short of 80.
TEST(Settings, TwoProcessesWritingAtOnceBothKeepTheirValues) {
    TempDir dir;
    const std::string path = dir / "s.json";
    constexpr int kWrites = 40;
    pid_t kids[2];
    for (int c = 0; c < 2; ++c) {
        kids[c] = fork();
        ASSERT_GE(kids[c], 0);
        if (kids[c] == 0) {
            // Opened after the fork, so the two children share no store object, just the file.
            plat::SettingsStore s(path);
            int bad = 0;
            for (int i = 0; i < kWrites; ++i)
                bad +=
                    s.SetDword("SOFTWARE\\Test", "p" + std::to_string(c) + "_" + std::to_string(i),
                               i) != plat::kOk;
            // _exit ends the child without running the rest of the test program in it; the status
            // carries the number of failed writes, at most 40, which fits an exit status.
            _exit(bad);
        }
    }
    for (pid_t k : kids) {
        int st = 0;
        ASSERT_EQ(waitpid(k, &st, 0), k);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    std::vector<plat::SettingsValue> values;
    ASSERT_EQ(plat::SettingsStore(path).EnumValues("SOFTWARE\\Test", values), plat::kOk);
    EXPECT_EQ(values.size(), 2u * kWrites);
}

TEST(Settings, CrashBeforeRenameLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string path = dir / "s.json";
    plat::SettingsStore s(path);
    ASSERT_EQ(s.SetString("SOFTWARE\\Test", "Kept", "old"), plat::kOk);
    pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
        // Set in the child alone: the fork gave it its own memory, so the parent's later write
        // runs without the hook. The kill comes when the new text is written but not yet renamed
        // over the old file.
        plat::detail::SetSettingsBeforeRenameHook([] { raise(SIGKILL); });
        plat::SettingsStore(path).SetString("SOFTWARE\\Test", "Lost", std::string(100000, 'x'));
        _exit(0);
    }
    int st = 0;
    ASSERT_EQ(waitpid(kid, &st, 0), kid);
    ASSERT_TRUE(WIFSIGNALED(st));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a parse error comes back as a discarded value, so a torn file fails
    // this check instead of throwing.
    EXPECT_FALSE(nlohmann::json::parse(text.str(), nullptr, false).is_discarded());
    std::string v;
    EXPECT_EQ(s.GetString("SOFTWARE\\Test", "Kept", v), plat::kOk);
    EXPECT_EQ(v, "old");
    EXPECT_EQ(s.GetString("SOFTWARE\\Test", "Lost", v), plat::kNotFound);
    // The lock died with the child: the next write goes through.
    EXPECT_EQ(s.SetString("SOFTWARE\\Test", "After", "yes"), plat::kOk);
}

TEST(Settings, UnreadableStoreIsNamedInTheErrorAndTheLogAndNotOverwritten) {
    // Three kinds of damage: text that is no JSON, JSON whose top is not an object, and an object
    // that names the format but has no version and no root.
    for (const char* text : {"{ torn", "[1, 2]", "{\"format\": \"Quorvane Darur settings\"}"}) {
        TempDir dir;
        const std::string path = dir / "s.json";
        { std::ofstream(path) << text; }
        plat::SettingsStore s(path);
        uint32_t d;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(s.GetDword("A", "b", d), plat::kInvalidData) << text;
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(path), std::string::npos) << log;
        EXPECT_NE(plat::SettingsLastError().find("\"" + path + "\" is damaged"), std::string::npos)
            << plat::SettingsLastError();
        // A write has to read the store first; if it took a damaged file for an empty one, it
        // would replace everything in it by this one value.
        EXPECT_EQ(s.SetDword("A", "b", 1), plat::kInvalidData);
        EXPECT_NE(plat::SettingsLastError().find(path), std::string::npos);
        plat::SettingsKey key;
        EXPECT_EQ(key.Open(s, "A", true), plat::kInvalidData);
        EXPECT_NE(plat::SettingsLastError().find(path), std::string::npos);
        std::ifstream in(path);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content, text);
    }
    // A sound store clears the text.
    TempDir dir;
    plat::SettingsStore good(dir / "good.json");
    EXPECT_EQ(good.SetDword("A", "b", 1), plat::kOk);
    EXPECT_EQ(plat::SettingsLastError(), "");
}

TEST(Settings, KeysAtTheDepthLimitAreReadAndWrittenAndDeeperPathsRefused) {
    TempDir dir;
    const std::string path = dir / "s.json";
    const size_t limit = plat::kSettingsMaxKeyDepth;
    WriteAll(path, DeepStore(limit, true));
    plat::SettingsStore s(path);
    uint32_t d = 0;
    ASSERT_EQ(s.GetDword(DeepPath(limit), "V", d), plat::kOk) << plat::SettingsLastError();
    EXPECT_EQ(d, 7u);
    ASSERT_EQ(s.SetDword(DeepPath(limit), "W", 8), plat::kOk);
    EXPECT_EQ(plat::SettingsStore(path).GetDword(DeepPath(limit), "W", d), plat::kOk);
    EXPECT_EQ(d, 8u);

    // The store never writes a file that it would refuse to read.
    const std::string before = ReadAll(path);
    // kInvalidArgument blames the path passed in; a file that is itself damaged gives kInvalidData
    // instead.
    EXPECT_EQ(s.CreateKey(DeepPath(limit + 1)), plat::kInvalidArgument);
    EXPECT_EQ(s.SetDword(DeepPath(limit + 1), "V", 1), plat::kInvalidArgument);
    plat::SettingsKey key;
    EXPECT_EQ(key.Open(s, DeepPath(limit + 1), true), plat::kInvalidArgument);
    EXPECT_FALSE(s.KeyExists(DeepPath(limit + 1)));
    EXPECT_EQ(ReadAll(path), before);
}

// Files deeper than the limit, from one level past it to a million brackets: each is refused
// as damaged, quickly and in little memory, and stays on disk as it was.
TEST(Settings, KeysNestedPastTheLimitAreRefusedAndTheFileKept) {
    const size_t past = plat::kSettingsMaxKeyDepth + 1;
    // The first two are one level too deep, without and with a value in the deepest key. The last
    // is no valid JSON either, yet has to be reported for its depth, so the limit must act before
    // the missing closing brackets are noticed.
    const std::string cases[] = {DeepStore(past, false), DeepStore(past, true),
                                 DeepStore(100000, true), std::string(1000000, '[')};
    for (const auto& text : cases) {
        TempDir dir;
        const std::string path = dir / "s.json";
        WriteAll(path, text);
        plat::SettingsStore s(path);
        uint32_t d = 0;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(s.GetDword("K", "V", d), plat::kInvalidData) << text.size();
        ::testing::internal::GetCapturedStderr();
        // The 64 is spelled out here, so a change of kSettingsMaxKeyDepth needs this text changed
        // too.
        EXPECT_NE(plat::SettingsLastError().find(
                      "\"" + path + "\" is damaged (keys nested more than 64 levels deep)"),
                  std::string::npos)
            << plat::SettingsLastError();
        EXPECT_EQ(s.SetDword("K", "V", 1), plat::kInvalidData);
        EXPECT_TRUE(ReadAll(path) == text) << text.size();
    }
}

// A number outside its type's range is never read as another number (and written back so):
// the file is refused whole and left as it was.
TEST(Settings, NumbersOutsideTheirRangeMakeTheFileDamaged) {
    // Several would turn into a plausible number if simply converted: 4294967296 is 2^32 and wraps
    // to 0 in 32 bits, -1 becomes 4294967295 and 1.5 is cut to 1. The type field is held to its
    // range as well.
    const char* bad[] = {
        R"("type":4,"dword":1e30)", R"("type":4,"dword":-1)",
        R"("type":4,"dword":1.5)",  R"("type":4,"dword":4294967296)",
        R"("type":4,"dword":"7")",  R"("type":11,"qword":18446744073709551616)",
        R"("type":11,"qword":-1)",  R"("type":11,"qword":0.5)",
        R"("type":-1,"hex":"")",    R"("type":4294967296,"hex":"")",
        R"("type":1e30,"hex":"")",
    };
    // value fills the rest of X's object after its name, and Kept is a sound neighbour in the same
    // key.
    auto store = [](const std::string& value) {
        return R"({"format":"Quorvane Darur settings","version":1,"root":{"name":"","keys":[)"
               R"({"name":"T","values":[{"name":"Kept","type":4,"dword":5},{"name":"X",)" +
               value + "}]}]}}";
    };
    for (const char* value : bad) {
        TempDir dir;
        const std::string path = dir / "s.json";
        const std::string text = store(value);
        WriteAll(path, text);
        plat::SettingsStore s(path);
        uint32_t d = 0;
        ::testing::internal::CaptureStderr();
        // Kept itself is in order, yet it is not handed out: one bad value spoils the whole file,
        // so no later write can drop or alter X unnoticed.
        EXPECT_EQ(s.GetDword("T", "Kept", d), plat::kInvalidData) << value;
        ::testing::internal::GetCapturedStderr();
        EXPECT_NE(plat::SettingsLastError().find("is damaged"), std::string::npos) << value;
        EXPECT_EQ(s.SetDword("T", "Kept", 6), plat::kInvalidData) << value;
        EXPECT_EQ(ReadAll(path), text) << value;
    }
    // The ends of each range are read.
    TempDir dir;
    const std::string path = dir / "s.json";
    // The fragment closes X and opens Y, whose closing brace comes from the template, so both
    // upper limits are tested in one file.
    WriteAll(path, store(R"("type":11,"qword":18446744073709551615},{"name":"Y","type":4,)"
                         R"("dword":4294967295)"));
    plat::SettingsStore s(path);
    uint64_t q = 0;
    uint32_t d = 0;
    EXPECT_EQ(s.GetQword("T", "X", q), plat::kOk) << plat::SettingsLastError();
    EXPECT_EQ(q, UINT64_MAX);
    EXPECT_EQ(s.GetDword("T", "Y", d), plat::kOk);
    EXPECT_EQ(d, UINT32_MAX);
}

// Names are kept as UTF-8 text in the file: a name that is not UTF-8 could not be written, so it
// is refused, and the store stays as it was.
TEST(Settings, NamesThatAreNotUtf8AreRefused) {
    TempDir dir;
    const std::string path = dir / "s.json";
    plat::SettingsStore s(path);
    ASSERT_EQ(s.SetDword("SOFTWARE\\Test", "Kept", 1), plat::kOk);
    const std::string before = ReadAll(path);
    // 0xFF occurs in no UTF-8 text, 0xC3 lacks its second byte, ED A0 80 would be the surrogate
    // U+D800, and 0xE9 needs continuation bytes where "t" follows. Value names, key paths and Open
    // with creation are all held to the rule.
    EXPECT_EQ(s.SetDword("SOFTWARE\\Test", "\xff", 1), plat::kInvalidArgument);
    EXPECT_EQ(s.SetDword("SOFTWARE\\\xc3", "Name", 1), plat::kInvalidArgument);
    EXPECT_EQ(s.CreateKey("SOFTWARE\\\xed\xa0\x80"), plat::kInvalidArgument);
    plat::SettingsKey key;
    EXPECT_EQ(key.Open(s, "\xe9t\xe9", true), plat::kInvalidArgument);
    EXPECT_EQ(ReadAll(path), before);
    uint32_t d = 0;
    EXPECT_EQ(s.GetDword("SOFTWARE\\Test", "Kept", d), plat::kOk);
}

// A flat store of about bytes: one key holding the dword "V" = 7 and text values padding it
// out with whitespace-free JSON.
std::string FlatStore(size_t bytes) {
    std::string text =
        R"({"format":"Quorvane Darur settings","version":1,"root":{"name":"","keys":[{"name":"K","values":[{"name":"V","type":4,"dword":7})";
    const std::string pad(1000, 'x');
    // An entry adds about 36 bytes around its pad and the closing text 5, so the 64 spare bytes
    // keep the result below bytes; it ends up at most about 1060 bytes short.
    for (size_t i = 0; text.size() + pad.size() + 64 < bytes; ++i)
        text += R"(,{"name":"P)" + std::to_string(i) + R"(","type":1,"text":")" + pad + "\"}";
    return text + "]}]}}";
}

// The file's size is capped as its depth is: a file past the cap is refused as damaged with
// the reason named and kept; one just below it reads; a change that would grow the file
// past the cap is refused and nothing written.
TEST(Settings, FileSizeIsCappedOnReadAndWrite) {
    const size_t cap = plat::kSettingsMaxFileBytes;
    {
        TempDir dir;
        const std::string path = dir / "s.json";
        WriteAll(path, FlatStore(cap - 4096));
        ASSERT_LE(std::filesystem::file_size(path), cap);
        uint32_t d = 0;
        EXPECT_EQ(plat::SettingsStore(path).GetDword("K", "V", d), plat::kOk)
            << plat::SettingsLastError();
        EXPECT_EQ(d, 7u);
    }
    for (const size_t size : {cap + 1, cap + (cap >> 1)}) {
        TempDir dir;
        const std::string path = dir / "s.json";
        std::string text = FlatStore(size);
        // Blanks after the document are legal JSON, so the size is the one thing wrong with the
        // file.
        text.append(size > text.size() ? size - text.size() : 0, ' ');  // exactly size bytes
        WriteAll(path, text);
        ASSERT_GT(std::filesystem::file_size(path), cap);
        plat::SettingsStore s(path);
        uint32_t d = 0;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(s.GetDword("K", "V", d), plat::kInvalidData);
        const std::string logged = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(plat::SettingsLastError().find("\"" + path + "\" is damaged (larger than 8 MiB)"),
                  std::string::npos)
            << plat::SettingsLastError();
        EXPECT_NE(logged.find("larger than 8 MiB"), std::string::npos) << logged;
        EXPECT_EQ(s.SetDword("K", "V", 1), plat::kInvalidData);
        EXPECT_TRUE(ReadAll(path) == text) << size;
    }
    {
        TempDir dir;
        const std::string path = dir / "s.json";
        plat::SettingsStore s(path);
        ASSERT_EQ(s.SetDword("K", "V", 7), plat::kOk);
        const std::string before = ReadAll(path);
        // With two digits per byte, cap / 2 + 1 bytes give cap + 2 digits, too many even before
        // the rest of the file is counted.
        const std::vector<uint8_t> blob(cap / 2 + 1, 0xAB);  // twice as many hex digits
        // The status blames the change and not the store, which stays usable: V still reads as 7
        // below.
        EXPECT_EQ(s.SetBinary("K", "Big", blob.data(), blob.size()), plat::kInvalidArgument);
        EXPECT_NE(plat::SettingsLastError().find("was not written"), std::string::npos)
            << plat::SettingsLastError();
        EXPECT_EQ(ReadAll(path), before);
        uint32_t d = 0;
        EXPECT_EQ(s.GetDword("K", "V", d), plat::kOk);
        EXPECT_EQ(d, 7u);
    }
}

}  // namespace

