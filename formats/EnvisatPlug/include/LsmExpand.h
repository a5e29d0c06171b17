#pragma once
// The expansion of the three levels of an AUX_LSM mask (see LsmConvert.h) into rows of
// 0.01-degree cells, over any bounded byte source.
//
// Open checks the three data sets and the window against the source without allocating by
// their counts; Row(i) makes output row i (0 = the window's north edge), 100 w cells, in
// increasing i (a row of another 1-degree or 0.1-degree row reads its blocks anew).
#include <cstdint>
#include <vector>

#include "EnvisatHeader.h"

class RDPByteSource;

namespace envisat {

enum class LsmStatus { kOk, kIncomplete, kDamaged, kWindow, kBadCell };

struct LsmWindow {
    int64_t x0 = 0, y0 = 0, w = 0, h = 0;  // 1-degree cells; w, h 0: to the edge
};

class LsmExpander {
public:
    LsmStatus Open(const RDPByteSource& file, const asaHeader& sph, LsmWindow window);
    LsmStatus Row(int64_t i, uint8_t* row);

    const LsmWindow& Window() const { return m_window; }
    int64_t OutputWidth() const { return 100 * m_window.w; }
    int64_t OutputHeight() const { return 100 * m_window.h; }

private:
    struct Level {
        int64_t offset = 0;
        int64_t recordSize = 0;
        int64_t count = 0;
    };
    LsmStatus loadDegreeRow(int64_t j1);
    LsmStatus loadTenthRow(int64_t j2);

    const RDPByteSource* m_file = nullptr;
    Level m_level[3];
    LsmWindow m_window;
    int64_t m_degreeRow = -1, m_tenthRow = -1;
    std::vector<int16_t> m_cells;   // the window's cells of the current 1-degree row
    std::vector<int32_t> m_blocks;  // their 0.1-degree blocks (10 x 10 each; -1 / -2 copied)
    std::vector<int32_t> m_tenth;   // the current 0.1-degree row: 10 w cells
    std::vector<uint8_t> m_bits;    // their 13-byte bit records (zero for -1 / -2)
};

}  // namespace envisat
