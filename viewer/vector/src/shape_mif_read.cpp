// Shapefiles and MapInfo files read into a vector image over a georeferenced view.
#include <memory>
#include <string>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "ShapeMifReader.h"
#include "VectorImage.h"
#include "VectorStrings.h"
#include "ViewVirtual.h"
#include "plat/files.h"
#include "plat/mfc/exceptions.h"
#include "plat/staged_file.h"
#include "plat/ui/msgbox.h"

namespace {

struct DatasetClose {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;
struct FeatureFree {
    void operator()(OGRFeature* f) const { OGRFeature::DestroyFeature(f); }
};
using Feature = std::unique_ptr<OGRFeature, FeatureFree>;
struct TransformFree {
    void operator()(OGRCoordinateTransformation* t) const { OGRCoordinateTransformation::DestroyCT(t); }
};
using Transform = std::unique_ptr<OGRCoordinateTransformation, TransformFree>;

constexpr int kMaxFields = 10;
constexpr int kBlockBytes = 0x100000;

void Say(const char* text) { RMessageBox(static_cast<HWND>(nullptr), text, nullptr, MB_OK); }

// Coordinates of one source layer to image pixels.
struct Placer {
    CViewVirtual* view;
    OGRCoordinateTransformation* transform;  // null: coordinates used as they are
    bool geographic;                         // longitudes to bring into -180..180

    bool place(double x, double y, FloatPoint& out) const {
        if (transform && !transform->Transform(1, &x, &y)) return false;
        if (geographic && x > 180) x -= 360;
        SPoint p{x, y};
        if (!view || !view->MapToFile(p, 0, true)) return false;
        out = FloatPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
        return true;
    }
    // A ring or line string; vertices that do not convert are left out.
    VectorisedPolyLine line(const OGRSimpleCurve& curve, bool floatPrecision) const {
        VectorisedPolyLine out;
        out.reserve(static_cast<size_t>(curve.getNumPoints()));
        for (int i = 0; i < curve.getNumPoints(); ++i) {
            double x = curve.getX(i), y = curve.getY(i);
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
bool addGeometry(CVectorImage& image, int layer, const Placer& placer, const OGRGeometry& g,
                 LayerCounters& n, sFeatureArray& record, int& kind) {
    auto addPolygon = [&](const OGRPolygon& poly) {
        int rings = 0;
        if (const OGRLinearRing* ext = poly.getExteriorRing()) {
            image.Add(layer, placer.line(*ext, true), 1);
            ++rings;
        }
        for (int r = 0; r < poly.getNumInteriorRings(); ++r) {
            image.Add(layer, placer.line(*poly.getInteriorRing(r), true), 1);
            ++rings;
        }
        return rings;
    };
    switch (wkbFlatten(g.getGeometryType())) {
        case wkbPoint: {
            kind = 1;
            const auto& pt = static_cast<const OGRPoint&>(g);
            FloatPoint p;
            if (!placer.place(static_cast<float>(pt.getX()), static_cast<float>(pt.getY()), p)) return false;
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
            for (const OGRPoint* pt : static_cast<const OGRMultiPoint&>(g)) {
                FloatPoint p;
                if (!placer.place(static_cast<float>(pt->getX()), static_cast<float>(pt->getY()), p)) continue;
                Point rec{p.x, p.y, nullptr};
                image.Add(layer, rec);
                ++n.points;
            }
            record.count = n.points - record.first;
            return true;
        }
        case wkbLineString:
            kind = 3;
            image.Add(layer, placer.line(static_cast<const OGRLineString&>(g), false), 0);
            record.kind = "Line";
            record.first = n.lines++;
            record.count = 1;
            return true;
        case wkbMultiLineString: {
            kind = 3;
            record.kind = "MultiLine";
            record.first = n.lines;
            for (const OGRLineString* l : static_cast<const OGRMultiLineString&>(g)) {
                image.Add(layer, placer.line(*l, false), 0);
                ++n.lines;
            }
            record.count = n.lines - record.first;
            return true;
        }
        case wkbPolygon:
            kind = 5;
            record.kind = "Polygon";
            record.first = n.rings;
            n.rings += addPolygon(static_cast<const OGRPolygon&>(g));
            record.count = n.rings - record.first;
            return true;
        case wkbMultiPolygon:
            kind = 5;
            record.kind = "MultiPolygon";
            record.first = n.rings;
            for (const OGRPolygon* p : static_cast<const OGRMultiPolygon&>(g)) n.rings += addPolygon(*p);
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
    GDALAllRegister();
    // A set whose export ended between the renames of its files is completed first.
    plat::FinishStagedSets(plat::PathFolder(path.GetString()));
    Dataset ds(static_cast<GDALDataset*>(
        GDALOpenEx(path.GetString(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    if (!ds) {
        Say("Open failed");
        return false;
    }
    if (!image) return false;
    if (!view) view = image->GetView();
    image->Create(kBlockBytes);
    const int base = image->GetNumLayer();
    try {
        for (int i = 0; i < ds->GetLayerCount(); ++i) {
            OGRLayer* layer = ds->GetLayer(i);
            OGRSpatialReference reference;
            if (const OGRSpatialReference* r = layer->GetSpatialRef()) {
                reference = *r;
            } else {
                Say("Coordinate Reference Incorrect!\n Open default coordinates in WGS84.");
                reference.SetWellKnownGeogCS("WGS84");
            }
            reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            Transform transform;
            bool geographic = reference.IsGeographic() != 0;
            if (geographic) {
                SPoint lo, hi;
                if (view && view->GetMinMaxGeoCoord(lo, hi, 0, true) && hi.x > lo.x && hi.y > lo.y)
                    layer->SetSpatialFilterRect(lo.x, lo.y, hi.x, hi.y);
            } else if (std::unique_ptr<OGRSpatialReference> geog{reference.CloneGeogCS()}) {
                geog->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
                transform.reset(OGRCreateCoordinateTransformation(&reference, geog.get()));
                geographic = transform != nullptr;
            }
            const int geometryLayer = base + 2 * i, labelLayer = geometryLayer + 1;
            image->AddLayer(0xFFFF11);
            image->AddLayer(0xFFFFFF);
            layer->ResetReading();
            if (progress) {
                progress->SetRange(0, static_cast<int>(layer->GetFeatureCount()));
                progress->SetText(VectorString(1822).c_str());
            }
            const Placer placer{view, transform.get(), geographic};
            LayerCounters counters;
            OGRFeatureDefn* defn = layer->GetLayerDefn();
            const int fields = std::min(defn->GetFieldCount(), kMaxFields);
            for (Feature f(layer->GetNextFeature()); f; f.reset(layer->GetNextFeature())) {
                if (progress) progress->StepIt();
                const OGRGeometry* g = f->GetGeometryRef();
                if (!g) continue;
                sFeatureArray record;
                if (!addGeometry(*image, geometryLayer, placer, *g, counters, record, kind)) continue;
                record.number = counters.features++;
                for (int k = 0; k < fields; ++k)
                    record.attributes[CString(defn->GetFieldDefn(k)->GetNameRef())] = CString(f->GetFieldAsString(k));
                double lx, ly;
                if (wkbFlatten(g->getGeometryType()) == wkbPoint) {
                    lx = static_cast<const OGRPoint*>(g)->getX();
                    ly = static_cast<const OGRPoint*>(g)->getY();
                } else {
                    OGREnvelope e;
                    g->getEnvelope(&e);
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
