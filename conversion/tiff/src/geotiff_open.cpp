#include "geotiff_open.h"

#include <xtiffio.h>

#include "plat/lazy_library.h"

namespace {

struct GeoTiffFunctions {
    decltype(&::XTIFFOpen) open = nullptr;
    decltype(&::XTIFFClose) close = nullptr;
};

// The table, or null with the reason once the library or one of its functions is missing.
const GeoTiffFunctions* Functions(std::string* why) {
    static plat::LazyLibrary lib(DARUR_GEOTIFF_SONAME);
    static std::string failure;
    static const GeoTiffFunctions* const table = []() -> const GeoTiffFunctions* {
        static GeoTiffFunctions t;
        const bool ok = lib.Take("XTIFFOpen", t.open, &failure) && lib.Take("XTIFFClose", t.close, &failure);
        return ok ? &t : nullptr;
    }();
    if (!table && why) *why = failure;
    return table;
}

}  // namespace

TIFF* OpenGeoTiff(const char* path, const char* mode, std::string* why) {
    const GeoTiffFunctions* f = Functions(why);
    if (!f) return nullptr;
    TIFF* tif = f->open(path, mode);
    if (!tif && why) *why = std::string("cannot open ") + (path ? path : "(null)");
    return tif;
}

void CloseGeoTiff(TIFF* tif) {
    if (!tif) return;
    // A TIFF exists only if the table was filled.
    Functions(nullptr)->close(tif);
}
