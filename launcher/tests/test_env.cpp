// Process set-up of the panel tests: no reports of the font library's own allocations that
// live until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
