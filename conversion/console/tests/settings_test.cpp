#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchSettings.h"
#include "TempDir.h"

namespace {

const std::string kNumero = "\xB9";

std::string Head(int inputs, int outputs, int type = 2, int sub = 0) {
    return "[FilesList]\nNumberOfInputImages=" + std::to_string(inputs) +
           "\nNumberOfOutputImages=" + std::to_string(outputs) +
           "\nInputImagesType=" + std::to_string(type) +
           "\nOutputImagesType=" + std::to_string(sub) + "\n";
}

TEST(BatchSettingsFile, PathKeysCarryTheNumeroByteAndPlainDecimalIndexes) {
    EXPECT_EQ(BatchInputKey(0), "InputPathName " + kNumero + "0");
    EXPECT_EQ(BatchInputKey(10), "InputPathName " + kNumero + "10");
    EXPECT_EQ(BatchOutputKey(7), "OutputPathName " + kNumero + "7");
    EXPECT_EQ(BatchInputKey(0).size(), 16u);  // 14 characters, the byte, the digit
}

TEST(BatchSettingsFile, WrittenFileHasTheKeysInOrderAndReadsBack) {
    TempDir dir;
    BatchSettings s;
    s.inputType = 2;
    s.outputType = 0;
    for (int i = 0; i < 11; ++i) {
        s.inputs.push_back("/data/Снимок " + std::to_string(i) + ".SAFE");
        s.outputs.push_back("/out/scene_" + std::to_string(i) + ".rdp");
    }
    s.inputs[3] = "  /data/padded  ";  // blanks that a plain value would lose
    const std::string file = dir.File("settings.pac");
    std::string message;
    ASSERT_TRUE(WriteBatchSettings(file, s, message)) << message;

    const std::string text = ReadFile(file);
    EXPECT_TRUE(text.starts_with(Head(11, 11, 2, 0) + "[InputFiles]\nInputPathName " + kNumero +
                                 "0=/data/Снимок 0.SAFE\n"));
    EXPECT_NE(text.find("InputPathName " + kNumero + "10=/data/Снимок 10.SAFE\n"),
              std::string::npos);
    EXPECT_NE(text.find("[OutputFiles]\nOutputPathName " + kNumero + "0=/out/scene_0.rdp\n"),
              std::string::npos);

    BatchSettings back;
    const BatchReadResult r = ReadBatchSettings(file, back);
    ASSERT_EQ(r.status, kBatchReadOk) << r.message;
    EXPECT_EQ(back.inputCount, 11);
    EXPECT_EQ(back.outputCount, 11);
    EXPECT_EQ(back.inputType, 2);
    EXPECT_EQ(back.outputType, 0);
    EXPECT_EQ(back.inputs, s.inputs);
    EXPECT_EQ(back.outputs, s.outputs);
}

TEST(BatchSettingsFile, EmptyListsWriteTheFourCountsOnlyAndAnOldFileLeavesNoKeys) {
    TempDir dir;
    const std::string file =
        dir.Write("p.pac", "[InputFiles]\nInputPathName " + kNumero + "0=/stale\n[Other]\nx=1\n");
    BatchSettings s;
    s.inputType = -1;
    s.outputType = -1;
    std::string message;
    ASSERT_TRUE(WriteBatchSettings(file, s, message));
    EXPECT_EQ(ReadFile(file), Head(0, 0, -1, -1));
}

TEST(BatchSettingsFile, UnequalCountsAreKeptAsWritten) {
    TempDir dir;
    BatchSettings s;
    s.inputs = {"/a", "/b", "/c"};
    s.outputs = {"/x", "/y"};
    std::string message;
    ASSERT_TRUE(WriteBatchSettings(dir.File("s.pac"), s, message));
    BatchSettings back;
    ASSERT_EQ(ReadBatchSettings(dir.File("s.pac"), back).status, kBatchReadOk);
    EXPECT_EQ(back.inputCount, 3);
    EXPECT_EQ(back.outputCount, 2);
    EXPECT_EQ(back.outputs, s.outputs);
}

TEST(BatchSettingsFile, ReadingFollowsTheProfileRules) {
    const struct {
        const char* what;
        std::string text;
        int inputs, outputs, type;
        std::vector<std::string> paths;
    } cases[] = {
        {"no file content", "", 0, 0, 0, {}},
        {"QQ counts as absent",
         Head(2, 2) + "[InputFiles]\nInputPathName " + kNumero + "0=QQ\nInputPathName " + kNumero +
             "1=\"QQ\"\n",
         2,
         2,
         2,
         {"", ""}},
        {"names without case, values trimmed, quotes removed, CR LF",
         "[fileslist]\r\n numberofinputimages = 1 \r\nInputImagesType='3'\r\n[INPUTFILES]\r\n"
         "inputpathname " +
             kNumero + "0 =  \" /p q \"  \r\n",
         1,
         0,
         3,
         {" /p q "}},
        {"sign and leading digits; no digits give 0",
         "[FilesList]\nNumberOfInputImages=+1x\nNumberOfOutputImages=abc\nInputImagesType=-7\n",
         1,
         0,
         -7,
         {""}},
        {"first section and first key of a name count",
         "[FilesList]\nNumberOfInputImages=1\nNumberOfInputImages=5\n[FilesList]\n"
         "InputImagesType=9\n[InputFiles]\nInputPathName " +
             kNumero +
             "0=/first\n"
             "InputPathName " +
             kNumero + "0=/second\n",
         1,
         0,
         0,
         {"/first"}},
        {"keys before a section, comments and lines without '=' are ignored",
         "NumberOfInputImages=4\n;[FilesList]\n[FilesList]\n;NumberOfInputImages=3\n"
         "garbage line\nNumberOfOutputImages=2\n",
         0,
         2,
         0,
         {}},
        {"a '?' in place of the numero byte is another key",
         Head(1, 1) + "[InputFiles]\nInputPathName ?0=/p\n",
         1,
         1,
         2,
         {""}},
        {"a huge count is read as the largest int and refused later",
         "[FilesList]\nNumberOfOutputImages=99999999999999999999\n",
         0,
         2147483647,
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BatchSettings s;
        const BatchReadResult r = ParseBatchSettings(c.text, s);
        EXPECT_EQ(s.inputCount, c.inputs);
        EXPECT_EQ(s.outputCount, c.outputs);
        EXPECT_EQ(s.inputType, c.type);
        if (r.status == kBatchReadOk) {
            EXPECT_EQ(s.inputs, c.paths);
        }
    }
}

TEST(BatchSettingsFile, AMissingFileAFolderOrAByteOrderMarkAreUnreadableWithTheirReason) {
    TempDir dir;
    const std::string good = Head(1, 1) + "[InputFiles]\nInputPathName " + kNumero + "0=/a\n";
    const struct {
        const char* what;
        std::string file;
        const char* says;
    } cases[] = {
        {"no file", dir.File("none.pac"), "does not exist"},
        {"a folder", dir.Path().string(), "is a folder"},
        {"a device", "/dev/null", "is not a regular file"},
        {"a UTF-8 byte-order mark", dir.Write("bom.pac", "\xEF\xBB\xBF" + good),
         "UTF-8 byte-order mark"},
        {"a UTF-16 byte-order mark", dir.Write("utf16.pac", "\xFF\xFE[\0F\0"),
         "UTF-16 byte-order mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BatchSettings s;
        s.inputType = 5;  // a value from before keeps
        const BatchReadResult r = ReadBatchSettings(c.file, s);
        EXPECT_EQ(r.status, kBatchReadUnreadable);
        EXPECT_TRUE(r.message.starts_with("Settings unreadable: ")) << r.message;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_EQ(s.inputCount, 0);
        EXPECT_EQ(s.inputType, 5);
    }
    BatchSettings s;
    EXPECT_EQ(ReadBatchSettings(dir.File("none.pac"), s).message,
              "Settings unreadable: '" + dir.File("none.pac") + "' does not exist");
    // The mark is a mark only at the start.
    EXPECT_EQ(ParseBatchSettings(good + "; \xEF\xBB\xBF\n", s).status, kBatchReadOk);
    EXPECT_EQ(s.inputs, (std::vector<std::string>{"/a"}));
}

TEST(BatchSettingsFile, TheExistenceTestStopsAtTheFirstMissingInput) {
    const std::string text = Head(3, 3) + "[InputFiles]\nInputPathName " + kNumero +
                             "0=/here\nInputPathName " + kNumero +
                             "1=/gone\n[OutputFiles]\n"
                             "OutputPathName " +
                             kNumero + "0=/o\n";
    std::vector<std::string> asked;
    BatchSettings s;
    const BatchReadResult r = ParseBatchSettings(text, s, [&](const std::string& p) {
        asked.push_back(p);
        return p == "/here";
    });
    EXPECT_EQ(r.status, kBatchReadMissingInput);
    EXPECT_EQ(r.missing, "/gone");
    EXPECT_EQ(asked, (std::vector<std::string>{"/here", "/gone"}));
    EXPECT_TRUE(s.outputs.empty());  // not read

    // An absent key is tested as an empty path.
    BatchSettings t;
    const BatchReadResult absent =
        ParseBatchSettings(Head(1, 1), t, [](const std::string& p) { return !p.empty(); });
    EXPECT_EQ(absent.status, kBatchReadMissingInput);
    EXPECT_EQ(absent.missing, "");
}

TEST(BatchSettingsFile, ValuesAndCountsBeyondTheLimitsAreRefusedNotCut) {
    const std::string longest(kBatchMaxValueBytes, 'a');
    const struct {
        const char* what;
        std::string text;
        int status;
        const char* says;
    } cases[] = {
        {"a path of 1023 bytes",
         Head(1, 1) + "[InputFiles]\nInputPathName " + kNumero + "0=" + longest + "\n",
         kBatchReadOk, ""},
        {"a path of 1024 bytes",
         Head(1, 1) + "[InputFiles]\nInputPathName " + kNumero + "0=" + longest + "b\n",
         kBatchReadRefused, "1024 bytes long"},
        {"an output path of 1024 bytes",
         Head(1, 1) + "[OutputFiles]\nOutputPathName " + kNumero + "0=" + longest + "b\n",
         kBatchReadRefused, "OutputPathName \u21160"},
        {"a count of 1024 bytes",
         "[FilesList]\nNumberOfInputImages=" + std::string(1024, '0') + "\n", kBatchReadRefused,
         "NumberOfInputImages"},
        {"1000 inputs", Head(1000, 1000), kBatchReadOk, ""},
        {"1001 inputs", Head(1001, 1), kBatchReadRefused, "1001 input files, more than 1000"},
        {"1001 outputs", Head(1, 1001), kBatchReadRefused, "1001 output files"},
        {"a zero byte in a path",
         Head(1, 1) + "[InputFiles]\nInputPathName " + kNumero + "0=/a" + std::string(1, '\0') +
             "b\n",
         kBatchReadRefused, "zero byte"},
        {"a long value of a key nobody reads",
         Head(0, 0) + "[Other]\nx=" + std::string(5000, 'x') + "\n", kBatchReadOk, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BatchSettings s;
        const BatchReadResult r = ParseBatchSettings(c.text, s);
        EXPECT_EQ(r.status, c.status) << r.message;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        for (const auto* list : {&s.inputs, &s.outputs})
            for (const std::string& p : *list) EXPECT_LE(p.size(), kBatchMaxValueBytes);
    }
}

TEST(BatchSettingsFile, AFileBeyondTheSizeLimitIsRefusedWithoutReadingItAll) {
    TempDir dir;
    const std::string file =
        dir.Write("big.pac", Head(1, 1) + std::string(kBatchSettingsMaxBytes, ';'));
    BatchSettings s;
    const BatchReadResult r = ReadBatchSettings(file, s);
    EXPECT_EQ(r.status, kBatchReadRefused);
    EXPECT_NE(r.message.find("larger than"), std::string::npos);
    EXPECT_EQ(s.inputCount, 0);
}

TEST(BatchSettingsFile, EveryTruncationOfAGoodFileReadsWithoutHarm) {
    BatchSettings s;
    s.inputs = {"/in/a.SAFE", "/in/b.SAFE"};
    s.outputs = {"/out/a.rdp", "/out/b.rdp"};
    TempDir dir;
    std::string message;
    ASSERT_TRUE(WriteBatchSettings(dir.File("s.pac"), s, message));
    const std::string text = ReadFile(dir.File("s.pac"));
    for (size_t n = 0; n <= text.size(); ++n) {
        BatchSettings t;
        const BatchReadResult r = ParseBatchSettings(text.substr(0, n), t);
        ASSERT_EQ(r.status, kBatchReadOk) << n;
        ASSERT_EQ(t.inputs.size(), static_cast<size_t>(std::max(t.inputCount, 0))) << n;
        ASSERT_EQ(t.outputs.size(), static_cast<size_t>(std::max(t.outputCount, 0))) << n;
    }
}

TEST(BatchSettingsFile, TheWriterRefusesWhatTheReaderWouldRefuse) {
    TempDir dir;
    const std::string file = dir.Write("keep.pac", "old");
    const struct {
        const char* what;
        BatchSettings s;
    } cases[] = {
        {"1001 inputs", {0, 0, 2, 0, std::vector<std::string>(1001, "/a"), {}}},
        {"1001 outputs", {0, 0, 2, 0, {}, std::vector<std::string>(1001, "/a")}},
        {"a path of 1024 bytes", {0, 0, 2, 0, {std::string(1024, 'p')}, {"/o"}}},
        {"a padded path that its quotes make too long",
         {0, 0, 2, 0, {" " + std::string(1021, 'p')}, {"/o"}}},
        {"a line break", {0, 0, 2, 0, {"/a\nNumberOfInputImages=9"}, {"/o"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        EXPECT_FALSE(WriteBatchSettings(file, c.s, message));
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(ReadFile(file), "old");
    }
}

}  // namespace
