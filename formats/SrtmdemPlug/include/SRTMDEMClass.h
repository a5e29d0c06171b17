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

    // 1 when the file is a tile: a name (without folder and extension) of 7 characters,
    // N or S with two digits of latitude and E or W with three of longitude, and a length
    // of 1201 x 1201 or 3601 x 3601 samples. Stores size and corners in the object; width
    // and height, when given, are set to 0 first and receive the size.
    int TestSRTMDEMFile(const char* path, int* width, int* height);

    // Converts the tile last tested into an internal raster file of signed 16-bit heights
    // (voids of -32768 become 0) with the image, projection (geographic), datum (WGS 84),
    // corner, frame-size and row-coordinate tags. 1 when file and tags were written; 0
    // otherwise, with a message box, the output removed and the progress object (may be
    // null) set to delete itself on close.
    int WriteSRTMDEMtoRDP(const char* inputPath, const char* outputPath, CMeterInfoBase* progress);

    int32_t m_iSwap;
    int32_t m_iWidth;
    int32_t m_iHeight;
    DatumParamTag m_Datum;
    demtags::FrameTag m_Frame;
    demtags::CornersTag m_Corners;
    RDPImageTag m_Image;
    ProjectionParamTag m_Projection;
};
