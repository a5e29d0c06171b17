// The raster's own members reach the kernel tables.
#include <gtest/gtest.h>

#include <memory>

#include "MemoryMapRDP.h"

namespace {

// Column comes first and the cast assumes 32-bit floats, so it fits the type 7 rasters here but
// not the converted byte raster.
float At(const CMemoryMapRDP& m, int64_t x, int64_t y) {
    return static_cast<const float*>(m.pGetRow(y))[x];
}

TEST(MemoryMapRDPMembers, FillConvertCopyAndTranspose) {
    CMemoryMapRDP m;
    ASSERT_NE(m.bCreateDataOfType(3, 2, 7, 4), 0);
    m.SetValue(2.5);
    m.SetValueRect(1, 1, 2, 1, -300.0);
    EXPECT_EQ(At(m, 0, 0), 2.5f);
    EXPECT_EQ(At(m, 2, 1), -300.0f);

    // Saturating conversion to unsigned 8-bit.
    std::unique_ptr<CMemoryMapRDP> bytes(m.pcmmConvertType(1, 1, nullptr));
    ASSERT_NE(bytes, nullptr);
    // -300 lies below the unsigned range and must stop at 0 instead of wrapping round.
    EXPECT_EQ(static_cast<const unsigned char*>(bytes->pGetRow(1))[2], 0);
    // 2.5 gives 2 by truncation and by rounding half to even alike; rounding half up would fail.
    EXPECT_EQ(static_cast<const unsigned char*>(bytes->pGetRow(0))[0], 2);

    CMemoryMapRDP t;
    ASSERT_NE(t.bCreateDataOfType(2, 3, 7, 4), 0);
    ASSERT_NE(t.bTransp(m, 0), 0);
    // Pixel (2, 1) of m lands at (1, 2), so the target needs the sides swapped: 2 x 3 for a 3 x 2
    // source.
    EXPECT_EQ(At(t, 1, 2), -300.0f);
    EXPECT_EQ(At(t, 0, 2), 2.5f);

    CMemoryMapRDP c;
    ASSERT_NE(c.bCreateDataOfType(3, 2, 7, 4), 0);
    c.SetValue(0);
    ASSERT_NE(c.bCopyRect(m, 0, 1, 1, 0, 0, 2, 1, 0, 1, nullptr), 0);
    EXPECT_EQ(At(c, 0, 0), -300.0f);
    // The copied rectangle is 2 pixels wide, so column 2 keeps the zero set beforehand.
    EXPECT_EQ(At(c, 2, 0), 0.0f);
}

}  // namespace
