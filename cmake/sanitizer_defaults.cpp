// Settings of the address sanitizer and its leak checker for every program of the sanitizer
// builds (the build adds this file to each executable); ASAN_OPTIONS still overrides them one
// by one.
//
// intercept_tls_get_addr=0: the runtime's hook on look-ups of thread-local variables takes the
// extent of a library's dynamic TLS block, whenever the block starts 16 bytes into a page, from
// the two words before it (the header that glibc before 2.19 put there). Today those words are
// the allocator's header of the block, so the leak checker then scans a range at a wild address
// and its tracer dies of a segmentation fault ("Tracer caught signal 11"), now and then, in any
// program that opened a library with thread-local variables (the OpenGL driver, the modules).
// Without the hook the blocks are still scanned: they are heap blocks, reachable from the
// thread's table of blocks.
//
// detect_odr_violation=1: a global defined by two loaded libraries is reported when the two
// differ in size. The plug-ins that compile a front end in carry the same definitions (its
// classes' tables of virtual functions among them), which the loader binds to one copy.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0:detect_odr_violation=1";
}
