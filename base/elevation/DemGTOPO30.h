#pragma once
// DemGTOPO30: cuts elevation rasters from the 33 tiles of the GTOPO30 model (".DEM" files of
// signed 16-bit big-endian samples, rows from north to south, with ".HDR" headers; -9999 = no
// data). The tile folder is the DEMpath key of [Format 0] in "GeospatialData.ini".
// The first use of a folder writes the index "gtopo30.map": 33 DataGTOPO30 records of 84
// little-endian bytes, then the zero-terminated relative paths of the tiles. The index and the
// tiles are outside input: a record whose name lies outside the index or leaves the folder, or
// whose NROWS x TOTALROWBYTES and NCOLS do not fit its tile file, is skipped, as is a tile that
// no longer maps. A cut holds kElevationNoData (-32768) for the tile's no-data samples and
// wherever no tile gives a sample. Its samples are those of the tiles' grid of sample centres
// (-180 + (i + 1/2) s, 90 - (j + 1/2) s), and its tags are those of DemSRTM: tag 302 holds the
// centres of the corner samples. One object serves one thread at a time.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "MemoryMap.h"
#include "OptionFiles.h"

class CMemoryMapRDP;

#pragma pack(push, 1)
struct DataGTOPO30 {
    double gridColumn = 0;  // grid position of the first sample centre
    double gridRow = 0;
    double ulxmap = 0, ulymap = 0, xdim = 0, ydim = 0;
    int32_t nrows = 0, ncols = 0, nbands = 0, nbits = 0, bandRowBytes = 0, totalRowBytes = 0, bandGapBytes = 0,
            nodata = 0;
    int32_t nameOffset = 0;  // file offset of the relative path in the index

    // 0, or the code of the first missing field (-10 ULXMAP ... -170 NODATA).
    int iInit(const std::string& hdrPath);
    // Lines "NAME value" (a trailing carriage return ignored): every value as text, integers
    // (digits and '-'), reals (with '.'), and other texts. A value of numeric form that does
    // not convert is kept as text only. The file is read as option files are (OptionFiles.h):
    // a FIFO, a device or a file past kMaxOptionFileBytes gives no values.
    static void s_ParseInput(const std::string& path, Options& result);
};
#pragma pack(pop)
static_assert(sizeof(DataGTOPO30) == 84);

class DemGTOPO30 {
public:
    static constexpr int kTiles = 33;
    static constexpr int kRecordBytes = kTiles * 84;  // 2772

    DemGTOPO30() = default;
    ~DemGTOPO30();
    // A copy maps the index again and starts with an empty tile cache.
    DemGTOPO30(const DemGTOPO30& other);
    DemGTOPO30& operator=(const DemGTOPO30& other);

    // 0; -10 no program path, -30 no configuration or key, -50 no index and building it
    // failed, -60 the index cannot be mapped.
    int iInitDem();
    int iInitDem(const std::string& configFile);
    // 0; -50 no ".DEM" file, -13 not exactly 33 usable tiles (nothing written).
    int iCreateFileList();
    // The tile's first sample, or null.
    const int16_t* pGetDemData(const std::string& relativePath);
    // 0, or -10 without an index or with a corner that is not a finite number. Flag 1
    // releases the tile cache before and after.
    int iGetDem(const double* corners, CMemoryMapRDP& out, int flags);
    void FreeMapFiles();

private:
    bool MapIndex();

    std::string m_strFolder;
    CMemoryMap m_Index;
    bool m_bIndex = false;
    std::map<std::string, std::unique_ptr<CMemoryMap>> m_Tiles;
    double m_dStep = 0.00833333333333;
    int16_t m_sNoData = -9999;
};
