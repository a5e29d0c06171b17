// BFFT_RI4_RI4: single-precision complex FFT of rows and of column blocks of a
// two-dimensional array (orders 6..29), with twiddle and resort tables of its own.
#pragma once

#include <cstdint>
#include <vector>

class BFFT_RI4_RI4 {
public:
    struct RowBlock {
        std::int64_t order = 0;
        const float* twiddles = nullptr;
        const std::int32_t* resort = nullptr;
        std::int64_t pairs = 0;
    };
    struct ColBlock {
        std::int64_t order = 0;
        std::int64_t rowLength = 0;  // bytes from row to row
        const float* twiddles = nullptr;
        const std::int32_t* resort = nullptr;
        std::int64_t pairs = 0;
    };

    BFFT_RI4_RI4() = default;
    BFFT_RI4_RI4(const BFFT_RI4_RI4& other);
    BFFT_RI4_RI4(BFFT_RI4_RI4&& other) noexcept = default;
    BFFT_RI4_RI4& operator=(const BFFT_RI4_RI4& other);
    BFFT_RI4_RI4& operator=(BFFT_RI4_RI4&& other) noexcept;
    ~BFFT_RI4_RI4() = default;

    // p for 6 <= p <= 29 (tables rebuilt), else 0 and nothing changes.
    std::int64_t iSetFourieOrderRows(std::int64_t order);
    std::int64_t iSetFourieOrderCols(std::int64_t order, std::int64_t rowLength);
    void SetRowLen(std::int64_t rowLength);

    std::int64_t iGetFourieOrderRows() const { return m_rowOrder; }
    std::int64_t iGetFourieOrderCols() const { return m_colOrder; }
    std::int64_t iGetRowLen() const { return m_colInverse.rowLength; }

    void InitFftResortCS();
    void InitFftColsResortCS();

    // One row of 2^rowOrder values in place; the inverse divides by N.
    void FFT(float* data) const;
    void IFFT(float* data) const;
    // The first 8*floor(columns/8) columns of 2^colOrder rows, rowLength bytes apart.
    void FFT(float* start, std::int64_t columns) const;
    void IFFT(float* start, std::int64_t columns) const;

    static int s_ibitr1(int value, int bits);
    void test(float*) const {}

private:
    friend struct BFFT_RI4_RI4_Tables;
    void Relink();

    std::int64_t m_rowOrder = 0;
    std::int64_t m_colOrder = 0;
    RowBlock m_rowForward;
    RowBlock m_rowInverse;
    ColBlock m_colForward;
    ColBlock m_colInverse;
    std::vector<float> m_rowFwdTw;
    std::vector<float> m_rowInvTw;
    std::vector<std::int32_t> m_rowResort;
    std::vector<float> m_colFwdTw;
    std::vector<float> m_colInvTw;
    std::vector<std::int32_t> m_colResort;
};
