#pragma once
// Products of matrices held as 64-bit float rasters (pixel type 8): raster row r, column c is
// element (r, c). The result raster must already exist with the right size; nothing is
// allocated. When a pixel type or a size does not fit (or, for the blocked forms, block or
// rowBand is below 1), C is unchanged. A confirmed cancel leaves as the cancellation
// exception.
//
// MulMatrix, MulMatrixTransp: rows of A shared statically over `threads` OpenMP threads;
// every element is stored as its sum from 0 in increasing k. Progress: range
// A.height / (threads * s), s = max(1, A.height / 100 / threads), thread 0 steps.
//
// MulMatrixBlock, MulMatrixTranspBlock: C zeroed, then tiles of `block` x `block` added in,
// bands of `rowBand` rows shared statically over the threads; rows left over after the whole
// bands run on the calling thread. Progress: range (bands + 1) / (threads * s), thread 0
// steps. The results may differ from the unblocked forms in the last bits.
#include <cstdint>

class CMemoryMapRDP;
class CMeterInfo;

// C = A x B: A.height = C.height, B.height = A.width, C.width = B.width.
void MulMatrix(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, CMeterInfo* meter,
               int threads);
// C = A x B^T: A.height = C.height, B.width = A.width, C.width = B.height.
void MulMatrixTransp(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, CMeterInfo* meter,
                     int threads);

// C = A x B in tiles; the same size relations.
void MulMatrixBlock(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, int64_t block,
                    int64_t rowBand, CMeterInfo* meter, int threads);
// C = A x B^T in tiles; the same size relations.
void MulMatrixTranspBlock(CMemoryMapRDP& A, CMemoryMapRDP& B, CMemoryMapRDP& C, int64_t block,
                          int64_t rowBand, CMeterInfo* meter, int threads);
