// Kernels of real input type 4.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<4, 1>();
}  // namespace
