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
        t.open = reinterpret_cast<decltype(t.open)>(lib.Symbol("XTIFFOpen", &failure));
        if (t.open) t.close = reinterpret_cast<decltype(t.close)>(lib.Symbol("XTIFFClose", &failure));
        return t.open && t.close ? &t : nullptr;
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
