// The bitmap and raw exports (format command 14) answer their capability word only when the
// file was written; a failure answers 0 after a message that names its cause, the progress
// window told to close and the old output kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BinaryFormat.h"
#include "BitmapFormat.h"
#include "FileSizeLimit.h"
#include "FormatProtocol.h"
#include "RecordingMeter.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "VisibleFiles.h"
#include "box_recorder.h"
#include "raster_fixture.h"

namespace {

// Both exports share one command signature, so a single test body can run on each through the
// pointer.
struct ExportFormat {
    const char* name;
    unsigned long (*command)(const char*, int, void*, int64_t);
    unsigned long caps;
};

const ExportFormat kFormats[] = {
    {"bitmap", BitmapFormatInfo, kBitmapCapabilities},
    {"raw", GetBinaryFileInfo, kBinaryCapabilities},
};

struct Outcome {
    unsigned long answer = 0;
    std::vector<std::string> messages;
    bool closed = false;  // the progress window was told to close
};

// Notes the request to close the window, which the test expects after each failure.
struct ClosingMeter : RecordingMeter {
    bool closed = false;
    void DeleteOnClose() override { closed = true; }
};

Outcome Export(const ExportFormat& f, const std::string& raster, const std::string& out) {
    // Lives for the whole command, so the message boxes it raises are recorded as text.
    BoxRecorder boxes;
    ClosingMeter meter;
    // The request only points to the name and the meter; both must outlive the call.
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    Outcome o;
    o.answer = f.command(raster.c_str(), kCmdExport, &request, 0);
    o.messages = boxes.texts;
    o.closed = meter.closed;
    return o;
}

}  // namespace

TEST(ExportAnswer, WrittenOrFailedWithItsCause) {
    for (const ExportFormat& f : kFormats) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string raster = dir.File("src.rdp");
        // The sum wraps in a byte: the far corner is 399 + 299 = 698, stored as 186.
        ASSERT_TRUE(rasterfix::Make<uint8_t>(raster, 400, 300, 1, [](int x, int y) { return uint8_t(x + y); }));

        const std::string out = dir.File("out");
        Outcome o = Export(f, raster, out);
        EXPECT_EQ(o.answer, f.caps);
        EXPECT_TRUE(o.messages.empty());
        // One byte a pixel makes at least 120000 bytes; a header may add to that.
        EXPECT_GE(std::filesystem::file_size(out), 400u * 300u);

        o = Export(f, dir.File("none.rdp"), dir.File("none.out"));
        EXPECT_EQ(o.answer, 0u);
        EXPECT_EQ(o.messages, std::vector<std::string>{"Error of file opening !"});
        EXPECT_TRUE(o.closed);

        // The source is good this time, so the missing folder is the only cause of failure.
        o = Export(f, raster, dir.File("no/such/folder/out"));
        EXPECT_EQ(o.answer, 0u);
        EXPECT_EQ(o.messages, std::vector<std::string>{"Error of file creating !"});
        EXPECT_TRUE(o.closed);

        // A full disk: the cause and the file are named, in the user's language.
        for (const char* lang : {"1033", "1049"}) {
            SCOPED_TRACE(lang);
            ScopedEnv language("DARUR_LANG", lang);
            // Taken with the output of the first export in place, so the comparison below also
            // proves that the old file was not touched.
            const auto before = VisibleFiles(dir.Path());
            {
                // 20000 bytes are far below the 120000 needed, so the write breaks off partway.
                // The inner scope lifts the limit before anything else is written.
                FileSizeLimit limit(20000);
                ASSERT_TRUE(limit.Ok());
                o = Export(f, raster, out);
            }
            EXPECT_EQ(o.answer, 0u);
            ASSERT_EQ(o.messages.size(), 1u);
            EXPECT_EQ(o.messages[0], std::string(std::string(lang) == "1033"
                                                     ? "There is not enough free space on the disk: the file is not written"
                                                     : "Недостаточно свободного места на диске: файл не записан") +
                                         "\n" + out);
            EXPECT_TRUE(o.closed);
            EXPECT_EQ(VisibleFiles(dir.Path()), before);
            // A failed write must not leave its hidden working file behind either.
            EXPECT_EQ(HiddenCount(dir.Path()), 0);
        }
    }
}
