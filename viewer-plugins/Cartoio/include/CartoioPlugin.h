#pragma once
// The map-layer registration callbacks of Cartoio: two formats, 0 "Coordinate grid" (CMapGeo)
// and 1 "Vector layer" (CMapShp). The module registers them when it is loaded.
class CMapVirtual;
class CMapManager;
class CViewVirtual;

namespace cartoio {
int MapFormatCountProc();
// Constant texts for the module's life; null for other indexes.
const char* MapFormatNameProc(int index);
// A new layer, or null for other indexes and when it cannot be made.
CMapVirtual* MapFormatCreateProc(int index, CMapManager* manager, CViewVirtual* view);
}  // namespace cartoio
