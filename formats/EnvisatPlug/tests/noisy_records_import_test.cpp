// The real ASAR IMS sample's header with records of speckle appended: the imported source
// image against GDAL's reading of the same N1, and the three outputs against the bytes the
// importer has always written for them (pixels, statistics, histograms and previews).
#include <gtest/gtest.h>

#include "ByteDigest.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "AsarConvert.h"
#include "FileLayer.h"
#include "NullMeter.h"
#include "Samples.h"
#include "TempDir.h"
#include "ThreadCount.h"
#include "asar_fixture.h"

#ifdef DARUR_HAVE_GDAL
#include <cpl_conv.h>
#include <gdal.h>
#endif

using namespace envisat;

namespace {

const char* const kIms =
    "envisat/ASA_IMS_1PNESA20040703_205338_000000182028_00172_12250_00001672562030318361237.N1";
constexpr int kWidth = 5177, kRecord = 20725, kLines = 37;

uint64_t FileFnv1a(const std::string& path) {
    const n1::Bytes b = n1::ReadFile(path);
    return Fnv1a(b);
}

// Speckle-like samples: products of two uniform draws, signed, some of them zero.
std::string WithSpeckle(const std::string& sample, const std::string& path, int lines = kLines) {
    n1::Bytes bytes = n1::ReadFile(sample);
    uint32_t s = 12345;
    const auto draw = [&] {
        s = s * 1664525u + 1013904223u;
        return static_cast<int>(s >> 20);  // 0 .. 4095
    };
    for (int r = 0; r < lines; ++r) {
        n1::Bytes rec(kRecord, 0);
        for (int c = 0; c < 2 * kWidth; ++c) {
            const int v = (draw() - 2048) * draw() / 512;
            n1::PutBE16(rec, 17 + 2 * c, static_cast<int16_t>(c % 97 == 0 ? 0 : v));
        }
        bytes.insert(bytes.end(), rec.begin(), rec.end());
    }
    return n1::Write(path, bytes);
}

struct Case {
    int linear;
    uint64_t source, sigma, gamma;
};

TEST(SpeckleImport, SourceMatchesGdalAndOutputsKeepTheirBytes) {
    const std::string sample = SamplePath(kIms);
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
    TempDir dir;
    asar_fixture::Messages messages;
    const std::string in = WithSpeckle(sample, dir.File("ASA_IMS.N1"));
    const Case cases[] = {
        {1, 0x41bd78c3a2e2d435ull, 0x41dab703c15906f3ull, 0x3849b5692ef2a90full},
        {0, 0x41bd78c3a2e2d435ull, 0xe7328bfb9ea1e814ull, 0x2f05e72fe659e9fdull},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.linear ? "linear" : "dB");
        const std::string out = dir.File(k.linear ? "lin.rdp" : "db.rdp");
        NoughtChoices c;
        c.sigma = c.gamma = 1;
        c.linear = k.linear;
        c.factor[0] = 32284.94140625f;
        const CreateViewStruct v = asar_fixture::View(0, 0, 0, kLines);
        ASSERT_EQ(AsarToRdp(out.c_str(), in.c_str(), 1, &v, c, nullptr), 3);
        const std::string stem = out.substr(0, out.size() - 4);
        EXPECT_EQ(FileFnv1a(out), k.source);
        EXPECT_EQ(FileFnv1a(stem + "(sigma).rdp"), k.sigma);
        EXPECT_EQ(FileFnv1a(stem + "(gamma).rdp"), k.gamma);
    }

#ifdef DARUR_HAVE_GDAL
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(in.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(GDALGetRasterXSize(ds), kWidth);
    std::vector<int16_t> gdal(size_t(2) * kWidth * kLines);
    const CPLErr e = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, kWidth, kLines,
                                  gdal.data(), kWidth, kLines, GDT_CInt16, 0, 0);
    GDALClose(ds);
    ASSERT_EQ(e, CE_None);
    CFileLayer l;
    ASSERT_TRUE(l.Open(dir.File("lin.rdp").c_str(), 1, 0, 1));
    ASSERT_EQ(l.Width(), kWidth);
    ASSERT_EQ(l.Height(), kLines);
    std::vector<int16_t> row(size_t(2) * kWidth);
    for (int r = 0; r < kLines; ++r) {
        ASSERT_TRUE(l.ReadRow(row.data(), 0, r, kWidth));
        ASSERT_EQ(0, std::memcmp(row.data(), gdal.data() + size_t(2) * kWidth * r, row.size() * 2))
            << "line " << r;
    }
    l.Close();
#else
    GTEST_SKIP() << "GDAL is not available: no independent reading of the source image";
#endif
}

// A window of speckle tall enough for the histogram pass to share the preview reduction and
// for many groups of rows, its width odd: the three outputs on 1 and 6 threads (the writers
// taking turns or side by side) keep the bytes the importer has always written.
TEST(SpeckleImport, TallWindowKeepsItsBytesOnAnyThreads) {
    const std::string sample = SamplePath(kIms);
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
    TempDir dir;
    asar_fixture::Messages messages;
    constexpr int kTall = 457;
    const std::string in = WithSpeckle(sample, dir.File("ASA_IMS.N1"), kTall);
    NoughtChoices c;
    c.sigma = c.gamma = 1;
    c.linear = 1;
    c.factor[0] = 32284.94140625f;
    const CreateViewStruct v = asar_fixture::View(211, 0, 601, kTall);
    const uint64_t source = 0x4312327822b40e9dull, sigma = 0x104459d833ae38e6ull,
                   gamma = 0x2446672a57d4f0ceull;
    for (int threads : {1, 6}) {
        SCOPED_TRACE(threads);
        const std::string out = dir.File("t" + std::to_string(threads) + ".rdp");
        NullMeter meter;
        {
            ThreadCount t(threads);
            ASSERT_EQ(AsarToRdp(out.c_str(), in.c_str(), 1, &v, c, &meter), 3);
        }
        const std::string stem = out.substr(0, out.size() - 4);
        EXPECT_EQ(FileFnv1a(out), source);
        EXPECT_EQ(FileFnv1a(stem + "(sigma).rdp"), sigma);
        EXPECT_EQ(FileFnv1a(stem + "(gamma).rdp"), gamma);
    }
}

}  // namespace
