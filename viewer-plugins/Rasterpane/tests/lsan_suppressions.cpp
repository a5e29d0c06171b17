// Fontconfig keeps its caches until exit (the tag dialog's fonts); they are not leaks of this code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
