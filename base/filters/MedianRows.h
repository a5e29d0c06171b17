#pragma once
// Row kernels of the real median filter's interior (internal to this folder).
//
// MedianRow: the medians of one output row for window 3, 5 or 7. rows holds the window's input
// rows (rows[0] is the top one); columns half..width-half-1 of out are written, nothing else.
// The windows are ranked by the ordinary less-than, so floating rows must be free of NaN and
// of negative zero, where ties between different bits would make the choice of the returned
// value matter: the caller looks at the rows first (RowNeedsTotalOrder) but for the last one,
// which the kernel looks at as it reads it (*lastRowFlagged; the row written is void when it
// is set). false when there is no kernel for the window; nothing is written then.
//
// MedianRowPair: the same for output rows r and r + 1 at once, from rows[0..window]
// (r - half .. r + 1 + half); windows 3, 5 and 7 (false otherwise), where the two windows' shared
// rows are ranked once. flagged[0] and flagged[1] tell of rows[window - 1] (both rows written
// are void when it is set) and rows[window] (the second row is).
//
// ByteHistogramMedian: the medians of 8-bit rows for windows 3..17 (used beyond 7) from column histograms kept
// while the rows go down (coarse 16-bin and fine 256-bin levels): O(1) steps per pixel.
// Rows(r0, r1) writes columns half..width-half-1 of the output rows r0..r1-1 (half <= r0,
// r1 <= height - half), stripe of columns after stripe, so that a stripe's histograms stay in
// the cache while it goes down the rows; a call that starts at the row after the last call's
// reuses the histograms, any other rebuilds them. Nothing is allocated after Init.
//
// The kernels pick their instruction set by iVectorLevel; every path gives the same values.
#include <cstddef>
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
    void Rows(const uint8_t* const* inputRows, int r0, int r1, uint8_t* const* outputRows);

private:
    static constexpr int kStripe = 256;  // output columns per stripe
    struct Stripe {
        int x0, columns;  // the input columns the stripe's windows read
        std::size_t offset;  // its first column in the histograms
    };
    int n_ = 0, half_ = 0, next_ = -1;
    std::vector<Stripe> stripes_;
    std::vector<uint16_t> coarse_;  // 16 per column of each stripe
    std::vector<uint16_t> fine_;    // 256 per column of each stripe
};

}  // namespace speckle
