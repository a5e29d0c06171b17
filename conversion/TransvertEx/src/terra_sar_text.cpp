// g_iSetTagXML: the annotation's text tag, then the derived geometry tags.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#include "RDPTagFunctions.h"
#include "TerraSarGeometry.h"
#include "TerraSarTags.h"
#include "plat/file_checks.h"

// Returns 0 when the text tag was handed over, 1 for a file that can't be used or read, 2 for an
// empty one and 3 for one too large for the record or for memory. The derived tags do not affect
// the result, since DeriveGeometryTags returns nothing.
int g_iSetTagXML(const char* xmlPath, const char* rasterPath, int tagId, int derive) {
    if (!xmlPath || !rasterPath || !plat::bRegularInput(xmlPath)) return 1;
    // Opened at its end so that tellg gives the size; the seek back to 0 must come before the
    // read.
    std::ifstream in(xmlPath, std::ios::binary | std::ios::ate);
    if (!in) return 1;
    const std::streamoff size = in.tellg();
    if (size < 1) return 2;
    // The record's int32 length counts itself; the text must fit it.
    if (size > INT32_MAX - 4) return 3;
    std::vector<char> record;
    try {
        // Four bytes of length, then the text: a 100-byte file makes a 104-byte record.
        record.resize(static_cast<size_t>(size) + 4);
    } catch (const std::bad_alloc&) {
        return 3;
    }
    in.seekg(0);
    if (!in.read(record.data() + 4, size)) return 1;
    const int32_t length = static_cast<int32_t>(size + 4);
    std::memcpy(record.data(), &length, 4);
    SetTag(rasterPath, 0, tagId, length, record.data());
    if (derive != 1) return 0;
    std::string text(record.data() + 4, static_cast<size_t>(size));
    terrasar::DeriveGeometryTags(text, rasterPath);
    return 0;
}
