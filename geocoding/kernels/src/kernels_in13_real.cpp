// Kernels of complex input type 13 into real outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<13, 1>();
}  // namespace
