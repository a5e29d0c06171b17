#include "gdal_reference.h"

#ifdef DARUR_HAVE_GDAL
#include <cstdlib>

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

bool GdalAvailable() { return true; }

GdalReference GdalOpen(const std::string& path) {
    GdalReference r;
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    CPLPopErrorHandler();
    if (!ds) return r;
    r.opened = true;
    r.width = GDALGetRasterXSize(ds);
    r.height = GDALGetRasterYSize(ds);
    r.bands = GDALGetRasterCount(ds);
    if (r.bands > 0) {
        const GDALDataType t = GDALGetRasterDataType(GDALGetRasterBand(ds, 1));
        r.pixelBytes = GDALGetDataTypeSizeBytes(t);
        r.typeName = GDALGetDataTypeName(t);
    }
    r.hasGeoTransform = GDALGetGeoTransform(ds, r.gt.data()) == CE_None &&
                        !(r.gt[0] == 0 && r.gt[1] == 1 && r.gt[3] == 0 && r.gt[5] == 1);
    const int n = GDALGetGCPCount(ds);
    const GDAL_GCP* g = GDALGetGCPs(ds);
    for (int i = 0; i < n; ++i) r.gcps.push_back({g[i].dfGCPPixel, g[i].dfGCPLine, g[i].dfGCPX, g[i].dfGCPY});
    char** md = GDALGetMetadata(ds, "RPC");
    for (int i = 0; md && md[i]; ++i) {
        char* key = nullptr;
        const char* value = CPLParseNameValue(md[i], &key);
        if (key && value) r.rpc[key] = value;
        CPLFree(key);
    }
    if (const char* gw = GDALGetGCPProjection(ds); gw && *gw) {
        OGRSpatialReferenceH srs = OSRNewSpatialReference(gw);
        if (srs) {
            OSRAutoIdentifyEPSG(srs);
            const char* code = OSRGetAuthorityCode(srs, nullptr);
            if (code) r.gcpEpsg = std::atoi(code);
            OSRDestroySpatialReference(srs);
        }
    }
    const char* wkt = GDALGetProjectionRef(ds);
    if (wkt && *wkt) {
        r.wkt = wkt;
        OGRSpatialReferenceH srs = OSRNewSpatialReference(wkt);
        if (srs) {
            int north = 0;
            const int zone = OSRGetUTMZone(srs, &north);
            r.utmZone = north ? zone : -zone;
            r.geographic = OSRIsGeographic(srs) != 0;
            OSRAutoIdentifyEPSG(srs);
            const char* code = OSRGetAuthorityCode(srs, nullptr);
            if (code) r.epsg = std::atoi(code);
            OSRDestroySpatialReference(srs);
        }
    }
    if (r.bands > 0) {
        GDALColorTableH ct = GDALGetRasterColorTable(GDALGetRasterBand(ds, 1));
        for (int i = 0; ct && i < GDALGetColorEntryCount(ct); ++i) {
            const GDALColorEntry* e = GDALGetColorEntry(ct, i);
            r.colours.push_back({e->c1, e->c2, e->c3});
        }
        int has = 0;
        r.noData = GDALGetRasterNoDataValue(GDALGetRasterBand(ds, 1), &has);
        r.hasNoData = has != 0;
    }
    GDALClose(ds);
    return r;
}

bool GdalGeographicOf(const std::string& wkt, double x, double y, double* lat, double* lon) {
    OGRSpatialReferenceH plane = OSRNewSpatialReference(wkt.c_str());
    if (!plane) return false;
    OGRSpatialReferenceH geographic = OSRCloneGeogCS(plane);
    bool ok = false;
    if (geographic) {
        OSRSetAxisMappingStrategy(plane, OAMS_TRADITIONAL_GIS_ORDER);
        OSRSetAxisMappingStrategy(geographic, OAMS_TRADITIONAL_GIS_ORDER);
        if (OGRCoordinateTransformationH t = OCTNewCoordinateTransformation(plane, geographic)) {
            ok = OCTTransform(t, 1, &x, &y, nullptr) != 0;
            *lon = x;
            *lat = y;
            OCTDestroyCoordinateTransformation(t);
        }
        OSRDestroySpatialReference(geographic);
    }
    OSRDestroySpatialReference(plane);
    return ok;
}

bool GdalWriteGeoTiff(const std::string& path, int w, int h, const std::array<double, 6>& gt,
                      const std::string& definition) {
    GDALAllRegister();
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    char* wkt = nullptr;
    const bool known = driver && srs && OSRSetFromUserInput(srs, definition.c_str()) == OGRERR_NONE &&
                       OSRExportToWkt(srs, &wkt) == OGRERR_NONE;
    if (srs) OSRDestroySpatialReference(srs);
    GDALDatasetH ds = known ? GDALCreate(driver, path.c_str(), w, h, 1, GDT_Byte, nullptr) : nullptr;
    bool ok = false;
    if (ds) {
        std::array<double, 6> t = gt;
        std::vector<uint8_t> px(size_t(w) * h, 9);
        ok = GDALSetGeoTransform(ds, t.data()) == CE_None && GDALSetProjection(ds, wkt) == CE_None &&
             GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, w, h, px.data(), w, h, GDT_Byte,
                          0, 0) == CE_None;
        GDALClose(ds);
    }
    CPLFree(wkt);
    return ok;
}

bool GdalSameSystem(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    OGRSpatialReferenceH x = OSRNewSpatialReference(a.c_str());
    OGRSpatialReferenceH y = OSRNewSpatialReference(b.c_str());
    const bool same = x && y && OSRIsSame(x, y);
    if (x) OSRDestroySpatialReference(x);
    if (y) OSRDestroySpatialReference(y);
    return same;
}

std::vector<uint8_t> GdalReference::Read(const std::string& path, int band, int x, int y, int w,
                                         int h) const {
    std::vector<uint8_t> out;
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return out;
    GDALRasterBandH b = GDALGetRasterBand(ds, band);
    const GDALDataType t = GDALGetRasterDataType(b);
    const int bytes = GDALGetDataTypeSizeBytes(t);
    out.resize(size_t(w) * h * bytes);
    if (GDALRasterIO(b, GF_Read, x, y, w, h, out.data(), w, h, t, 0, 0) != CE_None) out.clear();
    GDALClose(ds);
    return out;
}
#else
bool GdalAvailable() { return false; }
GdalReference GdalOpen(const std::string&) { return {}; }
bool GdalSameSystem(const std::string& a, const std::string& b) { return a == b; }
bool GdalWriteGeoTiff(const std::string&, int, int, const std::array<double, 6>&, const std::string&) {
    return false;
}
bool GdalGeographicOf(const std::string&, double, double, double*, double*) { return false; }
std::vector<uint8_t> GdalReference::Read(const std::string&, int, int, int, int, int) const { return {}; }
#endif
