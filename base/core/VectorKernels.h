#pragma once
// Row kernels built from one body for each vector path and chosen at their first call by
// iVectorLevel (InstructionSets.h), the one rule of the tree; the compiler's own clones are
// not used, as their resolvers ask the processor alone and differ between compilers.
//
// DARUR_VECTOR_KERNEL(Name, (parameters), (arguments)) defines the function Name, of no
// result, from the always-inline function NameBody taking the same parameters: an AVX2 build
// and a baseline one. DARUR_VECTOR_KERNEL_512 adds an AVX-512 F build. The builds differ only
// in the instructions they may use (the tree builds without contracted multiply-adds), so all
// give the same results.
#include "InstructionSets.h"

#define DARUR_VECTOR_BUILDS(name, params, args)                                           \
    __attribute__((target("avx2"))) static void name##Avx2 params { name##Body args; } \
    static void name##Base params { name##Body args; }

#define DARUR_VECTOR_KERNEL(name, params, args)                                           \
    DARUR_VECTOR_BUILDS(name, params, args)                                               \
    void name params {                                                                    \
        static void(*const run) params = iVectorLevel() >= kVectorAvx2 ? name##Avx2       \
                                                                       : name##Base;      \
        run args;                                                                         \
    }

#define DARUR_VECTOR_KERNEL_512(name, params, args)                                       \
    DARUR_VECTOR_BUILDS(name, params, args)                                               \
    __attribute__((target("avx512f"))) static void name##Avx512 params { name##Body args; } \
    void name params {                                                                    \
        static void(*const run) params = iVectorLevel() >= kVectorAvx512 ? name##Avx512   \
                                         : iVectorLevel() >= kVectorAvx2 ? name##Avx2     \
                                                                         : name##Base;    \
        run args;                                                                         \
    }
