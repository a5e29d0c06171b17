// Areas of interest to shapefile or MapInfo polygons, and the merge of vector files.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "ShapeMifReader.h"
#include "VectorStrings.h"
#include "ViewVirtual.h"
#include "plat/files.h"
#include "plat/staged_file.h"
#include "plat/status.h"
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

void Say(const char* text) {
    RMessageBox(static_cast<HWND>(nullptr), text, nullptr, MB_OK);
}

// The shape's outline in pixels; false for a kind without outline or a missing descriptor.
bool bOutline(const ShapeParam& s, std::vector<SPoint>& ring) {
    ring.clear();
    switch (s.type) {
    case TypeCurveLine: {
        CurveLineDescrit c;
        if (!s.GetParameters(&c)) return false;
        for (INT_PTR i = 0; i < c.vertices.GetSize(); ++i) ring.push_back(c.vertices[i]);
        return !ring.empty();
    }
    case TypeEleptic: {
        ElepticDescript e{};
        if (!s.GetParameters(&e)) return false;
        for (int k = 0; k < 72; ++k) {
            const double a = k * 5.0 * M_PI / 180.0;
            ring.push_back({e.x + e.width / 2 * std::sin(a), e.y + e.height / 2 * std::cos(a)});
        }
        return true;
    }
    case TypeRect: {
        RectDescript r{};
        if (!s.GetParameters(&r)) return false;
        ring = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height},
                {r.x, r.y + r.height}};
        return true;
    }
    }
    return false;
}

bool bAddTextField(OGRLayer* layer, const char* name) {
    OGRFieldDefn field(name, OFTString);
    field.SetWidth(255);
    return layer->CreateField(&field, TRUE) == OGRERR_NONE;
}

// A data source named by a file (".shp", ".mif", ".tab") is made in a hidden folder beside it,
// under the same name, and its files are moved over the old ones once it is closed: a kill or
// a failure leaves the old files. One named by a folder is written in place.
class StagedOutput {
public:
    explicit StagedOutput(const std::string& path) {
        if (!plat::PathExtension(path).empty())
            m_name = m_folder.Open(path) == plat::kOk ? m_folder.File() : std::string();
        else
            m_name = path;
    }
    // The name to create the data source under; empty when it cannot be staged.
    const std::string& Name() const { return m_name; }
    // Moves the closed data source's files into place.
    bool Commit() { return !m_folder.IsOpen() || m_folder.Commit() == plat::kOk; }

private:
    plat::StagedFolder m_folder;
    std::string m_name;
};

}  // namespace

bool CShapeMifReader::WriteAOItoShapeFile(CString path, CArray<ShapeParam>& shapes, int,
                                          CViewVirtual* view, int shapefile) {
    GDALAllRegister();
    GDALDriver* driver =
        GetGDALDriverManager()->GetDriverByName(shapefile ? "ESRI Shapefile" : "MapInfo File");
    if (!driver) {
        Say("Driver not available.\n");
        return false;
    }
    StagedOutput staged(path.GetString());
    Dataset out(staged.Name().empty()
                    ? nullptr
                    : driver->Create(staged.Name().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!out) {
        Say("Creation of output file failed");
        return false;
    }
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // Names are UTF-8 text: the file says so, so that no reader takes them for Latin-1.
    char encoding[] = "ENCODING=UTF-8";
    char* options[] = {encoding, nullptr};
    OGRLayer* layer = out->CreateLayer("AOI_array", &wgs84, wkbPolygon, options);
    if (!layer) {
        Say("Layer creation failed");
        return false;
    }
    if (!bAddTextField(layer, "Name") || !bAddTextField(layer, "Comment")) {
        Say("Creating Name field failed.\n");
        return false;
    }
    std::vector<SPoint> ring;
    for (INT_PTR i = 0; i < shapes.GetSize(); ++i) {
        const ShapeParam& s = shapes[i];
        if (!bOutline(s, ring)) continue;
        OGRLinearRing outline;
        bool converted = view != nullptr;
        for (SPoint p : ring) {
            if (!converted || !view->FileToMap(p, 0, false)) {
                converted = false;
                break;
            }
            outline.addPoint(p.x, p.y);
        }
        if (!converted) continue;
        outline.closeRings();
        OGRPolygon polygon;
        polygon.addRing(&outline);
        Feature f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        f->SetField("Name", s.name.GetString());
        f->SetField("Comment", s.comment.GetString());
        f->SetGeometry(&polygon);
        if (layer->CreateFeature(f.get()) != OGRERR_NONE) Say("Failed to create feature in shapefile.");
    }
    out.reset();
    return staged.Commit();
}

namespace {

// A data source named by a ".shp" file holds one layer: the first layer goes there, every
// further one to a file of its own beside it, "<name>_<layer>.shp" (a number when that is taken).
std::string LayerFile(const std::string& output, const char* layerName, int index,
                      const std::vector<std::string>& taken) {
    const std::string stem = output.substr(0, output.size() - 4);
    std::string name = stem + "_" + (layerName && *layerName ? layerName : "layer") + ".shp";
    for (int n = index; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n)
        name = stem + "_" + std::to_string(n) + ".shp";
    return name;
}

bool EndsWithShp(const std::string& p) {
    if (p.size() < 4) return false;
    std::string tail = p.substr(p.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".shp";
}

}  // namespace

bool CShapeMifReader::WriteMultiLayeredShape(const std::vector<CString>& inputs, CString output,
                                             CMeterInfoBase* progress) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver) {
        Say("Driver not available.\n");
        return false;
    }
    StagedOutput staged(output.GetString());
    const std::string outPath = staged.Name();
    const bool oneLayerFile = EndsWithShp(outPath);
    Dataset out(outPath.empty() ? nullptr
                                : driver->Create(outPath.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!out) {
        Say("Creation of output file failed");
        return false;
    }
    std::vector<Dataset> extra;
    std::vector<std::string> written{outPath};
    bool complete = true;
    int layers = 0;
    for (const CString& path : inputs) {
        Dataset in(static_cast<GDALDataset*>(
            GDALOpenEx(path.GetString(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
        if (!in) {
            Say("Cannot open file!!");
            continue;
        }
        for (int l = 0; l < in->GetLayerCount(); ++l) {
            OGRLayer* src = in->GetLayer(l);
            GDALDataset* target = out.get();
            if (oneLayerFile && layers > 0) {
                const std::string file = LayerFile(outPath, src->GetName(), layers, written);
                extra.emplace_back(driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
                target = extra.back().get();
                written.push_back(file);
            }
            OGRLayer* dst = target ? target->CreateLayer(src->GetName(), src->GetSpatialRef(),
                                                         src->GetGeomType(), nullptr)
                                   : nullptr;
            if (!dst) {
                Say("Layer creation failed");
                complete = false;
                continue;
            }
            ++layers;
            // The attribute fields come along with the geometries.
            OGRFeatureDefn* fields = src->GetLayerDefn();
            for (int f = 0; f < fields->GetFieldCount(); ++f)
                if (dst->CreateField(fields->GetFieldDefn(f)) != OGRERR_NONE) complete = false;
            src->ResetReading();
            if (progress) {
                progress->SetRange(0, static_cast<int>(src->GetFeatureCount()));
                progress->SetText(VectorString(1822).c_str());
            }
            for (Feature f(src->GetNextFeature()); f; f.reset(src->GetNextFeature())) {
                Feature copy(OGRFeature::CreateFeature(dst->GetLayerDefn()));
                copy->SetFrom(f.get(), TRUE);
                if (dst->CreateFeature(copy.get()) != OGRERR_NONE) {
                    Say("Failed to create feature in shapefile.");
                    complete = false;
                } else if (progress) {
                    progress->StepIt();
                }
            }
        }
    }
    extra.clear();
    out.reset();
    return staged.Commit() && complete;
}

bool CShapeMifReader::WriteTestSDhape(CString path, std::istream& in) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver) {
        Say("Driver not available.\n");
        return false;
    }
    StagedOutput staged(path.GetString());
    Dataset out(staged.Name().empty()
                    ? nullptr
                    : driver->Create(staged.Name().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!out) return false;
    OGRLayer* layer = out->CreateLayer("point_out", nullptr, wkbPoint, nullptr);
    if (!layer) {
        Say("Layer creation failed.\n");
        return false;
    }
    OGRFieldDefn field("Name", OFTString);
    field.SetWidth(32);
    if (layer->CreateField(&field) != OGRERR_NONE) {
        Say("Creating Name field failed.\n");
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        double x = 0, y = 0;
        char name[33] = {};
        if (std::sscanf(line.c_str(), "%lf,%lf,%32s", &x, &y, name) != 3) break;
        Feature f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        f->SetField("Name", name);
        OGRPoint point(x, y);
        f->SetGeometry(&point);
        if (layer->CreateFeature(f.get()) != OGRERR_NONE) {
            Say("Failed to create feature in shapefile.\n");
            return false;
        }
    }
    out.reset();
    return staged.Commit();
}
