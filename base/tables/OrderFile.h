#pragma once
// COrderFile: the class library's file with element reads that can reverse the byte order
// of each element, for products written big-endian. Failures of the file itself throw as
// CFile does.
#include "plat/mfc/file.h"

class COrderFile : public CFile {
public:
    enum { kOrderReverse = 2 };

    COrderFile() = default;
    COrderFile(const char* path, UINT flags) : CFile(path, flags) {}
    ~COrderFile() override = default;

    // Up to bytes bytes; the number read.
    UINT Read(void* buffer, UINT bytes) override;
    // elementSize * count bytes; the number of whole elements read.
    UINT Read(void* buffer, UINT elementSize, UINT count);
    // As above through a scratch buffer: fewer than count whole elements leave buffer
    // untouched; with order 2 and elements of 2, 4 or 8 bytes every element is stored with
    // its bytes reversed, otherwise the bytes are copied unchanged. The number of whole
    // elements read.
    UINT Read(void* buffer, UINT elementSize, UINT count, int order);
};
