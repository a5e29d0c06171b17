#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RDPTags.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/text.h"

namespace {

int32_t IntAt(const std::string& b, size_t off) {
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

struct Record {
    int32_t id;
    std::string caption;
    std::vector<std::string> names;
    std::vector<int32_t> types, sizes;
};

// Reads the resource the way its readers do: magic, count, records chained by their lengths.
std::vector<Record> Walk(const std::string& b) {
    std::vector<Record> out;
    if (b.size() < 8 || b.compare(0, 4, "KZTD") != 0) return out;
    const int32_t count = IntAt(b, 4);
    size_t off = 8;
    for (int32_t k = 0; k < count; ++k) {
        const size_t start = off;
        const int32_t length = IntAt(b, off);
        Record r;
        r.id = IntAt(b, off + 4);
        off += 8;
        auto text = [&] {
            const int32_t n = IntAt(b, off);
            std::string s(b.data() + off + 4, static_cast<size_t>(n - 1));
            EXPECT_EQ(b[off + 4 + n - 1], '\0');
            off += 4 + n;
            return plat::Cp1251ToUtf8(s);
        };
        r.caption = text();
        const int32_t fields = IntAt(b, off);
        off += 4;
        for (int32_t f = 0; f < fields; ++f) {
            r.names.push_back(text());
            r.types.push_back(IntAt(b, off));
            r.sizes.push_back(IntAt(b, off + 4));
            off += 8;
        }
        EXPECT_EQ(off - start, static_cast<size_t>(length)) << "record of tag " << r.id;
        out.push_back(r);
    }
    EXPECT_EQ(off, b.size());
    return out;
}

TEST(FieldDescriptions, RecordsOfTheFiveTagsChainByTheirLengths) {
    const std::vector<Record> records = Walk(strBuildFieldDescriptions());
    ASSERT_EQ(records.size(), 5u);
    const int32_t ids[] = {301, 302, 303, 307, 305};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(records[i].id, ids[i]);

    // Tag 302: length, copy flag, then the four corners as latitude and longitude doubles.
    const Record& geo = records[1];
    ASSERT_EQ(geo.names.size(), 10u);
    EXPECT_EQ(geo.types[0], 5);
    EXPECT_EQ(geo.sizes[0], 4);
    int32_t total = 0;
    for (size_t f = 0; f < geo.sizes.size(); ++f) total += geo.sizes[f];
    EXPECT_EQ(total, 72);
    for (size_t f = 2; f < 10; ++f) {
        EXPECT_EQ(geo.types[f], 8);
        EXPECT_NE(geo.names[f].find(", "), std::string::npos)
            << "corner sub-field names its corner";
    }
    // Every text is Russian: it survived the round trip through code page 1251.
    EXPECT_FALSE(geo.caption.empty());
    EXPECT_NE(static_cast<unsigned char>(geo.caption[0]), 0u);
    EXPECT_TRUE(plat::IsValidUtf8(geo.caption));
}

TEST(FieldDescriptions, RegisteredAsLanguageNeutralResourceOfSarcore) {
    HINSTANCE sarcore =
        plat::ModuleFromAddress(reinterpret_cast<const void*>(&strBuildFieldDescriptions));
    ASSERT_NE(sarcore, nullptr);
    const plat::BinaryResource* r = sarcore->FindResource("BINARY", kRDPFieldDescriptionsId);
    ASSERT_NE(r, nullptr);
    ASSERT_GE(r->bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(r->bytes.data(), "KZTD", 4), 0);
    EXPECT_EQ(std::string(r->bytes.begin(), r->bytes.end()), strBuildFieldDescriptions());
}

}  // namespace
