// Kernel table: its index functions, its contents, and the selector's choices.
#include <gtest/gtest.h>

#include "GeoKernels.h"

// Expected rows come in three blocks of 64: real to real (in - 1) * 8 + out - 1, complex to real
// from 64, complex to complex from 128. Real input to complex output and codes above 16 give -1.
TEST(KernelTable, RowsAndColumns) {
    struct Case {
        int in, out, row;
    } rows[] = {{1, 1, 0},    {1, 8, 7},   {8, 8, 63},    {9, 1, 64}, {14, 3, 64 + 5 * 8 + 2},
                {16, 8, 127}, {9, 9, 128}, {16, 16, 191}, {1, 9, -1}, {17, 1, -1},
                {9, 17, -1}};
    for (const Case& c : rows) EXPECT_EQ(iKernelRow(c.in, c.out), c.row) << c.in << " " << c.out;
    EXPECT_EQ(iKernelColumn(0, 0), 0);
    EXPECT_EQ(iKernelColumn(kFlagNoMinimum | kFlagComplexIn, 0), 1);
    // A column is 4 * elevation type, plus 2 with auxiliary output, plus 1 without minimum: 4 * 3
    // + 2 = 14.
    EXPECT_EQ(iKernelColumn(kFlagDem | kFlagAux, 3), 14);
    EXPECT_EQ(iKernelColumn(kFlagDem | kFlagAux | kFlagNoMinimum, 8), 35);
    EXPECT_EQ(iKernelColumn(kFlagDem, 17), -1000);
    EXPECT_EQ(iKernelColumn(kFlagAux, 5), 0);  // an auxiliary output alone selects nothing
}

// The total is 64 real rows of 17 kernels and 128 complex rows of 34: 1088 + 4352 = 5440.
TEST(KernelTable, EverySelectableSlotHoldsAKernel) {
    int filled = 0;
    for (int row = 0; row < kKernelRows; ++row)
        for (int col = 0; col < kKernelColumns; ++col) {
            const bool real = row < 64;
            // Real rows have no odd columns.
            bool selectable = col == 0 || (col >= 4 && (col % 4 == 0 || col % 4 == 2));
            if (!real) selectable = col == 0 || col == 1 || col >= 4;
            const bool has = g_afunGeoKernel[row * kKernelColumns + col] != nullptr;
            EXPECT_EQ(has, selectable) << row << " " << col;
            filled += has;
        }
    EXPECT_EQ(filled, 5440);
}
