// Kernels of real input type 1.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<1, 1>();
}  // namespace
