#include <algorithm>
#include <cstring>

#include "PackBits.h"

namespace gtiff {

bool UnpackBits(const uint8_t* src, size_t srcSize, uint8_t* out, size_t outSize) {
    size_t in = 0, done = 0;
    while (done < outSize) {
        if (in >= srcSize) return false;
        const uint8_t n = src[in++];
        if (n < 128) {
            const size_t run = size_t(n) + 1;
            if (in + run > srcSize) return false;
            const size_t take = std::min(run, outSize - done);
            std::memcpy(out + done, src + in, take);
            in += run;
            done += take;
        } else if (n > 128) {
            if (in >= srcSize) return false;
            const size_t run = std::min<size_t>(257 - n, outSize - done);
            std::memset(out + done, src[in++], run);
            done += run;
        }
    }
    return true;
}

}  // namespace gtiff
