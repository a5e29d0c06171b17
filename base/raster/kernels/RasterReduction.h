#pragma once
// Reduction of a raster held in memory to a smaller raster of the same pixel type in one
// parallel pass, with an optional histogram of every source pixel, and the histogram and
// 200 x 200 preview tags built from that pass.
#include <cstdint>

#include "RDPTags.h"

class CMeterInfoBase;

// Reduces W x H pixels of `type` (rows srcStride bytes apart from src) to outW x outH pixels
// of the same type written top-down at dst + j * dstStride. Amplitudes (values of real types)
// are averaged; complex outputs take the phase of the source pixel at the centre of their
// cell. With hist (threads x histSize counters, zero on entry) thread t counts every pixel it
// reads into slice t at bin (v - histMin) * histScale. 1 done; 0 refused (type outside
// 1..16, W or H below 2, output size below 1), nothing written. Cancellation or any other
// exception inside leaves as CRDPExcept code 11.
int RasterHistAndDegradeToMemory(unsigned char* dst, int dstStride, int type, const void* src,
                                 int64_t srcStride, int srcBytesPerPixel, int64_t W, int64_t H,
                                 int outW, int outH, int threads, int64_t* hist, int64_t histSize,
                                 double histMin, double histScale, CMeterInfoBase* meter);

// Fills the histogram of stats (over its minimum and maximum) and the preview records from
// one reduction of the image: the typed 200 x 200 part and 8-bit planes of the extended
// preview, and the bottom-up rows of preview (real types) or complexPreview (complex types);
// either may be null. A complex 64-bit image is recorded as complex 32-bit in the extended
// preview, its reduction computed from the 64-bit pixels. 1 done, 0 refused.
int RasterHistAndPreviewCalc(StatsTag& stats, PreViewTag* preview,
                             PreViewTagComplex* complexPreview, PreViewExTag* extendedPreview,
                             int type, const void* src, int64_t srcStride, int bytesPerPixel,
                             int64_t W, int64_t H, int threads, CMeterInfoBase* meter);
