// Kernels of complex input type 10 into complex outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<10, 9>();
}  // namespace
