// Pixels of a file layer read through a mapping of its file.
#include "layer_pixels.h"

#include <algorithm>
#include <cstring>

#include "FileMgrBlock.h"

bool CLayerPixels::bOpen(const std::string& path, int64_t dataOffset, bool rows, int height,
                         int64_t lineBytes) {
    m_pPixels = nullptr;
    if (dataOffset < 0 || height <= 0 || lineBytes <= 0 ||
        m_file.Open(path, plat::MapAccess::ReadOnly) != plat::kOk || !m_file.Data())
        return false;
    m_bRows = rows;
    m_llLine = lineBytes;
    m_llBlockCols = (lineBytes + FMB_BLOCK_SIDE - 1) / FMB_BLOCK_SIDE;
    const int64_t blockRows = (int64_t{height} + FMB_BLOCK_SIDE - 1) / FMB_BLOCK_SIDE;
    const int64_t bytes =
        rows ? int64_t{height} * lineBytes : blockRows * m_llBlockCols * FMB_BLOCK_BYTES;
    const auto size = static_cast<int64_t>(m_file.Size());
    if (dataOffset > size || bytes > size - dataOffset) {
        m_file.Close();
        return false;
    }
    m_pPixels = m_file.Data() + dataOffset;
    return true;
}

const BYTE* CLayerPixels::Block(int64_t r, int64_t c) const {
    return m_pPixels + (r * m_llBlockCols + c) * FMB_BLOCK_BYTES;
}

const BYTE* CLayerPixels::Row(int y, BYTE* scratch) const {
    if (m_bRows) return m_pPixels + y * m_llLine;
    // Block (y / 256, c) is block number (y / 256) x columns + c; the row is its row y % 256.
    const BYTE* from = m_pPixels + (int64_t{y} >> 8) * m_llBlockCols * FMB_BLOCK_BYTES +
                       int64_t{y & 0xff} * FMB_BLOCK_SIDE;
    // The next row lies just after this one in each block: its pieces are asked for while
    // these are copied, since the passes take the rows in order.
    const bool next = (y & 0xff) != 0xff;
    for (int64_t at = 0; at < m_llLine; at += FMB_BLOCK_SIDE, from += FMB_BLOCK_BYTES) {
        const int64_t n = std::min<int64_t>(FMB_BLOCK_SIDE, m_llLine - at);
        if (next)
            for (int64_t line = 0; line < n; line += 64)
                __builtin_prefetch(from + FMB_BLOCK_SIDE + line);
        std::memcpy(scratch + at, from, static_cast<size_t>(n));
    }
    return scratch;
}
