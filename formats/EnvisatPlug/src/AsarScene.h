#pragma once
// What the ASAR conversion has read of a product for its tags, and the tag writer.
#include <string>
#include <vector>

#include "EnvisatHeader.h"
#include "EnvisatRecords.h"

namespace envisat {

struct AsarScene {
    asaHeader mph, sph;
    std::vector<GeoGranule> granules;
    bool haveGrid = false;
    MapProjection map;
    bool haveMap = false;
    MainProcessing main;
    bool haveMain = false;
    SlantToGround srgr;
    bool haveSrgr = false;
    int fullWidth = 0, fullHeight = 0;
    int x0 = 0, y0 = 0, w = 0, h = 0;
};

// Tag records of the scene (length and copy flag first); empty when the scene gives none.
std::vector<uint8_t> ProjectionTagOf(const AsarScene& s);
std::vector<uint8_t> DatumTagOf();
std::vector<uint8_t> CornerTagOf(const AsarScene& s);
std::vector<uint8_t> WindowTagOf(const AsarScene& s);
std::vector<uint8_t> TransformTagOf(const AsarScene& s);
// Empty for IMG products and products without main processing parameters.
std::vector<uint8_t> GeocodingTagOf(const AsarScene& s);
// Empty without a grid or when the granules' lines do not add up to the full height.
std::vector<uint8_t> RowCoordTagOf(const AsarScene& s);
std::vector<uint8_t> ProductTypeTagOf();

// Writes the tags into the file; false when the first write failed (nothing written).
bool WriteAsarTags(const std::string& path, const AsarScene& s);

}  // namespace envisat
