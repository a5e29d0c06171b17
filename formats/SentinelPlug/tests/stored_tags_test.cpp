// Imports of speckle products keep the statistics, histograms and previews they have always
// stored: every measurement of an IW SLC (bursts merged) and an IW GRD product, imported on 1,
// 3 and 8 threads (the sums on the writer's thread, beside it on helpers, the swaths side by
// side), against the FNV-1a digests of the tags and pixels the earlier code wrote. The swaths
// are wide enough to be taken on helpers, and their heights leave a short last group of rows.
#include <gtest/gtest.h>

#include "ByteDigest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "NullMeter.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "SafeGenerator.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "ThreadCount.h"
#include "helpers.h"

using namespace sentinel;

namespace {

// Digests of one output: tags 2 (statistics and histogram), 3 (phase), 4 (preview),
// 5 (component extremes), 6 (typed preview), then the pixels; 0 for a tag the file lacks.
struct Digests {
    uint64_t tag[5];
    uint64_t pixels;
    bool operator==(const Digests&) const = default;
};

Digests Of(const std::string& path) {
    Digests d{};
    for (int id = kRDPTagStats; id <= kRDPTagPreviewEx; ++id) {
        const int size = GetSizeTag(path.c_str(), 0, id);
        d.tag[id - kRDPTagStats] = size > 0 ? Fnv1a(Tag(path, id, size)) : 0;
    }
    d.pixels = Fnv1a(ReadRaster(path).bytes);
    return d;
}

std::string Text(const Digests& d) {
    char s[200];
    std::snprintf(s, sizeof s, "{{0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull}, 0x%016llxull}",
                  (unsigned long long)d.tag[0], (unsigned long long)d.tag[1],
                  (unsigned long long)d.tag[2], (unsigned long long)d.tag[3],
                  (unsigned long long)d.tag[4], (unsigned long long)d.pixels);
    return s;
}

struct Product {
    const char* name;
    bool slc;
    Digests expected[3];  // one per measurement
};

// Three measurements of speckle, each more than 2 MiB (taken on helpers from three threads
// on): rows of a dozen to a group, and (the last one) rows as wide as one group, as a real
// swath's are.
std::string WriteProduct(const TempDir& dir, bool slc) {
    safegen::Recipe recipe;
    recipe.productType = slc ? "SLC" : "GRD";
    recipe.complex = slc;
    recipe.linesPerBurst = 200;
    recipe.burstSpacing = 160;
    recipe.invalidLines = 4;
    recipe.firstValid = 7;
    const safegen::Speckle speckle{11, 140.0};
    recipe.pixel = [speckle, slc](int r, int c) {
        return slc ? speckle.Complex16(r, c) : speckle.Amplitude16(r, c);
    };
    struct Shape {
        int width, bursts, height;
    };
    static constexpr Shape kShapes[2][3] = {{{1301, 3, 0}, {1338, 4, 0}, {8301, 1, 0}},
                                            {{1999, 0, 701}, {2036, 0, 754}, {16403, 0, 97}}};
    const auto shape = [slc](int m, safegen::Recipe& r) {
        const Shape& s = kShapes[slc ? 0 : 1][m];
        r.width = s.width;
        r.lastValid = s.width - 11;
        r.bursts = std::max(1, s.bursts);
        r.height = slc ? s.bursts * r.linesPerBurst : s.height;
    };
    shape(0, recipe);
    recipe.measurements = 3;
    recipe.measurement = shape;
    return safegen::WriteSafe(dir.File(slc ? "slc.SAFE" : "grd.SAFE"), recipe);
}

}  // namespace

TEST(SentinelStoredTags, SpeckleImportsKeepTheirTagsOnAnyThreads) {
    ConsoleApp app;
    const Product products[] = {
        {"IW SLC",
         true,
         {{{0xac37214093653994ull, 0x0e37b1bbd6896535ull, 0xb2a5437f4e432371ull, 0x6e11fb44a5e04d3dull, 0x61e89d52bc0cd00cull}, 0x5653bcab31528590ull},
          {{0xb71dded21cdea8cdull, 0x53c79c8d5756eed7ull, 0x56309b4019a17e9eull, 0x812af79ca0ae792aull, 0x31f1c34df7006981ull}, 0x13da8c5485851451ull},
          {{0x7f234d9abfeb9929ull, 0x85f2b05ef875d44dull, 0xf818baff82160287ull, 0x4895f191f8dc74c9ull, 0xd0edde7538d87f4aull}, 0x688b6a7ffea3604dull}}},
        {"IW GRD",
         false,
         {{{0x38b813e42a51b8d2ull, 0, 0x8046a567093783feull, 0, 0xc3ead7f93ce91eecull}, 0xfc824bba389295feull},
          {{0xf7922508ebf14098ull, 0, 0x89b096e44edf9764ull, 0, 0x243bc3183121207aull}, 0xb8687139b6d34037ull},
          {{0x048ec8b09c14b8edull, 0, 0x877c33ed6b625c45ull, 0, 0x64beb644a7cc4570ull}, 0x4d482fd7e718e452ull}}},
    };
    for (const Product& p : products) {
        SCOPED_TRACE(p.name);
        TempDir dir;
        const std::string manifest = WriteProduct(dir, p.slc);
        for (int threads : {1, 3, 8}) {
            SCOPED_TRACE(threads);
            auto reader = ReadSafeManifest(manifest);
            ASSERT_TRUE(reader);
            SentinelProduct product;
            const std::string out = dir.File("out" + std::to_string(threads) + ".rdp");
            reader->FillProduct(product, out);
            std::vector<IOutputUnit*> units;
            for (const auto& u : product.units) {
                u->SetDeburst(p.slc);
                units.push_back(u.get());
            }
            ASSERT_EQ(units.size(), 3u);
            NullMeter meter;
            {
                ThreadCount t(threads);
                ASSERT_TRUE(ConvertUnits(units, {0, 0, 0, 0}, &meter));
            }
            for (size_t i = 0; i < units.size(); ++i) {
                const Digests got = Of(units[i]->GetFileName());
                EXPECT_TRUE(got == p.expected[i]) << "measurement " << i << ": " << Text(got);
            }
        }
    }
}
