#pragma once
// A small AUX_LSM file: a 1-degree grid of cols x rows int16 cells (rows south to north), and
// the 0.1-degree and 0.01-degree blocks that its cells name.
#include <vector>

#include "n1_fixture.h"

namespace lsm_fixture {

struct Mask {
    int cols = 4, rows = 3;
    std::vector<int16_t> grid;                  // rows x cols, file order (south first)
    std::vector<std::vector<int32_t>> tenth;    // 100 values each
    std::vector<std::vector<uint8_t>> bits;     // 13 bytes each
    bool dropTenth = false, dropBits = false;

    n1::Bytes Build() const {
        n1::Builder b;
        n1::Bytes g(static_cast<size_t>(2 * cols * rows), 0);
        for (size_t i = 0; i < grid.size(); ++i) n1::PutBE16(g, 2 * i, grid[i]);
        b.Add("ADS Surface Flag @ 1 deg res", rows, 2 * cols, g);
        if (!dropTenth) {
            n1::Bytes t;
            for (const auto& block : tenth)
                for (int k = 0; k < 100; ++k) n1::PutBEInt(t, t.size(), block[k]);
            b.Add("ADS Surface Flag @ .1 deg re", static_cast<int32_t>(tenth.size()), 400, t);
        }
        if (!dropBits) {
            n1::Bytes t;
            for (const auto& block : bits) t.insert(t.end(), block.begin(), block.end());
            b.Add("ADS Surface Flag @ .01 deg r", static_cast<int32_t>(bits.size()), 13, t);
        }
        return b.Build();
    }
};

// Cells: all -1 except file row 0 (south) column 0 = -2, file row 2 (north) column 1 = block 1;
// block 1: all -1 but its first cell -2 and cell (row 3, column 4) = bit record 1; bit record 1:
// first byte 0x80 (cell 0 of block row 0), and bit 99.
inline Mask Standard() {
    Mask m;
    m.grid.assign(static_cast<size_t>(m.cols * m.rows), -1);
    m.grid[0] = -2;
    m.grid[2 * m.cols + 1] = 1;
    std::vector<int32_t> block(100, -1);
    block[0] = -2;
    block[34] = 1;
    m.tenth = {block};
    std::vector<uint8_t> bits(13, 0);
    bits[0] = 0x80;
    bits[12] = 0x10;  // bit 99: byte 12, bit 7 - 3
    m.bits = {bits};
    return m;
}

}  // namespace lsm_fixture
