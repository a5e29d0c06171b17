// Kernels of complex input type 12 into complex outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<12, 9>();
}  // namespace
