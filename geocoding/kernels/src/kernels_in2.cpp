// Kernels of real input type 2.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<2, 1>();
}  // namespace
