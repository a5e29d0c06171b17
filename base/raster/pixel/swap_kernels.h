#pragma once
// The routines of the swap tables; other code reaches them through the lookups of
// ByteOrder.h.
#include <cstdint>

void SwapDataLocal2Byte(void* data, int64_t width, int64_t count);
void SwapDataLocal2ByteSsse3(void* data, int64_t width, int64_t count);
void SwapDataLocal(void* data, int64_t width, int64_t count);
void SwapDataCopy2Byte(void* dst, const void* src, int64_t width, int64_t count);
void SwapDataCopy2ByteSsse3(void* dst, const void* src, int64_t width, int64_t count);
void SwapDataCopy4Byte(void* dst, const void* src, int64_t width, int64_t count);
void SwapDataCopy8Byte(void* dst, const void* src, int64_t width, int64_t count);
void SwapDataCopy(void* dst, const void* src, int64_t width, int64_t count);

// 1 when the processor runs SSSE3 instructions.
int CpuHasSsse3();
