// Kernels of complex input type 15 into real outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<15, 1>();
}  // namespace
