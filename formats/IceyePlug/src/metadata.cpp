// Loading the metadata document and reading its values.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "IceyeMetadata.h"
#include "plat/file_checks.h"
#include "plat/status.h"

namespace iceye {

MetadataDocument ParseMetadataText(const std::string& text, const std::string& path) {
    MetadataDocument doc;
    doc.root = std::make_shared<BXMLElement>();
    doc.path = path;
    iParseXML(BFStringA(text.c_str(), static_cast<int>(text.size())), *doc.root);
    return doc;
}

MetadataDocument LoadMetadataDocument(const std::string& path) {
    std::string text;
    const int rc = plat::ReadInputFile(path, static_cast<size_t>(kMaxMetadataBytes), text);
    if (rc == plat::kMoreData) throw std::runtime_error("metadata file too large");
    if (rc == plat::kNotFound) throw std::runtime_error("metadata file missing or empty");
    if (rc != plat::kOk) throw std::runtime_error("metadata file cannot be opened");
    if (text.empty()) throw std::runtime_error("metadata file missing or empty");
    return ParseMetadataText(text, path);
}

std::string GetMetadataString(const MetadataDocument& doc, const std::string& key) {
    if (!doc.root) return {};
    const BXMLElement* e = doc.root->pGetElByPath(("Metadata." + key).c_str());
    return e ? std::string(static_cast<const char*>(e->m_bfsaText)) : std::string();
}

int StringToInt(const std::string& text) {
    int v = 0;
    return std::sscanf(text.c_str(), "%d", &v) == 1 ? v : 0;
}

double StringToDouble(const std::string& text) {
    double v = 0;
    return std::sscanf(text.c_str(), "%lf", &v) == 1 ? v : 0.0;
}

bool MetadataNumber(const MetadataDocument& doc, const std::string& key, double& value) {
    const std::string text = GetMetadataString(doc, key);
    double v = 0;
    if (std::sscanf(text.c_str(), "%lf", &v) != 1 || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::vector<double> ParseNumberList(const std::string& text, size_t max) {
    std::vector<double> out;
    std::istringstream words(text);
    std::string word;
    while (out.size() < max && words >> word) {
        double v = 0;
        if (std::sscanf(word.c_str(), "%lf", &v) != 1) break;
        out.push_back(v);
    }
    return out;
}

}  // namespace iceye
