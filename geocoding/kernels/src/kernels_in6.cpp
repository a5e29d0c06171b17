// Kernels of real input type 6.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<6, 1>();
}  // namespace
