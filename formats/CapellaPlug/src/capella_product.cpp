/*
 * Opens a radar product from its extended JSON file or its NITF file and answers questions about
 * it: size, pixel type, format table, output units, JSON tree and preview. Product::Open picks the
 * route from the file name and fills m_meta; the later queries only read it and mostly branch on
 * is_json. JSON values are reached by key, which throws when a key is missing, and the queries
 * turn that into 0, a default or a bracketed text. SICD values come as text through SicdText and
 * are converted from there. Image, thumbnail and output names are built by cutting and adding
 * suffixes.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "CapellaProduct.h"
#include "ImportRecords.h"
#include "plat/file_checks.h"
#include "plat/status.h"

namespace capella {

using nlohmann::json;

// The result refers into j, so it is valid only while j lives unchanged. A missing key, or a level
// that is not an object, throws a json::exception, which callers must be ready to catch.
const json& JsonAt(const json& j, std::initializer_list<const char*> keys) {
    const json* p = &j;
    for (const char* k : keys) p = &p->at(k);
    return *p;
}

// Accepts whole numbers however they are written: 4, 4.0 and 4e0 all give 4, while 4.5, 1e25 and a
// string throw a type_error.
int64_t JsonInt64(const json& v) {
    // The unsigned test has to come first, because the library also answers is_number_integer with
    // true for unsigned values and the signed read would wrap. 18446744073709551615 fails the
    // range test, is no float either, and so reaches the throw.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u <= uint64_t(INT64_MAX)) return static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        return v.get<int64_t>();
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 2^63 is the first double past the range.
        if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
    }
    throw json::type_error::create(302, "the value is not an integer of 64 bits", &v);
}

namespace {

// 0 stands for "no usable size", so a value such as 9223372036854775807 is dropped rather than cut
// to its low bits.
int IntOrZero(int64_t v) {
    return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int>(v);
}

// The length test keeps s.size() - n from wrapping on short strings. The comparison is case
// sensitive.
bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Rounds to two decimals but still prints six: 0.6619 becomes 0.66 and then "0.660000".
std::string Round2(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", std::round(v * 100.0) / 100.0);
    return text;
}

struct Split {
    std::string folder, name, ext;
};
// The folder keeps its closing slash and the extension its dot, so folder + name + ext gives the
// path back: "/out/scene.rdp" splits into "/out/", "scene" and ".rdp". The dot is searched in the
// file part alone, so a dot in a folder name does no harm, and a name whose only dot is the first
// character has no extension.
Split SplitPath(const std::string& path) {
    Split s;
    const size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    s.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        s.name = file;
    } else {
        s.name = file.substr(0, dot);
        s.ext = file.substr(dot);
    }
    return s;
}

}  // namespace

// Gives 1 for JSON, 2 for NITF and 0 for neither. Only the name is looked at; a wrong content
// shows up later, when Open reads the file.
int FileKind(const std::string& path) {
    if (path.size() < 13) return 0;
    if (EndsWith(path, "extended.json")) return 1;
    if (EndsWith(path, ".ntf") || EndsWith(path, ".nitf")) return 2;
    return 0;
}

// Paths are given from below the root element, as in "ImageData.NumRows". A document without a
// root gives an empty string, which the number readers below turn into 0.
std::string SicdText(const SicdDocument& doc, const std::string& path) {
    if (!doc.root) return {};
    const std::string full = "SICD." + path;
    return std::string(static_cast<const char*>(doc.root->bfsaGetElByPath(full.c_str())));
}

double SicdDouble(const SicdDocument& doc, const std::string& path) {
    double v = 0;
    return std::sscanf(SicdText(doc, path).c_str(), "%lf", &v) == 1 ? v : 0.0;
}

// Text without leading digits gives 0, and strtoll stops at the first character that is not a
// digit.
int64_t SicdInt64(const SicdDocument& doc, const std::string& path) {
    return std::strtoll(SicdText(doc, path).c_str(), nullptr, 10);
}

// Returns null on failure and writes the reason to why when that pointer is set; on success why is
// left alone.
std::shared_ptr<Product> Product::Open(const std::string& path, std::string* why) {
    auto fail = [&](const std::string& text) -> std::shared_ptr<Product> {
        if (why) *why = text;
        return nullptr;
    };
    const int kind = FileKind(path);
    if (!kind) return fail("neither an extended JSON file nor a NITF file");
    auto p = std::make_shared<Product>();
    p->m_meta.path = path;
    if (kind == 1) {
        std::string text;
        const int rc = plat::ReadInputFile(path, kMaxJsonBytes, text);
        // Size is told apart from other read failures so that the message can name the bound; the
        // shift by 20 turns bytes into MiB.
        if (rc == plat::kMoreData)
            return fail("the file is larger than " + std::to_string(kMaxJsonBytes >> 20) + " MiB");
        if (rc != plat::kOk) return fail("the file cannot be opened");
        try {
            std::istringstream in(text);
            in >> p->m_meta.json;
        } catch (const json::exception& e) {
            return fail(std::string("JSON: ") + e.what());
        }
        // Set only once parsing has succeeded; from here on the flag decides which half of m_meta
        // the other methods read.
        p->m_meta.is_json = true;
        return p;
    }
    std::string xml, reason;
    if (!ReadNitfSicd(path, p->m_meta.sicd.layout, xml, &reason)) return fail(reason);
    p->m_meta.sicd.path = path;
    p->m_meta.sicd.root = std::make_shared<BXMLElement>();
    // A NITF file without SICD text still opens: xml is then empty, parsing is skipped and the
    // root stays a blank element. The cast to int holds because ReadNitfSicd takes no extension
    // above 64 MiB.
    if (!xml.empty()) iParseXML(BFStringA(xml.c_str(), static_cast<int>(xml.size())), *p->m_meta.sicd.root);
    return p;
}

int Product::Width() const {
    try {
        // A missing key, a value that is not whole and one outside int all end as 0, so callers
        // can test for 0 alone.
        if (m_meta.is_json) return IntOrZero(JsonInt64(JsonAt(m_meta.json, {"collect", "image", "columns"})));
        return static_cast<int>(SicdInt64(m_meta.sicd, "ImageData.NumRows"));
    } catch (const json::exception&) {
        return 0;
    }
}

int Product::Height() const {
    try {
        if (m_meta.is_json) return IntOrZero(JsonInt64(JsonAt(m_meta.json, {"collect", "image", "rows"})));
        return static_cast<int>(SicdInt64(m_meta.sicd, "ImageData.NumCols"));
    } catch (const json::exception&) {
        return 0;
    }
}

// 3 is unsigned 16-bit and 14 complex signed 16-bit. In JSON, whatever text is not "UInt16" counts
// as 14; only a missing or non-text data_type gives 0.
int Product::DataType() const {
    try {
        if (m_meta.is_json)
            return JsonAt(m_meta.json, {"collect", "image", "data_type"}).get<std::string>() == "UInt16" ? 3 : 14;
        return SicdText(m_meta.sicd, "ImageData.PixelType") == "RE16I_IM16I" ? 14 : 9;
    } catch (const json::exception&) {
        return 0;
    }
}

std::vector<std::pair<std::string, std::string>> Product::TableRows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    rows.emplace_back("/", "");
    if (!m_meta.is_json) {
        const SicdDocument& d = m_meta.sicd;
        int cols = 0, rowsN = 0;
        // The variables start at 0 because sscanf leaves them untouched when the text holds no
        // number.
        std::sscanf(SicdText(d, "ImageData.NumCols").c_str(), "%d", &cols);
        std::sscanf(SicdText(d, "ImageData.NumRows").c_str(), "%d", &rowsN);
        rows.emplace_back("Satellite name", SicdText(d, "CollectionInfo.CollectorName"));
        rows.emplace_back("Product type", SicdText(d, "CollectionInfo.RadarMode.ModeType"));
        rows.emplace_back("Acquisition start", SicdText(d, "Timeline.CollectStart"));
        rows.emplace_back("Acquisition duration", SicdText(d, "Timeline.CollectDuration"));
        rows.emplace_back("Look Side", SicdText(d, "SCPCOA.SideOfTrack"));
        rows.emplace_back("Image width", std::to_string(cols));
        rows.emplace_back("Image height", std::to_string(rowsN));
        rows.emplace_back("Data type", SicdText(d, "ImageData.PixelType"));
        rows.emplace_back("Range resolution", Round2(SicdDouble(d, "Grid.Row.SS")));
        rows.emplace_back("Azimuth resolution", Round2(SicdDouble(d, "Grid.Col.SS")));
        return rows;
    }
    enum Form { kText, kInteger, kRounded };
    struct Row {
        const char* label;
        Form form;
        std::vector<const char*> keys;
    };
    const Row table[] = {
        {"Satellite name", kText, {"collect", "platform"}},
        {"Product type", kText, {"product_type"}},
        {"Acquisition start", kText, {"collect", "start_timestamp"}},
        {"Acquisition end", kText, {"collect", "stop_timestamp"}},
        {"Orbit Direction", kText, {"collect", "state", "direction"}},
        {"Look Side", kText, {"collect", "radar", "pointing"}},
        {"Image width", kInteger, {"collect", "image", "columns"}},
        {"Image height", kInteger, {"collect", "image", "rows"}},
        {"Data type", kText, {"collect", "image", "data_type"}},
        {"Range resolution", kRounded, {"collect", "image", "range_resolution"}},
        {"Azimuth resolution", kRounded, {"collect", "image", "azimuth_resolution"}},
        {"Azimuth looks", kInteger, {"collect", "image", "azimuth_looks"}},
    };
    // Each row has its own try block, so one bad value costs only its own cell. The failed row is
    // still added, with the error in brackets, which keeps the row positions fixed.
    for (const Row& r : table) {
        try {
            const json* v = &m_meta.json;
            for (const char* k : r.keys) v = &v->at(k);
            std::string value;
            if (r.form == kText) value = v->get<std::string>();
            else if (r.form == kInteger) value = std::to_string(JsonInt64(*v));
            else value = Round2(v->get<double>());
            rows.emplace_back(r.label, value);
        } catch (const json::exception& e) {
            rows.emplace_back(r.label, std::string("(") + e.what() + ")");
        }
    }
    return rows;
}

std::string Product::ImagePath() const {
    if (!m_meta.is_json) return m_meta.path;
    const std::string& p = m_meta.path;
    // 14 is the length of "_extended.json": "X_extended.json" gives "X.tif". A shorter path is
    // kept whole, since the subtraction would wrap.
    return (p.size() < 14 ? p : p.substr(0, p.size() - 14)) + ".tif";
}

// The plain image always comes first and is the only unit ticked beforehand. For "/out/scene.rdp"
// with beta_nought radiometry the others go to "/out/scene_beta.rdp" and "/out/scene_sigma.rdp".
std::vector<UnitRecipe> Product::Units(const std::string& outputPath) const {
    const Split out = SplitPath(outputPath);
    const std::string image = ImagePath();
    std::vector<UnitRecipe> units;
    units.push_back({"Image(DN)", true, outputPath, "image", image});
    if (!m_meta.is_json) return units;
    std::string radiometry;
    try {
        // Without a readable radiometry the text stays empty, which leads to the branch with sigma
        // alone.
        radiometry = JsonAt(m_meta.json, {"collect", "image", "radiometry"}).get<std::string>();
    } catch (const json::exception&) {
    }
    if (radiometry == "beta_nought") {
        units.push_back({"Beta nought image", false, out.folder + out.name + "_beta" + out.ext, "beta", image});
        units.push_back(
            {"Sigma nought image", false, out.folder + out.name + "_sigma" + out.ext, "sigma_from_beta", image});
    } else {
        units.push_back({"Sigma nought image", false, out.folder + out.name + "_sigma" + out.ext, "sigma", image});
    }
    return units;
}

namespace {

std::string LeafText(const json& v) {
    char text[64];
    switch (v.type()) {
        case json::value_t::boolean: return v.get<bool>() ? "1" : "0";
        case json::value_t::number_float: std::snprintf(text, sizeof text, "%f", v.get<double>()); return text;
        case json::value_t::number_integer: return std::to_string(v.get<int64_t>());
        case json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
        case json::value_t::string: return v.get<std::string>();
        case json::value_t::null: return "null";
        default: return "(binary)";
    }
}

// Bounds the recursion of FillNode. A container nested deeper still gets its own node, but its
// children are left out and the fill goes on.
constexpr int kMaxJsonDepth = 128;

// False when a node could not be inserted: the fill stops everywhere.
bool FillNode(const json& value, ITreeItem& parent, int depth) {
    if (depth > kMaxJsonDepth) return true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Array elements have no key and are labelled by position, counted from 0.
        const std::string key = value.is_array() ? std::to_string(std::distance(value.begin(), it)) : it.key();
        const json& v = it.value();
        if (v.is_object() || v.is_array()) {
            auto node = parent.AddChild(key);
            if (!node) return false;
            if (!FillNode(v, *node, depth + 1)) return false;
        } else {
            parent.AddChild(key + " = " + LeafText(v));
        }
    }
    return true;
}

}  // namespace

// A bare number or string at the top level has no children to list, so the tree stays empty, as it
// does for NITF.
void Product::FillJsonTree(ITreeItem& root) const {
    if (m_meta.is_json && (m_meta.json.is_object() || m_meta.json.is_array())) FillNode(m_meta.json, root, 0);
}

std::string Product::ThumbnailPath() const {
    const Split s = SplitPath(m_meta.path);
    // 9 is the length of "_extended", the extension having been split off already: "X_extended"
    // becomes "X" and then "X_thumb.png".
    const std::string name = s.name.size() < 9 ? s.name : s.name.substr(0, s.name.size() - 9);
    return s.folder + name + "_thumb.png";
}

bool Product::Preview(std::vector<uint8_t>& pixels, int& width, int& height, CMeterInfoBase* progress) const {
    if (ReadPngGrey(ThumbnailPath(), pixels, width, height, progress) != 0) {
        // Any failure to read the thumbnail ends in a mid-grey square. Its rows are 400 x 3 = 1200
        // bytes, already a multiple of 4, so they need no padding to match the layout of
        // ReadPngGrey.
        width = height = 400;
        pixels.assign(400u * 1200u, 127);
    }
    return true;
}

}  // namespace capella
