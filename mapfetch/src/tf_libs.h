#pragma once
// libcurl and DevIL on first use: the module does not link them (with what they pull in they
// would be loaded by every program at start-up, since every module of the folder is opened).
// Each table is filled from its library, by the soname the build found, the first time a tile
// is fetched or decoded, and the library set up then (curl_global_init; ilInit with the upper
// left origin). Null when the library or one of its functions is missing: the caller fails
// the fetch or decode. Thread-safe; the first answer is kept.
//
// The calls go through pointers of the functions' own types, so the headers check them.
// Curl's compile-time option checks are macros named like the functions: they are left off.
#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK
#endif
#include <IL/il.h>
#include <curl/curl.h>

#define TF_CURL_FUNCTIONS(X) \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_perform) \
    X(curl_easy_getinfo)
#define TF_DEVIL_FUNCTIONS(X)                                                                      \
    X(ilInit) X(ilEnable) X(ilOriginFunc) X(ilGenImage) X(ilBindImage) X(ilLoadL) X(ilGetInteger) \
    X(ilConvertImage) X(ilGetData) X(ilDeleteImage)

namespace tilefetch {

#define TF_SLOT(name) decltype(&::name) name = nullptr;
struct CurlFunctions {
    TF_CURL_FUNCTIONS(TF_SLOT)
};
struct DevilFunctions {
    TF_DEVIL_FUNCTIONS(TF_SLOT)
};
#undef TF_SLOT

const CurlFunctions* Curl();
const DevilFunctions* Devil();

}  // namespace tilefetch
