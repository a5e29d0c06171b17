// Process-wide caches of description resources and of their parsed forms, keyed by id.
#include <map>
#include <memory>
#include <mutex>

#include "CeosDescription.h"
#include "plat/module.h"

namespace {

// Looks up binary resources by id and parses them on demand, keeping both results for the life of
// the process. Both public calls take the one mutex and go through find_bytes, which asks the
// module only on a miss. A parse is stored only when it succeeded, so a failed id is tried again
// on the next call.
struct Bytes {
    const void* data;
    size_t size;
};

std::mutex& cache_lock() {
    static std::mutex m;
    return m;
}
std::map<unsigned, Bytes>& resource_cache() {
    static std::map<unsigned, Bytes> m;
    return m;
}
std::map<unsigned, std::unique_ptr<BDecodeDataDSC>>& decoded_cache() {
    static std::map<unsigned, std::unique_ptr<BDecodeDataDSC>> m;
    return m;
}

// Caller holds the lock.
bool find_bytes(unsigned id, HINSTANCE module, Bytes* out) {
    auto it = resource_cache().find(id);
    if (it != resource_cache().end()) {
        *out = it->second;
        return true;
    }
    // A cached id is served without a module; only a first load needs one.
    if (!module) return false;
    const plat::BinaryResource* r = module->FindResource("BINARY", id);
    if (!r) return false;
    Bytes b{r->bytes.data(), r->bytes.size()};
    resource_cache().emplace(id, b);
    *out = b;
    return true;
}

}  // namespace

int LoadDSCResource(unsigned id, HINSTANCE module, const void** data, size_t* size) {
    std::lock_guard<std::mutex> hold(cache_lock());
    Bytes b{};
    if (!find_bytes(id, module, &b)) return 1;
    if (data) *data = b.data;
    if (size) *size = b.size;
    return 0;
}

int GetDecodedDSC(unsigned id, HINSTANCE module, const BDecodeDataDSC** out, int variable) {
    std::lock_guard<std::mutex> hold(cache_lock());
    auto& cache = decoded_cache();
    auto hit = cache.find(id);
    if (hit != cache.end()) {
        if (out) *out = hit->second.get();
        return 0;
    }
    Bytes b{};
    // find_bytes, not LoadDSCResource, which would lock the same non-recursive mutex a second
    // time.
    if (!find_bytes(id, module, &b)) return 2;
    auto parsed = std::make_unique<BDecodeDataDSC>();
    const int rc = parsed->iDecodeDataDSC(b.data, static_cast<long long>(b.size), variable != 0);
    if (rc != 0) return rc;
    // Taken before the move empties parsed. The object keeps its heap address and no entry is
    // erased here, so callers may hold the pointer.
    const BDecodeDataDSC* p = parsed.get();
    cache.emplace(id, std::move(parsed));
    if (out) *out = p;
    return 0;
}
