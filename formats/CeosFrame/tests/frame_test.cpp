// The CEOS plug-in frame over a fake family: registration, the size query, the remembered
// record and its companion files, the conversion step, the busy flag and the in-place
// read fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "MeterInfo.h"
#include "support.h"

namespace fakeceos {
namespace {

using ceosframe::CeosPlugin;

// Drives the two fake plug-ins through the calls a host would make and checks the answer, the
// remembered record, the log of conversions and the message boxes. The plug-ins are statics, so a
// remembered record outlives the test that made it, while the fixture clears the log and the boxes
// before each test. Most commands answer kCaps on success and 0 on refusal; opening a view in
// place answers 1. Tests that need to act in the middle of a conversion do so through the During
// hook, which Reader::Convert calls before it records anything.
const std::string kBusy = "Import process should be finished first !";

TEST_F(FrameTest, RegistersOneFormatUnderItsOwnName) {
    CeosPlugin& p = PluginA();
    EXPECT_EQ(p.FormatCount(), 1);
    EXPECT_STREQ(p.FormatExt(0), "001");
    EXPECT_EQ(p.FormatExt(1), nullptr);
    EXPECT_STREQ(p.FormatName(0), "CEOS Fake");
    EXPECT_EQ(p.FormatName(1), nullptr);
    EXPECT_STREQ(PluginB().FormatName(0), "CEOS Fake-B");

    const std::string image = Product("a", 1, 10, 3);
    // Has the right extension but the wrong first word, so recognition has to come from the
    // content.
    const std::string other = dir.Write("a/other.001", "NOT A PRODUCT\n");
    EXPECT_EQ(p.FormatTest(0, image.c_str()), 1);
    EXPECT_EQ(p.FormatTest(1, image.c_str()), 0);
    EXPECT_EQ(p.FormatTest(0, other.c_str()), 0);
    EXPECT_EQ(p.FormatTest(0, dir.File("a/missing.001").c_str()), 0);
    // Commands for another sub-format answer nothing.
    int count = -1;
    // Index 1 is past the single format of the plug-in; the -1 in count would show a write by the
    // refused command.
    EXPECT_EQ(Send(p, image, kCmdCapabilities, nullptr, 1), 0u);
    EXPECT_EQ(Send(p, image, kCmdChannelKindCount, &count, 1), 0u);
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(boxes.Take().empty());
}

// Type 1 is the case in which Reader::FileInfo gives pixel type 14; the product type itself ends
// up in m_ProductFlags.
TEST_F(FrameTest, SizeQueryFillsTheRecordAndTheRememberedSize) {
    CeosPlugin& p = PluginA();
    const std::string image = Product("size", 1, 1000, 3);
    FormatFileInfo info{};
    ASSERT_EQ(Send(p, image, kCmdFileInfo, &info), kCaps);
    EXPECT_EQ(info.width, 1000);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.type, 14);
    const CEOSImportStruct r = p.Remembered();
    EXPECT_EQ(r.m_Width, 1000);
    EXPECT_EQ(r.m_Height, 3);
    EXPECT_EQ(r.m_ProductFlags, 1);

    // Unreadable products answer 0 and leave the record as it came.
    const std::string bad = dir.Write("size/bad.001", "FAKE 1 0 3\n");
    const std::string alien = dir.Write("size/alien.001", "JUNK\n");
    for (const std::string& path : {bad, alien, dir.File("size/none.001")}) {
        // Values that no product here has, so a partial write on the failure path would show.
        FormatFileInfo untouched{7, 8, 9};
        EXPECT_EQ(Send(p, path, kCmdFileInfo, &untouched), 0u) << path;
        EXPECT_EQ(untouched.width, 7);
        EXPECT_EQ(untouched.type, 9);
    }
    // The failed queries also leave the remembered size of the last good one.
    EXPECT_EQ(p.Remembered().m_Width, 1000);
}

TEST_F(FrameTest, StretchModesAndOutputFormat) {
    CeosPlugin& p = PluginA();
    const std::string image = Product("modes", 1, 4, 3);
    int count = 0;
    EXPECT_EQ(Send(p, image, kCmdChannelKindCount, &count), kCaps);
    EXPECT_EQ(count, 5);
    const struct {
        int index, code;
        const char* text;
    } cases[] = {{0, 0, "Auto rejection"},
                 {2, 0, "Double deviation rejection"},
                 {3, 1, "Rejection under deviation"},
                 {4, 6, "Rejection under minimum-maximum"}};
    // Codes are not unique: indexes 0 and 2 both give code 0 and differ only in text. The preset
    // -1 proves that the command wrote the code.
    for (const auto& c : cases) {
        ChannelKindInfo k{};
        k.index = c.index;
        k.code = -1;
        EXPECT_EQ(Send(p, image, kCmdChannelKindInfo, &k), kCaps);
        EXPECT_EQ(k.code, c.code) << c.index;
        EXPECT_STREQ(k.text, c.text);
    }
    // Index 5 equals the count, one past the last kind: the command still answers kCaps but fills
    // nothing, so the answer alone does not tell that an entry exists.
    ChannelKindInfo past{};
    past.index = 5;
    past.code = -1;
    EXPECT_EQ(Send(p, image, kCmdChannelKindInfo, &past), kCaps);
    EXPECT_EQ(past.code, -1);

    OutputFormatInfo out{};
    // The same rule holds for output formats: index 1 answers kCaps with an empty name, and only
    // index 0 is filled.
    out.index = 1;
    EXPECT_EQ(Send(p, image, kCmdOutputInfo, &out), kCaps);
    EXPECT_STREQ(out.name, "");
    out.index = 0;
    EXPECT_EQ(Send(p, image, kCmdOutputInfo, &out), kCaps);
    EXPECT_STREQ(out.ext, "rdp");
    // Commands 4 and 14 are answered with the capabilities even without data.
    EXPECT_EQ(Send(p, image, 4, nullptr), kCaps);
    EXPECT_EQ(Send(p, image, 14, nullptr), kCaps);
}

// Product writes the first three letters of each companion's name as its content, so "LEA_01.001"
// holds "LEA" and passes Reader::TestLeader.
TEST_F(FrameTest, CompanionFilesAreTakenFromTheImageFolder) {
    const struct {
        std::vector<std::string> files;
        bool leader, trailer, vdf;
    } cases[] = {
        {{}, false, false, false},
        {{"LEA_01.001", "TRA_01.001", "VDF_DAT.001", "NUL_DAT.001"}, true, true, true},
        {{"LEA_01.001"}, true, false, false},
        {{"TRA_01.001", "VDF_DAT.001"}, false, true, true},
        // Names are matched as they stand.
        {{"lea_01.001"}, false, false, false},
    };
    // A folder for each case, so that companions written for an earlier case cannot be found by a
    // later one.
    int n = 0;
    for (const auto& c : cases) {
        const std::string folder = "set" + std::to_string(n++);
        const std::string image = Product(folder, 2, 8, 3, c.files);
        ASSERT_EQ(Import(PluginA(), image, dir.File(folder + "/out.rdp")), kCaps);
        const CEOSImportStruct r = PluginA().Remembered();
        const auto beside = [&](const char* name) { return dir.File(folder + "/" + name); };
        EXPECT_EQ(std::string(r.m_LeaderFile), c.leader ? beside("LEA_01.001") : "") << folder;
        EXPECT_EQ(std::string(r.m_TrailerFile), c.trailer ? beside("TRA_01.001") : "");
        EXPECT_EQ(std::string(r.m_VdfFile), c.vdf ? beside("VDF_DAT.001") : "");
        // Holds even for the second case, where NUL_DAT.001 lies in the folder.
        EXPECT_STREQ(r.m_NullFile, "");
    }
}

// The first product differs from the second in type, size and companions, so any field carried
// over would show.
TEST_F(FrameTest, ImportOfANewProductRebuildsTheRecord) {
    CeosPlugin& p = PluginA();
    const std::string first = Product("one", 1, 30, 3, {"LEA_01.001", "TRA_01.001"});
    const std::string second = Product("two", 0, 12, 5);
    ASSERT_EQ(Import(p, first, dir.File("one.rdp")), kCaps);
    ASSERT_EQ(Import(p, second, dir.File("two.rdp")), kCaps);

    const auto& log = TheLog().conversions;
    // An ASSERT, since log[1] below would be out of range with fewer entries.
    ASSERT_EQ(log.size(), 2u);
    const CEOSImportStruct& r = log[1].record;
    EXPECT_EQ(log[1].image, second);
    EXPECT_EQ(log[1].output, dir.File("two.rdp"));
    EXPECT_STREQ(r.m_ImageFile, second.c_str());
    // The second product takes nothing of the first: no leader, no trailer, its own window.
    EXPECT_STREQ(r.m_LeaderFile, "");
    EXPECT_STREQ(r.m_TrailerFile, "");
    // With no subset asked for, the window is still filled in: origin 0, 0 and the full 12 by 5 of
    // the second product.
    EXPECT_EQ(r.m_Subset, 0);
    EXPECT_EQ(r.m_SubsetLeft, 0);
    EXPECT_EQ(r.m_SubsetTop, 0);
    EXPECT_EQ(r.m_SubsetWidth, 12);
    EXPECT_EQ(r.m_SubsetHeight, 5);
    EXPECT_EQ(r.m_Width, 12);
    EXPECT_EQ(r.m_Height, 5);
    EXPECT_EQ(r.m_ProductFlags, 0);
    EXPECT_EQ(r.m_PictureId, kPicture);
    // The record carries the functions made for this plug-in, so a check started from it comes
    // back to PluginA and not to PluginB.
    const ceosframe::CeosCallbacks own = ceosframe::CallbacksOf<&PluginA>();
    EXPECT_EQ(r.m_CheckLeader, own.leader);
    EXPECT_EQ(r.m_CheckTrailer, own.trailer);
    EXPECT_EQ(r.m_CheckVdf, own.vdf);
    EXPECT_EQ(r.m_CheckNull, nullptr);
    EXPECT_EQ(r.m_ReadSize, own.size);
    EXPECT_TRUE(boxes.Take().empty());
}

TEST_F(FrameTest, ImportForAnotherSubFormatOpensNothing) {
    const std::string image = Product("target", 1, 4, 3);
    // The record may still hold a product of an earlier test, so it is compared with this copy and
    // not with an empty one.
    const CEOSImportStruct before = PluginA().Remembered();
    // The last argument is the target inside the request; the command index stays 0, so it is the
    // request that gets refused.
    EXPECT_EQ(Import(PluginA(), image, dir.File("t.rdp"), 1), 0u);
    EXPECT_TRUE(TheLog().conversions.empty());
    EXPECT_EQ(PluginA().Remembered().m_ImageFile, before.m_ImageFile);
    EXPECT_EQ(Send(PluginA(), image, kCmdImport, nullptr), 0u);
    EXPECT_EQ(Import(PluginA(), dir.File("target/none.001"), dir.File("t.rdp")), 0u);
    EXPECT_TRUE(TheLog().conversions.empty());
}

TEST_F(FrameTest, UnrecognisedProductIsRefusedAndLeavesTheRecordCleared) {
    const std::string good = Product("good", 1, 4, 3, {"LEA_01.001"});
    ASSERT_EQ(Import(PluginA(), good, dir.File("g.rdp")), kCaps);
    // Named just like a real product image, so only its content can give it away.
    const std::string alien = dir.Write("alien/DAT_01.001", "NOT FAKE\n");
    EXPECT_EQ(Import(PluginA(), alien, dir.File("a.rdp")), 0u);
    const CEOSImportStruct r = PluginA().Remembered();
    // The record does not fall back to the good product: the old image and leader are gone
    // although nothing was converted.
    EXPECT_STREQ(r.m_ImageFile, "");
    EXPECT_STREQ(r.m_LeaderFile, "");
    EXPECT_EQ(TheLog().conversions.size(), 1u);
    EXPECT_TRUE(boxes.Take().empty());
}

TEST_F(FrameTest, FailedConversionShowsItsMessageAndClearsTheFlag) {
    const std::string image = Product("fail", 1, 4, 3);
    // Makes Convert answer 0, the answer after which the frame shows its own failure text; the
    // conversion is still logged.
    TheLog().result = 0;
    EXPECT_EQ(Import(PluginA(), image, dir.File("f.rdp")), 0u);
    const auto shown = boxes.Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable create output file !");
    EXPECT_EQ(shown[0].caption, "Fake data import");
    EXPECT_FALSE(PluginA().Busy());
}

TEST_F(FrameTest, CancelledConversionAnswersZeroWithoutAMessage) {
    const std::string image = Product("cancel", 1, 4, 3);
    // Thrown by pointer, so a handler for the object type would not catch it. It leaves Convert
    // before the conversion is logged.
    TheLog().during = [] { throw new CRDPExcept(kRdpCancel, "cancelled"); };
    EXPECT_EQ(Import(PluginA(), image, dir.File("c.rdp")), 0u);
    EXPECT_TRUE(boxes.Take().empty());
    EXPECT_FALSE(PluginA().Busy());
    // The next conversion runs.
    TheLog().during = {};
    // kCaps here proves that the flag was really released and not just reported so.
    EXPECT_EQ(Import(PluginA(), image, dir.File("c.rdp")), kCaps);
}

TEST_F(FrameTest, FileInspectionWaitsForTheConversion) {
    CeosPlugin& p = PluginA();
    const std::string image = Product("busy", 1, 4, 3);
    struct Seen {
        // Start values that no expected answer equals, so a hook that never ran cannot pass for a
        // refusal.
        int test = -1, testB = -1;
        unsigned long info = 99, inPlace = 99;
        std::vector<std::string> texts;
    } seen;
    TheLog().during = [&] {
        EXPECT_TRUE(p.Busy());
        seen.test = p.FormatTest(0, image.c_str());
        FormatFileInfo info{};
        seen.info = Send(p, image, kCmdFileInfo, &info);
        CreateViewStruct view{};
        OpenViewRequest open{1, &view};
        seen.inPlace = Send(p, image, kCmdOpenView, &open);
        // Texts also empties the list, so the check after the call to PluginB sees only boxes
        // which that call caused.
        seen.texts = boxes.Texts();
        // The other plug-in has its own flag.
        seen.testB = PluginB().FormatTest(0, image.c_str());
        EXPECT_TRUE(boxes.Take().empty());
    };
    ASSERT_EQ(Import(p, image, dir.File("b.rdp")), kCaps);
    EXPECT_EQ(seen.test, 0);
    EXPECT_EQ(seen.info, 0u);
    EXPECT_EQ(seen.inPlace, 0u);
    EXPECT_EQ(seen.testB, 1);
    // One message for each refused call: the file test, the size query and the in-place view.
    EXPECT_EQ(seen.texts, std::vector<std::string>(3, kBusy));
    EXPECT_FALSE(p.Busy());
    EXPECT_EQ(p.FormatTest(0, image.c_str()), 1);
}

TEST_F(FrameTest, SecondImportGetsTheBusyMessage) {
    CeosPlugin& p = PluginA();
    const std::string image = Product("twice", 1, 4, 3);
    const std::string other = Product("twice2", 1, 6, 3);
    // Two signals order the threads: started says that the first conversion is inside the hook,
    // release lets it go on.
    std::promise<void> started, release;
    std::shared_future<void> go = release.get_future().share();
    TheLog().during = [&] {
        started.set_value();
        go.wait();
    };
    std::future<unsigned long> first =
        std::async(std::launch::async, [&] { return Import(p, image, dir.File("1.rdp")); });
    started.get_future().wait();
    // Convert runs its own copy of the hook, so clearing it here does not disturb the waiting
    // call. Left in place, it would set started a second time, which throws, if another conversion
    // got through.
    TheLog().during = {};  // only the first conversion waits
    const CEOSImportStruct during = p.Remembered();
    EXPECT_EQ(Import(p, image, dir.File("2.rdp")), 0u);
    // A different product, to show that the busy check comes before the record is rebuilt.
    EXPECT_EQ(Import(p, other, dir.File("3.rdp")), 0u);
    // The refused import for another product left the running one's record alone.
    EXPECT_STREQ(p.Remembered().m_ImageFile, during.m_ImageFile);
    // Must come before first.get(), or both threads would wait for each other.
    release.set_value();
    EXPECT_EQ(first.get(), kCaps);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>(2, kBusy));
    ASSERT_EQ(TheLog().conversions.size(), 1u);
    EXPECT_EQ(TheLog().conversions[0].output, dir.File("1.rdp"));
    EXPECT_FALSE(p.Busy());
}

TEST_F(FrameTest, EachPluginKeepsItsOwnRecord) {
    const std::string a = Product("pa", 1, 4, 3, {"LEA_01.001"});
    const std::string b = Product("pb", 2, 9, 3);
    ASSERT_EQ(Import(PluginA(), a, dir.File("a.rdp")), kCaps);
    ASSERT_EQ(Import(PluginB(), b, dir.File("b.rdp")), kCaps);
    EXPECT_STREQ(PluginA().Remembered().m_ImageFile, a.c_str());
    const CEOSImportStruct rb = PluginB().Remembered();
    EXPECT_STREQ(rb.m_ImageFile, b.c_str());
    // 27900 + 100 = 28000, the shift that FamilyB applies.
    EXPECT_EQ(rb.m_PictureId, kPicture + 100);
    EXPECT_EQ(rb.m_CheckLeader, ceosframe::CallbacksOf<&PluginB>().leader);
    EXPECT_NE(rb.m_CheckLeader, ceosframe::CallbacksOf<&PluginA>().leader);
}

// A line takes 192 + 1000 * 4 = 4192 bytes and the data starts at 16444. In the last case step 3
// turns 100 by 9 into 33 by 3, the strides become 3 * 4 = 12 and 3 * 4192 = 12576, and the origin
// 3, 1 moves the offset by one line and 3 * 4 bytes. Step 0 counts as step 1.
TEST_F(FrameTest, InPlaceFieldsOfTheWindowAndStep) {
    const std::string image = Product("inplace", 1, 1000, 40);
    const struct {
        int x0, y0, width, height, step;
        int wantWidth, wantHeight, pixelStride, rowStride;
        int64_t offset;
    } cases[] = {
        {10, 20, 0, 0, 2, 500, 20, 8, 8384, 16444 + 20 * 4192 + 10 * 4},
        {0, 0, 0, 0, 1, 1000, 40, 4, 4192, 16444},
        {0, 0, 0, 0, 0, 1000, 40, 4, 4192, 16444},
        {3, 1, 100, 9, 3, 33, 3, 12, 12576, 16444 + 4192 + 12},
    };
    for (const auto& c : cases) {
        CreateViewStruct v{};
        v.iLeft = c.x0;
        v.iTop = c.y0;
        v.iWidth = c.width;
        v.iHeight = c.height;
        v.iStep = c.step;
        v.uOptions = CVS_RGB;
        OpenViewRequest open{1, &v};
        ASSERT_EQ(Send(PluginA(), image, kCmdOpenView, &open), 1u);
        EXPECT_EQ(v.iWidth, c.wantWidth) << c.step;
        EXPECT_EQ(v.iHeight, c.wantHeight);
        EXPECT_EQ(v.aiRawType[0], 14);
        EXPECT_EQ(v.aiRawPixelStride[0], c.pixelStride);
        EXPECT_EQ(v.aiRawRowStride[0], c.rowStride);
        EXPECT_EQ(v.ai64RawOffset[0], c.offset);
        // The option that came in is kept and the two raw flags are added to it.
        EXPECT_EQ(v.uOptions, CVS_RGB | CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN);
    }
    // Opening in place never goes through Convert.
    EXPECT_TRUE(TheLog().conversions.empty());
}

TEST_F(FrameTest, InPlaceFieldsRefuseWhatTheViewCannotHold) {
    // Line records longer than the view's 32-bit stride, a negative origin, no product.
    const std::string wide = Product("wide", 1, 600000000, 3);
    const std::string image = Product("small", 1, 10, 3);
    const struct {
        std::string path;
        int x0, step;
    } cases[] = {{wide, 0, 1}, {image, -1, 1}, {dir.File("small/none.001"), 0, 1}};
    for (const auto& c : cases) {
        CreateViewStruct v{};
        v.iLeft = c.x0;
        v.iStep = c.step;
        OpenViewRequest open{1, &v};
        EXPECT_EQ(Send(PluginA(), c.path, kCmdOpenView, &open), 0u) << c.path;
        // A refused view stays as it came, with no stride and no raw flags that a caller could
        // take for valid.
        EXPECT_EQ(v.aiRawRowStride[0], 0);
        EXPECT_EQ(v.uOptions, 0u);
    }
    OpenViewRequest noView{1, nullptr};
    EXPECT_EQ(Send(PluginA(), image, kCmdOpenView, &noView), 0u);
}

}  // namespace
}  // namespace fakeceos
