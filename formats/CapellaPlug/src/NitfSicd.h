#pragma once
// NITF 2.1 files with one SICD complex image: the file header's segment lengths (HL, LISH,
// LI, the graphic and text segments, LDSH and LD of the data extensions) locate the image
// data and the SICD XML, which lies in a data extension segment.
//
// Contract: every length and count is read as decimal digits only (any other character
// refuses the file) and checked against the file size before anything is allocated or read;
// a file whose segments do not fit inside it is refused with the reason.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace capella {

struct NitfSegment {
    uint64_t offset = 0;  // first byte of the segment's data in the file
    uint64_t length = 0;
};

struct NitfLayout {
    uint64_t headerLength = 0;   // HL
    int imageCount = 0;          // NUMI
    std::vector<NitfSegment> images;  // data of each image segment (after its subheader)
    std::vector<NitfSegment> extensions;  // data of each data extension segment
    // Rows and columns of the first image subheader (NROWS, NCOLS), 0 when unreadable.
    uint64_t rows = 0, columns = 0;
};

// Fewest bytes a NITF 2.1 file header can have.
constexpr size_t kNitfMinHeader = 363;

// Parses the file header held in header (at least HL bytes of the file's start, or all of a
// shorter file) of a file of fileSize bytes. 1 and the layout, or 0 and the reason.
int ParseNitfHeader(std::string_view header, uint64_t fileSize, NitfLayout& out, std::string* why);

// Reads the header of the file at path and, when it holds exactly one image segment, the
// SICD XML text from the first data extension that contains "<SICD" (from there to the
// segment's end). 1 on success (xml empty when no extension holds SICD), 0 and the reason.
int ReadNitfSicd(const std::string& path, NitfLayout& layout, std::string& xml, std::string* why);

// Decimal digits of a fixed field; false when any character is not a digit.
bool NitfDigits(std::string_view field, uint64_t& value);

}  // namespace capella
