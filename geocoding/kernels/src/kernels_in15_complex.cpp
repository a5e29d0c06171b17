// Kernels of complex input type 15 into complex outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<15, 9>();
}  // namespace
