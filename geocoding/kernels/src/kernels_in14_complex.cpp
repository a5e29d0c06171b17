// Kernels of complex input type 14 into complex outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<14, 9>();
}  // namespace
