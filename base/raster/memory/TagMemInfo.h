#pragma once
// One element of a tag list passed between modules: the list does not own the records.
#include <cstdint>

struct TagMemInfo {
    int32_t id = 0;
    void* data = nullptr;  // the record, beginning with its int32 length
    int64_t size = 0;      // bytes of the record
};
