// Kernels of complex input type 10 into real outputs.
#include "kernel_instances.h"

namespace {
[[maybe_unused]] const bool g_registered = RegisterKernelFamily<10, 1>();
}  // namespace
