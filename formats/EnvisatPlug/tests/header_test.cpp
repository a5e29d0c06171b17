// The N1 header reader and the two file tests, on small texts, written files and the real
// samples checked against GDAL's reading of the same headers.
#include <gtest/gtest.h>

#include <string>

#include "EnvisatHeader.h"
#include "EnvisatProduct.h"
#include "RDPFormat.h"
#include "Samples.h"
#include "TempDir.h"
#include "n1_fixture.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

using namespace envisat;

namespace {

asaHeader Parsed(const std::string& text) {
    asaHeader h;
    h.Parse(text);
    return h;
}

TEST(HeaderParse, ValuesAndDescriptors) {
    const asaHeader h = Parsed(
        "PRODUCT=\"ASA_IMS_1P  \"\r\n"
        "NUM_DSR=+0000012\n"
        "   \n"
        "SPH_SIZE=+0000006099<bytes>\n"
        "DS_NAME=\"MDS1                        \"\n"
        "DS_TYPE=M\n"
        "DS_OFFSET=+512<bytes>\n"
        "DS_SIZE=+00000000000628133300<bytes>\n"
        "NUM_DSR=+0000030308\n"
        "DSR_SIZE=+0000020725<bytes>\n"
        "DS_NAME=\"GEO\"\nDS_OFFSET=+1\n"
        "DS_NAME=\"GEO\"\nDS_OFFSET=+2\n"
        "EMPTY=\n"
        "LAST=end");
    // The closing quote ends the value, so the blanks before it and the \r of this line must both
    // be gone.
    EXPECT_EQ(h.Value("PRODUCT"), "ASA_IMS_1P");  // quotes and the blanks inside them go
    EXPECT_EQ(h.Value("NUM_DSR"), "+0000012");    // before any DS_NAME: a plain keyword
    EXPECT_EQ(h.Int("SPH_SIZE"), 6099);
    EXPECT_EQ(h.Value("EMPTY"), "");
    // The text ends without a newline, and the last line must still be kept.
    EXPECT_EQ(h.Value("LAST"), "end");
    // An absent key reads like EMPTY=, so Value alone can't tell the two apart.
    EXPECT_EQ(h.Value("MISSING"), "");
    EXPECT_EQ(h.Int("MISSING"), 0);
    ASSERT_NE(h.Dsd("MDS1"), nullptr);
    // Lines after a DS_NAME belong to that descriptor until the next DS_NAME, which is why the
    // second NUM_DSR lands here as 30308 and leaves the plain +0000012 alone.
    const asaDsd& m = *h.Dsd("MDS1");
    EXPECT_EQ(m.type, "M");
    EXPECT_EQ(m.offset, 512);
    EXPECT_EQ(m.size, 628133300);
    EXPECT_EQ(m.recordCount, 30308);
    EXPECT_EQ(m.recordSize, 20725);
    ASSERT_NE(h.Dsd("GEO"), nullptr);
    EXPECT_EQ(h.Dsd("GEO")->offset, 2);  // the later of two DSDs of one name
    EXPECT_EQ(h.Dsd("NONE"), nullptr);
    // Descriptor lines must not leak into the plain keywords, or data sets would overwrite each
    // other's values there.
    EXPECT_FALSE(h.Has("DS_OFFSET"));
}

TEST(HeaderParse, LongKeysAndValuesAreCut) {
    // Both lengths exceed the 511 characters that are kept. The tail of the key has to be skipped
    // up to the '=', since otherwise it would turn up in the value or as a second entry.
    const std::string key(600, 'K'), value(700, 'v');
    const asaHeader h = Parsed(key + "=" + value + "\n");
    ASSERT_EQ(h.Values().size(), 1u);
    EXPECT_EQ(h.Values().begin()->first, std::string(511, 'K'));
    EXPECT_EQ(h.Values().begin()->second, std::string(511, 'v'));
}

TEST(HeaderParse, NumbersSaturateAndStopAtTheUnit) {
    EXPECT_EQ(HeaderInt32("+99999999999"), INT32_MAX);
    EXPECT_EQ(HeaderInt32("-99999999999"), INT32_MIN);
    // Leading zeros don't count towards overflow: twenty digits still give 7346. Text without a
    // leading number gives 0.
    EXPECT_EQ(HeaderInt64("+00000000000000007346<bytes>"), 7346);
    EXPECT_EQ(HeaderInt32("<bytes>"), 0);
    // The comparison has no tolerance, so Real must yield the very double that the compiler makes
    // of the literal.
    EXPECT_EQ(Parsed("R=+7.80397367E+00<m>").Real("R"), 7.80397367);
}

TEST(HeaderRead, ShortOrOversizedHeadersReadAsEmpty) {
    n1::Builder b;
    b.sph = {{"LINE_LENGTH", "+00010<samples>"}};
    const n1::Bytes good = b.Build();
    {
        RDPMemorySource src(good);
        asaHeader mph, sph;
        EXPECT_TRUE(ReadN1Headers(src, mph, sph));
        EXPECT_EQ(sph.Int("LINE_LENGTH"), 10);
    }
    // The 0 and -5 cases declare no usable SPH, and 1 << 40 is far beyond the source. good.size()
    // also counts the 1247 bytes of the MPH, so an SPH of that length would end 1247 bytes past
    // the end.
    const int64_t sizes[] = {-5, 0, 1LL << 40, static_cast<int64_t>(good.size())};
    for (int64_t size : sizes) {
        n1::Builder bad = b;
        // Builder takes a negative override as "none", so the -5 case is built with 0 and patched
        // below.
        bad.sphSizeOverride = size < 0 ? 0 : size;
        n1::Bytes bytes = bad.Build();
        if (size < 0) {  // a negative SPH_SIZE written over the digits
            const std::string text(bytes.begin(), bytes.begin() + 1247);
            // "SPH_SIZE=" is 9 characters, which puts the sign at +9 and the ten digits at +10 to
            // +19. Changing the sign and the last digit turns +0000000000 into -0000000005 without
            // moving any byte.
            const size_t at = text.find("SPH_SIZE=+");
            bytes[at + 9] = '-';
            bytes[at + 19] = '5';
        }
        RDPMemorySource src(bytes);
        asaHeader mph, sph;
        EXPECT_FALSE(ReadN1Headers(src, mph, sph)) << size;
        EXPECT_TRUE(sph.Values().empty()) << size;
    }
    // 1000 bytes are less than one MPH, so here the first header must stay empty as well.
    const n1::Bytes cut(good.begin(), good.begin() + 1000);
    RDPMemorySource src(cut);
    asaHeader mph, sph;
    EXPECT_FALSE(ReadN1Headers(src, mph, sph));
    EXPECT_TRUE(mph.Values().empty());
}

// One pair of header strings, quotes included as they stand in a file, with the result expected
// for it. sampleSize covers a whole sample, so COMPLEX doubles it: SWORD goes from 2 to 4, UBYTE
// from 1 to 2.
struct TypeCase {
    const char* dataType;
    const char* sampleType;
    int pixelType, sampleSize;
};

TEST(AsarTest, PixelTypesAndMdsCount) {
    const TypeCase cases[] = {{"\"SWORD\"", "\"COMPLEX \"", 14, 4},
                              {"\"UWORD\"", "\"DETECTED\"", 3, 2},
                              {"\"UBYTE\"", "\"DETECTED\"", 1, 1},
                              {"\"UBYTE\"", "\"COMPLEX\"", 11, 2},
                              {"\"SWORD\"", "\"DETECTED\"", 4, 2}};
    TempDir dir;
    for (const TypeCase& c : cases) {
        n1::Builder b;
        b.sph = {{"LINE_LENGTH", "+05000<samples>"},
                 {"DATA_TYPE", c.dataType},
                 {"SAMPLE_TYPE", c.sampleType}};
        // The expected height of 3 is this record count; the width comes from LINE_LENGTH.
        b.Add("MDS1", 3, 100);
        b.Add("MDS2", 0, 100).declaredOnly = true;  // DS_SIZE 0: absent
        const std::string path = n1::Write(dir.File("a.N1"), b.Build());
        EnvisatFileInfo info;
        ASSERT_EQ(TestAsarProduct(path.c_str(), &info), 1) << c.dataType;
        EXPECT_EQ(info.pixelType, c.pixelType) << c.dataType << c.sampleType;
        EXPECT_EQ(info.sampleSize, c.sampleSize);
        EXPECT_EQ(info.width, 5000);
        EXPECT_EQ(info.height, 3);
        EXPECT_EQ(info.mdsCount, 1);
    }
    n1::Builder two;
    two.sph = {{"LINE_LENGTH", "+00004"}};
    two.Add("MDS1", 2, 30);
    two.Add("MDS2", 2, 30);
    EnvisatFileInfo info;
    ASSERT_EQ(TestAsarProduct(n1::Write(dir.File("b.N1"), two.Build()).c_str(), &info), 1);
    EXPECT_EQ(info.mdsCount, 2);

    // MDS2 without MDS1 is refused, as are a missing file and an empty path.
    n1::Builder only2;
    only2.Add("MDS2", 2, 30);
    EXPECT_EQ(TestAsarProduct(n1::Write(dir.File("c.N1"), only2.Build()).c_str(), &info), 0);
    EXPECT_EQ(TestAsarProduct(dir.File("none.N1").c_str(), &info), 0);
    EXPECT_EQ(TestAsarProduct("", &info), 0);
    // info still held width 4 from the file with two data sets, so a zero shows that the refusals
    // cleared it.
    EXPECT_EQ(info.width, 0);
}

TEST(AuxLsmTest, SizeFromTheOneDegreeGrid) {
    TempDir dir;
    n1::Builder b;
    // The grid has one record per row and two bytes per cell: 720 / 2 gives the width 360, and 180
    // records give the height.
    b.Add("ADS Surface Flag @ 1 deg res", 180, 720);
    EnvisatFileInfo info;
    ASSERT_EQ(TestAuxLsmFile(n1::Write(dir.File("AUX_LSM"), b.Build()).c_str(), &info), 1);
    EXPECT_EQ(info.width, 360);
    EXPECT_EQ(info.height, 180);
    EXPECT_EQ(info.pixelType, 4);
    EXPECT_EQ(info.mdsCount, 0);
    // Any file that opens passes; without the grid the record stays zero.
    const std::string other = dir.Write("other", "no header at all");
    EXPECT_EQ(TestAuxLsmFile(other.c_str(), &info), 1);
    // The call before left 360 here, so the record must be reset even when the test passes.
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(TestAuxLsmFile(dir.File("missing").c_str(), &info), 0);
}

struct SampleCase {
    const char* file;
    int width, height, type, sampleSize;
};
const SampleCase kSamples[] = {
    {"envisat/ASA_IMS_1PNESA20040703_205338_000000182028_00172_12250_00001672562030318361237.N1",
     5177, 30308, 14, 4},
    {"envisat/SAR_IMP_1PXESA19960808_205906_00000017G158_00458_26498_2615.E1", 8089, 9242, 3, 2},
};

// Brings a value from either reader to one form. The unit goes first because a blank may stand
// before it: "5 <m>" becomes "5 " and then "5".
std::string trimmed(std::string v) {
    const size_t unit = v.find('<');
    if (unit != std::string::npos) v.resize(unit);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    while (!v.empty() && v.front() == ' ') v.erase(v.begin());
    return v;
}

TEST(RealSamples, HeadersAgreeWithGdal) {
    for (const SampleCase& c : kSamples) {
        const std::string path = SamplePath(c.file);
        RDPFileSource file(path);
        // GTEST_SKIP returns from the whole test, so the samples listed after an absent one aren't
        // checked either.
        if (!file.bIsOpen()) GTEST_SKIP() << "sample absent: " << path;
        EnvisatFileInfo info;
        ASSERT_EQ(TestAsarProduct(path.c_str(), &info), 1) << path;
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.pixelType, c.type);
        EXPECT_EQ(info.sampleSize, c.sampleSize);
        EXPECT_EQ(info.mdsCount, 1);
        asaHeader mph, sph;
        ASSERT_TRUE(ReadN1Headers(file, mph, sph));
        EXPECT_EQ(sph.Dsds().size(), 18u);
        ASSERT_NE(sph.Dsd("MDS1"), nullptr);  // the name padded with blanks is found trimmed
        // The sample ends exactly where MDS1 would begin, so TestAsarProduct has to accept a file
        // whose headers are whole but whose MDS1 bytes are absent.
        EXPECT_EQ(sph.Dsd("MDS1")->offset, file.i64Size());
#ifdef DARUR_HAVE_GDAL
        GDALAllRegister();
        GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
        ASSERT_NE(ds, nullptr);
        int compared = 0;
        // The list ends with a null pointer and belongs to the dataset: it isn't freed here, and
        // it must not be used after GDALClose.
        for (char** md = GDALGetMetadata(ds, nullptr); md && *md; ++md) {
            const std::string item = *md;
            // The first '=' splits the item, so a value may contain further ones.
            const size_t eq = item.find('=');
            const std::string key = item.substr(0, eq), value = trimmed(item.substr(eq + 1));
            // rfind with position 0 tests for a prefix; substr(4) then drops it, so MPH_PRODUCT is
            // looked up as PRODUCT.
            if (key.rfind("MPH_", 0) == 0) {
                EXPECT_EQ(trimmed(mph.Value(key.substr(4))), value) << key;
                ++compared;
            } else if (key.rfind("SPH_", 0) == 0) {
                EXPECT_EQ(trimmed(sph.Value(key.substr(4))), value) << key;
                ++compared;
            } else if (key.rfind("DS_", 0) == 0 && key.size() > 8 &&
                       key.compare(key.size() - 5, 5, "_NAME") == 0) {
                // "DS_" and "_NAME" take 8 characters, hence the size check above: DS_MDS1_NAME
                // has 12 and leaves the 4 of MDS1. Underscores then become blanks, and those at
                // the end go, to match the trimmed names that Dsd looks up.
                std::string name = key.substr(3, key.size() - 8);
                for (char& ch : name)
                    if (ch == '_') ch = ' ';
                while (!name.empty() && name.back() == ' ') name.pop_back();
                const asaDsd* d = sph.Dsd(name);
                ASSERT_NE(d, nullptr) << key;
                // The item holds the data set's FILENAME, not its DS_NAME. Only GDAL's side is
                // trimmed here, so the parser must have removed the padding itself.
                EXPECT_EQ(d->fileName, value) << key;
                ++compared;
            }
        }
        // Without a lower bound the loop would also pass if GDAL returned no metadata or named its
        // keys differently.
        EXPECT_GT(compared, 60) << path;
        GDALClose(ds);
#endif
    }
}

}  // namespace
