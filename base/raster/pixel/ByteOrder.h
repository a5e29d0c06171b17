#pragma once
// Byte order reversal of samples. Rasters are little-endian; samples of foreign order are
// turned around in place or while copying. For complex samples pass the component width
// and twice the pixel count.
#include <cstdint>

// Routine of the in-place table: data, value width in bytes, value count.
using PFN_SwapDataLocal = void (*)(void* data, int64_t width, int64_t count);
// Routine of the copying table: destination, source (not overlapping), width, count.
using PFN_SwapDataCopy = void (*)(void* dst, const void* src, int64_t width, int64_t count);

// dst[i] = src[length - 1 - i]; the buffers must not overlap.
void ReplaceBytes(void* dst, const void* src, int length);
void Swap4Byte(void* value);
void SwapData2Byte(void* data, int count);
void SwapData4Byte(void* data, int count);
void SwapData8Byte(void* data, int count);
// count values of width bytes, each reversed in place.
void SwapData(void* data, int width, int count);

// In-place routine for a value width; null below 2 (nothing to swap).
PFN_SwapDataLocal pfunGetSwapDataLocal(int width);
// Copying routine for a value width; null below 2.
PFN_SwapDataCopy pfunGetSwapData(int width);

// Chooses the 2-byte routines the lookups return: the SSSE3 ones when `ssse3Permitted` (the
// SSSE3 flag of the permitted instruction sets) and the processor supports SSSE3, else the
// plain ones. Until it is called the lookups decide at their first use: SSSE3 when the
// processor has it and the installation permits it (bUseInstructionSets of InstructionSets.h).
// Returns 1 when the SSSE3 routines are now in use, else 0.
int SelectSwapDataKernels(bool ssse3Permitted);
// 1 when the lookups return the SSSE3 routines.
int SwapDataUsesSsse3();
