#pragma once
// An ICEYE output unit: one internal raster file of the complex image ("image"), beta
// nought ("beta") or sigma nought ("sigma") in decibels, cut to the chosen window, with
// the product's tags: 0 image, 303 window, 308 transform, 1000 projection, 1001 datum,
// 302 frame corners, 309 geocoding record, 305 common parameters, 307 product type.
//
// A failed or cancelled conversion leaves no output file. Beta and sigma need a positive
// "calibration_factor". The geocoding record needs six state vectors; a product with fewer
// gets the image and the other tags but no tag 309.
//
// The tag builders are pure functions of the metadata and the window, for the unit and
// for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "IceyeImage.h"
#include "IceyeMetadata.h"
#include "IceyeTime.h"
#include "ImportInterfaces.h"

namespace iceye {

using Bytes = std::vector<uint8_t>;

class Output_unit : public Output_unit_simple {
public:
    Output_unit(std::string name, int state, std::string file, std::string kind,
                MetadataDocument doc);
    void Convert(const Subset* window, CMeterInfoBase* progress) override;
    const std::string& Kind() const { return m_kind; }

private:
    bool writeImage(const Window& w, CMeterInfoBase* progress, int& type);
    std::string m_kind;
    MetadataDocument m_doc;
};

// Incidence angle (degrees) across the range samples: through "incidence_near" at sample 0,
// "incidence_center" at (n - 1) / 2 and "incidence_far" at n - 1.
IncidencePolynomial MakeIncidencePolynomial(const MetadataDocument& doc);

// The converted window: the given one clamped into the image, or the whole image.
Window EffectiveWindow(const Subset* given, int64_t width, int64_t height);

Bytes ImageTag(const Window& w, int type);
Bytes WindowTag(const Window& w);
Bytes TransformTag(const Window& w);
Bytes ProjectionTag();
Bytes DatumTag();
Bytes CornersTag(const MetadataDocument& doc);
// Empty when the product has fewer than six state vectors.
Bytes GeocodingRecordTag(const MetadataDocument& doc, const Window& w);
Bytes CommonTag(const MetadataDocument& doc);
Bytes ProductTag(const MetadataDocument& doc);

// The first of the six stored state vectors: the first whose time (full time, so that
// frames across midnight work) is after the frame start, moved back so that six follow;
// -1 when there are fewer than six.
int FirstStateVector(const MetadataDocument& doc, const UtcDateTime& frameStart);

}  // namespace iceye
