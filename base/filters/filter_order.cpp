/*
 * Orders two pointed-to values by speckle::Less: -1 if less, otherwise 1, equal values included.
 */
#include "FilterOrder.h"

int CompareAscending(const float* a, const float* b) { return speckle::Less(*a, *b) ? -1 : 1; }
int CompareAscending(const double* a, const double* b) { return speckle::Less(*a, *b) ? -1 : 1; }
