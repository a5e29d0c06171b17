// Kernels of complex input type 9 into complex outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<9, 9>();
}  // namespace
