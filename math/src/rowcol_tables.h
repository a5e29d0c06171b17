// Read access to the tables of a BFFT_RI4_RI4.
#pragma once

#include "RowColFFT.h"

struct BFFT_RI4_RI4_Tables {
    static const std::vector<float>& RowForward(const BFFT_RI4_RI4& e) { return e.m_rowFwdTw; }
    static const std::vector<std::int32_t>& RowResort(const BFFT_RI4_RI4& e) {
        return e.m_rowResort;
    }
    static const std::vector<float>& ColForward(const BFFT_RI4_RI4& e) { return e.m_colFwdTw; }
    static const std::vector<std::int32_t>& ColResort(const BFFT_RI4_RI4& e) {
        return e.m_colResort;
    }
};
