#pragma once
// Instances of the kernel families for one input type and one block of output types, and
// their entry into the kernel table.
#include <utility>

#include "kernel_run.h"

void SetKernelSlot(int inType, int outType, int column, GeoKernelFun fun);

template <int In, int Out, int Dem, bool Aux, bool ZeroMin>
int GeoKernel(const KernelArgs& args) {
    return RunGeoKernel(args, &GeoKernelRow<In, Out, Dem, Aux, ZeroMin>,
                        KernelShape{In, Out, Dem, Aux});
}

template <int In, int Out, int Dem>
void RegisterKernelColumns() {
    constexpr bool kComplexIn = In >= 9;
    if constexpr (Dem == 0) {
        SetKernelSlot(In, Out, 0, &GeoKernel<In, Out, 0, false, false>);
        if constexpr (kComplexIn) SetKernelSlot(In, Out, 1, &GeoKernel<In, Out, 0, false, true>);
    } else {
        SetKernelSlot(In, Out, 4 * Dem, &GeoKernel<In, Out, Dem, false, false>);
        SetKernelSlot(In, Out, 4 * Dem + 2, &GeoKernel<In, Out, Dem, true, false>);
        if constexpr (kComplexIn) {
            SetKernelSlot(In, Out, 4 * Dem + 1, &GeoKernel<In, Out, Dem, false, true>);
            SetKernelSlot(In, Out, 4 * Dem + 3, &GeoKernel<In, Out, Dem, true, true>);
        }
    }
}

template <int In, int Out, int... Dem>
void RegisterKernelOutput(std::integer_sequence<int, Dem...>) {
    (RegisterKernelColumns<In, Out, Dem>(), ...);
}

template <int In, int FirstOut, int... O>
void RegisterKernelOutputs(std::integer_sequence<int, O...>) {
    (RegisterKernelOutput<In, FirstOut + O>(std::make_integer_sequence<int, 9>{}), ...);
}

// Every kernel of input type In into the output types FirstOut .. FirstOut + 7.
template <int In, int FirstOut>
bool RegisterKernelFamily() {
    RegisterKernelOutputs<In, FirstOut>(std::make_integer_sequence<int, 8>{});
    return true;
}
