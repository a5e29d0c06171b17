#pragma once
// Spacety TY-SAR products: a SAFE-like folder whose manifest lists "contentUnit" entries
// (repIDs "b1Level1..." / "b1Level2..."), Sentinel-1 style annotations, measurement GeoTIFF
// files and the KML overlay "map-overlay.kml" with the frame corners.
//
// Hrefs lose their leading "./" and must stay inside the product folder; a measurement named
// ".tiff" in the manifest is taken as ".tif" when that file exists. A product without a
// readable overlay gives no reader. Pixels go through Transvert's TIFF converter; a failed
// conversion is reported and the unit answers false.
#include <memory>
#include <string>
#include <vector>

#include "SentinelReader.h"

namespace spacety {

struct SpacetyLayer : sentinel::ManifestFileEntry {
    std::string corners;  // "lon,lat lon,lat lon,lat lon,lat": left down, right down, right up, left up
};

struct Corners {
    double lat[4] = {0, 0, 0, 0};  // left up, right up, left down, right down
    double lon[4] = {0, 0, 0, 0};
};
// The four points of the overlay's text; false when it does not hold four "lon,lat" points.
bool ParseCorners(const std::string& text, Corners& out);

class SpacetyPlug : public sentinel::IFormat {
public:
    SpacetyPlug(std::string manifest, std::string quickLook, std::vector<SpacetyLayer> layers);
    int GetImageCount() const override { return int(m_layers.size()); }
    int GetDataType() const override;
    int GetWidth() const override { return m_view.GetWidth(); }
    int GetHeight() const override { return m_view.GetHeight(); }
    void FillProduct(sentinel::SentinelProduct& product, const std::string& outputPath) override;
    bool Usable() const { return m_view.Usable(); }
    // FillProduct then reports the quick-look decoding on meter under text, one step a row.
    void SetQuickLookProgress(CMeterInfoBase* meter, std::string text) {
        m_view.SetQuickLookProgress(meter, std::move(text));
    }
    const std::vector<SpacetyLayer>& Layers() const { return m_layers; }

private:
    std::vector<SpacetyLayer> m_layers;
    sentinel::SentinelPlug m_view;  // the same documents, for the table, pages and names
};

std::unique_ptr<SpacetyPlug> ReadSpacetyManifest(const std::string& manifestPath);

class OutputUnitSpacety : public sentinel::IOutputUnit {
public:
    OutputUnitSpacety(const SpacetyLayer& layer, std::string path) : m_layer(layer), m_path(std::move(path)) {}
    std::string GetName() const override { return m_layer.id; }
    std::string GetFileName() const override { return m_path; }
    bool GetState() const override { return m_state; }
    void SetState(int s) override { m_state = s != 0; }
    void SetDeburst(int) override {}
    void SetDeramp(int) override {}
    void SetRecalculateCorners(int on) { m_recalc = on != 0; }
    bool Convert(const GeoTiffSubset& subset, CMeterInfoBase* progress) override;

private:
    const SpacetyLayer& m_layer;
    std::string m_path;
    bool m_state = false, m_recalc = false;
};

void WriteSpacetyGeoreference(const std::string& rdpPath, const GeoTiffSubset& subset,
                              const SpacetyLayer& layer, bool recalculateCorners);

}  // namespace spacety
