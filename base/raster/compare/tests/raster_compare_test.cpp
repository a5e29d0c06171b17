/*
 * Builds small rasters in memory, compares pairs of them and checks both the returned code and the
 * exact report text. A test usually fills its images through Bytes or Fill, attaches records with
 * Tag or SetTag, runs s_iCompareRDP into a string stream and splits the result with Lines. The
 * fixture pins the report language through the process environment before a test and puts the
 * earlier value back afterwards. One test bypasses whole images and feeds float arrays to the
 * complex report, and the last one goes through files on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MemoryMapRDP.h"
#include "RasterCompare.h"

namespace {

// Reports are checked in both languages; DARUR_LANG picks the string table.
class Compare : public ::testing::Test {
protected:
    // The old value is copied into a string because the pointer from getenv may become invalid
    // once setenv runs.
    void SetUp() override {
        const char* v = std::getenv("DARUR_LANG");
        had = v != nullptr;
        if (had) old = v;
        Russian();
    }
    void TearDown() override {
        if (had)
            setenv("DARUR_LANG", old.c_str(), 1);
        else
            unsetenv("DARUR_LANG");
    }
    static void Russian() { setenv("DARUR_LANG", "1049", 1); }
    static void English() { setenv("DARUR_LANG", "1033", 1); }
    // Tells an unset variable from one set to an empty string, so that TearDown can restore either
    // state.
    bool had = false;
    std::string old;
};

// T must have the element size of the pixel type code, since rows are written through a cast: the
// tests pair uint8_t with 1, uint16_t with 3 and float with 7. Callers name T explicitly, because
// it cannot be deduced from a lambda, and the lambda must capture nothing to convert to a function
// pointer. A failed ASSERT_EQ returns from Fill only, not from the calling test.
template <class T>
void Fill(CMemoryMapRDP& img, int w, int h, int type, T (*f)(int, int)) {
    ASSERT_EQ(img.bCreateDataOfType(w, h, type, 5), 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<T*>(img.pGetRow(y))[x] = f(x, y);
}
// Pixel (x, y) holds 10 * y + x, so column 3 of row 1 is 13. Images of different sizes therefore
// agree wherever they overlap.
void Bytes(CMemoryMapRDP& img, int w, int h) {
    Fill<uint8_t>(img, w, h, 1, [](int x, int y) { return static_cast<uint8_t>(10 * y + x); });
}
// Overwrites the start of the record: bytes 0-3 become its total length and bytes 4-7 become 1, so
// a caller's own content survives from offset 8 on. At least 4 bytes are required. The vector is
// taken by value, which leaves the caller's copy unchanged.
void Tag(CMemoryMapRDP& img, int id, std::vector<uint8_t> bytes) {
    const int32_t len = static_cast<int32_t>(bytes.size()), copy = 1;
    std::memcpy(bytes.data(), &len, 4);
    if (bytes.size() >= 8) std::memcpy(bytes.data() + 4, &copy, 4);
    img.SetTag(0, id, static_cast<int64_t>(bytes.size()), bytes.data());
}
// Works on a copy of the text, so the stream's read position does not move. A final newline adds
// no empty last line.
std::vector<std::string> Lines(const std::stringstream& s) {
    std::vector<std::string> out;
    std::istringstream in(s.str());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST_F(Compare, EqualImagesSayEQ) {
    CMemoryMapRDP a, b;
    Bytes(a, 4, 3);
    Bytes(b, 4, 3);
    Tag(a, 400, std::vector<uint8_t>(12, 5));
    Tag(b, 400, std::vector<uint8_t>(12, 5));
    std::stringstream s;
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, b, &s, 1, nullptr, 3, ">> "), 0);
    EXPECT_EQ(s.str(), ">> EQ!\n");
    // Neither a stream nor a prefix is needed to get the result.
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, b, nullptr, 1, nullptr, 3, nullptr), 0);
}

TEST_F(Compare, SizesAndTypesInBothLanguages) {
    CMemoryMapRDP a, b, c;
    Bytes(a, 3, 2);
    Fill<uint16_t>(b, 4, 2, 3, [](int, int) { return uint16_t{0}; });
    Bytes(c, 4, 2);
    std::stringstream s;
    // Both differences are reported, and the result is that of the later one: -50 for the type,
    // where a differing width alone gives -30 below.
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, b, &s, 0, nullptr, 1, nullptr), -50);
    EXPECT_EQ(Lines(s),
              (std::vector<std::string>{"Разная ширина - 3 и 4", "Разный тип данных - 1 и 3"}));
    std::stringstream t;
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, c, &t, 0, nullptr, 1, nullptr), -30);
    EXPECT_EQ(Lines(t), (std::vector<std::string>{"Разная ширина - 3 и 4"}));
    CMemoryMapRDP tall;
    Bytes(tall, 3, 5);
    std::stringstream u;
    // Switching in mid-test requires the language to be looked up again after earlier comparisons
    // have already reported in Russian.
    English();
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, tall, &u, 0, nullptr, 1, "* "), -40);
    EXPECT_EQ(Lines(u), (std::vector<std::string>{"* Different heights - 2 and 5"}));
}

TEST_F(Compare, PixelRowAndTagsLeftInTheSecond) {
    CMemoryMapRDP a, b;
    Bytes(a, 4, 3);
    Bytes(b, 4, 3);
    // This pixel was 12.
    static_cast<uint8_t*>(b.pGetRow(1))[2] = 99;
    Tag(b, 500, std::vector<uint8_t>(12, 1));
    std::stringstream s;
    // With no tags at all in the first image, the second's ids are gathered in one line and the
    // result stays -100. Once both have tags, the unmatched ones get a line apiece and change the
    // result.
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, b, &s, 0, nullptr, 1, nullptr), -100);
    EXPECT_EQ(Lines(s),
              (std::vector<std::string>{"Отличие в строке 1",
                                        "В первом файле нет тегов, а во втором есть теги: 500 "}));
    Tag(a, 400, std::vector<uint8_t>(12, 1));
    std::stringstream t;
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, b, &t, 0, nullptr, 1, nullptr), -500);
    EXPECT_EQ(Lines(t), (std::vector<std::string>{"Отличие в строке 1",
                                                  "Тег 400 присутствует только в первом файле",
                                                  "Тег 500 присутствует только во втором файле"}));
    std::stringstream u;
    // With the arguments swapped, tag 500 belongs to the first image, so the report ends on it
    // with -400 instead of -500.
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(b, a, &u, 0, nullptr, 1, nullptr),
              -400);  // no EQ! and stops
    EXPECT_EQ(Lines(u).back(), "Тег 500 присутствует только в первом файле");
}

TEST_F(Compare, TagDifferences) {
    CMemoryMapRDP a, b;
    Bytes(a, 2, 2);
    Bytes(b, 2, 2);
    Tag(a, 310, std::vector<uint8_t>(16, 1));
    Tag(b, 310, std::vector<uint8_t>(20, 1));
    // These records go in through SetTag directly, because Tag would write the same value over
    // bytes 4-7 of both and erase the first difference. Their length field is set by hand: 0x18 is
    // 24.
    std::vector<uint8_t> t309(24, 0), u309(24, 0);
    // Neighbouring offsets merge into one inclusive range counted from the start of the record, so
    // 4, 5, 6, 7 and 20 are reported as [4,7] and [20,20].
    for (int i : {4, 5, 6, 7, 20}) u309[static_cast<size_t>(i)] = 9;
    std::memcpy(t309.data(), "\x18\0\0\0", 4);
    std::memcpy(u309.data(), "\x18\0\0\0", 4);
    a.SetTag(0, 309, 24, t309.data());
    b.SetTag(0, 309, 24, u309.data());
    std::stringstream s;
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, b, &s, 0, nullptr, 1, nullptr), -310);
    EXPECT_EQ(Lines(s),
              (std::vector<std::string>{"Отличие в содержимом тега 309", "[4,7]", "[20,20]",
                                        "Размеры тега 310 отличаются: 16 и 20"}));
}

TEST_F(Compare, StatisticsAndDatumFields) {
    CMemoryMapRDP a, b;
    Bytes(a, 2, 2);
    Bytes(b, 2, 2);
    std::vector<uint8_t> sa(1064, 0), sb(1064, 0);
    const double minA = 1.5, minB = 1.0;
    // Offset 8 is where the report finds Min: 1.5 - 1.0 gives the expected 0.5. The byte changed
    // at offset 40 lies in Hist, which is named without values.
    std::memcpy(sa.data() + 8, &minA, 8);
    std::memcpy(sb.data() + 8, &minB, 8);
    sb[40] = 1;
    Tag(a, 2, sa);
    Tag(b, 2, sb);
    std::vector<uint8_t> da(136, 0), db(136, 0);
    // The terminators are not copied; the zero-filled buffers end both names.
    std::memcpy(da.data() + 8, "WGS84", 5);
    std::memcpy(db.data() + 8, "SK42", 4);
    // Both records get the same NaN, yet a difference is expected, since NaN never compares equal
    // to itself.
    const double nan = std::nan("");
    std::memcpy(da.data() + 116, &nan, 8);
    std::memcpy(db.data() + 116, &nan, 8);
    const int16_t k = 3;
    // The offset is 134, the last two bytes of the record: one row of three int16 values (6 bytes)
    // plus two more values (4 bytes), which is element [1][2]. The report shows 0 - 3 = -3.
    std::memcpy(db.data() + 124 + 6 + 4, &k, 2);
    Tag(a, 1001, da);
    Tag(b, 1001, db);
    std::stringstream s;
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, b, &s, 0, nullptr, 1, nullptr), -300);
    EXPECT_EQ(Lines(s), (std::vector<std::string>{
                            "Отличие в содержимом тега 2",
                            "   Отличие в поле Min => 1.5 != 1 ; разница = 0.5",
                            "   Отличие в поле Hist ",
                            "Отличие в содержимом тега 1001",
                            "   Отличие в поле m_DatumName => 'WGS84' != 'SK42'",
                            "   Отличие в поле m_axis[1] => nan != nan ; разница = nan",
                            "   Отличие в поле m_axis[1][2] => 0 != 3 ; разница = -3",
                        }));
}

TEST_F(Compare, RegisteredTagFunctionIsCalled) {
    static int calls = 0;
    static uint8_t seen = 0;
    // The function receives whole records, header included, so index 8 is the first byte that Tag
    // leaves alone. The second pointer belongs to the second image, hence the 42. The static
    // locals can be used here without a capture.
    static AddCompareTags reg(777, [](void* x, void* y) {
        ++calls;
        seen = static_cast<uint8_t*>(y)[8];
        (void)x;
    });
    CMemoryMapRDP a, b;
    Bytes(a, 2, 2);
    Bytes(b, 2, 2);
    std::vector<uint8_t> t(12, 0), u(12, 0);
    u[8] = 42;
    Tag(a, 777, t);
    Tag(b, 777, u);
    // The registered function runs even though there is no stream to report to.
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, b, nullptr, 0, nullptr, 1, nullptr), -300);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 42);
}

TEST_F(Compare, ByteStatisticsListTheLargestDifferences) {
    CMemoryMapRDP a, b;
    Bytes(a, 4, 2);
    Bytes(b, 4, 2);
    static_cast<uint8_t*>(b.pGetRow(0))[1] = 1 + 5;   // |d| 5
    static_cast<uint8_t*>(b.pGetRow(1))[3] = 13 - 2;  // |d| 2
    std::stringstream s;
    // Three slots are requested but only two pixels differ. The slots are listed in ascending
    // order, so the unfilled one comes first and keeps its starting value of -1e+38.
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(a, b, &s, CMemoryMapRDP::ms_iCompareRDP_CmpEl, nullptr,
                                           3, nullptr),
              -60);
    const auto l = Lines(s);
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[1], "m_iType=1 (U8)");
    // The 13 exists only in the first image; the changed pixel of the second is 11, which leaves
    // 12 as its largest value.
    EXPECT_EQ(l[2], "fMin=0 ; fMax=13");
    EXPECT_EQ(l[3],
              "i64CountDiff=2 ; ======> i64SumAbsDiff=7 ====== fMinAbsDiff=2 ====== fMaxAbsDiff=5 "
              "<======");
    EXPECT_EQ(l[4], "afMaxAbsDiff[0]=-1e+38");
    EXPECT_EQ(l[5], "afMaxAbsDiff[1]=2");
    EXPECT_EQ(l[6], "afMaxAbsDiff[2]=5");
    // A window around the second difference only.
    SubSet w(2, 0, 3, 1);
    std::stringstream t;
    // The window spans columns 2 to 3 and rows 0 to 1, both ends included. The difference of 5 in
    // column 1 falls outside, so count, sum, minimum and maximum describe the single difference of
    // 2.
    CMemoryMapRDP::s_iCompareRDP(a, b, &t, CMemoryMapRDP::ms_iCompareRDP_CmpEl, &w, 1, nullptr);
    EXPECT_EQ(Lines(t)[3],
              "i64CountDiff=1 ; ======> i64SumAbsDiff=2 ====== fMinAbsDiff=2 ====== fMaxAbsDiff=2 "
              "<======");
}

TEST_F(Compare, FloatPhasesNearTwoPiAreClose) {
    CMemoryMapRDP a, b;
    Fill<float>(a, 1, 1, 7, [](int, int) { return 0.1f; });
    Fill<float>(b, 1, 1, 7, [](int, int) { return 6.28f; });
    std::stringstream s;
    // The plain difference is 6.18, but with the phase flag it is taken around the circle: |6.18 -
    // 2 * pi| is about 0.103.
    EXPECT_EQ(
        CMemoryMapRDP::s_iCompareRDP(
            a, b, &s, CMemoryMapRDP::ms_iCompareRDP_CmpEl | CMemoryMapRDP::ms_iCompareRDP_Faza,
            nullptr, 2, nullptr),
        -60);
    const auto l = Lines(s);
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[1], "m_iType=7 (F32)");
    EXPECT_EQ(l[2], "Rows=[0 ; 0] ; Cols=[0 ; 0]");
    const std::string needle = "fMaxAbsDiff=";
    const size_t at = l[4].find(needle);
    ASSERT_NE(at, std::string::npos) << l[4];
    // std::stod stops at the first character that is not part of the number, so the rest of the
    // line does no harm. The tolerance covers float rounding and the printed digits.
    EXPECT_NEAR(std::stod(l[4].substr(at + needle.size())), std::fabs(6.18 - 2 * M_PI), 1e-4);
    EXPECT_NE(l[4].find(" ====== Max-Min=0 <======"), std::string::npos) << l[4];
    EXPECT_NE(l[5].find("afMaxAbsDiff[0]="), std::string::npos);
    // The listed values are the original pixels, not the wrapped difference.
    EXPECT_NE(l[6].find(" iRow=0 iCol=0  value1=0.1  value2=6.28"), std::string::npos) << l[6];
}

TEST_F(Compare, ComplexFloatReport) {
    // Values alternate real and imaginary: 1+2i and 3-4i against 1+2.5i and 1-4i. The real parts
    // differ by 2 in the second pair, the imaginary parts by 0.5 in the first.
    const float a[4] = {1, 2, 3, -4}, b[4] = {1, 2.5f, 1, -4};
    std::stringstream s;
    // The first 2 counts complex pairs, not floats; the last one is the number of slots for the
    // largest differences.
    CMemoryMapRDP::s_CompareComplexFloat(a, b, 2, &s, 2);
    const auto l = Lines(s);
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[0], "fMinRe=1 ; fMaxRe=3 ; fMinAbsRe=1");
    // The ranges describe the first array alone: 2.5 from the second would otherwise be the
    // maximum.
    EXPECT_EQ(l[1], "fMinIm=-4 ; fMaxIm=2 ; fMinAbsIm=2");
    EXPECT_EQ(l[2], "i64CountReDiff=1 ; dSumReAbsDiff=2 ; dMinReAbsDiff=2 ; dMaxReAbsDiff=2");
    EXPECT_EQ(l[3], "adMaxReAbsDiff[0]=-1e+308\t\tafRe[0]=0");
    // Beside the difference stands the first array's real part, 3 here, and 0 for a slot that was
    // not filled.
    EXPECT_EQ(l[4], "adMaxReAbsDiff[1]=2\t\tafRe[1]=3");
    EXPECT_EQ(l[5],
              "i64CountImDiff=1 ; i64SumImAbsDiff=0.5 ; dMinImAbsDiff=0.5 ; dMaxImAbsDiff=0.5");
}

TEST_F(Compare, PathsThatCannotBeOpened) {
    // The random suffix keeps simultaneous runs out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("darur-compare-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "g.rdp").string(), junk = (dir / "j.rdp").string(),
                      none = (dir / "n.rdp").string();
    CMemoryMapRDP img;
    Bytes(img, 3, 2);
    ASSERT_EQ(img.iWriteRDP(good.c_str()), 0);
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before the file is opened for comparison.
    std::ofstream(junk) << "not a raster at all, but long enough to be mapped";
    std::stringstream s;
    // The code tells which argument failed and how: -10 and -20 for a missing first or second
    // file, -22 and -24 for one that exists but is not a raster.
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(none.c_str(), good.c_str(), &s, 0, nullptr, 1, nullptr),
              -10);
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(good.c_str(), none.c_str(), &s, 0, nullptr, 1, nullptr),
              -20);
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(junk.c_str(), good.c_str(), &s, 0, nullptr, 1, nullptr),
              -22);
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(good.c_str(), junk.c_str(), &s, 0, nullptr, 1, nullptr),
              -24);
    // When one side is already an image, the codes still follow the argument's position.
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(img, none.c_str(), &s, 0, nullptr, 1, nullptr), -20);
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(junk.c_str(), img, &s, 0, nullptr, 1, nullptr), -22);
    // Failed openings are told by the code alone. The stream is still empty here, so the later
    // check sees only the text of the successful comparison.
    EXPECT_EQ(s.str(), "");
    EXPECT_EQ(CMemoryMapRDP::s_iCompareRDP(good.c_str(), good.c_str(), &s, 0, nullptr, 1, nullptr),
              0);
    EXPECT_EQ(s.str(), "EQ!\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
