// Expansion of 8-bit codes into complex floats through a 256-entry table, optionally
// with running statistics over calls that share one record.
#pragma once

#include <cstdint>

struct ComplexRunningStat {
    std::int64_t count;  // 0 or less: no statistics yet
    double minimum[3];   // real, imaginary, untouched
    double maximum[3];
    double mean[3];
    double variance[3];  // population variance
};

struct CodeExpansionBlock {
    const std::uint8_t* codes;
    const float* table;  // 256 (real, imaginary) pairs
    float* samples;      // RI4 output
    std::int64_t count;
    ComplexRunningStat* statistics;
    float callMinimum[2];
    float callMaximum[2];
    double crossTerm;
    double squaredDeviation[2];
};

void ExpandCodesToComplex(CodeExpansionBlock* block);
void ExpandCodesToComplexStat(CodeExpansionBlock* block);
