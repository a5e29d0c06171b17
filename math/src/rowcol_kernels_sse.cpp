// Row and column kernels for SSE.
#define CALCWERK_ISA sse
#include "rowcol_kernels.h"

namespace calcwerk::rowcol {

const Kernels& SseKernels() {
    static constexpr Kernels kernels{&sse::RowTransform<false>, &sse::RowTransform<true>,
                                     &sse::ColTransform<false>, &sse::ColTransform<true>};
    return kernels;
}

}  // namespace calcwerk::rowcol
