#pragma once
// The class library's invalid-argument exception: thrown by pointer, as the others are,
// by accessors given an index outside their records. The catcher calls Delete().
#include "plat/mfc/exceptions.h"

class CInvalidArgException : public CException {
public:
    CInvalidArgException() = default;
    BOOL GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowInvalidArgException();
