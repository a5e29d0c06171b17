#pragma once
// The parallel run time's thread count for the lifetime of the object, restored after.
#include <omp.h>

struct ThreadCount {
    int old = omp_get_max_threads();
    explicit ThreadCount(int n) { omp_set_num_threads(n); }
    ~ThreadCount() { omp_set_num_threads(old); }
};
