/*
 * Opens libcurl and DevIL when first asked for and hands out tables of their function pointers.
 * Curl and Devil each fill a table through Resolve, run the library's set-up once and keep the
 * answer, also a null one, in a local static.
 */
#include "tf_libs.h"

#include <string>

#include "plat/lazy_library.h"
#include "tf_trace.h"

namespace tilefetch {
namespace {

// Every function of the table from the library, or false (all left null) when one is missing.
template <class Table, class Fill>
bool Resolve(plat::LazyLibrary& lib, Table& t, Fill fill) {
    std::string why;
    bool ok = lib.Load(&why);
    if (ok) ok = fill(why);
    if (!ok) {
        // Drops the pointers already found, so a table is never half filled.
        t = Table{};
        Trace("Tilefetch:", why);
    }
    return ok;
}

}  // namespace

// Expanded once per function name; after the first one missing, the others are not looked up.
#define TF_RESOLVE(name) ok = ok && lib.Take(#name, t.name, &why);

const CurlFunctions* Curl() {
    static const CurlFunctions* const table = []() -> const CurlFunctions* {
        static plat::LazyLibrary lib(TF_CURL_SONAME);
        static CurlFunctions t;
        const bool loaded = Resolve(lib, t, [&](std::string& why) {
            bool ok = true;
            TF_CURL_FUNCTIONS(TF_RESOLVE)
            return ok;
        });
        // The table is handed out only after the global set-up succeeded, so callers can create
        // handles at once.
        if (!loaded || t.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &t;
    }();
    return table;
}

const DevilFunctions* Devil() {
    static const DevilFunctions* const table = []() -> const DevilFunctions* {
        static plat::LazyLibrary lib(TF_DEVIL_SONAME);
        static DevilFunctions t;
        const bool loaded = Resolve(lib, t, [&](std::string& why) {
            bool ok = true;
            TF_DEVIL_FUNCTIONS(TF_RESOLVE)
            return ok;
        });
        if (!loaded) return nullptr;
        t.ilInit();
        // The origin function takes effect only while this mode is enabled.
        t.ilEnable(IL_ORIGIN_SET);
        t.ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
        return &t;
    }();
    return table;
}

#undef TF_RESOLVE

}  // namespace tilefetch
