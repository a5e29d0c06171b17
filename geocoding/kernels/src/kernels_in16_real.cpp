// Kernels of complex input type 16 into real outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<16, 1>();
}  // namespace
