// Areas of interest to shapefile or MapInfo polygons, and the merge of vector files.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "ShapeMifReader.h"
#include "VectorStrings.h"
#include "ViewVirtual.h"
#include "lazy_gdal.h"
#include "plat/files.h"
#include "plat/staged_file.h"
#include "plat/status.h"
#include "plat/ui/msgbox.h"

namespace {

using lazygdal::Dataset;
using lazygdal::Feature;
using lazygdal::Functions;

void Say(const char* text) {
    RMessageBox(static_cast<HWND>(nullptr), text, nullptr, MB_OK);
}
void Say(const std::string& text) { Say(text.c_str()); }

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

bool bAddTextField(const Functions& g, OGRLayerH layer, const char* name, int width) {
    lazygdal::FieldDefn field(g.OGR_Fld_Create(name, OFTString));
    if (!field) return false;
    g.OGR_Fld_SetWidth(field.get(), width);
    return g.OGR_L_CreateField(layer, field.get(), TRUE) == OGRERR_NONE;
}

// Sets a field by name; a name the layer does not have is passed over.
void SetText(const Functions& g, OGRFeatureH f, const char* name, const char* value) {
    const int i = g.OGR_F_GetFieldIndex(f, name);
    if (i >= 0) g.OGR_F_SetFieldString(f, i, value);
}

// The table, or null once the reason was said.
const Functions* Gdal() {
    std::string why;
    const Functions* g = lazygdal::Table(&why);
    if (!g) Say(why.c_str());
    return g;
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

// A data source named by a file is made in GDAL's memory under the file's name; once it is
// closed its files are written beside the target as one staged set and renamed over the old
// ones together. A kill or a failure leaves the old files, and a write that fails (a full disk)
// is seen here and named. One named by a folder is written in place.
class MemoryOutput {
public:
    MemoryOutput(const Functions& g, const std::string& path) : m_g(g), m_target(path) {
        if (plat::PathExtension(path).empty()) {
            m_name = path;
            return;
        }
        static std::atomic<unsigned> serial{0};
        m_memory = "/vsimem/darur-output-" + std::to_string(serial.fetch_add(1));
        m_name = m_memory + "/" + plat::PathFileName(path);
    }
    ~MemoryOutput() {
        if (!m_memory.empty()) m_g.VSIRmdirRecursive(m_memory.c_str());
    }
    MemoryOutput(const MemoryOutput&) = delete;
    MemoryOutput& operator=(const MemoryOutput&) = delete;

    // The name to create the data source under.
    const std::string& Name() const { return m_name; }
    // Writes the closed data source's files into place; false after a message naming the
    // target and the cause.
    bool Commit() {
        if (m_memory.empty()) return true;
        char** names = m_g.VSIReadDir(m_memory.c_str());
        plat::StagedSet set;
        const std::string folder = plat::PathFolder(m_target);
        std::string failure;
        for (char** n = names; n && *n && failure.empty(); ++n) {
            vsi_l_offset size = 0;
            const GByte* bytes = m_g.VSIGetMemFileBuffer((m_memory + "/" + *n).c_str(), &size, FALSE);
            if (!bytes) continue;
            plat::StagedFile* staged = nullptr;
            std::FILE* f = set.Add(plat::JoinPath(folder, *n), &staged) == plat::kOk ? staged->Stream() : nullptr;
            if (!f) {
                failure = CreateFailureText(m_target);
                break;
            }
            errno = 0;
            if (std::fwrite(bytes, 1, size, f) != size || std::fflush(f) != 0)
                failure = WriteFailureText(m_target, errno ? errno : EIO);
        }
        m_g.CSLDestroy(names);
        if (failure.empty()) {
            errno = 0;
            if (set.Commit() == plat::kOk) return true;
            failure = WriteFailureText(m_target, errno ? errno : EIO);
        }
        set.Abort();
        Say(failure);
        return false;
    }

private:
    const Functions& m_g;
    std::string m_target, m_memory, m_name;
};

}  // namespace

bool CShapeMifReader::WriteAOItoShapeFile(CString path, CArray<ShapeParam>& shapes, int,
                                          CViewVirtual* view, int shapefile) {
    const Functions* gdal = Gdal();
    if (!gdal) return false;
    const Functions& g = *gdal;
    GDALDriverH driver = g.GDALGetDriverByName(shapefile ? "ESRI Shapefile" : "MapInfo File");
    if (!driver) {
        Say("Driver not available.\n");
        return false;
    }
    MemoryOutput staged(g, path.GetString());
    Dataset out(g.GDALCreate(driver, staged.Name().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!out) {
        Say("Creation of output file failed");
        return false;
    }
    lazygdal::SpatialRef wgs84(g.OSRNewSpatialReference(nullptr));
    if (!wgs84) return false;
    g.OSRSetWellKnownGeogCS(wgs84.get(), "WGS84");
    g.OSRSetAxisMappingStrategy(wgs84.get(), OAMS_TRADITIONAL_GIS_ORDER);
    // Names are UTF-8 text: the file says so, so that no reader takes them for Latin-1.
    char encoding[] = "ENCODING=UTF-8";
    char* options[] = {encoding, nullptr};
    OGRLayerH layer = g.GDALDatasetCreateLayer(out.get(), "AOI_array", wgs84.get(), wkbPolygon, options);
    if (!layer) {
        Say("Layer creation failed");
        return false;
    }
    if (!bAddTextField(g, layer, "Name", 255) || !bAddTextField(g, layer, "Comment", 255)) {
        Say("Creating Name field failed.\n");
        return false;
    }
    std::vector<SPoint> ring;
    for (INT_PTR i = 0; i < shapes.GetSize(); ++i) {
        const ShapeParam& s = shapes[i];
        if (!bOutline(s, ring)) continue;
        lazygdal::Geometry outline(g.OGR_G_CreateGeometry(wkbLinearRing));
        bool converted = view != nullptr && outline != nullptr;
        for (SPoint p : ring) {
            if (!converted || !view->FileToMap(p, 0, false)) {
                converted = false;
                break;
            }
            g.OGR_G_AddPoint_2D(outline.get(), p.x, p.y);
        }
        if (!converted) continue;
        g.OGR_G_CloseRings(outline.get());
        lazygdal::Geometry polygon(g.OGR_G_CreateGeometry(wkbPolygon));
        Feature f(g.OGR_F_Create(g.OGR_L_GetLayerDefn(layer)));
        if (!polygon || !f) continue;
        g.OGR_G_AddGeometry(polygon.get(), outline.get());
        SetText(g, f.get(), "Name", s.name.GetString());
        SetText(g, f.get(), "Comment", s.comment.GetString());
        g.OGR_F_SetGeometry(f.get(), polygon.get());
        if (g.OGR_L_CreateFeature(layer, f.get()) != OGRERR_NONE) Say("Failed to create feature in shapefile.");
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
    const Functions* gdal = Gdal();
    if (!gdal) return false;
    const Functions& g = *gdal;
    GDALDriverH driver = g.GDALGetDriverByName("ESRI Shapefile");
    if (!driver) {
        Say("Driver not available.\n");
        return false;
    }
    StagedOutput staged(output.GetString());
    const std::string outPath = staged.Name();
    const bool oneLayerFile = EndsWithShp(outPath);
    Dataset out(outPath.empty() ? nullptr
                                : g.GDALCreate(driver, outPath.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!out) {
        Say("Creation of output file failed");
        return false;
    }
    std::vector<Dataset> extra;
    std::vector<std::string> written{outPath};
    bool complete = true;
    int layers = 0;
    for (const CString& path : inputs) {
        Dataset in(g.GDALOpenEx(path.GetString(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
        if (!in) {
            Say("Cannot open file!!");
            continue;
        }
        for (int l = 0; l < g.GDALDatasetGetLayerCount(in.get()); ++l) {
            OGRLayerH src = g.GDALDatasetGetLayer(in.get(), l);
            GDALDatasetH target = out.get();
            if (oneLayerFile && layers > 0) {
                const std::string file = LayerFile(outPath, g.OGR_L_GetName(src), layers, written);
                extra.emplace_back(g.GDALCreate(driver, file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
                target = extra.back().get();
                written.push_back(file);
            }
            OGRLayerH dst = target ? g.GDALDatasetCreateLayer(target, g.OGR_L_GetName(src), g.OGR_L_GetSpatialRef(src),
                                                              g.OGR_L_GetGeomType(src), nullptr)
                                   : nullptr;
            if (!dst) {
                Say("Layer creation failed");
                complete = false;
                continue;
            }
            ++layers;
            // The attribute fields come along with the geometries.
            OGRFeatureDefnH fields = g.OGR_L_GetLayerDefn(src);
            for (int f = 0; f < g.OGR_FD_GetFieldCount(fields); ++f)
                if (g.OGR_L_CreateField(dst, g.OGR_FD_GetFieldDefn(fields, f), TRUE) != OGRERR_NONE) complete = false;
            g.OGR_L_ResetReading(src);
            if (progress) {
                progress->SetRange(0, static_cast<int>(g.OGR_L_GetFeatureCount(src, TRUE)));
                progress->SetText(VectorString(1822).c_str());
            }
            for (Feature f(g.OGR_L_GetNextFeature(src)); f; f.reset(g.OGR_L_GetNextFeature(src))) {
                Feature copy(g.OGR_F_Create(g.OGR_L_GetLayerDefn(dst)));
                if (copy) g.OGR_F_SetFrom(copy.get(), f.get(), TRUE);
                if (!copy || g.OGR_L_CreateFeature(dst, copy.get()) != OGRERR_NONE) {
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
    const Functions* gdal = Gdal();
    if (!gdal) return false;
    const Functions& g = *gdal;
    GDALDriverH driver = g.GDALGetDriverByName("ESRI Shapefile");
    if (!driver) {
        Say("Driver not available.\n");
        return false;
    }
    StagedOutput staged(path.GetString());
    Dataset out(staged.Name().empty()
                    ? nullptr
                    : g.GDALCreate(driver, staged.Name().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!out) return false;
    OGRLayerH layer = g.GDALDatasetCreateLayer(out.get(), "point_out", nullptr, wkbPoint, nullptr);
    if (!layer) {
        Say("Layer creation failed.\n");
        return false;
    }
    if (!bAddTextField(g, layer, "Name", 32)) {
        Say("Creating Name field failed.\n");
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        double x = 0, y = 0;
        char name[33] = {};
        if (std::sscanf(line.c_str(), "%lf,%lf,%32s", &x, &y, name) != 3) break;
        Feature f(g.OGR_F_Create(g.OGR_L_GetLayerDefn(layer)));
        lazygdal::Geometry point(g.OGR_G_CreateGeometry(wkbPoint));
        if (!f || !point) return false;
        SetText(g, f.get(), "Name", name);
        g.OGR_G_SetPoint_2D(point.get(), 0, x, y);
        g.OGR_F_SetGeometry(f.get(), point.get());
        if (g.OGR_L_CreateFeature(layer, f.get()) != OGRERR_NONE) {
            Say("Failed to create feature in shapefile.\n");
            return false;
        }
    }
    out.reset();
    return staged.Commit();
}
