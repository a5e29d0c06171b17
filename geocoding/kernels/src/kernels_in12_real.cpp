// Kernels of complex input type 12 into real outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<12, 1>();
}  // namespace
