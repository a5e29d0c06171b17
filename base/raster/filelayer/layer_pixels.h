#pragma once
// Read-only access to the pixels of a file layer through a mapping of its whole file, for the
// passes that finish a layer: a row of the row layout is used where it lies, a row of the
// block layout is gathered from its blocks into the caller's buffer. Any number of threads
// may read rows at once.
#include <cstdint>
#include <string>

#include "plat/mapping.h"
#include "plat/wintypes.h"

class CLayerPixels {
public:
    // rows: row layout with rows lineBytes apart from dataOffset; else the block layout of
    // rows of lineBytes bytes. False when the file cannot be mapped or is too short.
    bool bOpen(const std::string& path, int64_t dataOffset, bool rows, int height,
               int64_t lineBytes);
    // Row y (inside the layer): in place, or gathered into scratch (lineBytes bytes).
    const BYTE* Row(int y, BYTE* scratch) const;
    bool bInPlace() const { return m_bRows; }
    // Block layout: block c of block row r where it lies (256 rows of 256 bytes), and the
    // blocks of a block row.
    const BYTE* Block(int64_t r, int64_t c) const;
    int64_t BlockCols() const { return m_llBlockCols; }

private:
    plat::MappedFile m_file;
    const BYTE* m_pPixels = nullptr;
    bool m_bRows = true;
    int64_t m_llLine = 0;
    int64_t m_llBlockCols = 0;
};
