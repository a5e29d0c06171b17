#include <gtest/gtest.h>

#include <vector>

#include "BatchFormats.h"

namespace {

FormatItem Item(const char* name, unsigned long caps, int usage = kFormatUsageAll) {
    FormatItem f;
    f.name = name;
    f.caps = caps;
    f.usage = usage;
    return f;
}

BatchFormatTable Table(std::vector<FormatItem>& items) {
    return BuildBatchFormatTable(static_cast<int>(items.size()),
                                 [&](int i) -> FormatItem& { return items[i]; });
}

TEST(BatchFormats, NamesMapToTheirInputTypesByExactBytes) {
    const struct {
        const char* name;
        int type;
    } cases[] = {
        {"CEOS Condor", 0},
        {"CEOS Кондор", 0},
        {"Radarsat-2 XML", 1},
        {"Sentinel-1", 2},
        {"TerraSAR-X", 3},
        {"sentinel-1", -1},
        {"Sentinel-1 ", -1},
        {"CEOS \xca\xee\xed\xe4\xee\xf0", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchInputTypeOfName(c.name), c.type) << (c.name ? c.name : "null");
}

TEST(BatchFormats, TheFirstImportingFormatOfferedToConversionsWins) {
    std::vector<FormatItem> items = {
        Item("rdp", 0x5800),
        Item("CEOS Condor", 0x4000, kFormatUsageOpen),  // not offered to conversions
        Item("Radarsat-2 XML", 0x1800),                 // cannot import
        Item("CEOS Кондор", 0x4000, kFormatUsageConvert),
        Item("CEOS Condor", 0x14840),
        Item("Sentinel-1", 0x14840),
        Item("Sentinel-1", 0x4000),
    };
    const BatchFormatTable t = Table(items);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.at(0), &items[3]);
    EXPECT_EQ(t.at(2), &items[5]);
    EXPECT_EQ(t.count(1), 0u);
    EXPECT_EQ(t.count(3), 0u);
}

TEST(BatchFormats, AnEmptyRegistryServesNothing) {
    std::vector<FormatItem> none;
    EXPECT_TRUE(Table(none).empty());
}

}  // namespace
