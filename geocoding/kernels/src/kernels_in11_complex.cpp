// Kernels of complex input type 11 into complex outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<11, 9>();
}  // namespace
