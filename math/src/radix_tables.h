// Views of the shared tables of init_ibitr (null while none exist).
#pragma once

namespace calcwerk::radix2 {

const int* BitReversalTable();
const double* CosineTable();
const double* SineTable();
const int* PairTable();
int PairCount();
int AllocatedOrder();

}  // namespace calcwerk::radix2
