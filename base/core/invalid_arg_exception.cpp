/*
 * Supplies the invalid-argument message, cut to the caller's buffer, and throws the exception as a
 * heap pointer, so handlers catch a pointer.
 */
#include "InvalidArgException.h"

#include <cstdio>

BOOL CInvalidArgException::GetErrorMessage(char* buffer, UINT maxLength, UINT*) const {
    if (!buffer || maxLength == 0) return FALSE;
    std::snprintf(buffer, maxLength, "%s", "Invalid argument.");
    return TRUE;
}

void AfxThrowInvalidArgException() {
    throw new CInvalidArgException;
}
