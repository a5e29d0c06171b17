#pragma once
// Row kernels of the real median filter's interior (internal to this folder).
//
// MedianRow: the medians of one output row for window 3 or 5. rows holds the window's input
// rows (rows[0] is the top one); columns half..width-half-1 of out are written, nothing else.
// The windows are ranked by the ordinary less-than, so floating rows must be free of NaN and
// of negative zero, where ties between different bits would make the choice of the returned
// value matter: the caller looks at the rows first (RowNeedsTotalOrder) but for the last one,
// which the kernel looks at as it reads it (*lastRowFlagged; the row written is void when it
// is set). false when there is no kernel for the window; nothing is written then.
//
// MedianRowPair: the same for output rows r and r + 1 at once, from rows[0..window]
// (r - half .. r + 1 + half); windows 3 and 5 (false otherwise), where the two windows' shared
// rows are ranked once. flagged[0] and flagged[1] tell of rows[window - 1] (both rows written
// are void when it is set) and rows[window] (the second row is).
//
// ByteHistogramMedian: the medians of 8-bit rows for windows 3..17 from column histograms kept
// while the rows go down (coarse 16-bin and fine 256-bin levels): O(1) steps per pixel. Row(r)
// writes columns half..width-half-1 of output row r (half <= r < height - half); consecutive
// rows reuse the histograms, any other row rebuilds them. Nothing is allocated after Init.
//
// The kernels pick their instruction set by iVectorLevel; every path gives the same values.
#include <cstdint>
#include <vector>

namespace speckle {

bool MedianRow(const uint8_t* const* rows, uint8_t* out, int width, int window, bool* lastRowFlagged);
bool MedianRowPair(const uint8_t* const* rows, uint8_t* out0, uint8_t* out1, int width, int window, bool* flagged);
bool MedianRow(const int8_t* const* rows, int8_t* out, int width, int window, bool* lastRowFlagged);
bool MedianRowPair(const int8_t* const* rows, int8_t* out0, int8_t* out1, int width, int window, bool* flagged);
bool MedianRow(const uint16_t* const* rows, uint16_t* out, int width, int window, bool* lastRowFlagged);
bool MedianRowPair(const uint16_t* const* rows, uint16_t* out0, uint16_t* out1, int width, int window, bool* flagged);
bool MedianRow(const int16_t* const* rows, int16_t* out, int width, int window, bool* lastRowFlagged);
bool MedianRowPair(const int16_t* const* rows, int16_t* out0, int16_t* out1, int width, int window, bool* flagged);
bool MedianRow(const uint32_t* const* rows, uint32_t* out, int width, int window, bool* lastRowFlagged);
bool MedianRowPair(const uint32_t* const* rows, uint32_t* out0, uint32_t* out1, int width, int window, bool* flagged);
bool MedianRow(const int32_t* const* rows, int32_t* out, int width, int window, bool* lastRowFlagged);
bool MedianRowPair(const int32_t* const* rows, int32_t* out0, int32_t* out1, int width, int window, bool* flagged);
bool MedianRow(const float* const* rows, float* out, int width, int window, bool* lastRowFlagged);
bool MedianRowPair(const float* const* rows, float* out0, float* out1, int width, int window, bool* flagged);
bool MedianRow(const double* const* rows, double* out, int width, int window, bool* lastRowFlagged);
bool MedianRowPair(const double* const* rows, double* out0, double* out1, int width, int window, bool* flagged);

// true when the row holds a NaN or a negative zero.
bool RowNeedsTotalOrder(const float* row, int width);
bool RowNeedsTotalOrder(const double* row, int width);

class ByteHistogramMedian {
public:
    void Init(int width, int window);
    void Row(const uint8_t* const* inputRows, int r, uint8_t* out);

private:
    int w_ = 0, n_ = 0, half_ = 0, next_ = -1;
    std::vector<uint16_t> coarse_;  // 16 per column
    std::vector<uint16_t> fine_;    // 256 per column
};

}  // namespace speckle
