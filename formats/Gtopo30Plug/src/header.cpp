// The companion files of a GTOPO30 tile.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Gtopo30.h"
#include "plat/file_checks.h"
#include "plat/files.h"
#include "plat/status.h"

namespace gtopo30 {

// The position in this table is the case number in ParseHeader, so a keyword that is moved or
// added needs the switch and the bound 14 changed with it.
const Keyword kHeaderKeywords[14] = {
    {27509, "BYTEORDER"},     {27510, "LAYOUT"},        {27512, "NROWS"},
    {27513, "NCOLS"},         {27514, "NBANDS"},        {27515, "NBITS"},
    {27516, "BANDROWBYTES"},  {57517, "TOTALROWBYTES"}, {27518, "BANDGAPBYTES"},
    {27519, "NODATA"},        {27520, "ULXMAP"},        {25730, "ULYMAP"},
    {27521, "XDIM"},          {27522, "YDIM"}};
const Keyword kProjectionKeywords[7] = {{27523, "Projection"}, {27524, "Datum"},
                                        {27525, "Zunits"},     {27526, "Units"},
                                        {27527, "Spheroid"},   {25728, "Xshift"},
                                        {27529, "Yshift"}};
const char kGeographicText[] = "GEOGRAPHIC";

bool Gtopo30Projection::Geographic() const { return projection == kGeographicText; }

namespace {

// Clamps at each digit, so a long run of digits cannot overflow the int64: "99999999999" gives
// 2147483647. "12.5" gives 12, and text without leading digits gives 0.
int32_t ToInt(std::string_view v) {
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    int64_t value = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (v[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}

double ToReal(std::string_view v) {
    // std::from_chars does not accept a leading plus sign.
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // Out-of-range numbers and the words inf and nan also become 0, so the parsed fields are
    // finite.
    return ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::string_view Trim(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
}

// Calls store(key, value) for every line of the text that has a key.
template <class Store>
void ForEachLine(std::string_view text, Store store) {
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        // The line is cut off the text before any test can skip it; otherwise a skipped line would
        // be met again for ever.
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (line.size() > kMaxLine) continue;
        // A header saved with CR LF ends its texts with a CR: "M\r" is still big-endian.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t blank = line.find(' ');
        // A line without a blank is skipped and leaves its field as it was, while "NROWS " has a
        // key and an empty value and sets 0.
        if (blank == 0 || blank == std::string_view::npos) continue;
        store(line.substr(0, blank), Trim(line.substr(blank + 1)));
    }
}

bool ReadCompanion(const std::string& path, std::string& text) {
    // A FIFO or device is refused, not waited on.
    return plat::ReadInputFile(path, static_cast<size_t>(kMaxCompanion), text) == plat::kOk;
}

}  // namespace

// Sets only the fields whose keywords occur and does not reset the others. Values are copied into
// the strings, so the text need not outlive the call.
void ParseHeader(std::string_view text, Gtopo30Header& h) {
    ForEachLine(text, [&](std::string_view key, std::string_view value) {
        int k = 0;
        while (k < 14 && key != kHeaderKeywords[k].text) ++k;
        switch (k) {
            case 0: h.byteOrder = value; break;
            case 1: h.layout = value; break;
            case 2: h.nrows = ToInt(value); break;
            case 3: h.ncols = ToInt(value); break;
            case 4: h.nbands = ToInt(value); break;
            case 5: h.nbits = ToInt(value); break;
            case 6: h.bandRowBytes = ToInt(value); break;
            case 7: h.totalRowBytes = ToInt(value); break;
            case 8: h.bandGapBytes = ToInt(value); break;
            case 9: h.nodata = ToReal(value); break;
            case 10: h.ulxmap = ToReal(value); break;
            case 11: h.ulymap = ToReal(value); break;
            case 12: h.xdim = ToReal(value); break;
            case 13: h.ydim = ToReal(value); break;
            default: break;
        }
    });
}

void ParseProjection(std::string_view text, Gtopo30Projection& p) {
    ForEachLine(text, [&](std::string_view key, std::string_view value) {
        int k = 0;
        while (k < 7 && key != kProjectionKeywords[k].text) ++k;
        switch (k) {
            case 0: p.projection = value; break;
            case 1: p.datum = value; break;
            case 2: p.zunits = value; break;
            case 3: p.units = value; break;
            case 4: p.spheroid = value; break;
            case 5: p.xshift = ToReal(value); break;
            case 6: p.yshift = ToReal(value); break;
            default: break;
        }
    });
}

std::string CompanionPath(const std::string& dataPath, const char* ext) {
    const std::string folder = plat::PathFolder(dataPath);
    std::string name = plat::PathFileName(dataPath);
    // Searched in the file name alone, so a dot in a folder name is not taken for the extension:
    // "a.b/W020N90.DEM" gives the name "W020N90.HDR".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    name += ext;
    const std::string found = plat::FindFileNoCase(folder.empty() ? "." : folder, name);
    if (!found.empty()) return found;
    return folder.empty() ? name : plat::JoinPath(folder, name);
}

// Only opens the companions and parses nothing, so 1 does not promise that ReadGtopo30Header
// succeeds; a file above kMaxCompanion bytes can pass here and fail there.
int TestGtopo30File(const char* path) {
    if (!path || !*path) return 0;
    for (const char* ext : {".HDR", ".PRJ"}) {
        const std::string companion = CompanionPath(path, ext);
        if (plat::InputFile().Open(companion) != plat::kOk) return 0;
    }
    return 1;
}

int ReadGtopo30Header(const char* path, Gtopo30Header& header, Gtopo30Projection& projection) {
    if (!path || !*path) return 0;
    std::string hdr, prj;
    if (!ReadCompanion(CompanionPath(path, ".HDR"), hdr) ||
        !ReadCompanion(CompanionPath(path, ".PRJ"), prj))
        return 0;
    // Both texts are in hand before the outputs change, so a failed read leaves the caller's
    // structures alone. The reset removes values of an earlier tile that this one's lines do not
    // name.
    header = {};
    projection = {};
    ParseHeader(hdr, header);
    ParseProjection(prj, projection);
    return 1;
}

bool GridFits(const Gtopo30Header& h, int64_t dataSize) {
    // The column limit keeps NCOLS x 2 within int32 and the product below within int64. A 4800 x
    // 6000 tile needs 57,600,000 bytes.
    if (h.ncols <= 0 || h.nrows <= 0 || h.ncols > INT32_MAX / 2) return false;
    return int64_t(h.ncols) * h.nrows * 2 <= dataSize;
}

bool GeoreferenceFits(const Gtopo30Header& h, const Gtopo30Projection& p) {
    if (!(h.xdim > 0) || !(h.ydim > 0) || h.ncols < 1 || h.nrows < 1) return false;
    // The corner values are sample centres, so the last centre lies one step fewer than the count
    // away: from -20 with 5 columns of 10, right is 20, not 30.
    const double right = h.ulxmap + double(h.ncols - 1) * h.xdim;
    const double bottom = h.ulymap - double(h.nrows - 1) * h.ydim;
    if (!p.Geographic()) {
        constexpr double kFar = 1e8;
        return std::fabs(h.ulxmap) <= kFar && std::fabs(h.ulymap) <= kFar && std::fabs(right) <= kFar &&
               std::fabs(bottom) <= kFar;
    }
    // Sample centres written with a few decimals may pass an edge by a little.
    constexpr double kSlack = 1e-6;
    // The right edge may pass 180, so a tile across the date line fits: 170 to 190 is a span of
    // 20. With YDIM positive, the top and bottom rows bound all latitudes.
    return h.ulymap <= 90 + kSlack && bottom >= -90 - kSlack && h.ulxmap >= -180 - kSlack &&
           h.ulxmap <= 180 + kSlack && right - h.ulxmap <= 360 + kSlack;
}

}  // namespace gtopo30
