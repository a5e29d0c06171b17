// KML export: templates filled through the document object model.
#include "KMLExport.h"

#include <cstdio>

#include "XMLDocument.h"
#include "plat/module.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace {

// Index order runs lower left, lower right, upper right, upper left, which is the
// counter-clockwise order gx:LatLonQuad expects. Each tuple brings its own trailing space, so no
// separator is added here.
std::string CornerList(const KMLData& d) {
    std::string s;
    for (const KMLPoint& p : d.aCorners) s += strKMLCoordinates(p);
    return s;
}

// A linear ring closes on its first point.
std::string CornerRing(const KMLData& d) { return CornerList(d) + strKMLCoordinates(d.aCorners[0]); }

// Description rows appended to the table: each a tr of two td (label, value). The corner
// rows are labelled by the image corner each holds.
void AddRows(CXMLDocument& doc, CXMLNode table, const KMLData& d) {
    if (!table) return;
    // The corners are stored going round the outline, while the rows read from top to bottom,
    // hence the indices 3, 2, 0, 1.
    const std::pair<const char*, std::string> rows[] = {
        {"Satellite", d.strSatellite},
        {"Observation date", d.strDate},
        {"Center", strKMLCoordinates(d.ptCentre)},
        {"Left Upper", strKMLCoordinates(d.aCorners[3])},
        {"Right Upper", strKMLCoordinates(d.aCorners[2])},
        {"Left Lower", strKMLCoordinates(d.aCorners[0])},
        {"Right Lower", strKMLCoordinates(d.aCorners[1])},
    };
    for (const auto& [label, value] : rows) {
        CXMLNode tr = doc.AddNode(table, "tr");
        if (!tr) continue;
        doc.SetNodeValue(doc.AddNode(tr, "td"), label);
        doc.SetNodeValue(doc.AddNode(tr, "td"), value.c_str());
    }
}

// A null node stands for a part the template lacks: it is skipped and the rest is still filled.
void SetBelow(CXMLDocument& doc, CXMLNode node, const char* path, const std::string& value) {
    if (node) doc.SetNodeValue(node, path, value.c_str());
}

void FillCentre(CXMLDocument& doc, CXMLNode folder, const KMLData& d) {
    SetBelow(doc, folder, "Placemark/name", d.strPointName);
    SetBelow(doc, folder, "Placemark/Point/coordinates", strKMLCoordinates(d.ptCentre));
}

// Saved beside outPath and renamed over it once complete: a kill or a failed save leaves the
// old file or nothing under the name.
bool SaveStaged(CXMLDocument& doc, const char* outPath) {
    // The steps are chained with &&, so a failure at one of them stops before Commit. The
    // descriptor is closed first because doc.Save writes to the temporary file by its name.
    plat::StagedFile staged;
    return staged.Open(outPath) == plat::kOk && staged.CloseDescriptor() &&
           doc.Save(staged.TempPath().c_str()) && staged.Commit() == plat::kOk;
}

}  // namespace

// Longitude comes first, as KML requires: latitude 55.5, longitude 37.25 and height 12.34 give
// "37.2500000,55.5000000,12.3 ". The trailing space lets tuples be joined as they are.
std::string strKMLCoordinates(const KMLPoint& p) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.7f,%.7f,%.1f ", p.lon, p.lat, p.height);
    return buf;
}

std::string strKMLTemplateFolder() {
    return plat::ModuleFolder(plat::ThisModule()) + "/Auxiliary Data";
}

bool EditKML(const char* outPath, const KMLData& data) {
    return EditKMLFrom((strKMLTemplateFolder() + "/template.kml").c_str(), outPath, data);
}

bool EditKML_ql(const char* outPath, const char* quickLook, const KMLData& data) {
    return EditKML_qlFrom((strKMLTemplateFolder() + "/template_ql.kml").c_str(), outPath, quickLook,
                          data);
}

// The first folder takes the outline and the second the centre point. True means only that the
// template was loaded and the result saved; a folder the template lacks is no error.
bool EditKMLFrom(const char* templatePath, const char* outPath, const KMLData& data) {
    CXMLDocument doc;
    if (!outPath || !templatePath || !doc.Load(templatePath)) return false;
    CXMLNodeList folders = doc.GetNodes("kml/Document/Folder");
    CXMLNode first = folders.item(0);
    SetBelow(doc, first, "Placemark/name", data.strName);
    SetBelow(doc, first, "Placemark/Polygon/outerBoundaryIs/LinearRing/coordinates",
             CornerRing(data));
    // Rows already in the table stay and the seven new ones follow, so three template rows end as
    // ten.
    if (first) AddRows(doc, doc.GetNode(first, "Placemark/description/table"), data);
    FillCentre(doc, folders.item(1), data);
    return SaveStaged(doc, outPath);
}

bool EditKML_qlFrom(const char* templatePath, const char* outPath, const char* quickLook,
                    const KMLData& data) {
    CXMLDocument doc;
    if (!outPath || !templatePath || !doc.Load(templatePath)) return false;
    CXMLNode overlay = doc.GetNodes("kml/Document/GroundOverlay").item(0);
    SetBelow(doc, overlay, "name", data.strName);
    SetBelow(doc, overlay, "gx:LatLonQuad/coordinates", CornerList(data));
    // A null quickLook keeps the href of the template.
    if (quickLook) SetBelow(doc, overlay, "Icon/href", quickLook);
    const char* rowsPath = "kml/Document/GroundOverlay/description/table/tr";
    // The count is taken once, before the first removal, and each turn removes by the same path.
    // The table element itself must stay, as AddRows fills it next.
    for (long n = doc.GetNodes(rowsPath).length(); n > 0; --n) doc.RemoveNode(rowsPath);
    if (overlay) AddRows(doc, doc.GetNode(overlay, "description/table"), data);
    FillCentre(doc, doc.GetNodes("kml/Document/Folder").item(0), data);
    return SaveStaged(doc, outPath);
}
