// The Condor image file walk over arbitrary bytes: recognition, byte order and size from
// the file descriptor and the first line record, then the line index by each record's own
// length, in the Condor and the FKA variants.
#include <cstddef>
#include <cstdint>
#include <span>

#include "CondorClass.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

const plat::StringEntry kStrings[] = {
    {1, "Condor"}, {2, "Error"},  {10, "14F133-1-SAR-"}, {11, "1-SAR-"}, {12, "RAW  "},
    {13, "SLC  "}, {14, "SGD  "}, {15, "SCD  "},         {20, "SAR-"},   {21, "0"},
    {22, "1A"},    {23, "1B"},
};
const plat::ModuleAnnouncement g_strings(plat::ThisModule(), {{plat::kLangEnglish, kStrings}});

const CondorName kCondor[] = {{10, 12, 0}, {11, 12, 0}, {10, 13, 1}, {11, 13, 1},
                              {10, 14, 2}, {11, 14, 2}, {10, 15, 2}, {11, 15, 2}};
const CondorName kFka[] = {{20, 21, 0}, {20, 22, 1}, {20, 23, 2}};
const CondorVariant kVariants[2] = {
    {plat::ThisModule(), {1, 2, 2, 2, 2, 2, 2, 2}, kCondor, 8, false},
    {plat::ThisModule(), {1, 2, 2, 2, 2, 2, 2, 2}, kFka, 3, true},
};
const bool g_silent = (g_iSetTypeApp(2), true);

}  // namespace

CCondorClass::CCondorClass() : m_variant(&kVariants[0]) {
    Init();
}
CCondorFKAClass::CCondorFKAClass() : CCondorClass(kVariants[1]) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RDPMemorySource src(std::span<const uint8_t>(data, size));
    for (const CondorVariant& v : kVariants) {
        CCondorClass c(v);
        if (c.ProductTypeOf(src) < 0 || !c.ImageSize(src)) continue;
        CCondorClass::LineIndex index;
        c.IndexFile(src, nullptr, index);
    }
    return 0;
}
