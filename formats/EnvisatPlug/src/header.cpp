// Parsing of the N1 text headers.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "EnvisatHeader.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"

namespace envisat {

namespace {

// Longest key or value kept, in characters; Parse cuts the rest off without an error.
constexpr size_t kMaxField = 511;

bool isBreak(char c) {
    return c == '\r' || c == '\n';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

std::string cleanValue(std::string_view v) {
    if (v.empty()) return {};
    // The quotes go first, so that padding inside them is trimmed by the loops below: "IMP   " in
    // quotes becomes IMP. A quote on one side only is kept.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    while (!v.empty() && isBlank(v.front())) v.remove_prefix(1);
    while (!v.empty() && isBlank(v.back())) v.remove_suffix(1);
    return std::string(v);
}

// Leading blanks, an optional sign and the digits after it, as text for strtoll / strtod.
std::string numberText(std::string_view text) {
    size_t n = 0;
    while (n < text.size() && (text[n] == ' ' || text[n] == '\t')) ++n;
    // A string_view has no terminator, which strtoll and strtod need, so up to 64 characters are
    // copied. Units after the digits may come along, because the conversion stops at them.
    return std::string(text.substr(n, std::min<size_t>(text.size() - n, 64)));
}

// The order must match the keys array in dsdKey, since an array position is cast straight to this
// type. kNone doubles as the number of keys.
enum DsdKey { kName, kType, kFile, kOffset, kSize, kCount, kRecord, kNone };

DsdKey dsdKey(std::string_view key) {
    static const char* const keys[] = {"DS_NAME", "DS_TYPE", "FILENAME", "DS_OFFSET",
                                       "DS_SIZE", "NUM_DSR", "DSR_SIZE"};
    for (int i = 0; i < kNone; ++i)
        if (key == keys[i]) return static_cast<DsdKey>(i);
    return kNone;
}

// Value() returns a reference, so a missing key needs an object that outlives the call.
const std::string kEmpty;

}  // namespace

// Text without leading digits gives 0, and a number too large for 64 bits ends at the limit, as
// strtoll defines.
int64_t HeaderInt64(std::string_view text) {
    const std::string t = numberText(text);
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    return static_cast<int64_t>(v);
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647.
int32_t HeaderInt32(std::string_view text) {
    const int64_t v = HeaderInt64(text);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void asaHeader::Clear() {
    m_values.clear();
    m_dsds.clear();
}

// Moves from one '=' to the next, taking the key from the start of that line and the value up to
// the line's end. A DS_NAME opens a data set descriptor and the descriptor keys that follow fill
// it; everything else goes into the plain values.
void asaHeader::Parse(std::string_view text) {
    Clear();
    // Console programs show what they parse; windowed ones keep it to themselves.
    if (g_iGetTypeApp() == 1)
        std::printf("Parsing string:\n%.*s", static_cast<int>(text.size()), text.data());
    // The descriptor being filled. While it is null, descriptor keys land among the plain values.
    asaDsd* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t eq = text.find('=', pos);
        if (eq == std::string_view::npos) break;
        size_t keyStart = pos;
        // Searching backwards from '=' drops any earlier lines that have no '=', which would
        // otherwise become part of the key.
        for (size_t i = eq; i > pos; --i)
            if (isBreak(text[i - 1])) {
                keyStart = i;
                break;
            }
        std::string_view key = text.substr(keyStart, eq - keyStart);
        if (key.size() > kMaxField) key = key.substr(0, kMaxField);
        size_t end = eq + 1;
        while (end < text.size() && !isBreak(text[end])) ++end;
        std::string_view raw = text.substr(eq + 1, end - eq - 1);
        if (raw.size() > kMaxField) raw = raw.substr(0, kMaxField);
        const std::string value = cleanValue(raw);
        const DsdKey k = dsdKey(key);
        if (k == kName) {
            auto dsd = std::make_unique<asaDsd>();
            dsd->name = value;
            current = dsd.get();
            // The map owns the descriptor, and current stays valid because moving the unique_ptr
            // does not move the object. A repeated name replaces the earlier descriptor.
            m_dsds[value] = std::move(dsd);
        } else if (k != kNone && current) {
            switch (k) {
                case kType: current->type = value; break;
                case kFile: current->fileName = value; break;
                case kOffset: current->offset = HeaderInt64(value); break;
                case kSize: current->size = HeaderInt64(value); break;
                case kCount: current->recordCount = HeaderInt32(value); break;
                case kRecord: current->recordSize = HeaderInt32(value); break;
                default: break;
            }
        } else {
            // A repeated key keeps its last value.
            m_values[std::string(key)] = value;
        }
        // The end lies beyond the '=' just handled, so each pass advances and the loop ends.
        pos = end;
    }
}

bool asaHeader::Read(const RDPByteSource& source, int64_t offset, int64_t length) {
    Clear();
    // Subtracting from the size, rather than adding offset and length, avoids an overflow with
    // huge lengths. The Clear above means a failed read leaves an empty header, not old values.
    if (offset < 0 || length <= 0 || length > source.i64Size() - offset) return false;
    std::vector<char> text(static_cast<size_t>(length));
    if (!source.bReadAt(offset, text.data(), text.size())) return false;
    Parse(std::string_view(text.data(), text.size()));
    return true;
}

// An absent key and an empty value look the same to the caller. The reference into the map lasts
// until the next Clear, Parse or Read.
const std::string& asaHeader::Value(const std::string& key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? kEmpty : it->second;
}

int32_t asaHeader::Int(const std::string& key) const {
    return HeaderInt32(Value(key));
}

double asaHeader::Real(const std::string& key) const {
    const std::string t = numberText(Value(key));
    return std::strtod(t.c_str(), nullptr);
}

const asaDsd* asaHeader::Dsd(const std::string& name) const {
    const auto it = m_dsds.find(name);
    return it == m_dsds.end() ? nullptr : it->second.get();
}

const asaDsd* asaHeader::PresentDsd(const std::string& name) const {
    const asaDsd* d = Dsd(name);
    return d && d->Present() ? d : nullptr;
}

// The MPH must come first, as it holds the length of the SPH. If SPH_SIZE is missing it reads as
// 0, which Read refuses. The SPH is cleared beforehand so that a failed MPH leaves no old values
// in it.
bool ReadN1Headers(const RDPByteSource& source, asaHeader& mph, asaHeader& sph) {
    sph.Clear();
    if (!mph.Read(source, 0, kMphSize)) return false;
    return sph.Read(source, kMphSize, mph.Int("SPH_SIZE"));
}

}  // namespace envisat
