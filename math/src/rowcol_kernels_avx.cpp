// Row and column kernels for AVX (this unit is built with -mavx and holds nothing else).
#define CALCWERK_ISA avx
#include "rowcol_kernels.h"

namespace calcwerk::rowcol {

const Kernels& AvxKernels() {
    static constexpr Kernels kernels{&avx::RowTransform<false>, &avx::RowTransform<true>,
                                     &avx::ColTransform<false>, &avx::ColTransform<true>};
    return kernels;
}

}  // namespace calcwerk::rowcol
