// Kernels of real input type 8.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<8, 1>();
}  // namespace
