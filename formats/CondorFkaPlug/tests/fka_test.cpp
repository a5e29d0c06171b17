// The FKA variant beside the Condor plug-in: its product names, the rule that a conversion
// needs both leader and trailer, the three members of the geocoding record it takes from
// other fields, and its own busy flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "CondorClass.h"
#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "GeocodData.h"
#include "NullMeter.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "condor_fixture.h"

// Builds small synthetic products in a temporary folder, runs them through the two plug-in entry
// points or the reader classes directly, and checks return codes, the last console message, the
// output file and its tags. Import is the route for whole conversions, and Converted goes on from
// it to read back the geocoding record. The last message is shared state, so a test that checks it
// empties it with TakeLastConsoleMessage first. The busy flags are shared too, which is why
// several tests follow a refused or cancelled run with a file test that must answer 1.
extern "C" unsigned long CondorInfoProc(const char* path, int command, void* data, int64_t param);
extern "C" unsigned long CondorFkaInfoProc(const char* path, int command, void* data,
                                           int64_t param);
extern "C" int TestCondorFile(const char* path);
extern "C" int TestCondorFkaFile(const char* path);

namespace {

using namespace condorfix;

// Layout of tag 309 as GetTag delivers it: two 32-bit integers come before the record itself, so
// the record cannot be read straight into d.
struct Geo {
    int32_t length, copy;
    Geocod_Data_Struct d;
};

// Sends command 13 with a request that names the output, the view and the meter but no companion
// files. The plug-in therefore has to find LEA_01.001 and TRA_01.001 beside DAT_01.001 by itself.
// The tests expect 0x55840 back on success and 0 on refusal.
unsigned long Import(unsigned long (*proc)(const char*, int, void*, int64_t),
                     const std::string& image, const std::string& out,
                     CMeterInfoBase* progress = nullptr) {
    CreateViewStruct view{};
    ImportRequest r{out.c_str(), &view, progress, 0};
    return proc(image.c_str(), 13, &r, 0);
}

TEST(CondorFka, NamesOfTheFkaKind) {
    TempDir dir;
    // Blanks around a name are ignored, but the rest must match whole and in case: "SAR-1" and
    // "SAR-1AB" both give -1 although they share their start with "SAR-1A".
    const struct {
        const char* name;
        int type;
    } cases[] = {{"SAR-0", 0},   {"SAR-1A", 1},   {"SAR-1A          ", 1},
                 {" SAR-1A", 1}, {"SAR-1B", 2},   {"sar-1a", -1},
                 {"SAR-1", -1},  {"SAR-1AB", -1}, {"1-SAR-SLC", -1}};
    for (const auto& c : cases) {
        Image im = SlcImage(true);
        im.name = c.name;
        const std::string path = Write(dir, "img.001", ImageBytes(im));
        CCondorFKAClass r;
        EXPECT_EQ(r.GetProductType(path.c_str()), c.type) << c.name;
    }
    // Each plug-in claims only its own products.
    Image fka = SlcImage(true);
    fka.name = "SAR-1A";
    const std::string f = Write(dir, "fka.001", ImageBytes(fka));
    const std::string k = Write(dir, "condor.001", ImageBytes(SlcImage(true)));
    EXPECT_EQ(TestCondorFkaFile(f.c_str()), 1);
    EXPECT_EQ(TestCondorFile(f.c_str()), 0);
    EXPECT_EQ(TestCondorFkaFile(k.c_str()), 0);
    EXPECT_EQ(TestCondorFile(k.c_str()), 1);
}

TEST(CondorFka, ConversionNeedsLeaderAndTrailer) {
    TempDir dir;
    Image im = SlcImage(true);
    im.name = "SAR-1A";
    const std::string image = Write(dir, "p/DAT_01.001", ImageBytes(im));
    Write(dir, "p/LEA_01.001", LeaderBytes(Leader{}, true));
    const std::string out = dir.File("fka.rdp");
    // Drops a message left by an earlier step, so that the text compared below can come from this
    // import alone.
    TakeLastConsoleMessage();
    EXPECT_EQ(Import(CondorFkaInfoProc, image, out), 0u);
    EXPECT_STREQ(TakeLastConsoleMessage().GetString(),
                 "The TRAILER file of the product is missing or cannot be read: the product cannot be converted !");
    EXPECT_FALSE(std::filesystem::exists(out));
    // The flag is down again: the file test answers.
    EXPECT_EQ(TestCondorFkaFile(image.c_str()), 1);
    // The same product seen by the Condor reader converts without a trailer.
    CEOSImportStruct r;
    // The record names a leader and no trailer. The reader class is called directly here, so no
    // search for companion files takes place before the conversion.
    ResetCEOSImportStruct(r);
    r.m_LeaderFile = dir.File("p/LEA_01.001").c_str();
    Image condor = SlcImage(true);
    const std::string cimage = Write(dir, "c/DAT_01.001", ImageBytes(condor));
    CCondorClass c;
    EXPECT_EQ(c.WriteCondorToRDP(cimage.c_str(), nullptr, dir.File("c.rdp").c_str(), nullptr, r, {},
                                 nullptr),
              1);
}

// The FKA geometry needs the leader's summary: a leader that is empty, unreadable or
// without a summary is refused, naming the reason, and leaves no output.
TEST(CondorFka, ALeaderWithoutAnEllipsoidIsRefused) {
    TempDir dir;
    Image im = SlcImage(true);
    im.name = "SAR-1A";
    Leader noSummary;
    noSummary.dss = false;
    // Three ways to end without an ellipsoid: no bytes at all, 3000 bytes that form no valid
    // records, and a well-formed leader that lacks its summary.
    const struct {
        const char* name;
        Bytes leader;
    } cases[] = {{"empty", {}}, {"unreadable", Bytes(3000, 0xA5)},
                 {"no summary", LeaderBytes(noSummary, true)}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "r" + std::to_string(n++);
        const std::string image = Write(dir, folder + "/DAT_01.001", ImageBytes(im));
        const std::string lea = Write(dir, folder + "/LEA_01.001", c.leader);
        // The trailer is good and the leader exists in each case, so the conversion gets past its
        // check for both files and the refusal comes from the ellipsoid check.
        const std::string tra = Write(dir, folder + "/TRA_01.001", TrailerBytes(Leader{}));
        const std::string out = dir.File(folder + ".rdp");
        CEOSImportStruct r;
        ResetCEOSImportStruct(r);
        r.m_LeaderFile = lea.c_str();
        r.m_TrailerFile = tra.c_str();
        CCondorFKAClass reader;
        TakeLastConsoleMessage();
        EXPECT_EQ(reader.WriteCondorToRDP(image.c_str(), nullptr, out.c_str(), nullptr, r, {},
                                          nullptr),
                  0);
        EXPECT_STREQ(TakeLastConsoleMessage().GetString(),
                     "The LEADER file gives no Earth ellipsoid: the product cannot be converted !");
        EXPECT_FALSE(std::filesystem::exists(out));
        // Through the command the reason is the last word, not "Unable create output file !".
        EXPECT_EQ(Import(CondorFkaInfoProc, image, out), 0u);
        EXPECT_STREQ(TakeLastConsoleMessage().GetString(),
                     "The LEADER file gives no Earth ellipsoid: the product cannot be converted !");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// A leader or trailer that is missing or cannot be read: one message, naming which file (and
// where it is when there is one), and no output.
TEST(CondorFka, AMissingOrUnreadableCompanionIsNamed) {
    TempDir dir;
    Image im = SlcImage(true);
    im.name = "SAR-1A";
    const std::string leader = "The LEADER file of the product is missing or cannot be read",
                      trailer = "The TRAILER file of the product is missing or cannot be read";
    const struct {
        const char* name;
        bool leaderFile, leaderFolder, trailerFile;
        std::string message, path;
    } cases[] = {
        {"no leader", false, false, true, leader, ""},
        {"a folder for a leader", false, true, true, leader, "LEA_01.001"},
        {"no trailer", true, false, false, trailer, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "m" + std::to_string(n++);
        const std::string image = Write(dir, folder + "/DAT_01.001", ImageBytes(im));
        if (c.leaderFile) Write(dir, folder + "/LEA_01.001", LeaderBytes(Leader{}, true));
        // A folder passes a plain test for existence but cannot be read as a file, so this case
        // needs more than a check that the name is there.
        if (c.leaderFolder) std::filesystem::create_directories(dir.File(folder + "/LEA_01.001"));
        if (c.trailerFile) Write(dir, folder + "/TRA_01.001", TrailerBytes(Leader{}));
        const std::string out = dir.File(folder + ".rdp");
        TakeLastConsoleMessage();
        ::testing::internal::CaptureStderr();  // every box as a console line
        EXPECT_EQ(Import(CondorFkaInfoProc, image, out), 0u);
        const std::string lines = ::testing::internal::GetCapturedStderr();
        const std::string last = TakeLastConsoleMessage().GetString();
        size_t boxes = 0;
        // Each box printed to stderr carries one "-->" mark, so counting the marks counts the
        // boxes. A second box, such as a general failure text after the specific one, would make
        // the count 2.
        for (size_t at = lines.find("-->"); at != std::string::npos; at = lines.find("-->", at + 1)) ++boxes;
        EXPECT_EQ(boxes, 1u) << lines;
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The message may go on after it, for instance with the path checked next.
        EXPECT_EQ(last.rfind(c.message, 0), 0u) << last;
        if (!c.path.empty()) {
            EXPECT_NE(last.find(dir.File(folder + "/" + c.path)), std::string::npos) << last;
        }
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(TestCondorFkaFile(image.c_str()), 1);  // the busy flag is down
    }
}

// Converts a complete product built from one set of leader values and returns its geocoding
// record. The leader and the trailer both come from l, so they cannot disagree. Each call draws a
// folder name, which lets a test convert several products in one TempDir.
Geo Converted(const TempDir& dir, const Leader& l, const std::string& name = "SAR-1A") {
    Image im = SlcImage(true);
    im.name = name;
    const std::string folder = "g" + std::to_string(std::rand());
    const std::string image = Write(dir, folder + "/DAT_01.001", ImageBytes(im));
    Write(dir, folder + "/LEA_01.001", LeaderBytes(l, true));
    Write(dir, folder + "/TRA_01.001", TrailerBytes(l));
    const std::string out = dir.File(folder + ".rdp");
    EXPECT_EQ(Import(CondorFkaInfoProc, image, out), 0x55840u);
    Geo g{};
    // EXPECT is used because the ASSERT macros need a function returning void. If the tag cannot
    // be read, the caller goes on with whatever g holds, zeros at the start, and its own checks
    // then run on that.
    EXPECT_EQ(GetTag(out.c_str(), 0, 309, sizeof g, &g), 1);
    return g;
}

TEST(CondorFka, LookSideFromTheClockAngle) {
    TempDir dir;
    // Flight direction 0 turns the side round: 90 degrees gives -1 with flight 1 and 1 with flight
    // 0. The last two cases bracket the limit of the angle: 0.5 falls on the same side as -90,
    // while 1.0 already counts like 90.
    const struct {
        double angle;
        int flight;
        int side;
    } cases[] = {{90.0, 1, -1}, {90.0, 0, 1}, {-90.0, 1, 1}, {0.5, 1, 1}, {1.0, 1, -1}};
    for (const auto& c : cases) {
        Leader l;
        l.clockAngle = c.angle;
        l.flightDirection = c.flight;
        l.antennaAngle = 45;  // not read by the FKA kind
        EXPECT_EQ(Converted(dir, l).d.sensor_look_side, c.side) << c.angle << " " << c.flight;
    }
}

TEST(CondorFka, OrbitStartAndTargetHeight) {
    TempDir dir;
    Leader l;
    // Zero here shows that the start time is built from the separate clock fields: 1 h is 3600 s,
    // 250 ms add 0.25 and 123 microseconds add 0.000123, giving 3600.250123.
    l.secondsOfDay = 0;
    l.hours = 1;
    l.minutes = 0;
    l.seconds = 0;
    l.milliseconds = 250;
    l.microseconds = 123;
    l.heightM = 150.0;
    // A decoy: the target height must come from heightM, 150 m stored as 0.15 km, and not from
    // this field.
    l.terrainHeight = 999;
    const Geo g = Converted(dir, l);
    EXPECT_DOUBLE_EQ(g.d.orbit_start_sec, 3600.250123);
    EXPECT_DOUBLE_EQ(g.d.target_height, 0.15);
    Leader m = l;
    m.hours = 10;
    m.minutes = 20;
    m.seconds = 30;
    m.day = 10;
    // 10 h 20 min 30 s is 36000 + 1200 + 30 = 37230 s, and the fraction carried over from l stays.
    // The day adds nothing, as the value counts within the day.
    EXPECT_DOUBLE_EQ(Converted(dir, m).d.orbit_start_sec, 37230.250123);
}

TEST(CondorFka, DetectedProductTag) {
    TempDir dir;
    Image im;
    im.name = "SAR-1B";
    im.format = 2;
    // Three lines, each with the 16-bit big-endian samples 1, 2 and 3.
    for (int i = 0; i < 3; ++i) im.lines.push_back({2 + i, {0, 1, 0, 2, 0, 3}});
    const std::string image = Write(dir, "d/DAT_01.001", ImageBytes(im));
    Write(dir, "d/LEA_01.001", LeaderBytes(Leader{}, true));
    Write(dir, "d/TRA_01.001", TrailerBytes(Leader{}));
    const std::string out = dir.File("d.rdp");
    // ASSERT stops the test here, since without an output file there is no tag 307 to compare.
    ASSERT_EQ(Import(CondorFkaInfoProc, image, out), 0x55840u);
    struct Product {
        int32_t length, copy;
        char type[50], platform[50], level[10], name[50];
    } p{};
    ASSERT_EQ(GetTag(out.c_str(), 0, 307, sizeof p, &p), 1);
    // The platform text is "Condor" for the FKA kind as well, although the image is named
    // "SAR-1B".
    EXPECT_STREQ(p.platform, "Condor");
    EXPECT_STREQ(p.name, "SGF");
    EXPECT_STREQ(p.level, "1A");
}

TEST(CondorFka, FormatNameAndTexts) {
    OutputFormatInfo o{};
    // Command 9 describes the output format and needs no product, so an empty path is accepted.
    EXPECT_EQ(CondorFkaInfoProc("", 9, &o, 0), 0x55840u);
    EXPECT_STREQ(o.ext, "rdp");
}

// Runs a step of its own at step number at of a conversion (counted from 1).
class SteppingMeter : public NullMeter {
public:
    std::function<void()> once;
    int at = 1;
    void StepIt() override {
        // The counter goes down only while a step is waiting, and the exchange empties once before
        // the step runs, so later calls of StepIt do nothing. After the step at stays 0, so a
        // meter used again needs both members set anew.
        if (once && --at == 0) std::exchange(once, {})();
    }
};

TEST(CondorFka, EachPluginHasItsOwnBusyFlag) {
    TempDir dir;
    Image fka = SlcImage(true);
    fka.name = "SAR-1A";
    const std::string f = Write(dir, "f/DAT_01.001", ImageBytes(fka));
    Write(dir, "f/LEA_01.001", LeaderBytes(Leader{}, true));
    Write(dir, "f/TRA_01.001", TrailerBytes(Leader{}));
    const std::string k = Write(dir, "k/DAT_01.001", ImageBytes(SlcImage(true)));
    // Neither 0 nor 1, so a step that never ran would fail the checks below instead of passing by
    // chance.
    int fkaTest = -1, condorTest = -1, second = -1;
    std::string message;
    SteppingMeter meter;
    // Runs inside the first progress step of the Condor conversion, while its busy flag is up. The
    // FKA test must still answer, the Condor test must refuse with a message, and a nested Condor
    // import must return 0 without creating its file.
    meter.once = [&] {
        fkaTest = TestCondorFkaFile(f.c_str());
        // Empties the message between the two tests, so the text kept below belongs to the refusal
        // by the Condor plug-in.
        TakeLastConsoleMessage();
        condorTest = TestCondorFile(k.c_str());
        message = TakeLastConsoleMessage().GetString();
        second = static_cast<int>(Import(CondorInfoProc, k, dir.File("second.rdp")));
    };
    EXPECT_EQ(Import(CondorInfoProc, k, dir.File("k.rdp"), &meter), 0x55840u);
    EXPECT_EQ(fkaTest, 1);
    EXPECT_EQ(condorTest, 0);
    EXPECT_EQ(message, "Import process should be finished first !");
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("second.rdp")));
    // And the reverse.
    meter.at = 1;
    meter.once = [&] {
        condorTest = TestCondorFile(k.c_str());
        fkaTest = TestCondorFkaFile(f.c_str());
    };
    EXPECT_EQ(Import(CondorFkaInfoProc, f, dir.File("f.rdp"), &meter), 0x55840u);
    EXPECT_EQ(condorTest, 1);
    EXPECT_EQ(fkaTest, 0);
}

TEST(CondorFka, CancelledConversionLeavesNoFile) {
    TempDir dir;
    const std::string k = Write(dir, "k/DAT_01.001", ImageBytes(SlcImage(true)));
    SteppingMeter meter;
    // Thrown as a pointer because the converter catches CException*. An exception thrown by value
    // would pass that handler by, and the partly written file would stay.
    meter.once = [] { throw new CRDPExcept(kRdpCancel, "cancel"); };
    meter.at = 5;  // three steps of the line index, then the second written line
    TakeLastConsoleMessage();
    EXPECT_EQ(Import(CondorInfoProc, k, dir.File("k.rdp"), &meter), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("k.rdp")));
    // A cancelled run is silent: the empty text shows that neither the converter nor the command
    // put up a message.
    EXPECT_STREQ(TakeLastConsoleMessage().GetString(), "");
    EXPECT_EQ(TestCondorFile(k.c_str()), 1);
}

}  // namespace
