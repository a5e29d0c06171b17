#pragma once
// CSRTMDEMClass: tester and converter of SRTM elevation tiles. A tile is a headerless square
// grid of big-endian signed 16-bit heights over one degree of latitude and longitude, 1201 or
// 3601 samples a side (its size follows from the file length), named after its south-west
// corner: N45E006 covers 45..46 N, 6..7 E. The corner samples lie on the tile's edges, so
// the corner record holds (lat + 1, lon), (lat + 1, lon + 1), (lat, lon), (lat, lon + 1):
// the centres of the corner pixels.
//
// A plain value type: copies and moves copy every member.
#include <cstdint>

#include "DemTags.h"
#include "GeoReferenceData.h"
#include "RDPTags.h"

class CMeterInfoBase;

class CSRTMDEMClass {
public:
    CSRTMDEMClass();

    // Why the last test found no tile.
    enum Refusal : int32_t {
        kRefusalNone = 0,
        kRefusalNoFile = 1,       // missing or unreadable
        kRefusalZipped = 2,       // a zip archive (".zip"), such as a packed "N45E006.hgt.zip"
        kRefusalName = 3,         // not a tile name
        kRefusalPosition = 4,     // a tile name of a cell outside the Earth (N99E007, N43E999)
        kRefusalLength = 5,       // neither 1201 x 1201 nor 3601 x 3601 samples
    };

    // 1 when the file is a tile: a name (without folder and extension) of 7 characters,
    // N or S with two digits of latitude and E or W with three of longitude, naming a cell of
    // the Earth (N00..N89 or S01..S90, E000..E179 or W001..W180; S00 and W000 read as N00
    // and E000), and a length of 1201 x 1201 or 3601 x 3601 samples.
    // Stores size and corners in the object; width and height, when given, are set to 0
    // first and receive the size. m_iRefusal tells why a file is no tile.
    int TestSRTMDEMFile(const char* path, int* width, int* height);

    // Converts the tile last tested into an internal raster file of signed 16-bit heights
    // (voids keep -32768, the raster's no-data value) with the image, projection (geographic), datum (WGS 84),
    // corner, frame-size and row-coordinate tags. 1 when file and tags were written; 0
    // otherwise, with a message box, the output removed and the progress object (may be
    // null) set to delete itself on close.
    int WriteSRTMDEMtoRDP(const char* inputPath, const char* outputPath, CMeterInfoBase* progress);

    int32_t m_iSwap;
    int32_t m_iRefusal;
    int32_t m_iWidth;
    int32_t m_iHeight;
    DatumParamTag m_Datum;
    demtags::FrameTag m_Frame;
    demtags::CornersTag m_Corners;
    RDPImageTag m_Image;
    ProjectionParamTag m_Projection;
};
