#pragma once
// The parsed XML metadata of an ICEYE product, shared by the reader and its output units.
//
// LoadMetadataDocument reads the whole file (refusing an empty file or one above
// kMaxMetadataBytes) and parses it; it throws std::runtime_error when the file cannot be
// read. Values are the texts of the elements below the top-level "Metadata" element, by
// dotted path ("Orbit_State_Vectors.orbit_vector[3].posX"); a missing element reads as an
// empty text, which reads as 0. MetadataNumber tells a missing or non-numeric value apart.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BXMLElement;

namespace iceye {

constexpr int64_t kMaxMetadataBytes = 256ll << 20;

struct MetadataDocument {
    std::shared_ptr<BXMLElement> root;
    std::string path;
};

MetadataDocument LoadMetadataDocument(const std::string& path);
// The same from text in memory (no file); never throws.
MetadataDocument ParseMetadataText(const std::string& text, const std::string& path = {});

std::string GetMetadataString(const MetadataDocument& doc, const std::string& key);
int StringToInt(const std::string& text);        // "%d"; 0 when none
double StringToDouble(const std::string& text);  // "%lf"; 0 when none
// False when the element is missing or does not read as a finite number.
bool MetadataNumber(const MetadataDocument& doc, const std::string& key, double& value);
// Up to max numbers of a text split at blanks.
std::vector<double> ParseNumberList(const std::string& text, size_t max = 4);

}  // namespace iceye
