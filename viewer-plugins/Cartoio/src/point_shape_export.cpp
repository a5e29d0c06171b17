// Writing of point shapefiles and of the WGS 84 projection file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DBFRead.h"
#include "GlobalSettings.h"
#include "PointShapeExport.h"
#include "plat/staged_file.h"
#include "plat/status.h"

const char kWgs84PrjText[] =
    "GEOGCS[\"Geographic Coordinate System\",DATUM[\"D_WGS84\",SPHEROID[\"WGS84\",6378137,298.257223560493]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.017453292519943295]]";

namespace {

// Shapefiles mix byte orders: the file code, lengths, offsets and record numbers are big-endian,
// while the version, shape type and coordinates are little-endian.
void PutBig(std::vector<uint8_t>& b, size_t at, int32_t v) {
    const auto u = uint32_t(v);
    b[at] = uint8_t(u >> 24);
    b[at + 1] = uint8_t(u >> 16);
    b[at + 2] = uint8_t(u >> 8);
    b[at + 3] = uint8_t(u);
}
void PutLittle(std::vector<uint8_t>& b, size_t at, int32_t v) {
    const auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(u >> (8 * i));
}
// Copies the bytes in the machine's own order, which matches the format on a little-endian
// machine.
void PutDouble(std::vector<uint8_t>& b, size_t at, double v) { std::memcpy(&b[at], &v, 8); }

struct Box {
    double x0, y0, x1, y1;
};

// Builds the 100-byte header shared by the main file and the index. The length is counted in
// 16-bit words: a main file with one point has 128 bytes, stored as 64.
std::vector<uint8_t> Header(int64_t fileBytes, const Box& box) {
    std::vector<uint8_t> h(100, 0);
    PutBig(h, 0, 9994);
    PutBig(h, 24, int32_t(fileBytes / 2));
    PutLittle(h, 28, 1000);
    PutLittle(h, 32, 1);
    PutDouble(h, 36, box.x0);
    PutDouble(h, 44, box.y0);
    PutDouble(h, 52, box.x1);
    PutDouble(h, 60, box.y1);
    // These are the Z and M ranges, which plain points do not use. The format treats measures
    // below -1e38 as no data.
    for (size_t at : {68, 76, 84, 92}) PutDouble(h, at, -1e40);
    return h;
}

// Stages path as a member of set and writes bytes into it.
bool WriteMember(plat::StagedSet& set, const std::string& path, const std::vector<uint8_t>& bytes) {
    plat::StagedFile* staged = nullptr;
    std::FILE* out = set.Add(path, &staged) == plat::kOk ? staged->Stream() : nullptr;
    // A short write, as on a full disk, counts as failure.
    return out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

std::string Text(const char* format, double v) {
    // Large enough for any double in "%lf": the longest has a sign, 309 digits, a point and six
    // decimals.
    char buf[512];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

}  // namespace

// Returns 1 on success and 0 on failure. A count of zero or less is also a success, and no files
// are written.
int Points_to_shape(CString path, int count, CArray<PointObject>& points) {
    if (count <= 0) return 1;
    if (path.IsEmpty() || count > points.GetSize()) return 0;
    // The main file's length in 16-bit words must fit the header's 32-bit field.
    if (28 * int64_t(count) + 100 > int64_t(INT32_MAX)) return 0;
    const std::string base = static_cast<const char*>(GetFileNameWOExt(path));

    // Starts from the first point; a box started at zero would always take in the origin.
    Box box{points[0].longitude, points[0].latitude, points[0].longitude, points[0].latitude};
    for (int k = 1; k < count; ++k) {
        box.x0 = std::min(box.x0, points[k].longitude);
        box.y0 = std::min(box.y0, points[k].latitude);
        box.x1 = std::max(box.x1, points[k].longitude);
        box.y1 = std::max(box.y1, points[k].latitude);
    }
    std::vector<uint8_t> shp = Header(28 * int64_t(count) + 100, box);
    std::vector<uint8_t> shx = Header(8 * int64_t(count) + 100, box);
    // The records follow the 100 header bytes, 28 bytes each in the main file and 8 in the index.
    shp.resize(100 + 28 * size_t(count));
    shx.resize(100 + 8 * size_t(count));
    for (int k = 1; k <= count; ++k) {
        const size_t r = 100 + 28 * size_t(k - 1), e = 100 + 8 * size_t(k - 1);
        PutBig(shp, r, k);
        // The content length in words, without the 8-byte record header: a 4-byte type and two
        // doubles are 20 bytes, so 10.
        PutBig(shp, r + 4, 10);
        PutLittle(shp, r + 8, 1);
        PutDouble(shp, r + 12, points[k - 1].longitude);
        PutDouble(shp, r + 20, points[k - 1].latitude);
        // The record's offset in words, (100 + 28 * (k - 1)) / 2: the first record is at 50, the
        // second at 64.
        PutBig(shx, e, 14 * k + 36);
        PutBig(shx, e + 4, 10);
    }
    // The three files are staged beside their names and renamed together once all are
    // written: a kill or a full disk leaves the old set.
    plat::StagedSet set;
    if (!WriteMember(set, base + ".shp", shp) || !WriteMember(set, base + ".shx", shx)) return 0;

    // The seven texts of every point, then fields as wide as their longest text.
    std::vector<std::array<std::string, 7>> rows(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const PointObject& p = points[k];
        const COLORREF c = p.color;
        char color[48];
        // The low byte is red, so 0x0000FF is written as "(255,0,0)".
        std::snprintf(color, sizeof color, "(%d,%d,%d)", int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        rows[size_t(k)] = {std::string(static_cast<const char*>(p.name)), color, Text("%lf", p.fileX),
                           Text("%lf", p.fileY), Text("%lf", p.longitude), Text("%lf", p.latitude),
                           Text("%lf", double(p.feature))};
    }
    static const char* const kNames[7] = {"Name", "Color", "file X", "file Y", "Longitude", "Latitude", "Feature"};
    DBFFieldHeader fields[7] = {};
    for (int f = 0; f < 7; ++f) {
        size_t width = 11;
        for (const auto& row : rows) width = std::max(width, row[size_t(f)].size());
        // The array starts zeroed and the copy stops one byte short, so the name stays terminated.
        std::strncpy(fields[f].name, kNames[f], sizeof fields[f].name - 1);
        fields[f].type = f < 2 ? 'C' : 'N';
        // The length is a single byte in the header, so the width is capped at 254 before the
        // cast.
        fields[f].length = uint8_t(std::min<size_t>(width, 254));
        // Matches the six decimals that "%lf" prints.
        fields[f].decimals = f < 2 ? 0 : 6;
    }
    plat::StagedFile* dbf = nullptr;
    // The table is written through its path by CDBFRead, so the set's own descriptor is closed
    // first.
    if (set.Add(base + ".dbf", &dbf) != plat::kOk || !dbf->CloseDescriptor()) return 0;
    CDBFRead table;
    if (!table.Create(dbf->TempPath().c_str(), fields, 7)) return 0;
    table.MoveBeg();
    for (const auto& row : rows) {
        for (int f = 0; f < 7; ++f) table.SetStringItem(row[size_t(f)].c_str(), f);
        if (!table.AddRow()) {
            table.Close();
            return 0;
        }
    }
    // The table is closed before Commit, so the file is finished when it gets its final name.
    table.Close();
    return set.Commit() == plat::kOk ? 1 : 0;
}

int PrjFileGeneration(CString path) {
    if (path.IsEmpty()) return 0;
    plat::StagedFile staged;
    std::FILE* out = staged.Open(path.GetString()) == plat::kOk ? staged.Stream() : nullptr;
    // Leaves out the terminating zero, which does not belong in the text file.
    const size_t n = sizeof kWgs84PrjText - 1;
    // The conditions run left to right, so Commit is reached only after a complete write.
    return out && std::fwrite(kWgs84PrjText, 1, n, out) == n && staged.Commit() == plat::kOk ? 1 : 0;
}
