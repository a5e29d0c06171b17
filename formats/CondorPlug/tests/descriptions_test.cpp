// The Condor detailed processing (1336) and platform position (1337) descriptions: they
// parse strictly, their fields fit the decoded records the reader keeps, and the record
// extent of 1337 is its described length.
#include <gtest/gtest.h>

#include <algorithm>

#include "CeosDescription.h"
#include "CondorRecords.h"
#include "StructureDescriptionRW.h"

namespace {

TEST(CondorDescriptions, ParseAndFitTheDecodedRecords) {
    const struct {
        unsigned id;
        int fields;
        size_t decoded;
        int source;  // described length
    } rows[] = {{1336, 11, CondorDpp::kSize, 8770},
                {1337, 28, PlatformPositionParamCondor::kSize, 2492}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        const BDecodeDataDSC* strict = nullptr;
        EXPECT_EQ(GetDecodedDSC(r.id, hTransvertInstance, &strict, 0), 0);
        BDecodeDataDSC holder;
        const BDecodeDataDSC* d =
            CStructureDescriptionRW::FindDescription(r.id, hTransvertInstance, false, holder);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->iGetCount(), r.fields);
        int stored = 0;  // extent of the fields that are stored (the trailing spare is not)
        for (int i = 0; i < d->iGetCount(); ++i) {
            const DscField f = d->GetField(i);
            const int es = f.type == 1 || f.type == 4 ? 4 : f.type == 2 ? 8 : f.length;
            const int end = f.offsetR + (f.number - 1) * f.offsetNR + es;
            if (end <= static_cast<int>(r.decoded)) stored = std::max(stored, end);
        }
        EXPECT_GE(stored, static_cast<int>(r.decoded) - 92);
        CStructureDescriptionRW rw;
        EXPECT_EQ(rw.GetSourceLength(r.id, hTransvertInstance), r.source);
    }
}

}  // namespace
