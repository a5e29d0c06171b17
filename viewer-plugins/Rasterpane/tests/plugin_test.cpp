// The command function of the internal format: registration answers, the records of commands
// 1 to 4, the thumbnail and the view creation of command 12.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "FormatRecords.h"
#include "ModuleRegistry.h"
#include "RasterpanePlugin.h"
#include "TempDir.h"
#include "Thumbnail.h"
#include "ViewRasterRDP.h"
#include "fixtures.h"

using rasterpane::kCapabilities;
using rasterpane::ThumbnailRequest;

namespace {

// Sends a command for format index 0, the only one registered. The result is kCapabilities when
// the command is answered and 0 when it fails. Command 12 also needs param, which carries the
// address of the caller's view pointer as an integer.
unsigned long Command(const std::string& path, int command, void* data, int64_t param = 0) {
    return rasterpane::FormatInfoProc(0, path.c_str(), command, data, param, nullptr, 1);
}

}  // namespace

TEST(RasterpaneCommands, RegistrationAnswers) {
    // The literal pins the value itself; the later tests compare against the constant and would
    // follow it if it changed.
    EXPECT_EQ(kCapabilities, 137066u);
    EXPECT_EQ(rasterpane::FormatCountProc(), 1);
    EXPECT_STREQ(rasterpane::FormatExtProc(0), "rdp");
    ASSERT_NE(rasterpane::FormatNameProc(0), nullptr);
    EXPECT_STREQ(rasterpane::FormatNameProc(0), "Internal format");
    // The text handed out earlier stays valid after later calls.
    const char* first = rasterpane::FormatNameProc(0);
    rasterpane::FormatNameProc(0);
    EXPECT_STREQ(first, "Internal format");
    // With a null path the answer is the capabilities whatever the command, even for 99. A path
    // that can't be read gives 0 instead.
    for (int command : {0, 1, 6, 12, 99})
        EXPECT_EQ(rasterpane::FormatInfoProc(0, nullptr, command, nullptr, 0, nullptr, 1), 137066u) << command;
    // Index 1 is the first one past the end, as the count is 1: numeric answers are then 0 and
    // texts null.
    EXPECT_EQ(rasterpane::FormatInfoProc(1, nullptr, 0, nullptr, 0, nullptr, 1), 0u);
    EXPECT_EQ(rasterpane::FormatExtProc(1), nullptr);
    EXPECT_EQ(rasterpane::FormatNameProc(1), nullptr);
    EXPECT_EQ(rasterpane::FormatTestProc(1, "x.rdp"), 0);
}

TEST(RasterpaneCommands, RegisteredUnderTheModule) {
    bool found = false;
    // Both the function pointer and the text it returns are tested for null first, because
    // building a std::string from a null pointer is undefined.
    for (const auto& [module, record] : BGlobalMapExportFunc::ms_map)
        if (record->m_pExt && record->m_pExt(0) && std::string(record->m_pExt(0)) == "rdp") found = true;
    EXPECT_TRUE(found);
}

TEST(RasterpaneCommands, UnreadableImageRecordFailsEveryCommand) {
    TempDir dir;
    const std::string text = dir.Write("not.rdp", "plain text, no tags");
    EXPECT_EQ(rasterpane::FormatTestProc(0, text.c_str()), 0);
    // Two ways to fail: a file that exists but holds no tags, and a path that was never created.
    for (const std::string& path : {text, dir.File("missing.rdp")})
        for (int command = 1; command <= 14; ++command) {
            // A fresh zeroed buffer serves as the record of whichever command is being tried, so
            // nothing carries over from one command to the next.
            std::vector<unsigned char> data(4096, 0);
            CViewVirtual* view = nullptr;
            // Only command 12 gets the address of view; the check for null below then shows that a
            // failed creation leaves the pointer alone.
            const int64_t param = command == 12 ? reinterpret_cast<intptr_t>(&view) : 0;
            EXPECT_EQ(Command(path, command, data.data(), param), 0u) << path << " " << command;
            EXPECT_EQ(view, nullptr);
        }
}

TEST(RasterpaneCommands, SizeStretchModesAndBands) {
    TempDir dir;
    const std::string path = dir.File("a.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 30, 20));
    EXPECT_EQ(rasterpane::FormatTestProc(0, path.c_str()), 1);
    FormatFileInfo info{};
    EXPECT_EQ(Command(path, 1, &info), kCapabilities);
    EXPECT_EQ(info.width, 30);
    EXPECT_EQ(info.height, 20);
    EXPECT_EQ(info.type, 7);
    // Starting from -1 makes sure that the 0 expected from command 4 was really written by it.
    int32_t count = -1;
    EXPECT_EQ(Command(path, 2, &count), kCapabilities);
    EXPECT_EQ(count, 5);
    count = -1;
    EXPECT_EQ(Command(path, 4, &count), kCapabilities);
    EXPECT_EQ(count, 0);
    struct Mode {
        int mask;
        const char* text;
    };
    // The position in this table is the index sent with command 3, so the order matters, and the
    // number of rows must match the 5 that command 2 reports.
    const Mode modes[] = {{0, "Auto rejection"}, {0, "No rejection"}, {0, "Double deviation rejection"},
                          {1, "Rejection under deviation"}, {6, "Rejection under minimum-maximum"}};
    for (int i = 0; i < 5; ++i) {
        ChannelKindInfo kind{};
        kind.index = i;
        EXPECT_EQ(Command(path, 3, &kind), kCapabilities);
        EXPECT_EQ(kind.code, modes[i].mask) << i;
        EXPECT_STREQ(kind.text, modes[i].text) << i;
    }
    // Index 5 lies one past the last mode. The command still answers with the capabilities, so a
    // caller can't detect the end from the result; it only finds its record unchanged.
    ChannelKindInfo outside{};
    outside.index = 5;
    outside.code = 77;
    std::strcpy(outside.text, "as given");
    EXPECT_EQ(Command(path, 3, &outside), kCapabilities);
    EXPECT_EQ(outside.code, 77);
    EXPECT_STREQ(outside.text, "as given");
    // On a readable file these commands accept a null record. Commands 6 and 12 are tested further
    // down with the records they need.
    for (int other : {0, 5, 7, 8, 9, 11, 13, 14}) EXPECT_EQ(Command(path, other, nullptr), kCapabilities) << other;
}

namespace {

// A 24-bit image whose rows are 4 bytes longer than their pixels need: 300 pixels give a stride of
// 904. The 0xEE fill shows which bytes were never written. The stride must stay declared before
// pixels, since members are initialised in that order and the buffer size uses it.
struct Canvas {
    explicit Canvas(int w, int h) : width(w), height(h), stride(3 * w + 4), pixels(size_t(stride) * h, 0xEE) {}
    // The request points into pixels, so the canvas must outlive it.
    ThumbnailRequest Request() { return {width, height, pixels.data(), stride}; }
    const unsigned char* At(int x, int y) const { return pixels.data() + size_t(y) * stride + 3 * x; }
    int width, height, stride;
    std::vector<unsigned char> pixels;
};

// Each cell holds row plus column modulo 256, so the expected value of a thumbnail pixel follows
// from its position: (199, 149) gives 348, stored as 92.
PreViewTag Ramp() {
    PreViewTag p;
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 200; ++c) p.data[r * 200 + c] = static_cast<uint8_t>((r + c) & 0xFF);
    return p;
}

}  // namespace

TEST(RasterpaneThumbnail, PaletteColoursAndSizeCappedAt200) {
    TempDir dir;
    const std::string path = dir.File("t.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 10, 10));
    // Replaces the preview made when the image was closed, so the colours expected below don't
    // depend on the float pixels.
    ASSERT_TRUE(rptest::Put(path, kRDPTagPreview, Ramp()));
    RDPPaletteTag pal;
    for (int i = 0; i < 256; ++i) {
        pal.entries[i][0] = static_cast<uint8_t>(i);        // red
        pal.entries[i][1] = static_cast<uint8_t>(255 - i);  // green
        pal.entries[i][2] = 7;                               // blue
    }
    ASSERT_TRUE(rptest::Put(path, kRDPTagPalette, pal));
    // Wider than the 200 columns of the preview but lower than its 200 rows, so only the width is
    // capped.
    Canvas canvas(300, 150);
    ThumbnailRequest request = canvas.Request();
    EXPECT_EQ(Command(path, 6, &request), kCapabilities);
    // The first pixel, the last one drawn and one inside. Bytes are stored blue, green, red: at
    // (57, 31) v is 88, giving 7, 167, 88.
    for (auto [x, y] : {std::pair{0, 0}, {199, 149}, {57, 31}}) {
        const int v = (x + y) & 0xFF;
        EXPECT_EQ(canvas.At(x, y)[0], 7) << x << "," << y;
        EXPECT_EQ(canvas.At(x, y)[1], 255 - v);
        EXPECT_EQ(canvas.At(x, y)[2], v);
    }
    // Columns 200 and beyond and the row padding stay as the host left them.
    EXPECT_EQ(canvas.At(200, 0)[0], 0xEE);
    EXPECT_EQ(canvas.At(299, 149)[2], 0xEE);
}

TEST(RasterpaneThumbnail, GreyWithoutPaletteAndUntouchedWithoutPreview) {
    TempDir dir;
    const std::string grey = dir.File("g.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(grey, 10, 10));
    ASSERT_TRUE(rptest::Put(grey, kRDPTagPreview, Ramp()));
    Canvas canvas(50, 40);
    ThumbnailRequest request = canvas.Request();
    EXPECT_EQ(Command(grey, 6, &request), kCapabilities);
    EXPECT_EQ(canvas.At(10, 20)[0], 30);
    EXPECT_EQ(canvas.At(10, 20)[1], 30);
    EXPECT_EQ(canvas.At(10, 20)[2], 30);

    const std::string bare = dir.File("bare.rdp");
    ASSERT_TRUE(rptest::WriteComplexImage(bare, 4, 4));  // closed without a preview
    Canvas untouched(20, 20);
    ThumbnailRequest r2 = untouched.Request();
    // A file without a preview is no failure: the command answers as usual and draws nothing.
    EXPECT_EQ(Command(bare, 6, &r2), kCapabilities);
    for (unsigned char b : untouched.pixels) ASSERT_EQ(b, 0xEE);
}

TEST(RasterpaneViewCommand, CreatesTheViewAndHandsItOver) {
    TempDir dir;
    const std::string path = dir.File("v.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 40, 30));
    CreateViewStruct request{};
    request.uOptions = 0x8;  // no pyramid
    CViewVirtual* view = nullptr;
    ASSERT_EQ(Command(path, 12, &request, reinterpret_cast<intptr_t>(&view)), kCapabilities);
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->GetClassNameA(), "CViewRasterRDP");
    EXPECT_EQ(view->ImageWidth(), 40);
    EXPECT_EQ(view->ImageHeight(), 30);
    EXPECT_EQ(view->GetInfoEx() & 0x30000, 0x30000);
    // The largest value of x + 1000 y lies in the last pixel, (39, 29).
    EXPECT_DOUBLE_EQ(view->Max(1), 39 + 29000);
    // The view now belongs to the caller, who has to delete it.
    delete view;
}

TEST(RasterpaneViewCommand, FailingViewStoresNoPointer) {
    TempDir dir;
    const std::string path = dir.File("nostats.rdp");
    ASSERT_TRUE(rptest::WriteComplexImage(path, 8, 8));  // no ready statistics
    CreateViewStruct request{};
    // Unlike the test above, no option bits are set here, and the stretch is the automatic one.
    request.iStretchMode = 0;
    CViewVirtual* view = nullptr;
    EXPECT_EQ(Command(path, 12, &request, reinterpret_cast<intptr_t>(&view)), 0u);
    EXPECT_EQ(view, nullptr);
}
