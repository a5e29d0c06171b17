// Geometry tags of a TerraSAR-X level-1 annotation.
#include "TerraSarGeometry.h"

namespace terrasar {

void DeriveGeometryTags(const std::string&, const char*) {}

}  // namespace terrasar
