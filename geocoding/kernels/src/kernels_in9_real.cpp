// Kernels of complex input type 9 into real outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<9, 1>();
}  // namespace
