#include <cstdio>
#include <cstring>

#include "BXMLText.h"
#include "SafeManifest.h"
#include "SentinelReader.h"
#include "plat/files.h"

namespace sentinel {

namespace {
std::string Str(const BFStringA& s) {
    return static_cast<const char*>(s);
}
// Largest manifest or annotation document read whole (real ones are below 10 MB).
constexpr int64_t kMaxXmlBytes = 256ll << 20;
}  // namespace

std::string ProductFolder(const std::string& manifestPath) {
    const size_t cut = manifestPath.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : manifestPath.substr(0, cut + 1);
}

std::string ResolveHref(const std::string& folder, const std::string& href) {
    if (href.empty() || href[0] == '/' || href[0] == '\\') return {};
    if (href.size() > 1 && href[1] == ':') return {};  // drive letter
    for (char c : href)
        if (c == '\0') return {};
    // The path as a user reads it: "." and empty parts dropped ("./measurement/a.tiff" is
    // "measurement/a.tiff"), '/' between the parts.
    std::string clean;
    size_t start = 0;
    while (start <= href.size()) {
        size_t end = href.find_first_of("/\\", start);
        if (end == std::string::npos) end = href.size();
        const std::string part = href.substr(start, end - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") clean += (clean.empty() ? "" : "/") + part;
        start = end + 1;
    }
    if (clean.empty()) return {};
    return folder + clean;
}

bool IsRegularFile(const std::string& path) {
    return plat::FileSize(path) >= 0;
}

std::string WithoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (;;) {
        const size_t open = text.find("<!--", at);
        if (open == std::string::npos) break;
        const size_t close = text.find("-->", open + 4);
        out.append(text, at, open - at);
        if (close == std::string::npos) return out;  // an open comment runs to the end
        at = close + 3;
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::unique_ptr<BXMLElement> ParseXmlText(const std::string& raw) {
    // The element parser knows no comments; they are dropped first.
    const std::string text = WithoutComments(raw);
    if (text.size() > size_t(BFStringA::kMaxLength)) return nullptr;
    auto root = std::make_unique<BXMLElement>();
    if (iParseXML(BFStringA(text.c_str(), static_cast<int>(text.size())), *root) != 0) return nullptr;
    return root;
}

std::unique_ptr<BXMLElement> LoadXmlFile(const std::string& path) {
    if (path.empty() || !IsRegularFile(path)) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::string text;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0 && size <= kMaxXmlBytes && std::fseek(f, 0, SEEK_SET) == 0) {
            text.resize(static_cast<size_t>(size));
            text.resize(std::fread(text.data(), 1, text.size(), f));
        }
    }
    std::fclose(f);
    if (text.empty()) return nullptr;
    return ParseXmlText(text);
}

const BXMLElement* ManifestFileEntry::Element(const char* path) const {
    return annotation ? annotation->pGetElByPath(path) : nullptr;
}

std::string ManifestFileEntry::Text(const char* path) const {
    const BXMLElement* e = Element(path);
    return e ? Str(e->m_bfsaText) : std::string();
}

void ManifestFileEntry::Int(const char* path, int& value) const {
    const std::string t = Text(path);
    int v;
    if (std::sscanf(t.c_str(), "%d", &v) == 1) value = v;
}

void ManifestFileEntry::Double(const char* path, double& value) const {
    const std::string t = Text(path);
    double v;
    if (std::sscanf(t.c_str(), "%lf", &v) == 1) value = v;
}

bool ManifestFileEntry::Date(const char* path, double& day, double& seconds) const {
    return annotation && annotation->iGetDate(path, day, seconds, 0) == 0;
}

int ManifestFileEntry::GetPixelType() const {
    const std::string out = Text("product.imageAnnotation.imageInformation.outputPixels");
    const std::string value = Text("product.imageAnnotation.imageInformation.pixelValue");
    int code = kPixUndefined;
    if (out == "32 bit Float")
        code = kPixF32;
    else if (out == "16 bit Signed Integer")
        code = kPixS16;
    else if (out == "16 bit Unsigned Integer")
        code = kPixU16;
    else if (out == "8 bit Unsigned Integer")
        code = kPixU8;
    if (value == "Complex") {
        if (code == kPixS16) code = kPixCS16;
        if (code == kPixF32) code = kPixCF32;
    }
    return code;
}

std::unique_ptr<SafeManifest> ReadSafeManifestFrom(const BXMLElement& root,
                                                   const std::string& manifestPath) {
    const BXMLElement* section = root.pGetElByPath("xfdu:XFDU.dataObjectSection");
    if (!section) return nullptr;
    auto m = std::make_unique<SafeManifest>();
    m->manifestPath = manifestPath;
    const std::string folder = ProductFolder(manifestPath);
    auto href = [&](const BXMLElement* obj) {
        return ResolveHref(folder,
                           Str(obj->bfsaGetAttrByPath("byteStream.fileLocation", "href")));
    };
    for (int i = 0;; ++i) {
        const BXMLElement* obj = section->pGetEl("dataObject", i);
        if (!obj) break;
        const std::string rep = Str(obj->bfsaGetAttr("repID"));
        if (rep == "s1Level1MeasurementSchema") {
            ManifestFileEntry e;
            e.id = Str(obj->bfsaGetAttr("ID"));
            e.measurementPath = href(obj);
            if (!e.measurementPath.empty()) m->entries.push_back(std::move(e));
        } else if (rep == "s1Level1QuickLookSchema") {
            const std::string p = href(obj);
            if (!p.empty()) m->quickLookPath = p;
        }
    }
    for (ManifestFileEntry& e : m->entries) {
        const std::string want = "product" + e.id;
        for (int i = 0;; ++i) {
            const BXMLElement* obj = section->pGetEl("dataObject", i);
            if (!obj) break;
            if (Str(obj->bfsaGetAttr("repID")) != "s1Level1ProductSchema")
                continue;
            if (want != Str(obj->bfsaGetAttr("ID"))) continue;
            const std::string p = href(obj);
            if (!p.empty()) e.annotationPath = p;
        }
        if (!e.annotationPath.empty())
            e.annotation = std::shared_ptr<BXMLElement>(LoadXmlFile(e.annotationPath).release());
    }
    return m;
}

std::unique_ptr<IFormat> ReadSafeManifest(const std::string& manifestPath) {
    std::unique_ptr<BXMLElement> doc = LoadXmlFile(manifestPath);
    if (!doc) return nullptr;
    std::unique_ptr<SafeManifest> m = ReadSafeManifestFrom(*doc, manifestPath);
    if (!m) return nullptr;
    return std::make_unique<SentinelPlug>(std::move(*m));
}

}  // namespace sentinel
