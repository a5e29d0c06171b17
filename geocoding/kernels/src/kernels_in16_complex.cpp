// Kernels of complex input type 16 into complex outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<16, 9>();
}  // namespace
