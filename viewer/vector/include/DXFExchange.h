#pragma once
// Line and point records of a vector image exchanged with text DXF files (release AC1006).
//
// VectorToDXF writes one DXF layer per vector layer (named by its number, colours 1..7 in
// turn), a LINE per pair of consecutive vertices of each line record and a POINT per point
// record, in drawing coordinates: x the pixel x, y the image height minus the pixel y. Lines
// end with CR LF.
//
// DXFToVector reads the POINT and LINE entities of the ENTITIES section into one layer of the
// image, through a group-code parser (lines ending with LF or CR LF, codes and values as the
// format pairs them; other entities, POLYLINE and LWPOLYLINE among them, and z values are
// ignored; entity names in any letter case). Coordinates are taken as the drawing has them
// (y upwards; the header's limits are not used), so a written file reads back with y counted
// from the bottom. The file is not changed.
#include <cstddef>
#include <string_view>

class CVectorImage;

// 1 when written, 0 when the file cannot be created. layer -1: the entities of every layer.
int VectorToDXF(const char* path, CVectorImage* image, int width, int height, int layer);
// 1 when the file has an ENTITIES section, 0 when it has none or cannot be read.
int DXFToVector(CVectorImage* image, const char* path, int layer);
// The same over the text of a DXF file.
int DXFTextToVector(CVectorImage* image, std::string_view text, int layer);
