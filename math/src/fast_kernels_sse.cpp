// Fast engine kernels for SSE.
#define CALCWERK_ISA sse
#include "fast_kernels.h"

namespace calcwerk::fast {

const KernelFn* SseKernels(bool inverse) {
    return inverse ? sse::KernelTable<true>(std::make_index_sequence<19>())
                   : sse::KernelTable<false>(std::make_index_sequence<19>());
}

}  // namespace calcwerk::fast
