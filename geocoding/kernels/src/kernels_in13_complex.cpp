// Kernels of complex input type 13 into complex outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<13, 9>();
}  // namespace
