// Opened at run time by the leak checker's tests: its one thread-local slot lives in a
// dynamic TLS block, which glibc allocates on the heap for each thread on first use.
extern "C" __attribute__((visibility("default"))) void** DarurTestTlsSlot() {
    static thread_local void* slot = nullptr;
    return &slot;
}
