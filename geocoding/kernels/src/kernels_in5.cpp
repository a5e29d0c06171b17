// Kernels of real input type 5.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<5, 1>();
}  // namespace
