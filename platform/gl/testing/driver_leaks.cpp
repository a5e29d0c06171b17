// Linked into test binaries that create OpenGL contexts: Mesa's software driver keeps small
// allocations of its own for the process's life, and fontconfig (under the widgets of windows
// that hold a view) its caches; they are not leaks of this code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libGLX_mesa.so\nleak:libgallium\nleak:libfontconfig\n";
}
