/*
 * Serves heights from a folder of one-degree SRTM tiles, as single samples or as a raster cut
 * across several tiles. iInitDem reads the folder from the configuration, sets the tile geometry
 * and maps srtm.map, building it first when it can't be mapped. After that, pGetDemData turns a
 * tile column and row into an index entry and maps the tile on first use; iGetDem and
 * GetHeightValue both depend on it. Mapped tiles stay in m_Tiles until FreeMapFiles, which ends
 * the life of every sample pointer handed out.
 */
#include "DemSRTM.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DemTags.h"
#include "MemoryMapRDP.h"
#include "OptionFiles.h"
#include "RDPPixelTypes.h"
#include "dem_index.h"
#include "plat/files.h"
#include "plat/module.h"

namespace {

struct KindInfo {
    const char* key;
    int samples;
    double spacing;
};

// Neighbouring tiles share their edge samples, so 1201 samples make 1200 steps of 1/1200 degree.
// An unknown kind leaves info untouched.
bool Kind(dem_type kind, KindInfo& info) {
    switch (kind) {
        case dem_type_srtm1: info = {"Format 2::DEMpath", 3601, 0.000277777777777}; return true;
        case dem_type_srtm3: info = {"Format 1::DEMpath", 1201, 0.000833333333333}; return true;
        case dem_type_srtm1_alt: info = {"Format 3::DEMpath", 3601, 0.000277777777777}; return true;
    }
    return false;
}

// Joins the bytes by value, so the result does not depend on the host's byte order: 0x01 0x02
// gives 258.
int16_t BigEndian(const int16_t* p) {
    uint8_t b[2];
    std::memcpy(b, p, 2);
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] << 8 | b[1]));
}

}  // namespace

DemSRTM::~DemSRTM() { FreeMapFiles(); }

DemSRTM::DemSRTM(const DemSRTM& other) { *this = other; }

// Mapped tiles are not copied: the target opens its own as they are asked for. It also maps the
// index anew, which needs m_strFolder set first; if that fails, the copy has no index and its cuts
// return -10.
DemSRTM& DemSRTM::operator=(const DemSRTM& other) {
    if (this == &other) return *this;
    FreeMapFiles();
    m_Index.Close();
    m_bIndex = false;
    m_strFolder = other.m_strFolder;
    m_iRows = other.m_iRows;
    m_iCols = other.m_iCols;
    m_iBands = other.m_iBands;
    m_iBits = other.m_iBits;
    m_iBandRowBytes = other.m_iBandRowBytes;
    m_iRowBytes = other.m_iRowBytes;
    m_iBandGap = other.m_iBandGap;
    m_iNoData = other.m_iNoData;
    m_dStepX = other.m_dStepX;
    m_dStepY = other.m_dStepY;
    m_iOverlapX = other.m_iOverlapX;
    m_iOverlapY = other.m_iOverlapY;
    m_iOffsetX = other.m_iOffsetX;
    m_iOffsetY = other.m_iOffsetY;
    if (other.m_bIndex) MapIndex();
    return *this;
}

void DemSRTM::SetKind(dem_type kind) {
    KindInfo info{};
    Kind(kind, info);
    m_iRows = m_iCols = info.samples;
    m_iBands = 1;
    m_iBits = 16;
    m_iBandRowBytes = m_iRowBytes = 2 * info.samples;
    m_iBandGap = 0;
    m_iNoData = -32768;
    m_dStepX = m_dStepY = info.spacing;
    m_iOverlapX = m_iOverlapY = 1;
    m_iOffsetX = m_iOffsetY = 0;
}

// An index shorter than its table is refused and closed, which makes iInitDem build a new one.
bool DemSRTM::MapIndex() {
    m_Index.Close();
    m_bIndex = m_Index.Open(m_strFolder + "srtm.map", 0, 0) != nullptr && m_Index.Length() >= kIndexTableBytes;
    if (!m_bIndex) m_Index.Close();
    return m_bIndex;
}

int DemSRTM::iInitDem(dem_type kind) {
    FreeMapFiles();
    const std::string program = plat::ProgramPath();
    if (program.empty()) return -10;
    return iInitDem(kind, plat::PathFolder(program) + "/Auxiliary Data/GeospatialData.ini");
}

int DemSRTM::iInitDem(dem_type kind, const std::string& configFile) {
    FreeMapFiles();
    KindInfo info{};
    if (!Kind(kind, info)) return -20;
    const Options options = parse_input_tree2(configFile.c_str());
    const auto it = options.all.find(info.key);
    if (it == options.all.end() || it->second.empty()) return -30;
    // File names are appended to this value directly, so it must end with a separator. A failure
    // before this point drops the mapped tiles but keeps the earlier folder, geometry and index.
    m_strFolder = it->second;
    SetKind(kind);
    // An existing index of sufficient length is used without a search, so tiles added to the
    // folder later are not seen until srtm.map is removed and built again.
    if (MapIndex()) return 0;
    if (iCreateFileList() != 0) return -50;
    return MapIndex() ? 0 : -60;
}

int DemSRTM::s_SearchFiles(const char* pattern, std::vector<std::string>& files, int recurse) {
    return dem_index::SearchFiles(pattern, files, recurse);
}

int DemSRTM::iCreateFileList() {
    std::vector<std::string> found;
    s_SearchFiles((m_strFolder + "*.hgt").c_str(), found, 1);
    if (found.empty()) return -50;
    const std::vector<uint8_t> index = dem_index::BuildSrtmIndex(m_strFolder, found);
    // A failed write leaves the old index or none, which shows when the index is mapped.
    dem_index::WriteIndex(m_strFolder + "srtm.map", {{index.data(), index.size()}});
    return 0;
}

const int16_t* DemSRTM::pGetDemData(int tileColumn, int tileRow) {
    if (!m_bIndex) return nullptr;
    // Columns from 360 on wrap past the antimeridian: 360 is longitude -180 again. Tiles are named
    // by their south-west corner, so row 0, from 90 down to 89, is N89; column 191 and row 42 give
    // N47E011.
    const int lon = tileColumn < 360 ? tileColumn - 180 : tileColumn - 540;
    const int lat = 89 - tileRow;
    if (lon < -180 || lon > 180 || lat < -90 || lat > 90) return nullptr;
    std::string rel;
    if (!dem_index::EntryPath(static_cast<const uint8_t*>(m_Index.AdresData()), m_Index.Length(),
                              (lat + 90) * 361 + (lon + 180), kIndexTableBytes, rel))
        return nullptr;
    if (auto it = m_Tiles.find(rel); it != m_Tiles.end()) return static_cast<const int16_t*>(it->second->AdresData());
    auto tile = std::make_unique<CMemoryMap>();
    const int64_t want = int64_t(2) * m_iRows * m_iCols;
    // The exact size is what lets callers index m_iRows * m_iCols samples, 2884802 bytes for 1201
    // a side. A tile that fails is not remembered and is tried again on the next call.
    if (!tile->Open(m_strFolder + rel, 0, 0) || tile->Length() != want) return nullptr;
    const auto* samples = static_cast<const int16_t*>(tile->AdresData());
    m_Tiles.emplace(rel, std::move(tile));
    return samples;
}

// Copies a window given in samples of the global grid. Parts outside the raster are clipped; a
// raster of another type or without data is left alone, still with result 0.
int DemSRTM::iSetDemData(int tileColumn, int x0, int x1, int tileRow, int y0, int y1, CMemoryMapRDP& out,
                         int outColumn, int outRow, short fill) {
    const int16_t* samples = pGetDemData(tileColumn, tileRow);
    if (!samples) return -200;
    if (out.iGetType() != RDP_SINT16 || !out.ppGetData()) return 0;
    const int64_t total = int64_t(m_iRows) * m_iCols;
    for (int y = y0; y <= y1; ++y) {
        const int64_t oy = int64_t(outRow) + (y - y0);
        if (oy < 0 || oy >= out.i64GetH()) continue;
        int16_t* row = static_cast<int16_t*>(out.pGetRow(oy));
        // With 1201 rows, global row 50405 in tile row 42 is 50405 - 42 * 1200 = row 5 of the
        // tile.
        const int64_t base = (int64_t(y) - int64_t(tileRow) * (m_iRows - m_iOverlapY) - m_iOffsetY) * m_iCols;
        for (int x = x0; x <= x1; ++x) {
            const int64_t ox = int64_t(outColumn) + (x - x0);
            if (ox < 0 || ox >= out.i64GetW()) continue;
            const int64_t i = base + (int64_t(x) - int64_t(tileColumn) * (m_iCols - m_iOverlapX) - m_iOffsetX);
            int16_t v = fill;
            // This bounds the flat index, not the column, so callers must keep x within the tile's
            // own columns.
            if (i >= 0 && i < total) {
                const int16_t s = BigEndian(samples + i);
                if (s != m_iNoData) v = s;
            }
            row[ox] = v;
        }
    }
    return 0;
}

int DemSRTM::iGetDem(const double* corners, CMemoryMapRDP& out, int flags, short fill) {
    if (!m_bIndex) return -10;
    // A caller's fill value and the closing of gaps exclude each other: the given fill stays
    // visible in the cut.
    if (flags & kDemUseFill)
        flags &= ~kDemClearNoData;
    else
        fill = static_cast<short>(m_iNoData);
    if (flags & kDemReleaseTiles) FreeMapFiles();
    double lon[4], lat[4];
    for (int i = 0; i < 4; ++i) {
        lon[i] = corners[2 * i];
        lat[i] = std::clamp(corners[2 * i + 1], -90.0, 90.0);
        if (!std::isfinite(lon[i]) || !std::isfinite(lat[i])) return -10;
        lon[i] = std::fmod(lon[i], 360.0);
        while (lon[i] < -180) lon[i] += 360;
        while (lon[i] > 180) lon[i] -= 360;
    }
    double west = *std::min_element(lon, lon + 4), east = *std::max_element(lon, lon + 4);
    const double south = *std::min_element(lat, lat + 4), north = *std::max_element(lat, lat + 4);
    // Corners at 179 and -179 span 358 degrees, so they are taken as 179 to 181 across the
    // antimeridian. A region wider than 180 degrees can't be asked for this way.
    if (east - west > 180) {
        const double oldWest = west;
        west = east;
        east = oldWest + 360;
    }
    const double s = m_dStepX;
    const double maxRow = std::trunc(180 / s);
    // Nearest sample with one more on each side: at 1201 samples a tile, longitude 11 gives
    // columns 229199 to 229201. Columns may run past 360 degrees, as pGetDemData wraps them, but
    // rows are clamped at the poles.
    const int x0 = static_cast<int>((west + 180 + s / 2) / s - 1);
    const int x1 = static_cast<int>((east + 180 + s / 2) / s + 1);
    const int y0 = static_cast<int>(std::min(std::max((90 + s / 2 - north) / s - 1, 0.0), maxRow));
    const int y1 = static_cast<int>(std::min(std::max((90 + s / 2 - south) / s + 1, 0.0), maxRow));
    const int width = x1 - x0 + 1, height = y1 - y0 + 1;

    out.clearMap(0);
    out.clearMap(1);
    out.bSetType(RDP_SINT16);
    out.CreateData(width, height, 2, 5, 1, nullptr);
    out.SetValue(fill);

    const int stepX = m_iCols - m_iOverlapX, stepY = m_iRows - m_iOverlapY;
    // A shared edge counts as the first sample of the later tile: column 1200 belongs to tile 1,
    // not tile 0.
    const int tx0 = (x0 - m_iOffsetX) / stepX, tx1 = (x1 - m_iOffsetX) / stepX;
    const int ty0 = (y0 - m_iOffsetY) / stepY, ty1 = (y1 - m_iOffsetY) / stepY;
    // A window of a missing tile is served only when all of it is an edge the western or
    // northern tile of the cut shares with it (and has read already); else the cut fails.
    auto present = [&](int tx, int ty) { return pGetDemData(tx, ty) != nullptr; };
    for (int ty = ty0; ty <= ty1; ++ty) {
        const int wy0 = ty == ty0 ? y0 : ty * stepY + m_iOffsetY;
        const int wy1 = ty == ty1 ? y1 : (ty + 1) * stepY + m_iOffsetY - 1;
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int wx0 = tx == tx0 ? x0 : tx * stepX + m_iOffsetX;
            const int wx1 = tx == tx1 ? x1 : (tx + 1) * stepX + m_iOffsetX - 1;
            if (!present(tx, ty)) {
                // A window one sample wide that is not in the first tile column is exactly the
                // shared edge. The south pole relies on the same rule for rows: row 216000 falls
                // to tile row 180, latitude -91, which has no tile, and comes from row 179.
                const bool westEdge = tx > tx0 && wx0 == wx1 && present(tx - 1, ty);
                const bool northEdge = ty > ty0 && wy0 == wy1 && present(tx, ty - 1);
                const bool corner = tx > tx0 && ty > ty0 && wx0 == wx1 && wy0 == wy1 && present(tx - 1, ty - 1);
                if (westEdge || northEdge || corner) continue;
                if (flags & kDemReleaseTiles) FreeMapFiles();
                // The raster has been set up by now and may hold samples of earlier tiles.
                return -200;
            }
            // The shared east and south edges are read here too; the later tile, when it
            // exists, overwrites them, so they survive a missing neighbour.
            const int ex1 = tx == tx1 ? wx1 : std::min(wx1 + 1, x1), ey1 = ty == ty1 ? wy1 : std::min(wy1 + 1, y1);
            iSetDemData(tx, wx0, ex1, ty, wy0, ey1, out, wx0 - x0, wy0 - y0, fill);
        }
    }
    if (flags & kDemClearNoData) s_ClearNoData(out);
    // The corners are the positions of the corner samples.
    const double w = x0 * s - 180;
    // East is brought back to -180..180, so in a cut across the antimeridian it is less than west:
    // 181 becomes -179.
    double e = x1 * s - 180;
    if (e > 180) e -= 360;
    SetElevationCutTags(out, 90 - y0 * s, w, 90 - y1 * s, e, width, height);
    if (flags & kDemReleaseTiles) FreeMapFiles();
    return 0;
}

void DemSRTM::s_ClearNoData(CMemoryMapRDP& raster) { ClearElevationNoData(raster); }

// position holds tile column, tile row, sample column and sample row. The result is -32767 without
// a tile, and -32768 for a void sample or an index outside the tile.
short DemSRTM::GetHeightValue(const int* position) {
    const int16_t* samples = pGetDemData(position[0], position[1]);
    if (!samples) return -32767;
    const int64_t i = int64_t(position[3]) * m_iCols + position[2];
    if (i < 0 || i >= int64_t(m_iRows) * m_iCols) return -32768;
    const int16_t v = BigEndian(samples + i);
    return v == m_iNoData ? -32768 : v;
}

// The index stays mapped, so later calls can open tiles again.
void DemSRTM::FreeMapFiles() { m_Tiles.clear(); }
