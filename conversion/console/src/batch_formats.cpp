#include "BatchFormats.h"

#include <cstring>

namespace {

const struct {
    const char* name;
    int type;
} kNames[] = {
    {"CEOS Condor", 0}, {"CEOS Кондор", 0}, {"Radarsat-2 XML", 1},
    {"Sentinel-1", 2},  {"TerraSAR-X", 3},
};

}  // namespace

int BatchInputTypeOfName(const char* name) {
    if (!name) return -1;
    for (const auto& n : kNames)
        if (std::strcmp(n.name, name) == 0) return n.type;
    return -1;
}

BatchFormatTable BuildBatchFormatTable(int count, const std::function<FormatItem&(int)>& item) {
    BatchFormatTable table;
    for (int i = 0; i < count; ++i) {
        FormatItem& f = item(i);
        if (!(f.caps & kFormatCanImport) || !(f.usage & kFormatUsageConvert)) continue;
        const int type = BatchInputTypeOfName(f.name.GetString());
        if (type >= 0) table.try_emplace(type, &f);
    }
    return table;
}

BatchFormatTable BuildBatchFormatTable(CFormatSupport& registry) {
    return BuildBatchFormatTable(registry.FSGetNumFormat(),
                                 [&](int i) -> FormatItem& { return registry.FSGetFormatItem(i); });
}
