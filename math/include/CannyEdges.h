#pragma once
// Canny edge detection on a single-band 32-bit float raster in memory: Gaussian smoothing,
// Sobel gradient, non-maximum suppression along four directions, double threshold and
// hysteresis on bit-packed rows (eight pixels per lookup of a 2^18-entry table).
// Results are 0 for success and small positive codes per failed precondition.
#include <cstdint>
#include <memory>

class CMemoryMapRDP;

class CannyEdgeDetection {
public:
    CannyEdgeDetection() = default;
    ~CannyEdgeDetection() = default;
    CannyEdgeDetection(const CannyEdgeDetection&) = delete;
    CannyEdgeDetection& operator=(const CannyEdgeDetection&) = delete;

    // edges: type 1 raster of the source size, 255 on edges. 1 source not in memory or not
    // type 7; 2 kernelSize even or below 3; 3 no kernel; 4 convolution, 5 gradient,
    // 6 hysteresis failed.
    int iExecute(CMemoryMapRDP& source, CMemoryMapRDP& edges, double sigma, int kernelSize,
                 float lowRatio, float highRatio, int threads);

    // (2r+1)^2 type 7 kernel, exp(-(x^2+y^2)/(2 sigma^2)) / (2 pi sigma^2), not normalised.
    // 1 when radius <= 0.
    static int s_iCreateGaussianBlur(CMemoryMapRDP& kernel, int radius, double sigma);
    // Unflipped correlation, the source mirrored about its edge pixels. 1 a raster not in
    // memory or not type 7; 2 a kernel side even or below 3; 3 source smaller than kernel.
    static int s_iConvolution(CMemoryMapRDP& source, CMemoryMapRDP& kernel, CMemoryMapRDP& target,
                              int threads);

    // thin: type 7, the gradient magnitude on kept pixels, 0 elsewhere. 3 when the source is
    // below 3 pixels on a side or not type 7.
    int iFindingIntensityGradient_and_NonMaximumSuppression(CMemoryMapRDP& smoothed,
                                                            CMemoryMapRDP& thin, int threads,
                                                            float* maxMagnitude, int64_t* histogram,
                                                            int bins);
    // edges: type 1 raster of the source size. Only pixels kept by the suppression (above 0)
    // can be edges. Always 0.
    int iDoublethreshold_and_EdgeTrackingByHysteresis(CMemoryMapRDP& thin, CMemoryMapRDP& edges,
                                                      float low, float high, int threads);

    // Builds the edge tracking table unless it exists (not guarded: one thread per object).
    void InitEdgeTracking(int threads);
    // One sweep over byte columns and rows (inclusive); the number of byte updates made.
    int64_t i64EdgeTrackingByHysteresisBit(CMemoryMapRDP& weak, CMemoryMapRDP& strong,
                                           int64_t byteFrom, int64_t byteTo, int64_t rowFrom,
                                           int64_t rowTo);
    // Chunk step of the parallel pre-pass over rows rowFrom .. rowTo - 1. Always 0.
    int iEdgeTrackingByHysteresisBlockBit(CMemoryMapRDP& weak, CMemoryMapRDP& strong,
                                          int64_t rowFrom, int64_t rowTo, int64_t rowMargin,
                                          int64_t byteMargin);
    // Bit x of each row of bits becomes byte x (255 or 0) of bytes, which has the pixel width.
    static void BitToByte(CMemoryMapRDP& bits, CMemoryMapRDP& bytes, int threads);

    const uint8_t* pGetEdgeTrackingTable() const { return m_table.get(); }

private:
    // Byte step at (row, byte); neighbour rows limited to rowLo .. rowHi. Updates made.
    int64_t ByteStep(CMemoryMapRDP& weak, CMemoryMapRDP& strong, int64_t row, int64_t byte,
                     int64_t rowLo, int64_t rowHi) const;

    std::unique_ptr<uint8_t[]> m_table;  // 2^18 entries
};
