#pragma once
// The geometry tags of a TerraSAR-X level-1 annotation (302, 303, 305, 308, 309), written
// into the raster file as far as the document allows.
#include <string>

namespace terrasar {

void DeriveGeometryTags(const std::string& xmlText, const char* rasterPath);

}  // namespace terrasar
