// The "CEOS Condor" format through its command function: size query, in-place read fields,
// conversion with the companion files beside the image, and the scene geo-reference.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CondorClass.h"
#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "GeocodData.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "condor_fixture.h"

extern "C" unsigned long CondorInfoProc(const char* path, int command, void* data, int64_t param);
extern "C" int TestCondorFile(const char* path);

namespace {

using namespace condorfix;

// The answer that the size query, the import and the scene geo-reference give on success; a
// refused request answers 0.
constexpr unsigned long kCaps = 0x55840;

// An SLC image of the given width and lines.
Image WideSlc(int width, int lines) {
    Image im;
    im.pixels = width;
    // Sequence numbers start at 2, after the descriptor, and a sample takes 4 bytes. A width of
    // 1000 therefore makes records of 192 + 4000 = 4192 bytes.
    for (int i = 0; i < lines; ++i)
        im.lines.push_back({2 + i, std::vector<unsigned char>(static_cast<size_t>(width) * 4, 0)});
    return im;
}

TEST(CondorPlugin, SizeQueryAndTest) {
    TempDir dir;
    const std::string image = Write(dir, "img.001", ImageBytes(WideSlc(5, 3)));
    FormatFileInfo info{};
    ASSERT_EQ(CondorInfoProc(image.c_str(), 1, &info, 0), kCaps);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.type, 14);
    EXPECT_EQ(TestCondorFile(image.c_str()), 1);
    // A well-formed image whose product name is not a Condor one. The size query, the file test
    // and the view request must each turn it down, so that the file is left to other formats.
    Image other = WideSlc(5, 3);
    other.name = "SAR-1A";
    const std::string fka = Write(dir, "fka.001", ImageBytes(other));
    FormatFileInfo none{};
    EXPECT_EQ(CondorInfoProc(fka.c_str(), 1, &none, 0), 0u);
    EXPECT_EQ(TestCondorFile(fka.c_str()), 0);
    CreateViewStruct v{};
    OpenViewRequest open{1, &v};
    EXPECT_EQ(CondorInfoProc(fka.c_str(), 11, &open, 0), 0u);
}

TEST(CondorPlugin, InPlaceFieldsOfAWindowWithDecimation) {
    TempDir dir;
    const std::string image = Write(dir, "img.001", ImageBytes(WideSlc(1000, 21)));
    CreateViewStruct v{};
    v.iLeft = 10;
    v.iTop = 20;
    v.iStep = 2;
    OpenViewRequest open{1, &v};
    ASSERT_EQ(CondorInfoProc(image.c_str(), 11, &open, 0), 1u);
    EXPECT_EQ(v.aiRawPixelStride[0], 8);
    EXPECT_EQ(v.aiRawRowStride[0], 8384);
    EXPECT_EQ(v.ai64RawOffset[0], 16444 + 20 * 4192 + 10 * 4);
    EXPECT_EQ(v.iWidth, 500);
    EXPECT_EQ(v.iHeight, 10);
    EXPECT_EQ(v.aiRawType[0], 14);
    EXPECT_EQ(v.uOptions & (CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN),
              CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN);
}

// The request names no leader, so the orbit and geocoding tags can appear only if LEA_01.001 was
// found in the directory of DAT_01.001.
TEST(CondorPlugin, ImportFindsTheLeaderBesideTheImage) {
    TempDir dir;
    const std::string image = Write(dir, "p/DAT_01.001", ImageBytes(SlcImage(true)));
    Write(dir, "p/LEA_01.001", LeaderBytes(Leader{}, true));
    const std::string out = dir.File("p.rdp");
    CreateViewStruct view{};
    ImportRequest r{out.c_str(), &view, nullptr, 0};
    ASSERT_EQ(CondorInfoProc(image.c_str(), 13, &r, 0), kCaps);
    EXPECT_EQ(GetSizeTag(out.c_str(), 0, 306), 8 + 48 * 3);
    EXPECT_EQ(GetSizeTag(out.c_str(), 0, 309), 984);
    ImportRequest other{out.c_str(), &view, nullptr, 1};
    EXPECT_EQ(CondorInfoProc(image.c_str(), 13, &other, 0), 0u);
}

// The record is handled as plain bytes because its fields lie at fixed offsets without regard to
// alignment. The table pointer at 1418 follows the six transform doubles, 1370 + 48, and is copied
// out with memcpy for that reason.
struct GeoRecord {
    unsigned char bytes[kCondorGeoRecordSize];
    unsigned char* Table() const {
        unsigned char* p;
        std::memcpy(&p, bytes + 1418, sizeof p);
        return p;
    }
};

TEST(CondorPlugin, SceneGeoReference) {
    TempDir dir;
    Image im = SlcImage(true);
    // This changes the third line, which the request for two lines leaves out. The duration must
    // stay 0.5 s, taken from the second line, rather than become 2 s.
    im.lines[2].msOfDay = 3602000;
    const std::string image = Write(dir, "s/DAT_01.001", ImageBytes(im));
    Write(dir, "s/LEA_01.001", LeaderBytes(Leader{}, true));
    auto rec = std::make_unique<GeoRecord>();
    // The non-zero filler makes sure that a zero, an identity term or a null pointer found later
    // was written by the command.
    std::memset(rec->bytes, 0xAB, sizeof rec->bytes);
    CondorGeoRequest req{3, 2, nullptr};
    EXPECT_EQ(CondorInfoProc(image.c_str(), 0x40000, &req, reinterpret_cast<int64_t>(rec->bytes)),
              kCaps);
    // The geocoding record: the last-line time from the prefix of line 2 (the request's last).
    Geocod_Data_Struct g;
    std::memcpy(&g, rec->bytes + 306 + 8, sizeof g);
    EXPECT_DOUBLE_EQ(g.image_start_sec, 3600);
    EXPECT_DOUBLE_EQ(g.image_duration, 0.5);
    // The subset ends are the last indices, counted from 0: a request of 3 by 2 ends at 2 and 1.
    EXPECT_EQ(g.subset_range_end, 2);
    EXPECT_EQ(g.subset_azimuth_end, 1);
    // The transform is the identity.
    double t[6];
    std::memcpy(t, rec->bytes + 1370, sizeof t);
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[3], 1);
    EXPECT_EQ(t[4], 0);
    unsigned char* table = rec->Table();
    ASSERT_NE(table, nullptr);
    int32_t head[3];
    std::memcpy(head, table, sizeof head);
    EXPECT_EQ(head[0], 108);  // 12 + 2 x 48
    EXPECT_EQ(head[2], 2);
    double lat0;
    std::memcpy(&lat0, table + 12, sizeof lat0);
    EXPECT_DOUBLE_EQ(lat0, 55.0);
    // The command allocates the table and the caller owns it, so it is released with delete[]
    // before the record is filled again and the pointer lost.
    delete[] table;

    // A request taller than the file's lines gets no table.
    std::memset(rec->bytes, 0xAB, sizeof rec->bytes);
    CondorGeoRequest tall{3, 9, nullptr};
    CondorInfoProc(image.c_str(), 0x40000, &tall, reinterpret_cast<int64_t>(rec->bytes));
    EXPECT_EQ(rec->Table(), nullptr);
}

}  // namespace

namespace {

// Message boxes that command 13 showed (each a console line beginning "-->"), and the last.
struct ShownMessages {
    size_t boxes = 0;
    std::string last;
};

// Drains the old console message first, then captures stderr around the command alone, so both the
// count and the text belong to this import. The capture has to end before the lines can be
// searched.
ShownMessages Import(const std::string& image, const std::string& out, unsigned long& answer) {
    CreateViewStruct view{};
    ImportRequest r{out.c_str(), &view, nullptr, 0};
    TakeLastConsoleMessage();
    ::testing::internal::CaptureStderr();
    answer = CondorInfoProc(image.c_str(), 13, &r, 0);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    ShownMessages shown;
    for (size_t at = lines.find("-->"); at != std::string::npos; at = lines.find("-->", at + 1))
        ++shown.boxes;
    shown.last = TakeLastConsoleMessage().GetString();
    return shown;
}

}  // namespace

// A conversion that fails after naming its cause shows that message alone, not followed by
// "Unable create output file !".
TEST(CondorPlugin, AFailureThatNamesItsCauseIsTheOnlyMessage) {
    TempDir dir;
    Bytes cut = ImageBytes(SlcImage(true));
    // A line record here is 192 + 3 x 4 = 204 bytes; taking 30 off leaves 174, less than its
    // prefix.
    cut.resize(cut.size() - 30);  // the image ends inside the prefix of its last line record
    const std::string image = Write(dir, "c/DAT_01.001", cut);
    Write(dir, "c/LEA_01.001", LeaderBytes(Leader{}, true));
    const std::string out = dir.File("c.rdp");
    // Starts at 1 so that the 0 checked below must come from the command.
    unsigned long answer = 1;
    const ShownMessages shown = Import(image, out, answer);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(shown.boxes, 1u);
    EXPECT_EQ(shown.last, "Error data read !");
    EXPECT_FALSE(std::filesystem::exists(out));
}
