#pragma once
// GDAL on first use. The modules that read or write through GDAL do not link it: they call it
// through one table of function pointers, filled from the library (by the soname the build
// found) the first time a caller asks for it, after which every driver is registered. Each
// pointer has the type of the function it stands for, so the GDAL headers still check every
// call. Table() answers null, saying why, when the library or one of the functions is
// missing; the caller reports that as a failed operation. The first answer, success or not,
// is kept for the rest of the process; the call is thread-safe.
//
// Owned<H, &Functions::Free> holds a handle and frees it through the table.
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <memory>
#include <string>
#include <type_traits>

// Every GDAL function called by the modules: add one here before calling it.
#define DARUR_GDAL_FUNCTIONS(X)                                                                   \
    X(GDALAllRegister) X(GDALOpen) X(GDALOpenEx) X(GDALClose) X(GDALGetDriverByName) X(GDALCreate) \
    X(GDALDatasetGetLayerCount) X(GDALDatasetGetLayer) X(GDALDatasetCreateLayer)                  \
    X(GDALGetRasterCount) X(GDALGetGeoTransform) X(GDALGetRasterXSize) X(GDALGetRasterYSize)      \
    X(GDALGetRasterBand) X(GDALGetRasterDataType) X(GDALGetRasterColorInterpretation)             \
    X(GDALDatasetRasterIOEx)                                                                      \
    X(CPLPushErrorHandler) X(CPLPopErrorHandler) X(CPLQuietErrorHandler)                          \
    X(OGR_L_GetSpatialRef) X(OGR_L_SetSpatialFilterRect) X(OGR_L_ResetReading)                    \
    X(OGR_L_GetFeatureCount) X(OGR_L_GetLayerDefn) X(OGR_L_GetNextFeature) X(OGR_L_GetExtent)     \
    X(OGR_L_CreateField) X(OGR_L_CreateFeature) X(OGR_L_GetName) X(OGR_L_GetGeomType)             \
    X(OGR_FD_GetFieldCount) X(OGR_FD_GetFieldDefn)                                                \
    X(OGR_Fld_Create) X(OGR_Fld_Destroy) X(OGR_Fld_SetWidth) X(OGR_Fld_GetNameRef)                \
    X(OGR_F_Create) X(OGR_F_Destroy) X(OGR_F_GetGeometryRef) X(OGR_F_GetFieldAsString)            \
    X(OGR_F_GetFieldIndex) X(OGR_F_SetFieldString) X(OGR_F_SetGeometry) X(OGR_F_SetFrom)          \
    X(OGR_G_CreateGeometry) X(OGR_G_DestroyGeometry) X(OGR_G_GetGeometryType) X(OGR_G_GetX)       \
    X(OGR_G_GetY) X(OGR_G_GetPointCount) X(OGR_G_GetGeometryCount) X(OGR_G_GetGeometryRef)        \
    X(OGR_G_GetEnvelope) X(OGR_G_AddPoint_2D) X(OGR_G_SetPoint_2D) X(OGR_G_CloseRings)            \
    X(OGR_G_AddGeometry) X(OGR_GT_Flatten)                                                        \
    X(OSRNewSpatialReference) X(OSRClone) X(OSRRelease) X(OSRSetWellKnownGeogCS)                  \
    X(OSRSetAxisMappingStrategy) X(OSRIsGeographic) X(OSRCloneGeogCS)                             \
    X(OCTNewCoordinateTransformation) X(OCTDestroyCoordinateTransformation) X(OCTTransform)       \
    X(OCTTransformEx)                                                                             \
    X(VSIReadDir) X(VSIGetMemFileBuffer) X(VSIRmdirRecursive) X(CSLDestroy)

namespace lazygdal {

struct Functions {
#define DARUR_GDAL_SLOT(name) decltype(&::name) name = nullptr;
    DARUR_GDAL_FUNCTIONS(DARUR_GDAL_SLOT)
#undef DARUR_GDAL_SLOT
};

// The table with every driver registered, or null (why set) when GDAL cannot be used.
const Functions* Table(std::string* why = nullptr);

// The soname the table loads.
const char* LibraryName();

template <class H, auto Free>
struct Releaser {
    void operator()(H h) const {
        if (h) (Table()->*Free)(h);
    }
};
template <class H, auto Free>
using Owned = std::unique_ptr<std::remove_pointer_t<H>, Releaser<H, Free>>;

using Dataset = Owned<GDALDatasetH, &Functions::GDALClose>;
using Feature = Owned<OGRFeatureH, &Functions::OGR_F_Destroy>;
using Geometry = Owned<OGRGeometryH, &Functions::OGR_G_DestroyGeometry>;
using FieldDefn = Owned<OGRFieldDefnH, &Functions::OGR_Fld_Destroy>;
using SpatialRef = Owned<OGRSpatialReferenceH, &Functions::OSRRelease>;
using Transform = Owned<OGRCoordinateTransformationH, &Functions::OCTDestroyCoordinateTransformation>;

}  // namespace lazygdal
