// One run of the raster calculator: the job that the calculator dialog fills, and the worker
// that computes it.
//
// `run_calculation` (job, progress) takes ownership of the heap-allocated CalculationJob and
// deletes it on every path. It opens the inputs (layer 0, read access), refuses inputs of a
// type it cannot convert or of another size than input 1, creates the output as a row-ordered
// file whose statistics, histogram and preview are made at close, compiles the expression and
// evaluates it for every pixel, row by row: bands of rows are read, reported to the progress
// object and written on the calling thread while every thread (iGetMaxThreads) evaluates the
// band before, a row at a time with the vector instructions that bUseInstructionSets permits;
// each pixel gets the bits of the per-pixel program run. On failure it removes the output it
// created, marks the progress window to close by itself and shows one error box naming the
// cause: string 3518 "Error in expression " only for an expression that does not compile. A
// cancellation (CRDPExcept* from the progress object) removes the output and propagates to the
// caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMeterInfoBase;

struct CalculationJob {
    std::string output_path;
    std::vector<std::string> input_paths;  // entry k-1 is input k (#k), at most 10
    std::string expression;
    int32_t width = 0;   // output size when there is no input
    int32_t height = 0;
    int32_t output_type = 10;       // pixel type code 1-16
    int32_t complex_component = 0;  // 0 amplitude, 1 phase, 2 real, 3 imaginary (real outputs)
};

void run_calculation(void* job, CMeterInfoBase* progress);
