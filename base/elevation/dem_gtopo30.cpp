/*
 * Finds the 33 tiles through an index file and copies the parts that overlap a requested region
 * into one 16-bit raster. iInitDem reads the tile folder from the configuration and maps the
 * index; if that fails, iCreateFileList scans the folder, reads the tile headers and writes the
 * index, which is then mapped. iGetDem needs this done first: it turns the corners into a window
 * of global grid columns and rows and goes through the index records. pGetDemData maps a tile when
 * it is first needed and keeps it in m_Tiles until FreeMapFiles.
 */
#include "DemGTOPO30.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <regex>
#include <vector>

#include "DemSRTM.h"
#include "DemTags.h"
#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"
#include "dem_index.h"
#include "plat/file_checks.h"
#include "plat/files.h"
#include "plat/status.h"

void DataGTOPO30::s_ParseInput(const std::string& path, Options& result) {
    // Read as an option file is: a FIFO, a device or a file past the bound reads as missing.
    std::string text;
    if (plat::ReadInputFile(path, kMaxOptionFileBytes, text) != plat::kOk) return;
    std::istringstream in(text);
    // The whole line must match, so a line with a third word is skipped.
    static const std::regex anyValue(R"((\S+)[\t ]+(\S+)$)");
    static const std::regex intValue(R"((\S+)[\t ]+([\t 0-9\-]+)$)");
    static const std::regex realValue(R"((\S+)[\t ]+([\t 0-9.\-]+)$)");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (!std::regex_match(line, m, anyValue)) continue;
        const std::string name = m[1], value = m[2];
        // For a name given twice the last line wins. The typed maps are cleared first, or "NROWS
        // 6000" followed by "NROWS abc" would leave the old integer beside the new text.
        result.all[name] = value;
        result.ints.erase(name);
        result.reals.erase(name);
        result.strings.erase(name);
        const char* b = value.data();
        const char* e = b + value.size();
        // Integers are tried first because the pattern for reals also accepts plain digits.
        if (std::regex_match(line, intValue)) {
            int v = 0;
            const auto r = std::from_chars(b, e, v);
            // The conversion must use up the value: "1-2" fits the pattern but stops at the second
            // '-', and a number too big for int fails. Both are kept as text.
            if (r.ec == std::errc() && r.ptr == e) {
                result.ints[name] = v;
                continue;
            }
        } else if (std::regex_match(line, realValue)) {
            double v = 0;
            const auto r = std::from_chars(b, e, v);
            if (r.ec == std::errc() && r.ptr == e && std::isfinite(v)) {
                result.reals[name] = v;
                continue;
            }
        }
        result.strings[name] = value;
    }
}

int DataGTOPO30::iInit(const std::string& hdrPath) {
    Options o;
    s_ParseInput(hdrPath, o);
    struct R { const char* name; double* field; int code; } reals[] = {
        {"ULXMAP", &ulxmap, -10}, {"ULYMAP", &ulymap, -20}, {"XDIM", &xdim, -30}, {"YDIM", &ydim, -40}};
    for (const R& r : reals) {
        // A value written without a '.' is stored as an integer and is not found here: "XDIM 1"
        // gives -30, "XDIM 1.0" is taken.
        const auto it = o.reals.find(r.name);
        if (it == o.reals.end()) return r.code;
        *r.field = it->second;
    }
    struct I { const char* name; int32_t* field; int code; } ints[] = {
        {"NROWS", &nrows, -100},         {"NCOLS", &ncols, -110},
        {"NBANDS", &nbands, -120},       {"NBITS", &nbits, -130},
        {"BANDROWBYTES", &bandRowBytes, -140}, {"TOTALROWBYTES", &totalRowBytes, -150},
        {"BANDGAPBYTES", &bandGapBytes, -160}, {"NODATA", &nodata, -170}};
    for (const I& i : ints) {
        const auto it = o.ints.find(i.name);
        // Fields read before the missing one are already set at this point, so a record is usable
        // only after a result of 0.
        if (it == o.ints.end()) return i.code;
        *i.field = it->second;
    }
    return 0;
}

DemGTOPO30::~DemGTOPO30() { FreeMapFiles(); }

DemGTOPO30::DemGTOPO30(const DemGTOPO30& other) { *this = other; }

DemGTOPO30& DemGTOPO30::operator=(const DemGTOPO30& other) {
    if (this == &other) return *this;
    // The mappings belong to the old folder and are dropped before the folder changes.
    FreeMapFiles();
    m_Index.Close();
    m_bIndex = false;
    m_strFolder = other.m_strFolder;
    // If mapping fails here, the copy is left without an index and its iGetDem returns -10.
    if (other.m_bIndex) MapIndex();
    return *this;
}

bool DemGTOPO30::MapIndex() {
    m_Index.Close();
    // The folder is joined without a separator, so it must end in one. The minimum length lets
    // iGetDem read all 33 records without checking each against the end of the file.
    m_bIndex = m_Index.Open(m_strFolder + "gtopo30.map", 0, 0) != nullptr && m_Index.Length() >= kRecordBytes;
    if (!m_bIndex) m_Index.Close();
    return m_bIndex;
}

int DemGTOPO30::iInitDem() {
    FreeMapFiles();
    const std::string program = plat::ProgramPath();
    if (program.empty()) return -10;
    return iInitDem(plat::PathFolder(program) + "/Auxiliary Data/GeospatialData.ini");
}

int DemGTOPO30::iInitDem(const std::string& configFile) {
    FreeMapFiles();
    const Options options = parse_input_tree2(configFile.c_str());
    const auto it = options.all.find("Format 0::DEMpath");
    // Returning here leaves the previous folder and index in use; only the tile cache has been
    // emptied.
    if (it == options.all.end() || it->second.empty()) return -30;
    m_strFolder = it->second;
    if (MapIndex()) return 0;
    if (iCreateFileList() != 0) return -50;
    // A list that could not be written shows up here as -60.
    return MapIndex() ? 0 : -60;
}

int DemGTOPO30::iCreateFileList() {
    std::vector<std::string> found;
    DemSRTM::s_SearchFiles((m_strFolder + "*.DEM").c_str(), found, 1);
    if (found.empty()) return -50;
    std::vector<DataGTOPO30> records;
    std::vector<uint8_t> names;
    // Both this prefix and the paths below are normalized, so they can be compared as text.
    const std::string prefix = plat::NormalizePath(m_strFolder);
    const double s = m_dStep;
    for (const std::string& path : found) {
        const size_t sep = path.find_last_of("/\\");
        const size_t dot = path.find_last_of('.');
        const size_t start = sep == std::string::npos ? 0 : sep + 1;
        // The name must have seven characters before its last dot, such as "W020N90.DEM".
        if (dot == std::string::npos || dot != start + 7) continue;
        const std::string stem = path.substr(start, 7);
        auto digits = [&](size_t from, size_t n) {
            for (size_t i = from; i < from + n; ++i)
                if (stem[i] < '0' || stem[i] > '9') return false;
            return true;
        };
        // Checking the digits here also keeps std::stoi below from throwing.
        if ((stem[0] != 'E' && stem[0] != 'W') || !digits(1, 3) || (stem[4] != 'N' && stem[4] != 'S') || !digits(5, 2))
            continue;
        int lon = std::stoi(stem.substr(1, 3)), lat = std::stoi(stem.substr(5, 2));
        if (stem[0] == 'W') lon = -lon;
        if (stem[4] == 'S') lat = -lat;
        DataGTOPO30 rec;
        if (rec.iInit(path.substr(0, dot + 1) + "HDR") != 0) continue;
        const std::string normal = plat::NormalizePath(path);
        if (normal.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rel = normal.substr(prefix.size());
        while (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
        if (!dem_index::InsideFolder(rel)) continue;
        // Position of the first sample centre, counted from 180 degrees west in samples of 1/120
        // degree. For "W020N90" it is (-20 + 180) * 120 + 0.5 = 19200.5, and the row is 0.5. A
        // tile starting at longitude 180 would get 43200.5 and is brought back to 0.5.
        double col = (lon + 180) / s + 0.5;
        if (col > std::trunc(360 / s)) col -= std::trunc(360 / s);
        rec.gridColumn = col;
        rec.gridRow = std::clamp((90 - lat) / s + 0.5, 0.0, std::trunc(180 / s));
        // Offsets count from the start of the index file, where the names follow the block of
        // records.
        rec.nameOffset = static_cast<int32_t>(kRecordBytes + names.size());
        records.push_back(rec);
        names.insert(names.end(), rel.begin(), rel.end());
        names.push_back(0);
    }
    // The index has a fixed number of records, so one tile too few or too many means that none is
    // written.
    if (records.size() != kTiles) return -13;
    // A failed write leaves the old index or none, which shows when the index is mapped.
    dem_index::WriteIndex(m_strFolder + "gtopo30.map",
                          {{records.data(), kRecordBytes}, {names.data(), names.size()}});
    return 0;
}

const int16_t* DemGTOPO30::pGetDemData(const std::string& relativePath) {
    // The path may come from the index file, so it is checked before it is joined to the folder.
    if (!dem_index::InsideFolder(relativePath)) return nullptr;
    if (auto it = m_Tiles.find(relativePath); it != m_Tiles.end())
        return static_cast<const int16_t*>(it->second->AdresData());
    auto tile = std::make_unique<CMemoryMap>();
    if (!tile->Open(m_strFolder + relativePath, 0, 0)) return nullptr;
    const auto* samples = static_cast<const int16_t*>(tile->AdresData());
    // Moving the pointer into the map does not move the mapping, so the samples' address stays
    // valid until the cache is emptied.
    m_Tiles.emplace(relativePath, std::move(tile));
    return samples;
}

int DemGTOPO30::iGetDem(const double* corners, CMemoryMapRDP& out, int flags) {
    if (!m_bIndex) return -10;
    if (flags & 1) FreeMapFiles();
    double lon[4], lat[4];
    for (int i = 0; i < 4; ++i) {
        lon[i] = corners[2 * i];
        lat[i] = corners[2 * i + 1];
        // A NaN or an infinity would get through the clamping and make the conversions to int
        // below undefined.
        if (!std::isfinite(lon[i]) || !std::isfinite(lat[i])) return -10;
        lat[i] = std::clamp(lat[i], -90.0, 90.0);
        // Brings any longitude into -180..180, for example 190 to -170. Taking the remainder first
        // keeps the loops to one step at most.
        lon[i] = std::fmod(lon[i], 360.0);
        while (lon[i] < -180) lon[i] += 360;
        while (lon[i] > 180) lon[i] -= 360;
    }
    double west = *std::min_element(lon, lon + 4), east = *std::max_element(lon, lon + 4);
    const double south = *std::min_element(lat, lat + 4), north = *std::max_element(lat, lat + 4);
    // A span over 180 degrees is taken as a region across the date line. Corners at 170 and -170
    // give west = -170 and east = 170, which become west = 170 and east = 190.
    if (east - west > 180) {
        const double oldWest = west;
        west = east;
        east = oldWest + 360;
    }
    const double s = m_dStep, maxRow = std::trunc(180 / s);
    // The window gets a margin of about one sample on each side. For west = 10 the position is
    // 22799.5, so x0 = 22799, whose centre lies just west of 10 degrees. At west = -180 it is
    // about -0.5, which int() cuts to column 0.
    const double fx0 = (west + 180 + s / 2) / s - 1, fx1 = (east + 180 + s / 2) / s + 1;
    const double fy0 = std::clamp((90 + s / 2 - north) / s - 1, 0.0, maxRow);
    const double fy1 = std::clamp((90 + s / 2 - south) / s + 1, 0.0, maxRow);
    const int x0 = int(fx0), x1 = int(fx1), y0 = int(fy0), y1 = int(fy1);
    const int width = x1 - x0 + 1, height = y1 - y0 + 1;

    out.clearMap(0);
    out.clearMap(1);
    out.bSetType(RDP_SINT16);
    out.CreateData(width, height, 2, 5, 1, nullptr);
    // Filled before any tile is read, so the places where the loop below skips a tile need no
    // further handling.
    out.SetValue(kElevationNoData);

    // Output sample (i, j) is the sample of global column x0 + i and row y0 + j, whose centre
    // lies at longitude -180 + (x0 + i + 1/2) s and latitude 90 - (y0 + j + 1/2) s. A tile's
    // first sample is the global sample of its record's grid position less one half.
    const auto* index = static_cast<const uint8_t*>(m_Index.AdresData());
    const int64_t length = m_Index.Length();
    const int64_t wrapTurn = static_cast<int64_t>(std::trunc(360 / s));
    for (int t = 0; t < kTiles; ++t) {
        DataGTOPO30 rec;
        // Copied out because the mapped bytes come from a file and are not a live object of this
        // type.
        std::memcpy(&rec, index + t * 84, 84);
        std::string rel;
        if (rec.nameOffset < kRecordBytes || rec.nameOffset >= length) continue;
        // The search stops at the end of the file, so a name without its zero byte skips the
        // record.
        const void* end = std::memchr(index + rec.nameOffset, 0, size_t(length - rec.nameOffset));
        if (!end) continue;
        rel.assign(reinterpret_cast<const char*>(index + rec.nameOffset),
                   static_cast<const uint8_t*>(end) - (index + rec.nameOffset));
        // A row must have room for two bytes per column, or the reads below would run past it.
        if (rec.nrows <= 0 || rec.ncols <= 0 || int64_t(rec.ncols) * 2 > rec.totalRowBytes) continue;
        // Grid positions come from the index file: a tile far outside any grid is skipped
        // before they are taken as integers.
        if (!(std::fabs(rec.gridRow) < 1e12) || !(std::fabs(rec.gridColumn) < 1e12)) continue;
        // The tile row that belongs to output row 0, negative when the tile starts further south
        // than the cut. The range ra..rb is what the two share.
        const int64_t r0 = int64_t(y0) - std::llround(rec.gridRow - 0.5);
        const int64_t ra = std::max<int64_t>(r0, 0), rb = std::min<int64_t>(r0 + height - 1, rec.nrows - 1);
        if (ra > rb) continue;
        const int64_t c0 = int64_t(x0) - std::llround(rec.gridColumn - 0.5);
        int64_t wrap = 0;
        int64_t ca = std::max<int64_t>(c0, 0), cb = std::min<int64_t>(c0 + width - 1, rec.ncols - 1);
        // No overlap directly, so the tile is tried one full turn further east. For a cut of
        // columns 42000..44399 and a tile of 4800 columns starting at column 0, wrap is 43200 and
        // ca..cb becomes 43200..44399, the tile's own columns 0..1199.
        if (ca > cb) {
            wrap = wrapTurn;
            ca = std::max<int64_t>(c0, wrap);
            cb = std::min<int64_t>(c0 + width - 1, rec.ncols - 1 + wrap);
            if (ca > cb) continue;
        }
        const int16_t* samples = pGetDemData(rel);
        if (!samples) continue;  // no longer maps: no data
        // The entry exists because pGetDemData has just found or added it; otherwise the [] would
        // insert a null pointer.
        const int64_t fileBytes = m_Tiles[rel]->Length();
        // The size is checked in 64 bits before any row is read, so the loops below stay within
        // the mapping.
        if (int64_t(rec.nrows) * rec.totalRowBytes > fileBytes) continue;
        const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
        for (int64_t y = ra; y <= rb; ++y) {
            int16_t* row = static_cast<int16_t*>(out.pGetRow(y - r0));
            const uint8_t* src = bytes + y * rec.totalRowBytes;
            for (int64_t x = ca; x <= cb; ++x) {
                const uint8_t* p = src + (x - wrap) * 2;
                // The high byte comes first: D8 F1 makes 0xD8F1 = 55537, which as a signed value
                // is -9999, the tiles' no-data mark.
                const int16_t v = static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1]));
                row[x - c0] = v == m_sNoData ? kElevationNoData : v;
            }
        }
    }
    // Past the date line the east edge is brought back into range: x1 = 44399 gives about 189.996,
    // which becomes -170.004. The east value in the tags is then smaller than the west one.
    double e = (x1 + 0.5) * s - 180;
    if (e > 180) e -= 360;
    SetElevationCutTags(out, 90 - (y0 + 0.5) * s, (x0 + 0.5) * s - 180, 90 - (y1 + 0.5) * s, e, width, height);
    if (flags & 1) FreeMapFiles();
    return 0;
}

// Unmaps the tiles, so pointers obtained from pGetDemData must not be used afterwards. The index
// stays mapped.
void DemGTOPO30::FreeMapFiles() { m_Tiles.clear(); }
