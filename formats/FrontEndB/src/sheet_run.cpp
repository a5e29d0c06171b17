/*
 * Matches mode IW with type SLC, both by exact, case-sensitive comparison.
 */
#include "ImportSheetB.h"

bool IsIwSlc(const sentinel::SentinelProduct& p) {
    return p.mode == "IW" && p.productType == "SLC";
}
