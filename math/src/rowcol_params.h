// Parameters of one direction of BFFT_RI4_RI4, as its kernels read them.
#pragma once

#include <cstdint>

namespace calcwerk::rowcol {

struct Params {
    std::int64_t order;
    std::int64_t rowLength;  // bytes from row to row (column transforms)
    const float* twiddles;
    const std::int32_t* resort;
    std::int64_t pairs;
};

struct Kernels {
    void (*rowForward)(const Params&, float*);
    void (*rowInverse)(const Params&, float*);
    void (*colForward)(const Params&, float*, std::int64_t);
    void (*colInverse)(const Params&, float*, std::int64_t);
};

const Kernels& SseKernels();
const Kernels& AvxKernels();

}  // namespace calcwerk::rowcol
