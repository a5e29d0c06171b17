// Registration of the two map-layer formats: 0 the coordinate grid, 1 the vector layer.
#include "CartoioPlugin.h"

#include <new>

#include "CartoioStrings.h"
#include "MapGeo.h"
#include "MapShp.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "plat/module.h"

namespace cartoio {

int MapFormatCountProc() { return 2; }

const char* MapFormatNameProc(int index) {
    // The texts of strings 281 and 298 in the language of the session, kept for the module's life.
    static const CString grid = CartoioString(281), vector = CartoioString(298);
    if (index == 0) return grid;
    if (index == 1) return vector;
    return nullptr;
}

CMapVirtual* MapFormatCreateProc(int index, CMapManager* manager, CViewVirtual* view) {
    if (index == 0) return new (std::nothrow) CMapGeo(manager, view);
    if (index == 1) return new (std::nothrow) CMapShp(manager, view);
    return nullptr;
}

}  // namespace cartoio

namespace {

const bool kRegistered = [] {
    static BGlobalMapCreateVirtualChild record(cartoio::MapFormatCountProc, cartoio::MapFormatNameProc,
                                               cartoio::MapFormatCreateProc);
    record.AddInMap(plat::ThisModule());
    AddModule("Cartoio.dll");
    return true;
}();

}  // namespace
