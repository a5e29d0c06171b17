#pragma once
// The vector types of the row kernels that run one template on 128-bit vectors (every x86-64)
// and on 256-bit vectors in functions built for AVX2: Lanes<N>::D holds N doubles and
// Lanes<N>::M the masks of their comparisons (GCC vector extensions, both compilers).

namespace vectorlanes {

template <int N>
struct Lanes;
template <>
struct Lanes<2> {
    typedef double D __attribute__((vector_size(16)));
    typedef long long M __attribute__((vector_size(16)));
};
template <>
struct Lanes<4> {
    typedef double D __attribute__((vector_size(32)));
    typedef long long M __attribute__((vector_size(32)));
};

}  // namespace vectorlanes
