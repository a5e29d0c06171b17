// Metadata text of any shape: parsing, the values the reader and the units ask for, and the
// tags built from them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "IceyeImage.h"
#include "IceyeMetadata.h"
#include "IceyeUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const iceye::MetadataDocument doc = iceye::ParseMetadataText(text, "/nonexistent/fuzz.xml");
    const int width = iceye::StringToInt(iceye::GetMetadataString(doc, "number_of_range_samples"));
    const int height =
        iceye::StringToInt(iceye::GetMetadataString(doc, "number_of_azimuth_samples"));
    const Subset given{1, 2, 3, 4};
    const iceye::Window w = iceye::EffectiveWindow(&given, width, height);
    volatile size_t sink = iceye::ImageTag(w, iceye::ImageTypeOf(doc)).size() +
                           iceye::CornersTag(doc).size() + iceye::GeocodingRecordTag(doc, w).size() +
                           iceye::CommonTag(doc).size() + iceye::ProductTag(doc).size();
    const iceye::IncidencePolynomial theta = iceye::MakeIncidencePolynomial(doc);
    volatile double angle = theta(static_cast<double>(w.x));
    (void)angle;
    (void)sink;
    return 0;
}
