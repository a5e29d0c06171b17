// Kernels of real input type 3.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<3, 1>();
}  // namespace
