// Font configuration and GDAL keep their caches until exit; they are not leaks of this code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libgdal\nleak:libproj\n";
}
