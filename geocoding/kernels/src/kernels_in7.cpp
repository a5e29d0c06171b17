// Kernels of real input type 7.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<7, 1>();
}  // namespace
