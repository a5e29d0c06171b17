// Shapefiles and MapInfo files read into a vector image over a georeferenced view.
#include <algorithm>
#include <memory>
#include <string>

#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "ShapeGeographic.h"
#include "ShapeMifReader.h"
#include "VectorImage.h"
#include "VectorStrings.h"
#include "ViewVirtual.h"
#include "lazy_gdal.h"
#include "plat/files.h"
#include "plat/mfc/exceptions.h"
#include "plat/staged_file.h"
#include "plat/ui/msgbox.h"

namespace {

using lazygdal::Functions;

constexpr int kMaxFields = 10;
// Degrees around the image's extent in which a geographic layer's features are read: the
// layer's datum may put them a little off the views' one.
constexpr double kFilterMargin = 0.01;
constexpr int kBlockBytes = 0x100000;

void Say(const char* text) { RMessageBox(static_cast<HWND>(nullptr), text, nullptr, MB_OK); }

// Coordinates of one source layer to image pixels.
struct Placer {
    const Functions& g;
    CViewVirtual* view;
    OGRCoordinateTransformationH transform;  // null: coordinates used as they are
    bool geographic;                         // longitudes to bring into -180..180

    bool place(double x, double y, FloatPoint& out) const {
        if (transform && !g.OCTTransform(transform, 1, &x, &y, nullptr)) return false;
        if (geographic && x > 180) x -= 360;
        SPoint p{x, y};
        if (!view || !view->MapToFile(p, 0, true)) return false;
        out = FloatPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
        return true;
    }
    // A ring or line string; vertices that do not convert are left out.
    VectorisedPolyLine line(OGRGeometryH curve, bool floatPrecision) const {
        VectorisedPolyLine out;
        const int n = g.OGR_G_GetPointCount(curve);
        out.reserve(static_cast<size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            double x = g.OGR_G_GetX(curve, i), y = g.OGR_G_GetY(curve, i);
            if (floatPrecision) {
                x = static_cast<float>(x);
                y = static_cast<float>(y);
            }
            FloatPoint p;
            if (place(x, y, p)) out.push_back(p);
        }
        return out;
    }
};

struct LayerCounters {
    int points = 0, lines = 0, rings = 0, features = 0;
};

// The records of one feature's geometry; false when the feature is left out (a point
// outside the image) or its geometry is of none of the six kinds.
bool addGeometry(CVectorImage& image, int layer, const Placer& placer, OGRGeometryH geom,
                 LayerCounters& n, sFeatureArray& record, int& kind) {
    const Functions& g = placer.g;
    // A polygon's first ring is its exterior, the others its holes.
    auto addPolygon = [&](OGRGeometryH poly) {
        const int rings = std::max(g.OGR_G_GetGeometryCount(poly), 0);
        for (int r = 0; r < rings; ++r) image.Add(layer, placer.line(g.OGR_G_GetGeometryRef(poly, r), true), 1);
        return rings;
    };
    const int parts = std::max(g.OGR_G_GetGeometryCount(geom), 0);
    switch (g.OGR_GT_Flatten(g.OGR_G_GetGeometryType(geom))) {
        case wkbPoint: {
            kind = 1;
            FloatPoint p;
            if (!placer.place(static_cast<float>(g.OGR_G_GetX(geom, 0)), static_cast<float>(g.OGR_G_GetY(geom, 0)), p))
                return false;
            Point rec{p.x, p.y, nullptr};
            image.Add(layer, rec);
            record.kind = "Point";
            record.first = n.points++;
            record.count = 1;
            return true;
        }
        case wkbMultiPoint: {
            kind = 8;
            record.kind = "MultiPoint";
            record.first = n.points;
            for (int i = 0; i < parts; ++i) {
                OGRGeometryH pt = g.OGR_G_GetGeometryRef(geom, i);
                FloatPoint p;
                if (!placer.place(static_cast<float>(g.OGR_G_GetX(pt, 0)), static_cast<float>(g.OGR_G_GetY(pt, 0)), p))
                    continue;
                Point rec{p.x, p.y, nullptr};
                image.Add(layer, rec);
                ++n.points;
            }
            record.count = n.points - record.first;
            return true;
        }
        case wkbLineString:
            kind = 3;
            image.Add(layer, placer.line(geom, false), 0);
            record.kind = "Line";
            record.first = n.lines++;
            record.count = 1;
            return true;
        case wkbMultiLineString: {
            kind = 3;
            record.kind = "MultiLine";
            record.first = n.lines;
            for (int i = 0; i < parts; ++i) {
                image.Add(layer, placer.line(g.OGR_G_GetGeometryRef(geom, i), false), 0);
                ++n.lines;
            }
            record.count = n.lines - record.first;
            return true;
        }
        case wkbPolygon:
            kind = 5;
            record.kind = "Polygon";
            record.first = n.rings;
            n.rings += addPolygon(geom);
            record.count = n.rings - record.first;
            return true;
        case wkbMultiPolygon:
            kind = 5;
            record.kind = "MultiPolygon";
            record.first = n.rings;
            for (int i = 0; i < parts; ++i) n.rings += addPolygon(g.OGR_G_GetGeometryRef(geom, i));
            record.count = n.rings - record.first;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool CShapeMifReader::ReadShapeToVectorImage(CVectorImage* image, CString path, CViewVirtual* view, CWnd*,
                                             std::vector<sFeatureArray>& features, int& kind,
                                             CMeterInfoBase* progress) {
    std::string why;
    const Functions* gdal = lazygdal::Table(&why);
    if (!gdal) {
        Say(why.c_str());
        return false;
    }
    const Functions& g = *gdal;
    // A set whose export ended between the renames of its files is completed first.
    plat::FinishStagedSets(plat::PathFolder(path.GetString()));
    lazygdal::Dataset ds(g.GDALOpenEx(path.GetString(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!ds) {
        Say(VectorString(2398).c_str());
        return false;
    }
    if (!image) return false;
    if (!view) view = image->GetView();
    image->Create(kBlockBytes);
    const int base = image->GetNumLayer();
    try {
        for (int i = 0; i < g.GDALDatasetGetLayerCount(ds.get()); ++i) {
            OGRLayerH layer = g.GDALDatasetGetLayer(ds.get(), i);
            lazygdal::SpatialRef reference;
            if (OGRSpatialReferenceH r = g.OGR_L_GetSpatialRef(layer)) {
                reference.reset(g.OSRClone(r));
            } else {
                Say(VectorString(2397).c_str());
                reference.reset(g.OSRNewSpatialReference(nullptr));
                if (reference) g.OSRSetWellKnownGeogCS(reference.get(), "WGS84");
            }
            if (!reference) continue;
            g.OSRSetAxisMappingStrategy(reference.get(), OAMS_TRADITIONAL_GIS_ORDER);
            // Every layer goes to the views' system: a projected one, and a geographic one on
            // another datum (on WGS 84 the transformation changes nothing).
            lazygdal::Transform transform = shapegeo::ToViewsGeographic(g, reference.get());
            bool geographic = g.OSRIsGeographic(reference.get()) != 0;
            if (geographic) {
                SPoint lo, hi;
                if (view && view->GetMinMaxGeoCoord(lo, hi, 0, true) && hi.x > lo.x && hi.y > lo.y)
                    g.OGR_L_SetSpatialFilterRect(layer, lo.x - kFilterMargin, lo.y - kFilterMargin,
                                                 hi.x + kFilterMargin, hi.y + kFilterMargin);
            } else {
                geographic = transform != nullptr;
            }
            const int geometryLayer = base + 2 * i, labelLayer = geometryLayer + 1;
            image->AddLayer(0xFFFF11);
            image->AddLayer(0xFFFFFF);
            g.OGR_L_ResetReading(layer);
            if (progress) {
                progress->SetRange(0, static_cast<int>(g.OGR_L_GetFeatureCount(layer, TRUE)));
                progress->SetText(VectorString(1822).c_str());
            }
            const Placer placer{g, view, transform.get(), geographic};
            LayerCounters counters;
            OGRFeatureDefnH defn = g.OGR_L_GetLayerDefn(layer);
            const int fields = std::min(g.OGR_FD_GetFieldCount(defn), kMaxFields);
            for (lazygdal::Feature f(g.OGR_L_GetNextFeature(layer)); f; f.reset(g.OGR_L_GetNextFeature(layer))) {
                if (progress) progress->StepIt();
                OGRGeometryH geom = g.OGR_F_GetGeometryRef(f.get());
                if (!geom) continue;
                sFeatureArray record;
                if (!addGeometry(*image, geometryLayer, placer, geom, counters, record, kind)) continue;
                record.number = counters.features++;
                for (int k = 0; k < fields; ++k)
                    record.attributes[CString(g.OGR_Fld_GetNameRef(g.OGR_FD_GetFieldDefn(defn, k)))] =
                        CString(g.OGR_F_GetFieldAsString(f.get(), k));
                double lx, ly;
                if (g.OGR_GT_Flatten(g.OGR_G_GetGeometryType(geom)) == wkbPoint) {
                    lx = g.OGR_G_GetX(geom, 0);
                    ly = g.OGR_G_GetY(geom, 0);
                } else {
                    OGREnvelope e;
                    g.OGR_G_GetEnvelope(geom, &e);
                    lx = (e.MinX + e.MaxX) / 2;
                    ly = (e.MinY + e.MaxY) / 2;
                }
                FloatPoint label;
                if (!placer.place(lx, ly, label)) continue;
                Text t{label.x, label.y, nullptr, 0, 0, 0, nullptr};
                image->Add(labelLayer, t);
                record.labelX = label.x;
                record.labelY = label.y;
                features.push_back(std::move(record));
            }
        }
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    if (!features.empty()) image->SetFeatures(features);
    return true;
}
