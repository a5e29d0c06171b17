#include <cstdio>
#include <sstream>

#include "SpacetyReader.h"
#include "plat/files.h"

namespace spacety {

namespace {
std::string Str(const BFStringA& s) { return static_cast<const char*>(s); }

// The href without its leading two characters ("./"), inside the folder; empty otherwise.
std::string Href(const std::string& folder, const std::string& href) {
    if (href.size() < 3) return {};
    return sentinel::ResolveHref(folder, href.substr(2));
}

bool Is(const std::string& rep, const char* kind) {
    return rep == std::string("b1Level2") + kind || rep == std::string("b1Level1") + kind;
}
}  // namespace

bool ParseCorners(const std::string& text, Corners& out) {
    std::istringstream in(text);
    std::string point;
    // Points in the text: left down, right down, right up, left up.
    const int slot[4] = {2, 3, 1, 0};
    int n = 0;
    while (in >> point) {
        if (n == 4) return false;
        double lon, lat;
        char comma;
        std::istringstream p(point);
        if (!(p >> lon >> comma >> lat) || comma != ',') return false;
        out.lat[slot[n]] = lat;
        out.lon[slot[n]] = lon;
        ++n;
    }
    return n == 4;
}

SpacetyPlug::SpacetyPlug(std::string manifest, std::string quickLook, std::vector<SpacetyLayer> layers)
    : m_layers(std::move(layers)),
      m_view([&] {
          sentinel::SafeManifest m;
          m.manifestPath = manifest;
          m.quickLookPath = quickLook;
          for (const SpacetyLayer& l : m_layers) m.entries.push_back(l);
          return m;
      }()) {}

int SpacetyPlug::GetDataType() const {
    return m_layers.empty() ? 0 : m_layers[0].GetPixelType();
}

void SpacetyPlug::FillProduct(sentinel::SentinelProduct& p, const std::string& outputPath) {
    m_view.FillProduct(p, outputPath);
    // Every layer gets a unit, whatever its pixel type, named as the Sentinel-1 units are.
    p.units.clear();
    const size_t slash = outputPath.find_last_of("/\\");
    const size_t dot = outputPath.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExt ? outputPath.substr(0, dot) : outputPath;
    const std::string ext = hasExt ? outputPath.substr(dot) : std::string();
    for (const SpacetyLayer& l : m_layers) {
        if (!l.annotation) continue;
        std::string suffix;
        if (m_layers.size() >= 2) suffix = "_" + sentinel::SafeNamePart(l.Text("product.adsHeader.imageNumber"));
        auto unit = std::make_shared<OutputUnitSpacety>(l, stem + suffix + ext);
        unit->SetState(1);
        p.units.push_back(std::move(unit));
    }
}

std::unique_ptr<SpacetyPlug> ReadSpacetyManifest(const std::string& manifestPath) {
    auto doc = sentinel::LoadXmlFile(manifestPath);
    if (!doc) return nullptr;
    const BXMLElement* section = doc->pGetElByPath("xfdu:XFDU.dataObjectSection");
    if (!section) return nullptr;
    const std::string folder = sentinel::ProductFolder(manifestPath);
    auto overlay = sentinel::LoadXmlFile(folder + "map-overlay.kml");
    if (!overlay) return nullptr;
    const std::string corners =
        Str(overlay->bfsaGetElByPath("kml.Document.Folder.GroundOverlay.gx:LatLonQuad.coordinates"));
    std::vector<SpacetyLayer> layers;
    std::string quickLook;
    auto href = [&](const BXMLElement* u) {
        return Str(u->bfsaGetAttrByPath("byteStream.fileLocation", "href"));
    };
    for (int i = 0;; ++i) {
        const BXMLElement* u = section->pGetEl("contentUnit", i);
        if (!u) break;
        const std::string rep = Str(u->bfsaGetAttr("repID"));
        if (Is(rep, "MeasurementSchema")) {
            SpacetyLayer l;
            l.id = Str(u->bfsaGetAttr("ID"));
            std::string path = Href(folder, href(u));
            if (path.empty()) continue;
            // ".tiff" in the manifest: the ".tif" file when it exists.
            if (path.size() > 1 && path.back() == 'f') {
                const std::string shorter = path.substr(0, path.size() - 1);
                if (plat::FileExists(shorter)) path = shorter;
            }
            l.measurementPath = path;
            l.corners = corners;
            layers.push_back(std::move(l));
        } else if (Is(rep, "QuickLookSchema")) {
            const std::string p = Href(folder, href(u));
            if (!p.empty()) quickLook = p;
        }
    }
    for (SpacetyLayer& l : layers) {
        for (int i = 0;; ++i) {
            const BXMLElement* u = section->pGetEl("contentUnit", i);
            if (!u) break;
            if (!Is(Str(u->bfsaGetAttr("repID")), "ProductSchema")) continue;
            if ("product" + l.id != Str(u->bfsaGetAttr("ID"))) continue;
            const std::string p = Href(folder, href(u));
            if (!p.empty()) l.annotationPath = p;
        }
        if (!l.annotationPath.empty())
            l.annotation = std::shared_ptr<BXMLElement>(sentinel::LoadXmlFile(l.annotationPath).release());
    }
    return std::make_unique<SpacetyPlug>(manifestPath, quickLook, std::move(layers));
}

}  // namespace spacety
