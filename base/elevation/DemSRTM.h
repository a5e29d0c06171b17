#pragma once
// DemSRTM: cuts elevation rasters from a folder tree of SRTM ".hgt" tiles (signed 16-bit
// big-endian heights, one whole-degree cell per tile, rows from north to south, neighbouring
// tiles sharing their edge row and column; -32768 = no data).
//
// The tile folder is the DEMpath key of the tile kind's section in "GeospatialData.ini" of
// "Auxiliary Data" beside the program. The first use of a folder writes the index "srtm.map"
// into it: 65341 little-endian int32 cell entries ((lat + 90) * 361 + lon + 180; 0 = no tile,
// else the file offset of the tile's relative path), then the zero-terminated paths. The index
// is read as outside input: an entry, a path or a terminator outside the file, and a path that
// leaves the tile folder, give no tile. A tile is used only when it holds exactly rows x columns
// samples; tile names must read [NS]dd[EW]ddd. A cut that needs a cell without a usable tile
// fails (-200), but for the one edge row or column that the tile beside it shares.
// Tiles are mapped read-only on first use and cached until FreeMapFiles. One object serves one
// thread at a time.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MemoryMap.h"

class CMemoryMapRDP;

enum dem_type : int {
    dem_type_srtm1 = 1,       // section [Format 2], one arc-second
    dem_type_srtm3 = 2,       // section [Format 1], three arc-seconds
    dem_type_srtm1_alt = 3,   // section [Format 3], one arc-second
};

// Flags of iGetDem.
enum : int {
    kDemReleaseTiles = 1,  // empty the tile cache before and after the cut
    kDemClearNoData = 2,   // fill no-data runs along the rows afterwards
    kDemUseFill = 4,       // no-data samples get the caller's fill (flag 2 ignored)
};

class DemSRTM {
public:
    static constexpr int kIndexEntries = 65341;
    static constexpr int kIndexTableBytes = kIndexEntries * 4;  // 261364

    DemSRTM() = default;
    ~DemSRTM();
    // A copy has the same folder and description, maps the index again and starts with an
    // empty tile cache.
    DemSRTM(const DemSRTM& other);
    DemSRTM& operator=(const DemSRTM& other);

    // 0; -10 no program path, -20 bad kind, -30 no configuration or key, -50 no index and no
    // tile found, -60 the index cannot be mapped.
    int iInitDem(dem_type kind);
    // The same with the configuration file named (the default is beside the program).
    int iInitDem(dem_type kind, const std::string& configFile);
    // Writes "srtm.map" for the tile folder: 0, or -50 when no "*.hgt" file lies under it.
    int iCreateFileList();
    // Appends the full path of every file matching pattern (with recurse, also in every
    // subfolder not starting with '.', depth first before the folder's own files). 1, or 0
    // when the pattern has no folder.
    static int s_SearchFiles(const char* pattern, std::vector<std::string>& files, int recurse);

    // The first sample of the tile of (tile column, tile row), or null.
    const int16_t* pGetDemData(int tileColumn, int tileRow);
    // Copies grid columns x0..x1 and rows y0..y1 of one tile into out at (outColumn, outRow):
    // 0, or -200 without the tile. Targets outside out are skipped.
    int iSetDemData(int tileColumn, int x0, int x1, int tileRow, int y0, int y1, CMemoryMapRDP& out,
                    int outColumn, int outRow, short fill);
    // Cuts the region of four (longitude, latitude) corners: 0; -10 without an index or with a
    // corner that is not a finite number; -200 when a tile the region needs is missing (the
    // raster then holds no tags). The frame of tag 302 gives the positions of the corner
    // samples. A region too large for memory raises CreateData's CMemoryException*.
    int iGetDem(const double* corners, CMemoryMapRDP& out, int flags, short fill);
    static void s_ClearNoData(CMemoryMapRDP& raster);
    // position: tile column, tile row, column and row in the tile. -32767 without a tile,
    // -32768 outside the tile or no data, else the height in metres.
    short GetHeightValue(const int* position);
    void FreeMapFiles();

    const std::string& Folder() const { return m_strFolder; }
    int SamplesPerRow() const { return m_iCols; }
    int RowsPerTile() const { return m_iRows; }
    double Spacing() const { return m_dStepX; }

private:
    void SetKind(dem_type kind);
    bool MapIndex();

    std::string m_strFolder;
    CMemoryMap m_Index;
    bool m_bIndex = false;
    std::map<std::string, std::unique_ptr<CMemoryMap>> m_Tiles;
    int m_iRows = 0, m_iCols = 0;
    int m_iBands = 1, m_iBits = 16, m_iBandRowBytes = 0, m_iRowBytes = 0, m_iBandGap = 0;
    int m_iNoData = -32768;
    double m_dStepX = 0, m_dStepY = 0;
    int m_iOverlapX = 1, m_iOverlapY = 1, m_iOffsetX = 0, m_iOffsetY = 0;
};
