// The font library's own allocations live until exit; they are not leaks of this code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
