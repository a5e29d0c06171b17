// Expansion of the land/sea mask levels row by row.
#include <algorithm>

#include "EnvisatProduct.h"
#include "EnvisatRecords.h"
#include "LsmExpand.h"
#include "RDPFormat.h"

namespace envisat {

namespace {

constexpr int64_t kBlockBytes = 400;  // 10 x 10 int32
constexpr int64_t kBitBytes = 13;     // 100 bits

}  // namespace

// Checks the three levels and settles the window before any row is read. The file is kept by
// pointer, so it must outlive the calls to Row.
LsmStatus LsmExpander::Open(const RDPByteSource& file, const asaHeader& sph, LsmWindow window) {
    m_file = &file;
    m_degreeRow = m_tenthRow = -1;
    static const char* const names[3] = {kLsmOneDegree, kLsmTenthDegree, kLsmHundredthDegree};
    // The smallest usable record at each level: one two-byte cell, one block of 100 references,
    // one block of 100 bits.
    static const int64_t minimum[3] = {2, kBlockBytes, kBitBytes};
    for (int l = 0; l < 3; ++l) {
        const asaDsd* d = sph.Dsd(names[l]);
        if (!d || !d->Usable()) return LsmStatus::kIncomplete;
        Level& v = m_level[l];
        v.offset = d->offset;
        v.recordSize = d->recordSize;
        v.count = d->recordCount;
        // The record count is compared with a quotient so that count times size cannot overflow.
        // With 1000 bytes in the file, offset 200 and records of 400, at most 2 fit. The size test
        // comes first and keeps zero out of the division.
        if (v.offset < 0 || v.recordSize < minimum[l] || v.count < 1 ||
            v.offset > file.i64Size() || v.count > (file.i64Size() - v.offset) / v.recordSize)
            return LsmStatus::kDamaged;
    }
    // Each record of the first level is one row of two-byte cells, so 720 bytes give 360 columns.
    const int64_t columns = m_level[0].recordSize / 2, rows = m_level[0].count;
    // Zero asks for everything up to the grid's edge: x0 350 of 360 columns gives a width of 10. A
    // start beyond the edge gives a negative width, which the next test rejects.
    if (window.w == 0) window.w = columns - window.x0;
    if (window.h == 0) window.h = rows - window.y0;
    if (window.x0 < 0 || window.y0 < 0 || window.w < 1 || window.h < 1 ||
        window.x0 + window.w > columns || window.y0 + window.h > rows ||
        100 * window.w > INT32_MAX || 100 * window.h > INT32_MAX)
        return LsmStatus::kWindow;
    m_window = window;
    const size_t w = static_cast<size_t>(window.w);
    // The buffers cover one row of degree cells: each holds 100 references, and the current tenth
    // row needs 10 references and 10 bit blocks per cell.
    m_cells.assign(w, 0);
    m_blocks.assign(w * 100, 0);
    m_tenth.assign(w * 10, 0);
    m_bits.assign(w * 10 * kBitBytes, 0);
    return LsmStatus::kOk;
}

// Loads the cells of one degree row and, for each, the 10 x 10 block it refers to.
LsmStatus LsmExpander::loadDegreeRow(int64_t j1) {
    const Level& l1 = m_level[0];
    // Level row j1 counts from the window's south edge; the file's rows run south to north.
    const int64_t record = l1.count - m_window.y0 - m_window.h + j1;
    std::vector<uint8_t> raw(m_cells.size() * 2);
    if (!m_file->bReadAt(l1.offset + record * l1.recordSize + 2 * m_window.x0, raw.data(),
                         raw.size()))
        return LsmStatus::kDamaged;
    const Level& l2 = m_level[1];
    uint8_t block[kBlockBytes];
    for (size_t c = 0; c < m_cells.size(); ++c) {
        const int16_t e = BigInt16(raw.data() + 2 * c);
        m_cells[c] = e;
        int32_t* out = m_blocks.data() + 100 * c;
        // These two values describe a uniform cell and refer to no record. Spreading them over the
        // block lets loadTenthRow treat all the entries alike.
        if (e == -1 || e == -2) {
            std::fill(out, out + 100, static_cast<int32_t>(e));
            continue;
        }
        // References count from 1, so e is checked against 1 to count and reduced by one for the
        // offset.
        if (e < 1 || e > l2.count) return LsmStatus::kBadCell;
        if (!m_file->bReadAt(l2.offset + (e - 1) * l2.recordSize, block, sizeof block))
            return LsmStatus::kDamaged;
        for (int k = 0; k < 100; ++k) out[k] = BigInt32(block + 4 * k);
    }
    m_degreeRow = j1;
    return LsmStatus::kOk;
}

LsmStatus LsmExpander::loadTenthRow(int64_t j2) {
    const int64_t j1 = j2 / 10, s = j2 % 10;
    if (j1 != m_degreeRow) {
        const LsmStatus st = loadDegreeRow(j1);
        if (st != LsmStatus::kOk) return st;
    }
    const Level& l3 = m_level[2];
    for (size_t c = 0; c < m_cells.size(); ++c)
        for (int q = 0; q < 10; ++q) {
            // Blocks lie one after another, line by line: c 2, s 7 and q 3 give entry 273, which
            // goes to tenth cell 23.
            const int32_t f = m_blocks[100 * c + 10 * s + q];
            const size_t cell = 10 * c + q;
            m_tenth[cell] = f;
            uint8_t* bits = m_bits.data() + cell * kBitBytes;
            // The bit buffer keeps its old content here. Row looks at m_tenth first and does not
            // read the bits of a uniform cell.
            if (f == -1 || f == -2) continue;
            if (f < 1 || f > l3.count) return LsmStatus::kBadCell;
            if (!m_file->bReadAt(l3.offset + (static_cast<int64_t>(f) - 1) * l3.recordSize, bits,
                                 kBitBytes))
                return LsmStatus::kDamaged;
        }
    m_tenthRow = j2;
    return LsmStatus::kOk;
}

// Writes OutputWidth bytes of 0 or 1 to row, ten for each tenth cell. Calling it with consecutive
// row numbers is cheap, because ten output rows share one loaded tenth row.
LsmStatus LsmExpander::Row(int64_t i, uint8_t* row) {
    if (!m_file || i < 0 || i >= OutputHeight()) return LsmStatus::kWindow;
    // The output runs north to south: its row i is level row 100 h - 1 - i.
    const int64_t j3 = OutputHeight() - 1 - i, j2 = j3 / 10, s = j3 % 10;
    if (j2 != m_tenthRow) {
        const LsmStatus st = loadTenthRow(j2);
        if (st != LsmStatus::kOk) return st;
    }
    for (size_t cell = 0; cell < m_tenth.size(); ++cell) {
        const int32_t f = m_tenth[cell];
        uint8_t* out = row + 10 * cell;
        // A uniform cell needs no bits: -2 gives ones and -1 gives zeros.
        if (f == -2 || f == -1) {
            std::fill(out, out + 10, static_cast<uint8_t>(f == -2 ? 1 : 0));
            continue;
        }
        const uint8_t* bits = m_bits.data() + cell * kBitBytes;
        for (int k = 0; k < 10; ++k) {
            const int b = static_cast<int>(10 * s + k);
            out[k] = (bits[b / 8] >> (7 - b % 8)) & 1;
        }
    }
    return LsmStatus::kOk;
}

}  // namespace envisat
