// Units of a product converted together: several at once give the files of one by one,
// byte for byte; a failing or cancelled unit makes the whole conversion fail.
#include <gtest/gtest.h>
#include <omp.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "NullMeter.h"
#include "SafeGenerator.h"
#include "SafeManifest.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "helpers.h"

using namespace sentinel;
namespace fs = std::filesystem;

namespace {

// The threads of the calling thread's parallel regions for the life of the object.
struct Threads {
    int old;
    explicit Threads(int n) : old(omp_get_max_threads()) { omp_set_num_threads(n); }
    ~Threads() { omp_set_num_threads(old); }
};

std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Converted {
    bool ok = false;
    std::vector<std::string> files;  // the units' output files, in order
};

// Every unit of the product at manifest into out.rdp's folder on the given threads.
Converted ConvertAll(const std::string& manifest, const fs::path& out, bool deburst, int threads,
                     CMeterInfoBase& meter) {
    Converted c;
    auto reader = ReadSafeManifest(manifest);
    if (!reader) return c;
    SentinelProduct product;
    fs::create_directories(out);
    reader->FillProduct(product, (out / "out.rdp").string());
    std::vector<IOutputUnit*> units;
    for (const auto& u : product.units) {
        u->SetDeburst(deburst);
        units.push_back(u.get());
        c.files.push_back(u->GetFileName());
    }
    Threads t(threads);
    c.ok = ConvertUnits(units, {0, 0, 0, 0}, &meter);
    return c;
}

// A meter whose cancellation is pending from the start.
struct CancelledMeter : NullMeter {
    void SetPos(int) override { AfxThrowRDPExcept(kRdpCancel); }
    void StepIt() override { AfxThrowRDPExcept(kRdpCancel); }
};

// A stripmap product of three measurements in dir, "p.SAFE"; its manifest's path.
std::string ThreeMeasurementProduct(TempDir& dir) {
    safegen::Recipe recipe;
    recipe.mode = "SM";
    recipe.measurements = 3;
    return safegen::WriteSafe(dir.File("p.SAFE"), recipe);
}

}  // namespace

TEST(SentinelUnits, ConvertedTogetherTheyWriteTheBytesOfOneByOne) {
    struct Case {
        const char* name;
        const char* type;
        int compression;
        bool bigEndian;
    };
    // Speckle of odd widths, the swaths of different sizes and burst counts.
    const Case cases[] = {{"IW SLC", "SLC", 1, false},
                          {"IW SLC, PackBits, big-endian", "SLC", 32773, true},
                          {"IW GRD", "GRD", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const bool slc = std::string(c.type) == "SLC";
        safegen::Recipe recipe;
        recipe.productType = c.type;
        recipe.complex = slc;
        recipe.compression = c.compression;
        recipe.bigEndian = c.bigEndian;
        recipe.width = 301;
        recipe.linesPerBurst = 40;
        recipe.burstSpacing = 30;
        recipe.invalidLines = 3;
        recipe.firstValid = 5;
        recipe.lastValid = 290;
        recipe.bursts = 3;
        recipe.height = 120;
        recipe.measurements = 3;
        const safegen::Speckle speckle{7, 150.0};
        recipe.pixel = [speckle, slc](int r, int col) {
            return slc ? speckle.Complex16(r, col) : speckle.Amplitude16(r, col);
        };
        recipe.measurement = [](int m, safegen::Recipe& r) {
            r.width += 36 * m;
            r.lastValid += 30 * m;
            r.bursts += m;
            r.height = r.bursts * r.linesPerBurst;
        };
        const std::string manifest = safegen::WriteSafe(dir.File("p.SAFE"), recipe);
        NullMeter meter;
        const Converted one = ConvertAll(manifest, dir.Path() / "one", slc, 1, meter);
        ASSERT_TRUE(one.ok);
        ASSERT_EQ(one.files.size(), 3u);
        // 2 threads: the units one after another on both; 7: three swaths on 3 + 2 + 2.
        for (int threads : {2, 7, 8}) {
            SCOPED_TRACE(threads);
            const fs::path to = dir.Path() / ("together" + std::to_string(threads));
            const Converted together = ConvertAll(manifest, to, slc, threads, meter);
            ASSERT_TRUE(together.ok);
            ASSERT_EQ(together.files.size(), 3u);
            for (size_t i = 0; i < 3; ++i) {
                const std::vector<uint8_t> a = Bytes(one.files[i]), b = Bytes(together.files[i]);
                EXPECT_GT(a.size(), size_t(recipe.width) * 4) << one.files[i];
                EXPECT_TRUE(a == b) << together.files[i];
            }
            // The swaths kept their own sizes.
            EXPECT_EQ(ReadRaster(together.files[2]).width, slc ? 290 + 60 - 5 + 1 : 301 + 72);
        }
    }
}

TEST(SentinelUnits, OneUnitFailingFailsTheConversionOnAnyThreads) {
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        TempDir dir;
        const std::string manifest = ThreeMeasurementProduct(dir);
        // The second measurement's image file is cut short.
        std::string cut;
        for (const auto& e : fs::directory_iterator(dir.Path() / "p.SAFE" / "measurement"))
            if (e.path().filename().string().find("-002") != std::string::npos) cut = e.path().string();
        ASSERT_FALSE(cut.empty());
        fs::resize_file(cut, fs::file_size(cut) / 2);
        ConsoleApp console;
        NullMeter meter;
        const Converted c = ConvertAll(manifest, dir.Path() / "out", false, threads, meter);
        EXPECT_FALSE(c.ok);
        ASSERT_EQ(c.files.size(), 3u);
        EXPECT_FALSE(fs::exists(c.files[1]));
    }
}

TEST(SentinelUnits, ACancelledMeterStopsEveryUnit) {
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        TempDir dir;
        const std::string manifest = ThreeMeasurementProduct(dir);
        CancelledMeter meter;
        const Converted c = ConvertAll(manifest, dir.Path() / "out", false, threads, meter);
        EXPECT_FALSE(c.ok);
    }
}
