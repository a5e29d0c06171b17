// Kernels of complex input type 14 into real outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<14, 1>();
}  // namespace
