#pragma once
// The leak checker of sanitizer builds, run where the process is quiet. Its own check at exit
// runs after the libraries' clean-up has begun, among threads being taken down (Mesa's, Qt's,
// a module's workers), and its tracer can crash on one of them: a fatal error of the checker
// with no verdict. CheckLeaksNow runs the same check from the end of main, once no thread has
// started or ended for a moment (a closed GL context's threads end after it returns), and
// skips the one at exit: a leak still ends the process with the checker's report and exit
// code. Without the checker (a plain build) it does nothing.
//
// PLAT_LEAK_CHECKER is defined where the build carries the checker (AddressSanitizer, as g++
// and clang each name it).
#if defined(__SANITIZE_ADDRESS__)
#define PLAT_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_LEAK_CHECKER 1
#endif
#endif

namespace plat {

void CheckLeaksNow();

}  // namespace plat
