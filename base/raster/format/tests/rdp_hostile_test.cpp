// Walks over truncated and corrupted files fail cleanly and stay inside the file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RDPFormat.h"
#include "RDPTags.h"

namespace {

template <class T>
void Put(std::vector<uint8_t>& b, int64_t off, const T& v) {
    std::memcpy(b.data() + off, &v, sizeof v);
}

// Version 3: image tag at 40, pixel data (2 x 2 type 1, aligned 4) behind it.
std::vector<uint8_t> SmallFile() {
    RDPVectorSink sink;
    RDPLayoutWriter w(sink);
    w.bPutHeader(3, iRDPFlagsWord(2));
    w.bBeginLayer(0);
    RDPImageTag image;
    image.width = 2;
    image.height = 2;
    image.type_data = 1;
    w.bAddTag(0, &image, sizeof image);
    const uint8_t row[2] = {9, 9};
    w.bAddPixelTag(1, 2, 2, 2, [&](int64_t) { return row; });
    w.bEndList();
    return sink.bytes;
}

// Reads everything a reader would; true when the raster's rows were located.
bool bLocateRows(const std::vector<uint8_t>& bytes) {
    RDPMemorySource src(bytes);
    RDPTagMap map;
    if (iRDPReadTagMap(src, 0, map) != 0) return false;
    for (const auto& [id, data] : map.data) i64RDPReadTagLength(src, data);
    iRDPGetNumTag(src, 0);
    auto image = map.data.find(0);
    auto pixel = map.data.find(1);
    if (image == map.data.end() || pixel == map.data.end()) return false;
    RDPImageTag tag;
    if (!src.bRead(image->second, tag)) return false;
    RDPPixelLayout px;
    return iRDPReadPixelLayout(src, pixel->second, tag.width, tag.height, tag.type_data, px) == 0;
}

}  // namespace

TEST(RDPHostile, EveryTruncationFails) {
    const auto full = SmallFile();
    ASSERT_TRUE(bLocateRows(full));
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> cut(full.begin(), full.begin() + n);
        EXPECT_FALSE(bLocateRows(cut));
    }
}

TEST(RDPHostile, CorruptedFieldsAreRefused) {
    const auto full = SmallFile();
    struct Case { const char* what; int64_t at; int64_t value; int width; };
    // Offsets: layer record 12..39, entry 0 at 40, image 60..83, entry 1 at 84, data at 104.
    for (const Case& c : {Case{"layer list beyond file", 16, 1 << 20, 8},
                          Case{"layer list negative", 16, -5, 8},
                          Case{"next layer beyond file", 20, 99999, 8},
                          Case{"entry next falls back", 52, 40, 8},
                          Case{"entry next beyond file", 52, 1 << 20, 8},
                          Case{"pixel entry points far", 88, int64_t{1} << 40, 8},
                          Case{"image taller than data", 68, 1000, 4},
                          Case{"image height negative", 68, -1, 4},
                          Case{"huge width", 64, 0x7fffffff, 4},
                          Case{"data align power out of range", 116, 200, 4},
                          Case{"data padding negative", 128, -8, 4}}) {
        SCOPED_TRACE(c.what);
        auto b = full;
        if (c.width == 8)
            Put(b, c.at, c.value);
        else
            Put(b, c.at, static_cast<int32_t>(c.value));
        // Layer 0 must still be asked for, so make the record refer to layer 0.
        EXPECT_FALSE(bLocateRows(b));
    }
}

TEST(RDPHostile, CyclesEnd) {
    auto b = SmallFile();
    // Layer record pointing at itself while looking for layer 1.
    Put(b, 20, int64_t{12});
    RDPMemorySource self(b);
    EXPECT_EQ(i64RDPFindLayerTagList(self, 1), -1);
    // Last entry pointing back at the first: the loose count walk must stop.
    b = SmallFile();
    Put(b, 84 + 12, int64_t{40});
    RDPMemorySource cyc(b);
    EXPECT_EQ(iRDPCountTagsLoose(cyc, 40, kRDPEntry64), -1);
    EXPECT_FALSE(RDPWalkTagList(cyc, 40, kRDPEntry64).valid);
}

TEST(RDPHostile, ThousandEntriesAreTooMany) {
    // 1000 zero-length-padded entries with ascending next offsets never reach next 0.
    const int n = 1001;
    std::vector<uint8_t> b(40 + n * 20, 0);
    const RDPFileHeader h{{'R', 'D', 'P', 'R'}, 3, 1};
    Put(b, 0, h);
    Put(b, 12, RDPLayerRecord{0, 40, 0, 1});
    for (int i = 0; i < n; ++i)
        Put(b, 40 + i * 20, ListTag{i + 10, 0, i + 1 < n ? 40 + (i + 1) * 20 : 0});
    RDPMemorySource src(b);
    const RDPTagWalk walk = RDPWalkTagList(src, 40, kRDPEntry64);
    EXPECT_FALSE(walk.valid);
    EXPECT_EQ(walk.entries.size(), 1000u);
    EXPECT_EQ(iRDPCountTagsLoose(src, 40, kRDPEntry64), n);
}

TEST(RDPHostile, TagLengthChecks) {
    std::vector<uint8_t> b(64, 0);
    struct Case { int32_t length; int64_t at; int64_t result; };
    for (const Case& c : {Case{8, 0, 8}, Case{64, 0, 64}, Case{65, 0, -1}, Case{3, 0, -1},
                          Case{-4, 0, -1}, Case{4, 60, 4}, Case{8, 60, -1}, Case{4, 62, -1}}) {
        SCOPED_TRACE(testing::Message() << c.length << "@" << c.at);
        std::fill(b.begin(), b.end(), 0);
        if (c.at + 4 <= 64) Put(b, c.at, c.length);
        RDPMemorySource src(b);
        EXPECT_EQ(i64RDPReadTagLength(src, c.at), c.result);
    }
}
