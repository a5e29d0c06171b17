// Kernels of complex input type 11 into real outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<11, 1>();
}  // namespace
