// GDAL and PROJ keep their registries and caches until exit; they are not leaks of this code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libproj\nleak:libgdal\nleak:libfontconfig\n";
}
