// The raw binary format: the checks of a description, its view record, the import of
// strided and big-endian samples, the export's bare pixel block and the pre-set record.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "BinaryFormat.h"
#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "TempDir.h"
#include "box_recorder.h"
#include "raster_fixture.h"

namespace {

// Sets just the sizes; type, byte order, phase and subset keep the defaults of BinaryDescription
// until a test changes them.
BinaryDescription Desc(int64_t header, int64_t line, int64_t sample, int64_t width,
                       int64_t height) {
    BinaryDescription d;
    d.header = header;
    d.line = line;
    d.sample = sample;
    d.width = width;
    d.height = height;
    return d;
}

// A case passes when the first failing check names both the message and the edit. Some rows break
// more than one rule: an 8-byte sample in a 4-byte line also makes the line too short for its
// width, yet 1546 is expected and not 1547, so reordering the checks fails here.
TEST(BinaryCheck, ChecksInTheirOrderWithTheEditToFocus) {
    struct Case {
        const char* name;
        BinaryDescription d;
        int64_t fileSize;
        int id, control;
    };
    // Columns 10 to 99 end exactly at the width of 100. The variants go one past an edge: 10 + 91
    // = 101 columns, and 5 + 6 = 11 rows out of 10.
    BinaryDescription subsetX = Desc(0, 100, 1, 100, 10);
    subsetX.subset = true;
    subsetX.x = 10;
    subsetX.subsetWidth = 90;
    subsetX.subsetHeight = 1;
    BinaryDescription subsetWide = subsetX;
    subsetWide.subsetWidth = 91;
    BinaryDescription subsetTall = subsetX;
    subsetTall.y = 5;
    subsetTall.subsetHeight = 6;
    // The bytes needed are header + (height - 1) * line + width * sample, since the last line may
    // stop after its samples: 10 + 9 * 100 + 50 = 960 fits a file of 960. That sum may equal the
    // file size, but a header or a line as long as the file is refused. The row past 32 bits needs
    // 4 GiB of a 3 GiB file, which 32-bit arithmetic would wrap to 0.
    const Case cases[] = {
        {"fits exactly", Desc(0, 100, 1, 100, 10), 1000, 0, 0},
        {"one line too many", Desc(0, 100, 1, 100, 11), 1000, 1548, 1621},
        {"header equal to the file", Desc(1000, 100, 1, 100, 1), 1000, 1544, 1624},
        {"line equal to the file", Desc(0, 1000, 1, 100, 1), 1000, 1545, 1626},
        {"no line length", Desc(0, 0, 1, 100, 1), 1000, 180, 1626},
        {"no sample length", Desc(0, 100, 0, 100, 1), 1000, 181, 1627},
        {"sample above line", Desc(0, 4, 8, 1, 1), 1000, 1546, 1627},
        {"no width", Desc(0, 100, 1, 0, 1), 1000, 149, 1620},
        {"line too short for the width", Desc(0, 150, 2, 100, 1), 100000, 1547, 1626},
        {"line long enough", Desc(0, 200, 2, 100, 1), 100000, 0, 0},
        {"no height", Desc(0, 100, 1, 100, 0), 1000, 149, 1621},
        {"last line needs only its samples", Desc(10, 100, 1, 50, 10), 960, 0, 0},
        {"sizes past 32 bits", Desc(0, 1 << 30, 1, 1 << 30, 4), int64_t(3) << 30, 1548, 1621},
        {"subset fits", subsetX, 1000, 0, 0},
        {"subset one column too wide", subsetWide, 1000, 152, 1554},
        {"subset one row too tall", subsetTall, 1000, 152, 1555},
    };
    for (const Case& c : cases) {
        const BinaryCheck r = CheckBinaryDescription(c.d, c.fileSize);
        EXPECT_EQ(r.stringId, c.id) << c.name;
        EXPECT_EQ(r.control, c.control) << c.name;
    }
}

TEST(BinaryView, SubsetGivesItsOffsetAndSize) {
    BinaryDescription d = Desc(16, 200, 2, 100, 50);
    d.type = 4;
    d.subset = true;
    d.x = 10;
    d.y = 3;
    d.subsetWidth = 20;
    d.subsetHeight = 7;
    d.bigEndian = true;
    CreateViewStruct v{};
    // A left edge from earlier use has to be cleared: the offset already contains the subset's
    // corner, so keeping it would shift the window a second time.
    v.iLeft = 5;
    FillBinaryView(d, false, v);
    // Column 10 of 2-byte samples gives 20, row 3 of 200-byte lines gives 600 and the header 16,
    // so the window starts at byte 636.
    EXPECT_EQ(v.ai64RawOffset[0], 10 * 2 + 3 * 200 + 16);
    EXPECT_EQ(v.iWidth, 20);
    EXPECT_EQ(v.iHeight, 7);
    EXPECT_EQ(v.iLeft, 0);
    EXPECT_EQ(v.aiRawRowStride[0], 200);
    EXPECT_EQ(v.aiRawPixelStride[0], 2);
    EXPECT_EQ(v.uOptions, CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN);
    // The corner and subset sizes still hold their values; with the flag off they are ignored, and
    // the offset falls back to the header's 16 and the width to 100. Type, phase and the second
    // argument change together, and CVS_PHASE is expected for that combination.
    d.subset = false;
    d.type = 14;
    d.phase = true;
    CreateViewStruct w{};
    FillBinaryView(d, true, w);
    EXPECT_EQ(w.ai64RawOffset[0], 16);
    EXPECT_EQ(w.iWidth, 100);
    EXPECT_EQ(w.uOptions, CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN | CVS_PHASE);
}

TEST(BinaryImport, BigEndianSamplesWithAGapBetweenThem) {
    TempDir dir;
    // Header 6, lines of 20 bytes, int16 samples every 4 bytes (the other two bytes are noise).
    std::vector<unsigned char> file(6 + 3 * 20, 0xAB);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Values run from -300 to -97. The first is stored as FE D4; read low byte first it
            // would come out as -11010, so a missed swap cannot pass.
            const int v = -300 + 100 * y + x;
            file[6 + y * 20 + x * 4] = static_cast<unsigned char>((v >> 8) & 0xFF);
            file[6 + y * 20 + x * 4 + 1] = static_cast<unsigned char>(v & 0xFF);
        }
    const std::string raw = dir.Write("a.raw", file);
    BinaryDescription d = Desc(6, 20, 4, 4, 3);
    d.type = 4;
    d.bigEndian = true;
    // The description is shown to fit first, 6 + 2 * 20 + 4 * 4 = 62 of 66 bytes, so a later
    // failure points at the import.
    ASSERT_EQ(CheckBinaryDescription(d, static_cast<int64_t>(file.size())).stringId, 0);
    CreateViewStruct v{};
    FillBinaryView(d, false, v);
    const std::string out = dir.File("a.rdp");
    ImportRequest r{out.c_str(), &v, nullptr, 0};
    EXPECT_EQ(GetBinaryFileInfo(raw.c_str(), kCmdImport, &r, 0), kBinaryCapabilities);
    const auto got = rasterfix::Load(out);
    ASSERT_EQ(got.width, 4);
    ASSERT_EQ(got.height, 3);
    EXPECT_EQ(got.type, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            int16_t s;
            // Rows are held as bytes, so sample x starts at byte 2 * x. The copy avoids an
            // unaligned read and takes the value in the machine's own byte order, which is what
            // the import must have produced.
            std::memcpy(&s, &got.rows[y][2 * x], 2);
            EXPECT_EQ(s, -300 + 100 * y + x) << x << "," << y;
        }
    // The same request with another target format is answered with 0 instead of the capabilities.
    r.targetFormat = 1;
    EXPECT_EQ(GetBinaryFileInfo(raw.c_str(), kCmdImport, &r, 0), 0u);
}

// The 20 lines of 10 bytes need 200 bytes and the file has 100. CheckBinaryDescription is not
// called here, so the import has to find the shortage itself, show one box and leave no output
// behind.
TEST(BinaryImport, ADescriptionPastTheFileRemovesTheOutput) {
    TempDir dir;
    const std::string raw = dir.Write("s.raw", std::string(100, 'x'));
    CreateViewStruct v{};
    FillBinaryView(Desc(0, 10, 1, 10, 20), false, v);
    v.aiRawType[0] = 1;
    const std::string out = dir.File("s.rdp");
    RecordingMeter m;
    BoxRecorder boxes;
    ImportRequest r{out.c_str(), &v, &m, 0};
    GetBinaryFileInfo(raw.c_str(), kCmdImport, &r, 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Error !");
}

TEST(BinaryExport, WritesWidthTimesPixelSizePerRow) {
    TempDir dir;
    const std::string rdp = dir.File("e.rdp"), out = dir.File("e.raw");
    ASSERT_TRUE(
        rasterfix::Make<int16_t>(rdp, 3, 4, 4, [](int x, int y) { return int16_t(x - 10 * y); }));
    ImportRequest r{out.c_str(), nullptr, nullptr, 0};
    EXPECT_EQ(GetBinaryFileInfo(rdp.c_str(), kCmdExport, &r, 0), kBinaryCapabilities);
    std::ifstream in(out, std::ios::binary);
    std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
    // Three int16 samples make a 6-byte row without padding, and there is no header, so 4 rows
    // give 24 bytes. The size must hold before the loop indexes into b.
    ASSERT_EQ(b.size(), 3u * 2 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) {
            int16_t s;
            std::memcpy(&s, &b[(y * 3 + x) * 2], 2);
            EXPECT_EQ(s, x - 10 * y);
        }
}

TEST(BinaryCommands, SimpleAnswers) {
    // Nonzero start values show that the command really writes zeros: a raw file cannot tell its
    // own size or type.
    FormatFileInfo f{1, 2, 3};
    EXPECT_EQ(GetBinaryFileInfo("x", kCmdFileInfo, &f, 0), kBinaryCapabilities);
    EXPECT_EQ(f.width + f.height + f.type, 0);
    OutputFormatInfo o{};
    GetBinaryFileInfo("x", kCmdOutputInfo, &o, 0);
    EXPECT_STREQ(o.name, "Internal format");
    EXPECT_STREQ(o.ext, "rdp");
    EXPECT_EQ(TestBinaryFile("/no/such/file"), 1);
}

// A kind-1 record: size, width, height, two path offsets, then the texts.
std::vector<char> Record(const std::string& a, const std::string& b) {
    std::vector<char> r(20);
    // Captures r by reference and indexes it when called, so it still works after the inserts
    // below have moved the storage.
    auto put = [&](int at, int32_t v) { std::memcpy(&r[at], &v, 4); };
    put(4, 640);
    put(8, 480);
    put(12, 20);
    r.insert(r.end(), a.begin(), a.end());
    r.push_back(0);
    // The second offset is known once the first text and its terminator are in: for /a/main.xml it
    // is 20 + 11 + 1 = 32. The total size has to wait for the second text in the same way.
    put(16, static_cast<int32_t>(r.size()));
    r.insert(r.end(), b.begin(), b.end());
    r.push_back(0);
    put(0, static_cast<int32_t>(r.size()));
    return r;
}

// DopParamBinary takes the array over and releases it, so one result must not be given to two
// objects.
char* Owned(const std::vector<char>& r) {
    char* p = new char[r.size()];
    std::memcpy(p, r.data(), r.size());
    return p;
}

// Covers the copy constructor with b and the assignment with c. Were the buffer shared, the end of
// the inner block would free it and the later reads from a would touch released memory.
TEST(DopParamBinary, CopiesOwnTheirRecord) {
    const auto rec = Record("/a/main.xml", "/a/geo.xml");
    DopParamBinary a(1, Owned(rec));
    {
        DopParamBinary b(a);
        DopParamBinary c;
        c = a;
        EXPECT_NE(b.buffer, a.buffer);
        EXPECT_NE(c.buffer, a.buffer);
        EXPECT_EQ(c.AnnotationPath(1), "/a/geo.xml");
    }  // b and c release their own copies; a's stays valid
    int w = 0, h = 0;
    ASSERT_TRUE(a.bImageSize(w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(a.AnnotationPath(0), "/a/main.xml");
    // Self-assignment: releasing the old buffer before copying would destroy the source.
    a = a;
    EXPECT_EQ(a.AnnotationPath(0), "/a/main.xml");
}

TEST(DopParamBinary, PathsOutsideTheRecordAreIgnored) {
    auto rec = Record("/x.xml", "/y.xml");
    // Both texts have six characters, so the record has 20 + 7 + 7 = 34 bytes and offset 34 is the
    // first one outside. The second text starts at 27; without its terminator a plain string read
    // would run past byte 33.
    const int32_t past = static_cast<int32_t>(rec.size());
    std::memcpy(&rec[12], &past, 4);  // offset at the record's end
    rec.back() = 'z';                 // second text loses its terminator
    DopParamBinary d(1, Owned(rec));
    EXPECT_EQ(d.AnnotationPath(0), "");
    EXPECT_EQ(d.AnnotationPath(1), "");
    DopParamBinary none;
    EXPECT_EQ(none.AnnotationPath(0), "");
    int w, h;
    EXPECT_FALSE(none.bImageSize(w, h));
}

}  // namespace

namespace {

TEST(BinaryImport, AttachesTheAnnotationsOfThePresetRecord) {
    TempDir dir;
    const std::string main = dir.Write("main.xml", "<a>main</a>");
    const std::string raw = dir.Write("p.raw", std::string(64, '\x07'));
    // The import reads this global, so it must be set before the command. The temporary on the
    // right ends with the statement, and the global has to keep a record of its own.
    g_DopParamBinary = DopParamBinary(1, Owned(Record(main, "")));
    CreateViewStruct v{};
    BinaryDescription d = Desc(0, 8, 1, 8, 8);
    FillBinaryView(d, false, v);
    const std::string out = dir.File("p.rdp");
    ImportRequest r{out.c_str(), &v, nullptr, 0};
    GetBinaryFileInfo(raw.c_str(), kCmdImport, &r, 0);
    // The global outlives the test; without this reset later imports in the same process would
    // still see the record.
    g_DopParamBinary = DopParamBinary();
    EXPECT_EQ(GetSizeTag(out.c_str(), 0, 1000000), 11 + 4);
    EXPECT_EQ(GetSizeTag(out.c_str(), 0, 1000001), 0);
    EXPECT_EQ(rasterfix::Load(out).rows[7][7], 7);
}

}  // namespace
