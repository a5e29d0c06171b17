#pragma once
// Result codes of the platform layer. The numbers are those of the system's own error codes,
// so that callers that compare against them can keep doing so.
#include <cstdint>

namespace plat {

enum Status : int {
    kOk = 0,
    kNotFound = 2,      // file, key, value or listener does not exist
    kAccessDenied = 5,  // refused by permissions or by a safety rule
    kOutOfMemory = 8,   // the system has no memory for the request
    kInvalidData = 13,  // stored data could not be parsed or has the wrong type
    kNotSupported = 50,
    kInvalidArgument = 87,
    kBrokenPipe = 109,
    kAlreadyExists = 183,
    kMoreData = 234,  // the caller's buffer is too small
    kTimeout = 258,   // a wait ran out of time
    kIoError = 1117,  // the system refused a read, write, lock or rename
};

// Time limits of waits, in milliseconds.
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

}  // namespace plat
