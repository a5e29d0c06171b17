/*
 * Finds the segments of a NITF 2.1 file from its header and pulls out the SICD XML. ReadNitfSicd
 * reads the fixed start of the header to learn its full length, reads that much, and has
 * ParseNitfHeader turn the length fields into offsets. The parser works on bytes already in
 * memory, so the file size must be passed in for its range checks. Both return 1 or 0, with a
 * reason in why if that pointer is set, and the layout is complete only after a 1.
 */
#include "NitfSicd.h"

#include <algorithm>

#include "plat/file_checks.h"
#include "plat/status.h"

namespace capella {

// Blanks, signs and empty fields are refused, and value then keeps what it had. Up to 19 digits
// fit into the sum; the widest field read here has 10.
bool NitfDigits(std::string_view field, uint64_t& value) {
    if (field.empty()) return false;
    uint64_t v = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    value = v;
    return true;
}

namespace {

// Reads fixed fields one after another from the header, refusing any field past its end.
struct FieldReader {
    std::string_view text;
    size_t pos;
    std::string* why;
    bool ok = true;

    // After the first failure each further call returns 0 without moving, so the first reason
    // survives and callers may read on and test ok later.
    uint64_t Next(size_t width, const char* name) {
        uint64_t v = 0;
        if (!ok) return 0;
        if (pos + width > text.size()) {
            ok = false;
            if (why) *why = std::string("the file header ends before ") + name;
            return 0;
        }
        if (!NitfDigits(text.substr(pos, width), v)) {
            ok = false;
            if (why) *why = std::string("the field ") + name + " is not a number";
            return 0;
        }
        pos += width;
        return v;
    }
};

bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

}  // namespace

int ParseNitfHeader(std::string_view header, uint64_t fileSize, NitfLayout& out, std::string* why) {
    out = NitfLayout();
    // The length test comes before any field is read, and out has been reset by then, so no
    // segments of an earlier file remain.
    if (header.size() < kNitfMinHeader || header.substr(0, 9) != "NITF02.10")
        return Fail(why, "not a NITF 2.1 file");
    FieldReader r{header, 354, why};
    out.headerLength = r.Next(6, "HL");
    if (!r.ok) return 0;
    if (out.headerLength < kNitfMinHeader || out.headerLength > fileSize)
        return Fail(why, "the header length does not fit the file");
    if (header.size() < out.headerLength) return Fail(why, "the file header is incomplete");
    // Narrowed to the declared length, so that the counts below cannot draw fields from bytes that
    // follow the header.
    r.text = header.substr(0, out.headerLength);
    const uint64_t numi = r.Next(3, "NUMI");
    std::vector<std::pair<uint64_t, uint64_t>> imageLengths;
    for (uint64_t i = 0; i < numi && r.ok; ++i) {
        const uint64_t lish = r.Next(6, "LISH");
        const uint64_t li = r.Next(10, "LI");
        imageLengths.emplace_back(lish, li);
    }
    const uint64_t nums = r.Next(3, "NUMS");
    uint64_t graphics = 0;
    for (uint64_t i = 0; i < nums && r.ok; ++i) graphics += r.Next(4, "LSSH") + r.Next(6, "LS");
    r.Next(3, "NUMX");
    const uint64_t numt = r.Next(3, "NUMT");
    uint64_t texts = 0;
    for (uint64_t i = 0; i < numt && r.ok; ++i) texts += r.Next(4, "LTSH") + r.Next(5, "LT");
    const uint64_t numdes = r.Next(3, "NUMDES");
    std::vector<std::pair<uint64_t, uint64_t>> desLengths;
    for (uint64_t i = 0; i < numdes && r.ok; ++i) {
        const uint64_t ldsh = r.Next(4, "LDSH");
        const uint64_t ld = r.Next(9, "LD");
        desLengths.emplace_back(ldsh, ld);
    }
    // Must precede the offsets: after a failed read the lists may hold zeros that Next returned in
    // place of lengths.
    if (!r.ok) return 0;
    // The fields are at most 10 digits and at most 999 of each: the sums cannot overflow.
    uint64_t at = out.headerLength;
    for (const auto& [sub, len] : imageLengths) {
        if (at + sub + len > fileSize) return Fail(why, "an image segment runs past the end of the file");
        // The stored offset is that of the data, behind its subheader. With a header of 417 bytes,
        // a subheader of 512 and 48 bytes of data, the offset is 929 and the next segment starts
        // at 977.
        out.images.push_back({at + sub, len});
        at += sub + len;
    }
    // Graphic and text segments are not recorded, but they lie between the images and the
    // extensions and have to be stepped over.
    at += graphics + texts;
    for (const auto& [sub, len] : desLengths) {
        if (at + sub + len > fileSize)
            return Fail(why, "a data extension segment runs past the end of the file");
        out.extensions.push_back({at + sub, len});
        at += sub + len;
    }
    out.imageCount = static_cast<int>(numi);
    return 1;
}

namespace {

// Rows and columns of the image subheader at offset (NROWS at 333, NCOLS at 341).
void ReadImageSize(const plat::InputFile& in, uint64_t subheader, uint64_t subheaderLength, NitfLayout& out) {
    // NCOLS ends at 341 + 8 = 349; a shorter subheader cannot hold both fields.
    if (subheaderLength < 349) return;
    char field[16];
    if (in.ReadAt(static_cast<int64_t>(subheader + 333), field, sizeof field) != int64_t(sizeof field)) return;
    uint64_t rows = 0, cols = 0;
    // Both numbers must be readable before either is stored. Otherwise the size keeps its reset
    // value and the file is still accepted.
    if (NitfDigits(std::string_view(field, 8), rows) && NitfDigits(std::string_view(field + 8, 8), cols)) {
        out.rows = rows;
        out.columns = cols;
    }
}

// All n bytes at offset into out; false when the file ends before them or the read fails.
bool ReadExactly(const plat::InputFile& in, uint64_t offset, std::string& out, size_t n) {
    out.assign(n, '\0');
    return in.ReadAt(static_cast<int64_t>(offset), out.data(), n) == static_cast<int64_t>(n);
}

}  // namespace

// Largest SICD XML read.
constexpr uint64_t kMaxSicdXml = 64ull << 20;

int ReadNitfSicd(const std::string& path, NitfLayout& layout, std::string& xml, std::string* why) {
    xml.clear();
    plat::InputFile in;
    // A FIFO or device is refused here, without being waited on.
    if (in.Open(path) != plat::kOk) return Fail(why, "the file cannot be opened");
    const uint64_t size = static_cast<uint64_t>(in.Size());
    std::string head;
    if (!ReadExactly(in, 0, head, static_cast<size_t>(std::min<uint64_t>(size, kNitfMinHeader))))
        return Fail(why, "the header cannot be read");
    uint64_t hl = 0;
    // When the length field is unusable, the parser is run on the short head just to name the
    // reason; each of these conditions also fails there. The size test stands first because substr
    // throws when it starts past the end.
    if (head.size() < kNitfMinHeader || !NitfDigits(std::string_view(head).substr(354, 6), hl) ||
        hl > size || hl < kNitfMinHeader)
        return ParseNitfHeader(head, size, layout, why);
    if (!ReadExactly(in, 0, head, static_cast<size_t>(hl))) return Fail(why, "the header cannot be read");
    if (!ParseNitfHeader(head, size, layout, why)) return 0;
    if (layout.imageCount != 1) return Fail(why, "the file does not hold exactly one image");
    const uint64_t subheader = layout.headerLength;
    // With a single image its subheader starts right behind the file header, so the difference of
    // the two offsets is the subheader's length.
    ReadImageSize(in, subheader, layout.images[0].offset - subheader, layout);
    for (const NitfSegment& s : layout.extensions) {
        // Empty and oversized extensions are passed over, not treated as errors, so a later one
        // can still supply the XML.
        if (s.length == 0 || s.length > kMaxSicdXml) continue;
        std::string data;
        if (!ReadExactly(in, s.offset, data, static_cast<size_t>(s.length)))
            return Fail(why, "a data extension cannot be read");
        const size_t at = data.find("<SICD");
        if (at != std::string::npos) {
            // Whatever precedes the root tag, such as an XML declaration, is cut off, and the
            // first match ends the search. Without a match xml stays empty and the result is still
            // 1.
            xml = data.substr(at);
            break;
        }
    }
    return 1;
}

}  // namespace capella
