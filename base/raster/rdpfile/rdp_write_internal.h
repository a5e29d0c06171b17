#pragma once
// Internals of the raster file writer that the tests reach: faults injected into one write
// so that each failed step shows its own result code.
#include <cstdint>

namespace rdpwrite_detail {

// Faults of the following writes (all off by default). failAtWrite: the writes of bytes into
// the file (stream or mapping, not the size pass) are counted from 0 when the faults are set;
// write number failAtWrite and every later one fail, as on a full disk. statsLost: computing
// the statistics stores nothing. previewFails: computing the previews fails.
struct WriteFaults {
    int64_t failAtWrite = -1;
    bool statsLost = false;
    bool previewFails = false;
};

// Sets the faults and restarts the count of writes; WriteFaults{} turns them off.
void SetWriteFaults(const WriteFaults& faults);

}  // namespace rdpwrite_detail
