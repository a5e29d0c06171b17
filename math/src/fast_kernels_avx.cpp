// Fast engine kernels for AVX (this unit is built with -mavx and holds nothing else).
#define CALCWERK_ISA avx
#include "fast_kernels.h"

namespace calcwerk::fast {

const KernelFn* AvxKernels(bool inverse) {
    return inverse ? avx::KernelTable<true>(std::make_index_sequence<19>())
                   : avx::KernelTable<false>(std::make_index_sequence<19>());
}

}  // namespace calcwerk::fast
