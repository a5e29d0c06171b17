// The font library of the windowing platform keeps allocations until exit; they are not
// reported as leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
