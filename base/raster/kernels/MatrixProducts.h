#pragma once
// Products of matrices held as 64-bit float rasters (pixel type 8): raster row r, column c is
// element (r, c). The result raster must already exist with the right size; nothing is
// allocated. Tiles of `block` x `block`, bands of `rowBand` rows shared statically over
// `threads` OpenMP threads; rows left over after the whole bands run on the calling thread.
// When a pixel type or a size does not fit, or block or rowBand is below 1, C is unchanged.
// Progress: range (bands + 1) / (threads * s), thread 0 steps; a confirmed cancel leaves as
// the cancellation exception.
#include <cstdint>

class CMemoryMapRDP;
class CMeterInfo;

// C = A x B: A.height = C.height, B.height = A.width, C.width = B.width.
void MulMatrixBlock(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, int64_t block,
                    int64_t rowBand, CMeterInfo* meter, int threads);
// C = A x B^T: A.height = C.height, B.width = A.width, C.width = B.height.
void MulMatrixTranspBlock(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, int64_t block,
                          int64_t rowBand, CMeterInfo* meter, int threads);
