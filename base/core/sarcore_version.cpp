/*
 * Returns the fixed version text, a literal the caller must not free.
 */
#include "SarcoreVersion.h"

const char* SarcoreVersionText() {
    return "Sarcore 0.1.0";
}
