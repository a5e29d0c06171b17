#include "lazy_gdal.h"

#include <mutex>

#include "plat/lazy_library.h"

namespace lazygdal {
namespace {

struct Loaded {
    Functions functions;
    bool ok = false;
    std::string why;
};

const Loaded& Load() {
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        static plat::LazyLibrary library(DARUR_GDAL_SONAME);
        Functions& f = loaded.functions;
        std::string why;
        bool ok = library.Load(&why);
#define DARUR_GDAL_RESOLVE(name) ok = ok && library.Take(#name, f.name, &why);
        DARUR_GDAL_FUNCTIONS(DARUR_GDAL_RESOLVE)
#undef DARUR_GDAL_RESOLVE
        if (!ok) {
            f = Functions{};
            loaded.why = "GDAL is not available: " + why;
            return;
        }
        f.GDALAllRegister();
        loaded.ok = true;
    });
    return loaded;
}

}  // namespace

const Functions* Table(std::string* why) {
    const Loaded& l = Load();
    if (!l.ok && why) *why = l.why;
    return l.ok ? &l.functions : nullptr;
}

const char* LibraryName() { return DARUR_GDAL_SONAME; }

}  // namespace lazygdal
