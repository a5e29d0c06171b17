#pragma once
// Line and point records of a vector image exchanged with text DXF files (release AC1006).
//
// Drawing coordinates are the image's pixel coordinates both ways (x to the right, y
// downwards; the header's limits span 0, 0 to the image width and height): a written drawing
// reads back on the same pixels, and a drawing made elsewhere reads as its coordinates stand.
//
// VectorToDXF writes one DXF layer per vector layer (named by its number, colours 1..7 in
// turn), a LINE per pair of consecutive vertices of each line record and a POINT per point
// record. Lines end with CR LF. A file that cannot be made or written is reported by a message
// naming it and the cause (a full disk has its own), and the old file stays.
//
// DXFToVector reads the POINT and LINE entities of the ENTITIES section into one layer of the
// image, through a group-code parser (lines ending with LF or CR LF, codes and values as the
// format pairs them; other entities, POLYLINE and LWPOLYLINE among them, and z values are
// ignored; entity names in any letter case). The file is not changed.
#include <cstddef>
#include <string_view>

class CVectorImage;

// 1 when written, 0 (after a message) when the file cannot be made or written. layer -1: the
// entities of every layer.
int VectorToDXF(const char* path, CVectorImage* image, int width, int height, int layer);
// 1 when the file has an ENTITIES section, 0 when it has none or cannot be read.
int DXFToVector(CVectorImage* image, const char* path, int layer);
// The same over the text of a DXF file.
int DXFTextToVector(CVectorImage* image, std::string_view text, int layer);
