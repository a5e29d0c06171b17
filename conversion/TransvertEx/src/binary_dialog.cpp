// The parameter dialog of the raw format.
#include "BinaryDialogRun.h"

namespace transvertex {

int iRunBinaryDialog(const char*, OpenViewRequest&, void*) {
    return 0;
}

}  // namespace transvertex
